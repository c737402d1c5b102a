// The window "ТОЛМ-1" driven offscreen: listing a folder, ticking files and their new names,
// copying with the overwrite question and a stop half way, choosing a file for the import,
// its settings file, and its look at small screens.

#include "../app/windowfixture.h"
#include "app/widgets/helpwindow.h"
#include "logger/widgets/tolmwindow.h"
#include "loggerdisk.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <QTreeWidget>

namespace fots {
namespace {

// The fixed time handed to the window as its clock, so every text the window builds from the
// current moment comes out the same on each run.
const QDateTime kNow = test::kLoggerNow;

// Fixture over the logger disk folder: it holds the window under test and the scripted dialogs,
// which record questions, messages and progress values and take their answers and cancel point
// from the test. It also has lookups of the window's widgets by object name.
class TolmWindowTest : public test::LoggerDiskTest {
protected:
    // The window, shown, in the disk folder.
    TFTOLM& open() {
        // The window gets the fixture's program, the scripted dialogs and a lambda returning kNow;
        // each call to open replaces any earlier window.
        window = std::make_unique<TFTOLM>(program, dialogs, nullptr, [] { return kNow; });
        window->show();
        // Making it the active, exposed window lets the key presses sent later (Space, F1) reach
        // it, and gives widgets real geometry before sizes are checked.
        QApplication::setActiveWindow(window.get());
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->goToFolder(disk);
        return *window;
    }
    // Throws instead of returning null, so a widget that has been renamed fails the test with its
    // name rather than crashing on a null pointer.
    template <typename T> T* find(const QString& name) const {
        T* found = window->findChild<T*>(name);
        if (!found)
            throw std::runtime_error("no " + name.toStdString() + " in the window");
        return found;
    }
    QTreeWidget* list() const { return find<QTreeWidget>(QStringLiteral("LVc")); }
    // A click on a row: it becomes the selected one and the list reports the click.
    void click(int row) {
        QTreeWidget* lv = list();
        QTreeWidgetItem* item = lv->topLevelItem(row);
        lv->setCurrentItem(item);
        emit lv->itemClicked(item, 0);
    }
    // One string per text block of the new-names editor, so the tests compare that panel line by
    // line.
    QStringList newNameLines() const {
        QStringList lines;
        const QTextDocument* doc = find<QTextEdit>(QStringLiteral("REName"))->document();
        for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
            lines << b.text();
        return lines;
    }
    QString status() const { return find<QLabel>(QStringLiteral("LAind"))->text(); }
    // The folder under the program's home that copies go to; later tests find copies under
    // "<device name>/<number padded to 5 digits>/" inside it.
    QString target() const { return homePath(QStringLiteral("ДАННЫЕ/АРХИВЫ/TOLM-1")); }

