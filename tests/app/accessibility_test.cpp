// What a screen reader gets from the window: every control it can reach has a name, and the
// tables give the texts of their cells through the accessibility table interface.

#include "app/widgets/dialogs.h"
#include "app/widgets/tsgsl.h"
#include "logger/widgets/tolmwindow.h"
#include "reports/widgets/reportprinter.h"
#include "windowfixture.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QComboBox>
#include <QHeaderView>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

namespace fots::test {
namespace {

// Controls a user reaches by the keyboard or the mouse.
bool interactive(const QWidget* w) {
    // The edit inside a spin box or a combo box is part of that control, which is named.
    for (const QObject* p = w->parent(); p; p = p->parent())
        if (qobject_cast<const QAbstractSpinBox*>(p) || qobject_cast<const QComboBox*>(p))
            return false;
    // A tab bar without tabs offers nothing to choose.
    if (const auto* tabs = qobject_cast<const QTabBar*>(w); tabs && tabs->count() == 0)
        return false;
    return w->focusPolicy() != Qt::NoFocus || qobject_cast<const QAbstractButton*>(w);
}

QString describe(const QWidget* w) {
    QString path;
    for (const QWidget* p = w; p; p = p->parentWidget())
        if (!p->objectName().isEmpty()) {
            path = p->objectName();
            break;
        }
    return QString::fromLatin1(w->metaObject()->className()) + QStringLiteral(" in ") + path;
}

QString accessibleName(QWidget* w) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    return iface ? iface->text(QAccessible::Name).trimmed() : QString();
}

// The visible controls below `root` that a screen reader would announce without a name.
QStringList unnamedControls(QWidget* root) {
    QStringList unnamed;
    for (QWidget* w : root->findChildren<QWidget*>())
        if (w->isVisible() && interactive(w) && accessibleName(w).isEmpty())
            unnamed << describe(w);
    return unnamed;
}

// The texts the accessibility interface gives for the cells shown, against the view's model.
void expectCellsReadable(QAbstractItemView* view) {
    SCOPED_TRACE(view->objectName().toStdString());
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(view);
    ASSERT_TRUE(iface);
    EXPECT_FALSE(iface->text(QAccessible::Name).isEmpty());
    QAccessibleTableInterface* table = iface->tableInterface();
    ASSERT_TRUE(table);
    const QAbstractItemModel* model = view->model();
    ASSERT_GT(model->rowCount(), 0);
    EXPECT_EQ(table->rowCount(), model->rowCount());
    EXPECT_EQ(table->columnCount(), model->columnCount());
    int nonEmpty = 0;
    for (int r = 0; r < model->rowCount(); ++r)
        for (int c = 0; c < model->columnCount(); ++c) {
            QAccessibleInterface* cell = table->cellAt(r, c);
            ASSERT_TRUE(cell) << r << "," << c;
            const QString shown = model->index(r, c).data().toString();
            EXPECT_EQ(cell->text(QAccessible::Name), shown) << r << "," << c;
            nonEmpty += !shown.isEmpty();
        }
    EXPECT_GT(nonEmpty, 0);
}

class AccessibilityTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        QAccessible::setActive(true);
    }
    // The window on a calculator of the type, identified and its state read.
    void openWithState(int type, int number) {
        sim::DeviceOptions o;
        o.type = type;
        o.number = number;
        startDevice(o);
        openWindow();
        action("AreadNoTu")->trigger();
        action("Areadstate")->trigger();
        ASSERT_TRUE(program.StateRead);
    }
};

TEST_F(AccessibilityTest, EveryControlOfEveryPageHasAName) {
    // Each family builds its own state panel and configuration controls.
    for (int type : {229, 234, 225, 128}) {
        SCOPED_TRACE(type);
        openWithState(type, 2208);       // the state panel's fields, made now
        action("AreadParam")->trigger(); // the configuration page's control set, made now
        ASSERT_TRUE(program.ConfigRead);

        // Every page with the device known, then every link page (the network page forgets it).
        auto* pages = find<QTabWidget>("PCW");
        for (int i = 0; i < pages->count(); ++i) {
            pages->setCurrentIndex(i);
            SCOPED_TRACE(pages->tabText(i).toStdString());
            if (pages->currentWidget()->objectName() == "TSk")
                action("Acal")->trigger(); // the measured values, shown now
            EXPECT_EQ(unnamedControls(window.get()), QStringList());
        }
        pages->setCurrentIndex(0);
        auto* links = find<QTabWidget>("PCcon");
        for (int l = 0; l < links->count(); ++l) {
            links->setCurrentIndex(l);
            SCOPED_TRACE(links->tabText(l).toStdString());
            EXPECT_EQ(unnamedControls(window.get()), QStringList());
        }
        // The next type starts afresh.
        window.reset();
        const QString folder = program.home;
        program = Program{};
        program.home = folder;
    }
}

TEST_F(AccessibilityTest, TheLoggerWindowAndTheDialogsHaveNamedControls) {
    TFTOLM tolm(program, dialogs);
    TFmd question;
    ReportOutputDialog output{ReportOutput{}};
    for (QWidget* w : std::initializer_list<QWidget*>{&tolm, &question, &output}) {
        SCOPED_TRACE(w->metaObject()->className());
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        EXPECT_FALSE(accessibleName(w).isEmpty());
        EXPECT_EQ(unnamedControls(w), QStringList());
        w->hide();
    }
}

TEST_F(AccessibilityTest, TablesGiveTheTextsOfTheirCells) {
    openWithState(225, 3001);
    expectCellsReadable(find<TSGSL>("sgsp")); // the state grid with its two header rows

    action("AreadArh")->trigger();
    auto* archive = find<QTableView>("SGa");
    expectCellsReadable(archive);
    // The header rows stay in view as the header: read as the column headers.
    QAccessibleTableInterface* table = QAccessible::queryAccessibleInterface(archive)->tableInterface();
    const QString header = archive->model()->headerData(0, Qt::Horizontal, Qt::AccessibleTextRole).toString();
    ASSERT_FALSE(header.isEmpty());
    QAccessibleTableCellInterface* first = table->cellAt(0, 0)->tableCellInterface();
    ASSERT_TRUE(first);
    const QList<QAccessibleInterface*> heads = first->columnHeaderCells();
    ASSERT_EQ(heads.size(), 1);
    EXPECT_EQ(heads[0]->text(QAccessible::Name), header);
}

} // namespace
} // namespace fots::test
