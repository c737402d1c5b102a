// The icons of the window: from the icon theme, each with a disabled look that differs.

#include "app/widgets/actions.h"
#include "app/widgets/icons.h"

#include <QAction>
#include <QMainWindow>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>
#include <gtest/gtest.h>

namespace fots {
namespace {

void expectThemedWithADisabledLook(const QString& what, const QIcon& icon) {
    SCOPED_TRACE(what.toStdString());
    ASSERT_FALSE(icon.isNull());
    for (int size : {16, 18, 24}) {
        const QImage normal = icon.pixmap(size, QIcon::Normal).toImage();
        const QImage disabled = icon.pixmap(size, QIcon::Disabled).toImage();
        ASSERT_FALSE(normal.isNull());
        EXPECT_NE(normal, disabled) << size;
    }
}

TEST(Icons, EveryToolBarItemHasAThemeIconThatLooksDisabledWhenItIs) {
    QMainWindow window;
    const WindowActions actions = createActions(window);
    int items = 0;
    for (QAction* item : actions.toolBar->actions()) {
        if (item->isSeparator())
            continue;
        // The drop-down "запись" and "ТОЛМ" are buttons of their own with a default action.
        QAction* shown = item;
        if (auto* button = qobject_cast<QToolButton*>(actions.toolBar->widgetForAction(item)))
            shown = button->defaultAction() ? button->defaultAction() : item;
        expectThemedWithADisabledLook(shown->objectName(), shown->icon());
        ++items;
    }
    EXPECT_GE(items, 14); // every item of the bar was looked at, not an empty bar
}

TEST(Icons, TheArchiveImagesAndAnUnknownName) {
    expectThemedWithADisabledLook(QStringLiteral("daily"), themeIcon(kDailyArchiveIcon));
    expectThemedWithADisabledLook(QStringLiteral("hourly"), themeIcon(kHourlyArchiveIcon));
    EXPECT_NE(themeIcon(kDailyArchiveIcon).pixmap(24).toImage(), themeIcon(kHourlyArchiveIcon).pixmap(24).toImage());
    EXPECT_TRUE(themeIcon(QStringLiteral("no-such-icon-anywhere")).isNull());
}

} // namespace
} // namespace fots
