// The window at its design size and up: every page and link page fits, the state log keeps
// its header rows in view, the splitters keep their positions from one run to the next and
// refuse to squeeze a pane away, the splitter button paints them.

#include "windowfixture.h"

#include "app/settings.h"
#include "app/widgets/tsgsl.h"
#include "base/textfile.h"

#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace fots {
namespace {

class LayoutTest : public test::WindowTest {
protected:
    static constexpr QSize kDesignSize{969, 671};

    // The window at the design size after identification, a configuration reading and 20
    // state readings written to the state log.
    void openAndRead() {
        sim::DeviceOptions o;
        o.type = 229;
        o.number = 2208;
        startDevice(o);
        openWindow();
        window->resize(kDesignSize);
        action("AreadNoTu")->trigger();
        action("AreadParam")->trigger();
        action("Areadstate")->trigger();
        find<QCheckBox>("CBstinf")->click(); // the reading shown is the log's first row
        for (int reading = 2; reading <= 20; ++reading) {
            action("Areadstate")->trigger(); // off
            action("Areadstate")->trigger(); // on: one more reading
        }
        QCoreApplication::processEvents();
    }

    // Every page of the window in turn, and on the device page every link page.
    void forEveryPage(const std::function<void(QWidget* page, const QString& name)>& check) {
        auto* pages = find<QTabWidget>("PCW");
        auto* links = find<QTabWidget>("PCcon");
        for (int p = 0; p < pages->count(); ++p) {
            pages->setCurrentIndex(p);
            for (int l = 0; l < (pages->currentWidget()->objectName() == "TSW" ? links->count() : 1); ++l) {
                if (pages->currentWidget()->objectName() == "TSW")
                    links->setCurrentIndex(l);
                QCoreApplication::processEvents();
                check(pages->currentWidget(),
                      pages->currentWidget()->objectName() + "/" + links->currentWidget()->objectName());
            }
            links->setCurrentIndex(0);
        }
        pages->setCurrentIndex(0);
    }
};

// Inside a view that scrolls its content (a field of a scrolled panel may lie out of sight).
bool inScrolledView(const QWidget* w, const QWidget* page) {
    for (const QWidget* p = w->parentWidget(); p && p != page; p = p->parentWidget())
        if (auto* area = qobject_cast<const QAbstractScrollArea*>(p->parentWidget());
            area && area->viewport() == p)
            return true;
    return false;
}

TEST_F(LayoutTest, EveryPageFitsTheDesignSizeWithNothingCutOrHidden) {
    openAndRead();
    // The pages need no more room than the window has: nothing scrolls.
    auto* central = find<QScrollArea>("SCcentral");
    forEveryPage([&](QWidget* page, const QString& name) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(central->horizontalScrollBar()->isVisible());
        EXPECT_FALSE(central->verticalScrollBar()->isVisible());
        for (QWidget* w : page->findChildren<QWidget*>()) {
            if (w->objectName().isEmpty() || w->objectName().startsWith("qt_") ||
                !w->isVisibleTo(window.get()) || inScrolledView(w, page))
                continue;
            const QRect onPage(w->mapTo(page, QPoint(0, 0)), w->size());
            EXPECT_TRUE(page->rect().contains(onPage)) << w->objectName().toStdString();
            if (w->sizeHint().isEmpty())
                continue; // nothing to show (a tab bar without tabs)
            EXPECT_GT(w->width(), 5) << w->objectName().toStdString();
            EXPECT_GT(w->height(), 5) << w->objectName().toStdString();
        }
    });

    // Every item of the tool bar in view, none in an overflow menu.
    auto* bar = find<QToolBar>("ActionToolBar1");
    for (QToolButton* more : bar->findChildren<QToolButton*>("qt_toolbar_ext_button"))
        EXPECT_FALSE(more->isVisible());
    for (QAction* a : bar->actions()) {
        if (a->isSeparator())
            continue;
        QWidget* item = bar->widgetForAction(a);
        ASSERT_NE(item, nullptr) << a->objectName().toStdString();
        EXPECT_TRUE(item->isVisible()) << a->objectName().toStdString();
        EXPECT_TRUE(bar->rect().contains(item->geometry())) << a->objectName().toStdString();
    }
    EXPECT_TRUE(bar->widgetForAction(action("Aimit"))->isVisible());
}

