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
        ASSERT_EQ(normal.size(), disabled.size());
        // Clearly disabled: no colour left, and at most half as opaque.
        long normalAlpha = 0, disabledAlpha = 0;
        bool grey = true;
        for (int y = 0; y < normal.height(); ++y)
            for (int x = 0; x < normal.width(); ++x) {
                const QRgb n = normal.pixel(x, y), d = disabled.pixel(x, y);
                normalAlpha += qAlpha(n);
                disabledAlpha += qAlpha(d);
                grey = grey && qRed(d) == qGreen(d) && qGreen(d) == qBlue(d);
            }
        EXPECT_TRUE(grey) << size;
        EXPECT_GT(normalAlpha, 0) << size;
        EXPECT_LE(disabledAlpha * 2, normalAlpha) << size;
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
    EXPECT_NE(themeIcon(kDailyArchiveIcon).pixmap(24).toImage(),
              themeIcon(kHourlyArchiveIcon).pixmap(24).toImage());
    EXPECT_TRUE(themeIcon(QStringLiteral("no-such-icon-anywhere")).isNull());
}

} // namespace
} // namespace fots
