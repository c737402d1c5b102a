#pragma once
// The page settings of reports as the settings file ПАМЯТЬ.mem keeps them: the values of the
// controls SELeft, SEtop, SERight, SEbottom (margins, mm), cbf (margins printed as a frame)
// and SEint (extra line spacing, mm), read with the rules of their kinds of control.

#include "app/settings.h"
#include "reports/reportrun.h"

namespace fots {

// The settings of the pairs; a setting without a line keeps its default.
ReportPage reportPageFromSettings(const SettingsList& pairs);

} // namespace fots