TEST_F(LayoutTest, AWindowSmallerThanItsPagesScrollsThemInsteadOfCuttingThem) {
    openAndRead();
    window->resize(640, 420);
    QCoreApplication::processEvents();
    auto* central = find<QScrollArea>("SCcentral");
    EXPECT_TRUE(central->horizontalScrollBar()->isVisible());
    EXPECT_TRUE(central->verticalScrollBar()->isVisible());
    const QWidget* pages = central->widget();
    EXPECT_GE(pages->width(), pages->minimumSizeHint().width());
    EXPECT_GE(pages->height(), pages->minimumSizeHint().height());
    window->resize(kDesignSize);
    QCoreApplication::processEvents();
    EXPECT_FALSE(central->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(central->verticalScrollBar()->isVisible());
}

TEST_F(LayoutTest, TheStateLogShowsTenRowsBelowItsHeaderRows) {
    openAndRead();
    auto* grid = find<TSGSL>("sgsp");
    ASSERT_TRUE(grid->isVisible());
    ASSERT_EQ(grid->rowCount(), 2 + 20);
    ASSERT_GT(grid->verticalScrollBar()->value(), 0) << "the log is not longer than the view";
    auto cell = [&](int row) { return grid->visualRect(grid->model()->index(row, 0)); };
    // The two header rows at the top, where a click finds them.
    EXPECT_EQ(cell(0).top(), 0);
    EXPECT_EQ(grid->indexAt(cell(1).center()).row(), 1);
    const int below = cell(1).bottom();
    int whole = 0;
    for (int r = 2; r < grid->rowCount(); ++r)
        whole += cell(r).top() > below && cell(r).bottom() < grid->viewport()->height();
    EXPECT_GE(whole, 10);
    EXPECT_LT(cell(21).bottom(), grid->viewport()->height()) << "the latest reading is in view";
}

TEST_F(LayoutTest, SplitterPositionsAreKeptFromOneRunToTheNext) {
    openAndRead();
    // Every splitter moved: its first pane 30 pixels smaller than it was.
    QMap<QString, QList<int>> moved;
    forEveryPage([&](QWidget* page, const QString&) {
        for (QSplitter* s : page->findChildren<QSplitter*>()) {
            if (!s->isVisible() || moved.contains(s->objectName()))
                continue;
            QList<int> sizes = s->sizes();
            sizes[0] -= 30;
            sizes[1] += 30;
            s->setSizes(sizes);
            moved[s->objectName()] = s->sizes();
        }
    });
    for (const char* name : {"SPcon", "SPmapoi", "SPa", "SplitterP", "SPdeb", "SPdebRight"})
        EXPECT_TRUE(moved.contains(name)) << name;
    window->close();
    window.reset();

    const TextReadResult file = readTextLines(settingsFilePath(program));
    ASSERT_TRUE(file.ok);
    for (auto it = moved.begin(); it != moved.end(); ++it)
        EXPECT_TRUE(file.lines.contains(it.key() + "=" + splitterSetting(it.value())))
            << it.key().toStdString();

    program.UiReady = true;
    openAndRead();
    // Each where it was moved (the device page's band is as tall as the first link page);
    // the console's table pane takes the width of the table the page loads when it is shown.
    QStringList seen{"SPdeb"};
    moved.remove("SPdeb");
    forEveryPage([&](QWidget* page, const QString&) {
        for (QSplitter* s : page->findChildren<QSplitter*>())
            if (s->isVisible() && !seen.contains(s->objectName())) {
                seen << s->objectName();
                EXPECT_EQ(s->sizes(), moved.value(s->objectName())) << s->objectName().toStdString();
            }
    });
    EXPECT_EQ(seen.size(), moved.size() + 1);
}

TEST_F(LayoutTest, ABadSplitterLineLeavesTheSplitterAsItIs) {
    openWindow();
    const QList<int> designed = find<QSplitter>("SPcon")->sizes();
    window->close();
    window.reset();
    for (const char* value : {"abc", "100", "100,200,300", "-5,400", "0,0", "9999999999,1"}) {
        SCOPED_TRACE(value);
        ASSERT_EQ(saveSettingsFile(settingsFilePath(program), {{"SPcon", QString::fromLatin1(value)}}),
                  QString());
        program.UiReady = true;
        openWindow();
        EXPECT_EQ(find<QSplitter>("SPcon")->sizes(), designed);
        window.reset();
    }
}

TEST_F(LayoutTest, SplittersRefuseToSqueezeAPaneAway) {
    openAndRead();
    struct Least {
        const char* splitter;
        int pane; // every pane keeps more than this
    };
    for (const Least& l : {Least{"SPcon", 5}, Least{"SPmapoi", 10}}) {
        SCOPED_TRACE(l.splitter);
        auto* s = find<QSplitter>(l.splitter);
        const int total = s->orientation() == Qt::Vertical ? s->height() : s->width();
        for (const QList<int>& wanted : {QList<int>{0, total}, QList<int>{total, 0}}) {
            s->setSizes(wanted);
            for (int size : s->sizes())
                EXPECT_GT(size, l.pane);
        }
    }
}

} // namespace
} // namespace fots
