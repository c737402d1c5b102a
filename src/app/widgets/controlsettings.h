#pragma once
// The main window's controls as settings lines and back: every named control of the window
// (not the fields created while the program runs, which have no name) by its kind.

#include "app/settings.h"

class QSplitter;
class QWidget;

namespace fots {

// A widget of its own kind keeps its setting as this string property (set when it is made):
// saved as it stands, and set back on loading, which the widget follows.
inline constexpr char kSettingProperty[] = "setting";

// The pairs of every saved control below `root`.
SettingsList collectControlSettings(const QWidget& root);
// Applies the pairs to the controls of the same (exact) name; other lines are ignored.
// Splitters are left to placeSplitters.
void applyControlSettings(QWidget& root, const SettingsList& pairs);

// The named splitters of `window` keep the sizes of their panes from one run to the next:
// keepSplitterPositions watches them (from the window's construction on), placeSplitters
// gives them the sizes of the pairs once, at the start, and collectControlSettings saves the
// sizes each had when last shown with every pane in view (or what it was given, when it was
// never shown).
void keepSplitterPositions(QWidget& window);
void placeSplitters(QWidget& window, const SettingsList& pairs);
// The settings gave the splitter its sizes.
bool splitterPlacedFromSettings(const QSplitter& splitter);

} // namespace fots
