#pragma once
// The main window's controls as settings lines and back: every named control of the window
// (not the fields created while the program runs, which have no name) by its kind.

#include "app/settings.h"

class QWidget;

namespace fots {

// A widget of its own kind keeps its setting as this string property (set when it is made):
// saved as it stands, and set back on loading, which the widget follows.
inline constexpr char kSettingProperty[] = "setting";

// The pairs of every saved control below `root`.
SettingsList collectControlSettings(const QWidget& root);
// Applies the pairs to the controls of the same (exact) name; other lines are ignored.
void applyControlSettings(QWidget& root, const SettingsList& pairs);

} // namespace fots
