// The page "настройка печати" driven offscreen through its controls, and the report engine of
// the window with every dialog answered by the test.

#include "answeringdialogs.h"
#include "app/session.h"
#include "app/settings.h"
#include "app/widgets/dialogs.h"
#include "app/widgets/helpwindow.h"
#include "app/widgets/mainwindow.h"
#include "base/dates.h"
#include "base/paths.h"
#include "base/textfile.h"
#include "reports/defaulttexts.h"
#include "reports/pagesettings.h"
#include "reports/widgets/printpage.h"
#include "reports/widgets/reportprinter.h"
#include "testsupport.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QToolButton>

#include <functional>

namespace fots {
namespace {

// The window with the page "настройка печати" shown.
class PrintPageTest : public test::FotsTest {
protected:
    // The base fixture's set-up runs first, so the window is built over the state it prepares, and
    // every test then starts with the page "настройка печати" already current.
    void SetUp() override {
        test::FotsTest::SetUp();
        openWindow();
    }
    // The window is destroyed before the base tear-down, so its destruction, which writes
    // ПАМЯТЬ.mem, still runs against the base fixture's state.
    void TearDown() override {
        window.reset();
        test::FotsTest::TearDown();
    }
    // Also called in the middle of a test to reopen after window.reset(). The window gets the
    // answering dialogs, so any dialog it raises is answered by the test. It waits until the
    // window is exposed, so cursorRect and the mouse clicks below work on real positions.
    void openWindow() {
        window = std::make_unique<TFfots>(program, nullptr, &dialogs);
        window->resize(1100, 750);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        page = window->findChild<PrintPage*>(QStringLiteral("TSp"));
        ASSERT_NE(page, nullptr);
        window->findChild<QTabWidget*>(QStringLiteral("PCW"))->setCurrentWidget(page);
        // Clearing start-up messages lets tests that check dialogs.messages see only the messages
        // their own steps caused.
        dialogs.messages.clear(); // what the start-up said
    }
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
    // A missing widget is reported with its name and nullptr comes back, so callers that go on to
    // dereference ASSERT the result themselves.
    template <class T> T* find(const char* name) const {
        T* w = window->findChild<T*>(QString::fromUtf8(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // Takes the i-th QLabel under the status bar in findChildren order. The tests use 0, 1 and 2
    // as the line, column and memo panels, so at least i+1 labels must exist.
    QString panel(int i) const { return find<QStatusBar>("sbm")->findChildren<QLabel*>().at(i)->text(); }

    // A shown 229 archive of three days, newest first, on the tab "СУТ 1-Я".
    void showArchive229(int tab = 0) {
        // The type and number feed the page's variable list and the value 2208 that entry 1 shows.
        program.CurType = 229;
        program.CurNo = 2208;
        auto& view = program.archives.U29.ArhView;
        // Cleared first so repeated calls replace the records instead of adding to them.
        view.clear();
        for (int i = 0; i < 3; ++i) {
            // Value-initialised, so every field the loop does not set is zero.
            Tarh229 r{};
            for (auto& part : r.Sys) {
                // i = 0, 1, 2 gives 15, 14 and 13 March with heat 4321.5, 4320.5 and 4319.5, so
                // the first row is the newest.
                part.Day = dateToRecordDay(QDate(2024, 3, 15 - i));
                part.Heat = 4321.5 - i;
                part.Temp[0] = 80.25;
            }
            view.push_back(r);
        }
        // Later tests show that this announcement both loads the templates for the tab and enables
        // the print action.
        window->session().announceArchiveShown(tab);
    }

    // Declared before window, so the window, which keeps a pointer to it, is destroyed first.
    test::AnsweringDialogs dialogs;
    std::unique_ptr<TFfots> window;
    // Owned by the window's widget tree; it is only valid again after openWindow assigns it anew.
    PrintPage* page = nullptr;
};

TEST_F(PrintPageTest, ControlsCarryTheirTextsHintsAndDefaults) {
    const struct {
        const char* name;
        const char* hint;
        int value; // spin boxes
    } boxes[] = {{"SELeft", "Левое поле, мм", 15},
                 {"SEtop", "Верхнее поле,мм", 5},
                 {"SERight", "правое поле,мм", 5},
                 {"SEbottom", "нижнее поле,мм", 5},
                 {"SEint", "межстрочный интервал=значение+1мм", 0}};
    // Each hint is expected as both tooltip and accessible name, together with the box's starting
    // value.
    for (const auto& b : boxes) {
        auto* box = find<QSpinBox>(b.name);
        ASSERT_TRUE(box);
        EXPECT_EQ(box->toolTip(), QString::fromUtf8(b.hint));
        EXPECT_EQ(box->accessibleName(), QString::fromUtf8(b.hint));
        EXPECT_EQ(box->value(), b.value) << b.name;
        // The minimum must reach at least -1, the lowest value the spacing cycle sets.
        EXPECT_LE(box->minimum(), -1) << b.name;
    }
    const struct {
        const char* name;
        const char* hint;
    } others[] = {{"cbd", "вставка параметров в мемо по дв.щ"},
                  {"SBhe", "помощь настройки печати"},
                  {"cbf", "показывать поля (будут печататься)"},
                  {"Button1", "выбор шрифта текущей области печати"},
                  {"BBsp", "выбор принтера"},
                  {"mH", "Верхний колонтитул документа"},
                  {"mB", "основная часть"},
                  {"mF", "нижний колонтитул документа"},
                  {"MR", "рабочий memo"}};
    // Only the tooltip is compared exactly here; the accessible name just has to be present.
    for (const auto& o : others) {
        auto* w = find<QWidget>(o.name);
        ASSERT_TRUE(w);
        EXPECT_EQ(w->toolTip(), QString::fromUtf8(o.hint)) << o.name;
        EXPECT_FALSE(w->accessibleName().isEmpty()) << o.name;
    }
    EXPECT_TRUE(find<QCheckBox>("cbf")->isChecked());
    EXPECT_EQ(find<QCheckBox>("cbf")->text(), QStringLiteral("поля"));
    EXPECT_EQ(find<QPushButton>("Button1")->text(), QStringLiteral("ШРИФТ"));
    EXPECT_EQ(find<QComboBox>("cbd")->currentText(), QStringLiteral("переменные значения"));
    EXPECT_EQ(find<QComboBox>("cbd")->maxVisibleItems(), 150);
    EXPECT_FALSE(find<QPlainTextEdit>("MR")->isVisible());
    EXPECT_EQ(panel(0), QStringLiteral("строка"));
    EXPECT_EQ(panel(1), QStringLiteral("колонка"));
    EXPECT_EQ(panel(2), QStringLiteral("мемо"));
    // Before any archive the page holds the built-in texts.
    EXPECT_EQ(page->templates().header, defaultReportTemplates().header);
}

TEST_F(PrintPageTest, CaretAndDoubleClickInsertion) {
    auto* mB = find<QPlainTextEdit>("mB");
    const QString text = QStringLiteral("первая\nДАТА  ТЕПЛО\nтретья");
    // The caret on line 1 after four characters, and the point of the window where it is.
    const auto caretAt = [mB](int line, int column) {
        QTextCursor caret(mB->document()->findBlockByNumber(line));
        caret.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, column);
        mB->setTextCursor(caret);
        return mB->cursorRect(caret).center() + QPoint(1, 0);
    };
    mB->setPlainText(text);
    QPoint at = caretAt(1, 4);
    // Setting the text cursor alone updates the panels. Block 1 is "ДАТА  ТЕПЛО", counted from 0.
    EXPECT_EQ(panel(0), QStringLiteral("строка=1"));
    EXPECT_EQ(panel(1), QStringLiteral("столбец=4"));

    // Without a chosen entry a double click inserts nothing.
    QTest::mouseDClick(mB->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(mB->toPlainText(), text);

    // Announcing type 229 fills the variable list, so an entry can now be chosen.
    program.CurType = 229;
    window->session().announceArchiveShown(0);
    // With entry 7 chosen, the double click at column 4 inserts "@07": "ДАТА" + "@07" + "  ТЕПЛО".
    // The column then moves from 4 to 7, past the three inserted characters.
    find<QComboBox>("cbd")->setCurrentIndex(7);
    mB->setPlainText(text);
    at = caretAt(1, 4);
    QTest::mouseDClick(mB->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(mB->document()->findBlockByNumber(1).text(), QStringLiteral("ДАТА@07  ТЕПЛО"));
    EXPECT_EQ(panel(1), QStringLiteral("столбец=7"));

    // While a report runs the memos take no marks.
    program.UiReady = false;
    QTest::mouseDClick(mB->viewport(), Qt::LeftButton, {}, caretAt(2, 0));
    // Restored at once, so no later step or teardown runs while the flag is down.
    program.UiReady = true;
    EXPECT_EQ(mB->toPlainText(), QStringLiteral("первая\nДАТА@07  ТЕПЛО\nтретья"));
}

TEST_F(PrintPageTest, SpacingButtonCyclesAndSettingsFollowTheBoxes) {
    std::vector<int> seen;
    for (int i = 0; i < 5; ++i)
        seen.push_back(page->BintClick());
    EXPECT_EQ(seen, (std::vector<int>{1, 2, -1, 0, 1}));
    EXPECT_EQ(find<QSpinBox>("SEint")->value(), 1);
    EXPECT_EQ(page->reportPage().spacing, 1);

    // reportPage() reads the controls directly. A negative bottom margin (-3) is kept, and
    // clicking the checkbox, which starts checked, clears margins.
    find<QSpinBox>("SELeft")->setValue(22);
    find<QSpinBox>("SEbottom")->setValue(-3);
    find<QCheckBox>("cbf")->click();
    EXPECT_EQ(page->reportPage().left, 22);
    EXPECT_EQ(page->reportPage().bottom, -3);
    EXPECT_FALSE(page->reportPage().margins);
}

// The page settings go to ПАМЯТЬ.mem with the window's other controls and come back; fots-cli
// reads the same lines into the same settings.
TEST_F(PrintPageTest, PageSettingsSavedAndReadBack) {
    find<QSpinBox>("SELeft")->setValue(25);
    find<QSpinBox>("SEtop")->setValue(12);
    find<QSpinBox>("SERight")->setValue(7);
    find<QSpinBox>("SEbottom")->setValue(9);
    find<QSpinBox>("SEint")->setValue(-1);
    find<QCheckBox>("cbf")->setChecked(false);
    // Destroying the window is what saves the controls, so the file is read only after this.
    window.reset(); // the end writes ПАМЯТЬ.mem

    // read.pairs holds the name/value lines exactly as stored, before any window interprets them.
    const SettingsReadResult read = loadProgramSettings(program);
    ASSERT_TRUE(read.ok);
    // Neither the variable list nor the status bar's texts are settings.
    EXPECT_FALSE(findSetting(read.pairs, QStringLiteral("cbd")).has_value());
    // Checks that no stored value starts like a status-bar panel text.
    for (const auto& [name, value] : read.pairs)
        EXPECT_FALSE(value.startsWith(QStringLiteral("строка"))) << name.toStdString();
    // The reopened window reads the file back during start-up, so its boxes must show the saved
    // values.
    openWindow(); // the preparation loads it
    // Fields in order: left, top, right, bottom, margins, spacing, as the checks below compare
    // them.
    const ReportPage expected{25, 12, 7, 9, false, -1};
    // The reopened page and reportPageFromSettings over the raw pairs must give the same settings.
    for (const ReportPage& p : {page->reportPage(), reportPageFromSettings(read.pairs)}) {
        EXPECT_EQ(p.left, expected.left);
        EXPECT_EQ(p.top, expected.top);
        EXPECT_EQ(p.right, expected.right);
        EXPECT_EQ(p.bottom, expected.bottom);
        EXPECT_EQ(p.margins, expected.margins);
        EXPECT_EQ(p.spacing, expected.spacing);
    }
    EXPECT_EQ(find<QSpinBox>("SELeft")->value(), 25);
}

TEST_F(PrintPageTest, EnterReplacesTheRememberedEntry) {
    showArchive229();
    auto* cbd = find<QComboBox>("cbd");
    const int before = cbd->count();
    cbd->setFocus();
    cbd->setCurrentIndex(7);
    // setCurrentIndex does not emit activated, so the test emits it to choose entry 7 the way a
    // user pick would.
    emit cbd->activated(7);
    cbd->setEditText(QStringLiteral("07.%-12.3f~тепло точнее"));
    // Return with edited text replaces the chosen entry; the unchanged count shows nothing was
    // appended.
    QTest::keyClick(cbd, Qt::Key_Return);
    EXPECT_EQ(cbd->count(), before);
    EXPECT_EQ(page->templates().variables.at(7), QStringLiteral("07.%-12.3f~тепло точнее"));
    // The list shows what each entry gives in the first row, the new format included.
    EXPECT_EQ(cbd->itemData(7, Qt::ToolTipRole).toString().trimmed(), QStringLiteral("4321,500"));
    // Entry 1 shows 2208, the number showArchive229 set.
    EXPECT_EQ(cbd->itemData(1, Qt::ToolTipRole).toString(), QStringLiteral("2208"));
}

TEST_F(PrintPageTest, FontDialogSetsTheFontOfTheTextLastEntered) {
    auto* mF = find<QPlainTextEdit>("mF");
    mF->setFocus();
    // Lets the focus change reach the page before panel 2 is read; the font dialog acts on the
    // memo entered last.
    QApplication::processEvents();
    EXPECT_EQ(panel(2), QStringLiteral("Нижний колонтитул отчета"));
    // Checks the dialog opens on the footer's current size 8, then picks DejaVu Serif 11 italic
    // and accepts.
    dialogs.answer = [](QDialog& d) {
        auto* fd = qobject_cast<QFontDialog*>(&d);
        EXPECT_NE(fd, nullptr);
        EXPECT_EQ(fd->currentFont().pointSize(), 8);
        QFont f(QStringLiteral("DejaVu Serif"), 11);
        f.setItalic(true);
        fd->setCurrentFont(f);
        return int(QDialog::Accepted);
    };
    find<QPushButton>("Button1")->click();
    EXPECT_EQ(dialogs.shown, QStringList{QStringLiteral("fd")});
    const ReportTemplates t = page->templates();
    // Field order is name, size, bold, italic.
    EXPECT_EQ(t.footer.font, (ReportFont{QStringLiteral("DejaVu Serif"), 11, false, true}));
    EXPECT_EQ(t.header.font, defaultReportTemplates().header.font);

    // A cancelled dialog changes nothing.
    dialogs.answer = nullptr;
    find<QPushButton>("Button1")->click();
    EXPECT_EQ(page->templates().footer.font, t.footer.font);
}

TEST_F(PrintPageTest, HelpButtonSetsTheHeaderAside) {
    auto* mH = find<QPlainTextEdit>("mH");
    const QString header = mH->toPlainText();
    // The preparation installed the shipped text; without it the page says so.
    ASSERT_TRUE(QFile::remove(homePath(QStringLiteral("ДАННЫЕ/помощь настройки печати.txt"))));
    find<QToolButton>("SBhe")->click();
    EXPECT_TRUE(mH->toPlainText().startsWith(QStringLiteral("файл справки ")));
    EXPECT_TRUE(
        mH->toPlainText().endsWith(QStringLiteral("помощь настройки печати.txt отсутствует или поврежден")));
    // The header that is set aside is still the one printed.
    EXPECT_EQ(page->templates().header.lines.join('\n'), header);
    // A second click puts the header back in the memo.
    find<QToolButton>("SBhe")->click();
    EXPECT_EQ(mH->toPlainText(), header);

    ASSERT_TRUE(ensureFolder(homePath(QStringLiteral("ДАННЫЕ"))));
    ASSERT_EQ(writeTextLines(homePath(QStringLiteral("ДАННЫЕ/помощь настройки печати.txt")),
                             {QStringLiteral("строка помощи")}),
              QString());
    // Now the file exists, so its single line replaces the header in the memo.
    find<QToolButton>("SBhe")->click();
    EXPECT_EQ(mH->toPlainText(), QStringLiteral("строка помощи"));
    // The help window opens at the page's section, and "Справка" shows it is open.
    auto* help = find<HelpWindow>("Fhelp");
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->findChild<QTextBrowser*>()->source().fragment(), QStringLiteral("TSp"));
    EXPECT_TRUE(find<QAction>("Ahelp")->isChecked());
    // The fourth click returns the memo to the header, as the second did.
    find<QToolButton>("SBhe")->click();
}

// A tab change loads the set of the type and period: the built-in texts of the family where
// there are no files, the user's own files untouched where there are.
TEST_F(PrintPageTest, TemplatesFollowTheArchiveOnView) {
    // Tab 4 is hourly. With no files, the body and the variable list come from the 229 family
    // defaults.
    showArchive229(4); // "ЧАС 1-Я"
    EXPECT_EQ(page->templates().body, defaultReportTexts(229, kArhHourly).body);
    EXPECT_EQ(page->templates().variables, defaultVariableList(229));

    ASSERT_TRUE(ensureFolder(homePath(QStringLiteral("ДАННЫЕ/ПЕЧАТЬ"))));
    // A template file's first line is the font line; loading turns it into the font and removes it
    // from the lines.
    const QStringList own = {QStringLiteral("Name=Arial\tSize=9\t"), QStringLiteral("0>"),
                             QStringLiteral("@07")};
    ASSERT_EQ(writeTextLines(homePath(QStringLiteral("ДАННЫЕ/ПЕЧАТЬ/ОСНОВА_СУТ_29.txt")), own), QString());
    // Tab 1 is daily, so the ОСНОВА_СУТ_29.txt just written is read.
    showArchive229(1);
    EXPECT_EQ(page->templates().body.lines, own.mid(1));
    EXPECT_EQ(page->templates().body.font.name, QStringLiteral("Arial"));
    // Loading must not rewrite the user's file; its three lines stay as written.
    const auto file = readTextLines(homePath(QStringLiteral("ДАННЫЕ/ПЕЧАТЬ/ОСНОВА_СУТ_29.txt")));
    EXPECT_EQ(file.lines, own);
}

TEST_F(PrintPageTest, PrintingIsOfferedExactlyWhenTheTableHoldsRecords) {
    auto* print = find<QAction>("AArhPrint");
    // Disabled before any archive is shown.
    EXPECT_FALSE(print->isEnabled());
    showArchive229();
    EXPECT_TRUE(print->isEnabled());
    // Clearing the view and announcing a read leaves nothing to print.
    program.archives.U29.ArhView.clear();
    window->session().announceArchiveRead();
    EXPECT_FALSE(print->isEnabled());
    showArchive229();
    // With type 128 the action stays off even though the 229 view still holds records.
    program.CurType = 128;
    window->session().announceArchiveShown(0);
    EXPECT_FALSE(print->isEnabled());
}

// The preview is the platform's preview dialog, maximised at the chosen zoom, titled with the
// tab's report title, showing the report's pages; nobody has to close it.
TEST_F(PrintPageTest, PreviewBuiltWithoutAPerson) {
    showArchive229(1);
    int pages = 0;
    double zoom = 0;
    QString title;
    bool maximised = false;
    dialogs.answer = [&](QDialog& d) {
        if (d.objectName() == QLatin1String("RVsSetup"))
            return int(QDialog::Accepted); // preview, as the dialog proposes
        // The dialog is shown and events are processed so the preview widget exists. updatePreview
        // renders the pages before pageCount is read.
        d.show();
        QApplication::processEvents();
        if (auto* preview = d.findChild<QPrintPreviewWidget*>()) {
            preview->updatePreview();
            pages = preview->pageCount();
            zoom = preview->zoomFactor();
        }
        title = d.windowTitle();
        maximised = d.windowState() & Qt::WindowMaximized;
        // Rejecting closes the preview, so no person has to act.
        return int(QDialog::Rejected);
    };
    find<QAction>("AArhPrint")->trigger();
    EXPECT_EQ(dialogs.shown, (QStringList{QStringLiteral("RVsSetup"), QStringLiteral("RVsPreview")}));
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join('\n').toStdString();
    // The three records fit on one page.
    EXPECT_EQ(pages, 1);
    EXPECT_NEAR(zoom, 0.98, 0.001);
    EXPECT_EQ(title, QStringLiteral("Архив суточный разностный"));
    EXPECT_TRUE(maximised);
    // The flag that blocks memo edits during a run is set again after the run.
    EXPECT_TRUE(program.UiReady);
    // Every run saves the set it printed.
    EXPECT_TRUE(QFile::exists(homePath(QStringLiteral("ДАННЫЕ/ПЕЧАТЬ/ОСНОВА_СУТ_29.txt"))));
}

TEST_F(PrintPageTest, TemplateErrorIsShownAndNothingPrinted) {
    showArchive229();
    auto* mB = find<QPlainTextEdit>("mB");
    // "0>" is the tab-stop line. The 229 list has 41 entries, numbered 0 to 40, so "@45" is beyond
    // it.
    mB->setPlainText(QStringLiteral("0>\n@06 @45"));
    dialogs.answer = [](QDialog&) { return int(QDialog::Accepted); };
    find<QAction>("AArhPrint")->trigger();
    // The error stops the run before even the setup dialog opens.
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join(' ').toStdString();
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].contains(QStringLiteral("@45"))) << dialogs.messages[0].toStdString();
    // The flag comes back even when the run fails.
    EXPECT_TRUE(program.UiReady);
}

} // namespace
} // namespace fots