    test::ScriptedDialogs dialogs;
    std::unique_ptr<TFTOLM> window;
};

TEST_F(TolmWindowTest, FolderListsItsLoggerFilesWithWhatEachHolds) {
    logger(229, 2208, sim::ArchiveKind::Day);
    logger(234, 7, sim::ArchiveKind::Hour);
    // Junk contents under a logger-like extension: the window lists it, but can find no serial
    // number in it.
    QFile bad(disk + QStringLiteral("/обход D.229"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write(QByteArray(300, 'x'));
    bad.close();
    open();
    QTreeWidget* lv = list();
    // The header shows the folder quoted, with a slash inside the closing quote.
    const QString folderText = QLatin1Char('"') + disk + QStringLiteral("/\"");
    EXPECT_EQ(window->windowTitle(), disk);
    EXPECT_EQ(lv->headerItem()->text(0), folderText);
    EXPECT_EQ(lv->headerItem()->text(1), QStringLiteral("Подробно"));
    // Each of the three files is a row, and none is ticked at first.
    ASSERT_EQ(lv->topLevelItemCount(), 3);
    EXPECT_EQ(lv->topLevelItem(0)->text(0), QStringLiteral("2208D.229"));
    EXPECT_EQ(lv->topLevelItem(0)->text(1), QStringLiteral("\"ФОЦ-1 П14\",\"№ 2208\",\"архив=СУТОЧНЫЙ\""));
    EXPECT_EQ(lv->topLevelItem(2)->text(1), QStringLiteral("Сер.№ не определен:"));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(lv->topLevelItem(i)->checkState(0), Qt::Unchecked);
    EXPECT_TRUE(find<QAction>(QStringLiteral("AfileDLOpen"))->isEnabled());
    EXPECT_TRUE(find<QAction>(QStringLiteral("ATOLMCopy"))->isEnabled());

    // A folder without logger files.
    window->goToFolder(homePath(QString()));
    ASSERT_EQ(lv->topLevelItemCount(), 1);
    EXPECT_EQ(lv->topLevelItem(0)->text(0), QStringLiteral("ТОЛМ: файлов не найдено"));
    EXPECT_EQ(status(), QStringLiteral("ТОЛМ: файлов не найдено"));
    EXPECT_FALSE(find<QAction>(QStringLiteral("AfileDLOpen"))->isEnabled());
    EXPECT_FALSE(find<QAction>(QStringLiteral("ATOLMCopy"))->isEnabled());
    // Clicking the placeholder must neither tick it nor change the status.
    click(0); // nothing to tick
    EXPECT_EQ(status(), QStringLiteral("ТОЛМ: файлов не найдено"));
}

TEST_F(TolmWindowTest, ClicksTickFilesAndRebuildTheNewNames) {
    logger(225, 31, sim::ArchiveKind::Day);
    logger(229, 2208, sim::ArchiveKind::Hour);
    logger(234, 7, sim::ArchiveKind::Day);
    // Here row 1 is the type 225 logger numbered 31.
    open();
    const QString base = target() + QStringLiteral("...");
    click(1);
    EXPECT_EQ(list()->topLevelItem(1)->checkState(0), Qt::Checked);
    // One line for the target folder, then one per listed row; unticked rows show only dashes.
    // Ticking row 1 fills its line with the path under the target, with the number padded, so 31
    // becomes 00031.
    EXPECT_EQ(newNameLines(),
              (QStringList{base, QStringLiteral("- - - - - "),
                           QStringLiteral(".../ФОЦ-1 К1(К2)М/00031/СУТОЧНЫЙ от 091409_31D.225"),
                           QStringLiteral("- - - - - ")}));
    EXPECT_EQ(status(), QStringLiteral("\"ФОЦ-1 К1(К2)М\",\"№ 31\",\"архив=СУТОЧНЫЙ\""));
    // Ticking alone already creates the copy's destination folder.
    EXPECT_TRUE(QFileInfo(target() + QStringLiteral("/ФОЦ-1 К1(К2)М/00031")).isDir());
    list()->setFocus();
    QTest::keyClick(list(), Qt::Key_Space); // the keyboard ticks as the click does
    EXPECT_EQ(list()->topLevelItem(1)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(newNameLines(), (QStringList{base, QStringLiteral("- - - - - "), QStringLiteral("- - - - - "),
                                           QStringLiteral("- - - - - ")}));

    // Nothing ticked: nothing to copy.
    find<QAction>(QStringLiteral("ATOLMCopy"))->trigger();
    EXPECT_EQ(status(), QStringLiteral("нет файлов для копирования. Поставте галочки в списке"));
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(TolmWindowTest, CopyAsksBeforeReplacingAndKeepsTheOldFile) {
    const QString source = logger(229, 2208, sim::ArchiveKind::Day);
    QFile bad(disk + QStringLiteral("/обход D.229"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write(QByteArray(300, 'x'));
    bad.close();
    open();
    // Row 0 is the 2208 logger and row 1 the junk file.
    click(0);
    click(1); // not a logger file: named why, never copied
    EXPECT_EQ(newNameLines().value(2), QStringLiteral("- - - - - не файл ТОЛМ: Сер.№ не определен:"));
    const QString copy = target() + QStringLiteral("/ФОЦ-1 П14/02208/СУТОЧНЫЙ от 091409_2208D.229");
    // A file already sits where the copy will go, so the copy must ask first.
    QFile old(copy);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("older copy");
    old.close();

    // The single scripted answer, true, goes to the one question asked.
    dialogs.answers = {true};
    find<QAction>(QStringLiteral("ATOLMCopy"))->trigger();
    ASSERT_EQ(dialogs.questions.size(), 1);
    // The question names the name the old file will be moved to, with " (2)" before the extension.
    EXPECT_TRUE(dialogs.questions[0].contains(QStringLiteral("СУТОЧНЫЙ от 091409_2208D (2).229")));
    EXPECT_EQ(dialogs.messages, QStringList{QStringLiteral("Операция успешно завершена")});
    QFile in(source), out(copy),
        kept(target() + QStringLiteral("/ФОЦ-1 П14/02208/СУТОЧНЫЙ от 091409_2208D (2).229"));
    ASSERT_TRUE(in.open(QIODevice::ReadOnly) && out.open(QIODevice::ReadOnly) &&
                kept.open(QIODevice::ReadOnly));
    // The new copy matches the source byte for byte, the old copy survives under its new name, and
    // the folder holds exactly these two, so nothing came of the junk file.
    EXPECT_EQ(out.readAll(), in.readAll());
    EXPECT_EQ(kept.readAll(), QByteArray("older copy"));
    EXPECT_EQ(QDir(target() + QStringLiteral("/ФОЦ-1 П14/02208")).entryList(QDir::Files).size(), 2);
}

TEST_F(TolmWindowTest, CancelHalfWayLeavesNoPartialFile) {
    logger(229, 2208, sim::ArchiveKind::Hour); // 960 records of 160 bytes
    open();
    click(0);
    // An hour archive here is 960 × 160 = 153600 bytes, or 150 KiB, so a cancel at 60 KiB falls
    // well inside the copy.
    dialogs.cancelAt = 60; // KiB: in the middle of the file
    find<QAction>(QStringLiteral("ATOLMCopy"))->trigger();
    EXPECT_EQ(dialogs.messages, QStringList{QStringLiteral("Выполнение операции прервано пользователем")});
    ASSERT_FALSE(dialogs.progressValues.isEmpty());
    // No file of any kind is left behind, hidden or system ones included.
    EXPECT_EQ(QDir(target() + QStringLiteral("/ФОЦ-1 П14/02208"))
                  .entryList(QDir::Files | QDir::Hidden | QDir::System)
                  .size(),
              0);
}

TEST_F(TolmWindowTest, OpenFileHandsTheSelectedFileToTheCaller) {
    const QString file = logger(229, 2208, sim::ArchiveKind::Day);
    logger(234, 7, sim::ArchiveKind::Day);
    open();
    // chooseFile shows the window modally and runs its own event loop. The zero-delay timers
    // queued before each call run inside that loop.
    window->hide();
    std::optional<QString> chosen;
    QTimer::singleShot(0, [&] {
        window->goToFolder(disk); // shown modally now: the folder is listed again
        click(0);
        find<QAction>(QStringLiteral("AfileDLOpen"))->trigger();
    });
    chosen = window->chooseFile();
    // With a file selected, triggering the open action returns that file's full path.
    EXPECT_EQ(chosen, file);

    // "открыть файл" with no file selected: the window says yes, but names no file.
    QTimer::singleShot(0, [&] {
        list()->clearSelection();
        find<QAction>(QStringLiteral("AfileDLOpen"))->trigger();
    });
    EXPECT_EQ(window->chooseFile(), QString());

    // Closed without "открыть файл": the import stops.
    QTimer::singleShot(0, [&] { window->reject(); });
    EXPECT_EQ(window->chooseFile(), std::nullopt);
}

// BitBtn1 goes to the archive folder when it exists and to the program's home folder when it does
// not.
TEST_F(TolmWindowTest, ProgramFolderButtonGoesToTheArchiveFolder) {
    open();
    find<QPushButton>(QStringLiteral("BitBtn1"))->click();
    EXPECT_EQ(window->windowTitle(), home.path()); // TOLM-1 does not exist yet: the program's folder
    // Once the archive folder exists, the same button lists it, and the header quotes it like any
    // other folder.
    QDir().mkpath(target());
    find<QPushButton>(QStringLiteral("BitBtn1"))->click();
    EXPECT_EQ(window->windowTitle(), target());
    EXPECT_EQ(list()->headerItem()->text(0), QLatin1Char('"') + target() + QStringLiteral("/\""));
}

TEST_F(TolmWindowTest, HelpShowsTheWindowsHelpFileOrTheShippedTextInOneWindow) {
    open();
    // Opens help by F1 or by the menu action. Each time it checks that the status reads "готово!"
    // and that exactly one help window of that name is visible, then returns that window's plain
    // text.
    auto shownHelp = [this](bool byF1) {
        if (byF1)
            QTest::keyClick(window.get(), Qt::Key_F1);
        else
            find<QAction>(QStringLiteral("AHelpTOLM"))->trigger();
        EXPECT_EQ(status(), QStringLiteral("готово!"));
        // Counts every child of that name, so a second request that built a new window instead of
        // reusing the first would give two.
        const QList<HelpWindow*> shown = window->findChildren<HelpWindow*>(QStringLiteral("FhelpTOLM"));
        EXPECT_EQ(shown.size(), 1);
        EXPECT_TRUE(!shown.isEmpty() && shown.first()->isVisible());
        return shown.isEmpty() ? QString() : shown.first()->findChild<QTextBrowser*>()->toPlainText();
    };
    // With no help file present, the text that ships with the program is shown, and it names the
    // archive folder path.
    const QString shipped = shownHelp(true);
    EXPECT_TRUE(shipped.contains(QStringLiteral("отсутствует или поврежден")));
    EXPECT_TRUE(shipped.contains(QStringLiteral("ДАННЫЕ\\АРХИВЫ\\TOLM-1")));
    EXPECT_EQ(shownHelp(false), shipped); // pressed again: the same window

    QDir().mkpath(homePath(QStringLiteral("ДАННЫЕ/ПОМОЩЬ")));
    put(homePath(QStringLiteral("ДАННЫЕ/ПОМОЩЬ/TOLMhelp.hlp")),
        "\xd1\xe2\xee\xff \xf1\xef\xf0\xe0\xe2\xea\xe0\r\n");
    // The open help window is closed first, so the next request loads the newly placed file
    // instead of showing what is already on screen.
    window->findChild<HelpWindow*>(QStringLiteral("FhelpTOLM"))->close();
    EXPECT_EQ(shownHelp(false), QStringLiteral("Своя справка"));
}

TEST_F(TolmWindowTest, SettingsGoToAFileOfTheirOwnNeverTheMainOne) {
    QDir().mkpath(homePath(QStringLiteral("ДАННЫЕ")));
    // The main settings file must come out of the test byte for byte unchanged.
    QFile main(homePath(QStringLiteral("ДАННЫЕ/ПАМЯТЬ.mem")));
    ASSERT_TRUE(main.open(QIODevice::WriteOnly));
    main.write("GBpc=1;1\r\n");
    main.close();
    // The older name, where it is a file of its own, is read.
    QFile older(homePath(QStringLiteral("ДАННЫЕ/память.mem")));
    ASSERT_TRUE(older.open(QIODevice::WriteOnly));
    // Each line is "name=height;width", as the trailer on the first line spells out, so the widths
    // expected below are 262, 444 and 333.
    older.write("GBNewName=300;333//TGroupBox.Height;Width\r\nGBpc=300;262\r\nGBtolm=300;444\r\n");
    older.close();
    open();
    // Lets the stored sizes be applied before the widths are read.
    QCoreApplication::processEvents();
    EXPECT_EQ(find<QGroupBox>(QStringLiteral("GBpc"))->width(), 262);
    EXPECT_EQ(find<QGroupBox>(QStringLiteral("GBtolm"))->width(), 444);
    EXPECT_EQ(find<QGroupBox>(QStringLiteral("GBNewName"))->width(), 333);
    // Destroying the window writes its settings, to a file of its own.
    window.reset();
    const QString own = homePath(QStringLiteral("ДАННЫЕ/память ТОЛМ-1.mem"));
    QFile saved(own);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(saved.readAll());
    // The saved file keeps the group-box format trailer and also stores the splitter.
    EXPECT_TRUE(text.contains(QStringLiteral("GBpc=")) &&
                text.contains(QStringLiteral("//TGroupBox.Height;Width")));
    EXPECT_TRUE(text.contains(QStringLiteral("Splitter1=")));
    ASSERT_TRUE(main.open(QIODevice::ReadOnly));
    EXPECT_EQ(main.readAll(), QByteArray("GBpc=1;1\r\n"));
}

// At 1024×700 and at 1366×768, each named widget must be visible and lie wholly inside the window.
// When FOTS_SHOTS names a folder, a screenshot of each size is saved there to look at.
TEST_F(TolmWindowTest, WindowFitsSmallScreens) {
    logger(229, 2208, sim::ArchiveKind::Day);
    open();
    click(0);
    for (const QSize size : {QSize(1024, 700), QSize(1366, 768)}) {
        window->resize(size);
        QCoreApplication::processEvents();
        const QImage shot = window->grab().toImage();
        if (const QByteArray dir = qgetenv("FOTS_SHOTS"); !dir.isEmpty())
            shot.save(QStringLiteral("%1/tolm-%2.png").arg(QString::fromLocal8Bit(dir)).arg(size.width()));
        for (const char* name : {"GBpc", "GBtolm", "GBNewName", "LAind", "ATB", "BitBtn1"}) {
            SCOPED_TRACE(name);
            const QWidget* w = find<QWidget>(QString::fromUtf8(name));
            EXPECT_TRUE(w->isVisible());
            // mapTo gives the widget's top-left corner in window coordinates; the window rectangle
            // must contain the widget's whole rectangle.
            EXPECT_TRUE(window->rect().contains(QRect(w->mapTo(window.get(), QPoint(0, 0)), w->size())));
        }
    }
}

} // namespace
} // namespace fots
