#pragma once
// Icons of the desktop's icon theme (freedesktop icon names), each with a disabled look of its
// own, so that a button that cannot be pressed is told apart at a glance.

#include <QIcon>
#include <QString>

namespace fots {

// The images of archive reading: a daily and an hourly archive.
inline const QString kDailyArchiveIcon = QStringLiteral("x-office-calendar");
inline const QString kHourlyArchiveIcon = QStringLiteral("appointment-soon");

// The theme's icon of that name, its disabled pixmaps greyed and faded; null when the theme has
// no such icon. Where the platform offers no theme of its own (no desktop, the offscreen
// platform), the system's Adwaita theme is used.
QIcon themeIcon(const QString& name);

} // namespace fots
