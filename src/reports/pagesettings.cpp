/*
 * Builds the page settings from the settings pairs by looking up each control by name and
 * converting its text with the rule of its kind of control.
 */
#include "reports/pagesettings.h"

namespace fots {

ReportPage reportPageFromSettings(const SettingsList& pairs) {
    ReportPage page;
    // Each control name is bound to a reference into page, so one loop fills all five spin values.
    const struct {
        const char* name;
        int& value;
    } spins[] = {{"SELeft", page.left},
                 {"SEtop", page.top},
                 {"SERight", page.right},
                 {"SEbottom", page.bottom},
                 {"SEint", page.spacing}};
    for (const auto& s : spins)
        if (const std::optional<QString> v = findSetting(pairs, QString::fromUtf8(s.name)))
            s.value = spinBoxFromSetting(*v);
    if (const std::optional<QString> v = findSetting(pairs, QStringLiteral("cbf")))
        page.margins = checkBoxFromSetting(*v);
    return page;
}

} // namespace fots
