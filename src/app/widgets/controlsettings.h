#pragma once
// The main window's controls as settings lines and back: every named control of the window
// (not the fields created while the program runs, which have no name) by its kind.

#include "app/settings.h"

class QWidget;

namespace fots {

// The pairs of every saved control below `root`.
SettingsList collectControlSettings(const QWidget& root);
// Applies the pairs to the controls of the same (exact) name; other lines are ignored.
void applyControlSettings(QWidget& root, const SettingsList& pairs);

} // namespace fots
