// The page "АРХИВЫ" of the window driven offscreen as a user drives it, against a simulated
// calculator on a pseudo-terminal: reads with the table following or not, stop, differences
// and totals, presets, archive files, CSV, a logger import, the error double click and the
// chart.

#include "windowfixture.h"

#include "app/settings.h"
#include "app/widgets/controlsettings.h"
#include "archives/arhcommon.h"
#include "archives/arhview.h"
#include "archives/widgets/arhchart.h"
#include "base/dates.h"
#include "base/format.h"
#include "devices/errors.h"
#include "processes.h"
#include "simdescribe.h"
#include "base/gridfile.h"

#include <QAbstractItemModel>
#include <QBarSeries>
#include <QBarSet>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QDateEdit>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

namespace fots {
namespace {

// The window with its page "АРХИВЫ" shown, against a calculator on a pty.
class ArchivePageTest : public test::WindowTest {
protected:
    // A calculator numbered 2208 on the line; `identified`: "номер/тип" is pressed before
    // the page is shown.
    void open(int type, bool identified = true, sim::DeviceOptions options = {}) {
        options.type = type;
        options.number = 2208;
        startDevice(options);
        openWindow();
        if (identified)
            action("AreadNoTu")->trigger();
        auto* pages = find<QTabWidget>("PCW");
        pages->setCurrentWidget(find<QWidget>("TSa"));
        seen.clear();
    }

    void click(const QString& button) { find<QToolButton>(button)->click(); }
    void chooseTab(int index) { find<QTabBar>(QStringLiteral("TCa"))->setCurrentIndex(index); }
    void choosePreset(int item) { find<QRadioButton>(QStringLiteral("RGdtp%1").arg(item))->click(); }
    QAbstractItemModel& rows() { return *find<QTableView>(QStringLiteral("SGa"))->model(); }
    QString cell(int row, int column) { return rows().index(row, column).data().toString(); }
    // The table as shown: the two header rows, then the rows.
    QList<QStringList> table() {
        QList<QStringList> t(2);
        for (int c = 0; c < rows().columnCount(); ++c) {
            const QStringList heads =
                rows().headerData(c, Qt::Horizontal).toString().split(QLatin1Char('\n'));
            t[0] << heads.value(0);
            t[1] << heads.value(1);
        }
        for (int r = 0; r < rows().rowCount(); ++r) {
            QStringList row;
            for (int c = 0; c < rows().columnCount(); ++c)
                row << cell(r, c);
            t << row;
        }
        return t;
    }
    int recordRequests() const { return requests(3); }

    // The records of the calculator's daily archive, newest first, of the last `days` days.
    std::vector<sim::ArchiveRecord> deviceDays(int days) const {
        std::vector<sim::ArchiveRecord> r;
        const int newest = device->reportedNumber(sim::ArchiveKind::Day) - 1;
        const int ring = device->ringSize(sim::ArchiveKind::Day);
        for (int age = 0; age < days; ++age)
            r.push_back(device->archiveRecord(sim::ArchiveKind::Day, ((newest - age) % ring + ring) % ring));
        return r;
    }
    QString heatText(double heat) const { return Format(program.NumFmt, {heat}); }
};

// A whole daily read of a two-system calculator: with the table following the read, each
// record arrives as one inserted row; without, the table is built once at the end. Either
// way it shows the calculator's records, newest first.
TEST_F(ArchivePageTest, WholeDailyReadShowsTheCalculatorsRecordsWithAndWithoutFollowing) {
    open(229, false); // "архив" identifies the device first
    for (bool follow : {true, false}) {
        SCOPED_TRACE(follow);
        find<QCheckBox>(QStringLiteral("EnUpdate"))->setChecked(follow);
        choosePreset(kPresetWholeArchive);
        chooseTab(0); // "СУТ 1-Я"
        QSignalSpy inserted(&rows(), &QAbstractItemModel::rowsInserted);
        click(QStringLiteral("BBread"));
        ASSERT_TRUE(statusText().contains(QStringLiteral("архив прочитан от ")))
            << statusText().toStdString();
        EXPECT_EQ(find<QTabBar>(QStringLiteral("TCa"))->tabText(1), QStringLiteral("СУТ 1-Я  РАЗНОСТЬ"));
        const std::vector<sim::ArchiveRecord> days = deviceDays(62);
        ASSERT_EQ(rows().rowCount(), 62);
        for (int r = 0; r < 62; ++r) {
            ASSERT_EQ(cell(r, 0), arh::dateText(days[std::size_t(r)].day)) << r;
            ASSERT_EQ(cell(r, 2), heatText(days[std::size_t(r)].systems[0].heat)) << r;
        }
        if (follow) {
            EXPECT_EQ(inserted.count(), 61); // the first record rebuilt the table, then one row each
            for (const QList<QVariant>& args : inserted)
                EXPECT_EQ(args.at(1).toInt(), args.at(2).toInt());
        } else {
            EXPECT_EQ(inserted.count(), 0);
        }
        EXPECT_FALSE(find<QProgressBar>(QStringLiteral("PBarh"))->isVisible());
        EXPECT_TRUE(action("Asavearh")->isEnabled());
        EXPECT_FALSE(action("AstopArhRead")->isEnabled());
    }
}

// Stop after a few records: the read ends with what it has, sorted, with their dates, and a
// second press of "архив" while a read runs starts nothing.
TEST_F(ArchivePageTest, StopAfterAFewRecordsKeepsThemAndASecondPressDoesNothing) {
    open(234);
    choosePreset(kPresetWeek);
    chooseTab(4); // "ЧАС 1-Я"
    int added = 0;
    QObject::connect(&rows(), &QAbstractItemModel::rowsInserted, window.get(), [&] {
        if (++added == 2) {
            const int before = recordRequests();
            click(QStringLiteral("BBread"));
            EXPECT_EQ(recordRequests(), before);
        }
        if (added == 5) {
            EXPECT_TRUE(action("AstopArhRead")->isEnabled());
            click(QStringLiteral("BBstop"));
        }
    });
    click(QStringLiteral("BBread"));
    EXPECT_EQ(rows().rowCount(), 6); // the first record rebuilt the table; five were added
    EXPECT_EQ(recordRequests(), 6);
    EXPECT_TRUE(statusText().contains(QStringLiteral("архив прочитан от "))) << statusText().toStdString();
    EXPECT_EQ(find<QDateEdit>(QStringLiteral("DTPe"))->date(), QDate::currentDate());
}

// The difference tab: one row per day and the totals of the rows above it last.
TEST_F(ArchivePageTest, DifferenceTabEndsWithTheTotals) {
    open(229);
    find<QSpinBox>(QStringLiteral("SEprec"))->setValue(3);
    EXPECT_EQ(program.NumFmt, QStringLiteral("%.3f"));
    choosePreset(kPresetWeek);
    chooseTab(1); // "СУТ 1-Я  РАЗНОСТЬ"
    click(QStringLiteral("BBread"));
    const std::vector<sim::ArchiveRecord> days = deviceDays(9);
    const int shown = rows().rowCount();
    ASSERT_GE(shown, 7);
    for (int r = 0; r + 1 < shown; ++r)
        EXPECT_EQ(cell(r, 2), heatText(double(days[std::size_t(r)].systems[0].heat) -
                                       double(days[std::size_t(r + 1)].systems[0].heat)))
            << r;
    EXPECT_EQ(cell(shown - 1, 0), Format(QStringLiteral("ИТОГО(%d):"), {shown - 1}));
    EXPECT_EQ(cell(shown - 1, 2), heatText(double(days[0].systems[0].heat) -
                                           double(days[std::size_t(shown - 1)].systems[0].heat)));
    EXPECT_EQ(action("AreadArh")->toolTip(), QStringLiteral("чтение суточного архива"));
    chooseTab(5);
    EXPECT_EQ(action("AreadArh")->toolTip(), QStringLiteral("чтение часового архива"));
}

// The presets against today's date, the manual range, and the double click on "ОТ".
TEST_F(ArchivePageTest, PresetsManualDatesAndTheRangeHeldInMemory) {
    open(225);
    const QDate today = QDate::currentDate();
    const QDate monday = today.addDays(1 - today.dayOfWeek());
    const QDate firstOfMonth(today.year(), today.month(), 1);
    const struct {
        int item;
        QDate begin, end;
    } cases[] = {
        {kPresetDay, today.addDays(-1), today},
        {kPresetWeek, today.addDays(-7), today},
        {kPresetWorkWeek, monday.addDays(-7), monday.addDays(-1)},
        {kPresetDecade, today.addDays(-10), today},
        {kPresetMonth, today.addDays(-31), today},
        {kPresetPrevMonth, firstOfMonth.addMonths(-1), firstOfMonth.addDays(-1)},
        {kPresetWholeArchive, today.addDays(-127), today}, // the daily depth of a 225
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        choosePreset(c.item);
        EXPECT_EQ(find<QDateEdit>(QStringLiteral("DTPb"))->date(), c.begin);
        EXPECT_EQ(find<QDateEdit>(QStringLiteral("DTPe"))->date(), c.end);
        EXPECT_FALSE(program.AllRecords);
    }
    chooseTab(2); // hourly: "весь архив" reaches 43 days back
    choosePreset(kPresetWholeArchive);
    EXPECT_EQ(find<QDateEdit>(QStringLiteral("DTPb"))->date(), today.addDays(-43));
    choosePreset(kPresetAllRecords);
    EXPECT_TRUE(program.AllRecords);
    // A manual date ends "все записи"; an end before the begin pulls the begin along.
    const QDate early = today.addDays(-400);
    find<QDateEdit>(QStringLiteral("DTPe"))->setDate(early);
    EXPECT_FALSE(program.AllRecords);
    EXPECT_EQ(program.DateTolerance, 2);
    EXPECT_EQ(find<QDateEdit>(QStringLiteral("DTPb"))->date(), early);
    EXPECT_EQ(program.ArhBegin, programDays(early));

    // "ОТ" double-clicked: the range of the hourly archive read.
    chooseTab(2);
    choosePreset(kPresetDay);
    click(QStringLiteral("BBread"));
    find<QDateEdit>(QStringLiteral("DTPb"))->setDate(early);
    find<QDateEdit>(QStringLiteral("DTPe"))->setDate(early);
    QTest::mouseDClick(find<QLabel>(QStringLiteral("Lot")), Qt::LeftButton);
    EXPECT_EQ(find<QDateEdit>(QStringLiteral("DTPe"))->date(), today);
    EXPECT_EQ(find<QDateEdit>(QStringLiteral("DTPb"))->date(), today.addDays(-1));
}

// Save the shown table, load it back: the same rows; the text file beside it; CSV beside.
TEST_F(ArchivePageTest, SavedArchiveLoadsBackAsTheSameTableAndExportsAsCsv) {
    open(229);
    choosePreset(kPresetDecade);
    chooseTab(3); // "СУТ 2-Я  РАЗНОСТЬ"
    click(QStringLiteral("BBread"));
    const QList<QStringList> shown = table();
    ASSERT_GT(shown.size(), 3);

    const QString file = homePath(QStringLiteral("архив.Arh"));
    dialogs.files.push_back(file);
    click(QStringLiteral("BBsave"));
    ASSERT_EQ(dialogs.fileStarts.size(), 1);
    const QString proposed = dialogs.fileStarts[0];
    EXPECT_TRUE(proposed.startsWith(homePath(QStringLiteral("ДАННЫЕ/АРХИВЫ/")))) << proposed.toStdString();
    EXPECT_TRUE(proposed.contains(QStringLiteral("/02208/СУТ 2_Я  РАЗНОСТЬ_от"))) << proposed.toStdString();
    EXPECT_TRUE(proposed.endsWith(QStringLiteral(".Arh")));
    ASSERT_TRUE(QFile::exists(file));
    EXPECT_TRUE(QFile::exists(homePath(QStringLiteral("архив.txt"))));
    EXPECT_EQ(QFileInfo(file).size(), qint64(176) * (shown.size() - 2));
    // Saving over it asks first; "НЕТ" keeps the file.
    dialogs.files.push_back(file);
    dialogs.answers.push_back(false);
    const QDateTime written = QFileInfo(file).lastModified();
    click(QStringLiteral("BBsave"));
    EXPECT_EQ(dialogs.questions.size(), 1);
    EXPECT_EQ(QFileInfo(file).lastModified(), written);

    dialogs.files.push_back(file);
    click(QStringLiteral("BBload"));
    EXPECT_TRUE(action("AreadFileArh")->isChecked());
    EXPECT_EQ(table(), shown); // the second system's rows, as first-system values
    EXPECT_TRUE(statusText().endsWith(QStringLiteral("архива из файла: архив.Arh - прочитан")))
        << statusText().toStdString();
    EXPECT_TRUE(dialogs.fileFilters.last().contains(QStringLiteral("*.Arh")));

    const QString csv = homePath(QStringLiteral("архив.csv"));
    dialogs.files.push_back(csv);
    click(QStringLiteral("BBcsv"));
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_EQ(bytes.count("\r\n"), shown.size() - 1);

    // Unchecking the action shows the tab's own table again; a file that cannot be read
    // leaves the table as it was and says which file.
    click(QStringLiteral("BBload"));
    EXPECT_EQ(table(), shown);
    dialogs.files.push_back(homePath(QStringLiteral("нет такого.Arh")));
    click(QStringLiteral("BBload"));
    EXPECT_EQ(table(), shown);
    EXPECT_FALSE(action("AreadFileArh")->isChecked());
    ASSERT_FALSE(dialogs.messages.isEmpty());
    EXPECT_TRUE(dialogs.messages.last().contains(QStringLiteral("нет такого.Arh")));
}

// The rows of an archive fots-cli printed with --json.
QList<QStringList> jsonRows(const test::CliRun& run) {
    QList<QStringList> rows;
    const QJsonObject o = QJsonDocument::fromJson(run.lines.value(0).toUtf8()).object();
    for (const QJsonValue& row : o[QStringLiteral("rows")].toArray()) {
        QStringList cells;
        for (const QJsonValue& cell : row.toArray())
            cells << cell.toString();
        rows << cells;
    }
    return rows;
}

// The logger window closed with "открыть файл" but no file selected: the open dialog asks.
TEST_F(ArchivePageTest, LoggerImportFillsTheDeviceAndTheTable) {
    open(234, false);
    const sim::LoggerWriteResult logger = sim::writeLoggerFile(*device, sim::ArchiveKind::Day, home.path());
    ASSERT_TRUE(logger.error.isEmpty()) << logger.error.toStdString();
    dialogs.onExec = [](QDialog& window) {
        EXPECT_EQ(window.objectName(), QStringLiteral("FTOLM"));
        window.accept();
        return window.result();
    };
    dialogs.files.push_back(logger.path);
    click(QStringLiteral("BBtolm"));
    EXPECT_TRUE(dialogs.fileStarts.value(0).endsWith(QStringLiteral("ДАННЫЕ/АРХИВЫ/TOLM-1")));
    EXPECT_EQ(program.CurType, 234);
    EXPECT_EQ(program.CurNo, 2208);
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("ENo"))->text(), QStringLiteral("2208"));
    EXPECT_TRUE(find<QRadioButton>(QStringLiteral("RGdtp7"))->isChecked()); // "все записи"
    EXPECT_EQ(find<QTabBar>(QStringLiteral("TCa"))->currentIndex(), 0);
    EXPECT_EQ(rows().rowCount(), 366);
    EXPECT_EQ(cell(0, 0), arh::dateText(deviceDays(1)[0].day)); // newest first
    EXPECT_TRUE(statusText().endsWith(QStringLiteral(" - прочитан")));
    EXPECT_EQ(requests(3), 0); // nothing was asked of the calculator

    // A name that does not analyse leaves everything as it was.
    const QList<QStringList> before = table();
    dialogs.files.push_back(homePath(QStringLiteral("2208X.234")));
    click(QStringLiteral("BBtolm"));
    EXPECT_EQ(table(), before);
    EXPECT_TRUE(statusText().endsWith(QStringLiteral(" - не опознан как архивный")));

    // The logger window closed otherwise: nothing is asked and nothing changes.
    dialogs.onExec = [](QDialog& window) {
        window.reject();
        return window.result();
    };
    const int fileDialogs = dialogs.fileCaptions.size();
    click(QStringLiteral("BBtolm"));
    EXPECT_EQ(dialogs.fileCaptions.size(), fileDialogs);
    EXPECT_EQ(table(), before);
}

// The file chosen in the logger window as its user chooses it (the program's logger folder,
// a click on the file, "открыть файл") is imported: the table is the one fots-cli prints for
// the same file.
TEST_F(ArchivePageTest, FileOpenedInTheLoggerWindowImportsAsTheCommandLineDoes) {
    open(229, false);
    const QString folder = homePath(QStringLiteral("ДАННЫЕ/АРХИВЫ/TOLM-1"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const sim::LoggerWriteResult logger = sim::writeLoggerFile(*device, sim::ArchiveKind::Hour, folder);
    ASSERT_TRUE(logger.error.isEmpty()) << logger.error.toStdString();
    dialogs.onExec = [](QDialog& window) {
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
        auto* files = window.findChild<QTreeWidget*>(QStringLiteral("LVc"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return files->topLevelItemCount() == 1 && files->topLevelItem(0)->checkState(0) == Qt::Unchecked; }));
        QTreeWidgetItem* item = files->topLevelItem(0);
        if (item) { // a click on the file: it becomes the selected one and is ticked
            files->setCurrentItem(item);
            emit files->itemClicked(item, 0);
            EXPECT_EQ(item->checkState(0), Qt::Checked);
        }
        window.findChild<QAction*>(QStringLiteral("AfileDLOpen"))->trigger();
        return window.result();
    };
    click(QStringLiteral("BBtolm"));
    EXPECT_TRUE(dialogs.fileCaptions.isEmpty()); // no open dialog: the window named the file
    EXPECT_EQ(program.CurType, 229);
    EXPECT_TRUE(statusText().endsWith(QStringLiteral(" - прочитан"))) << statusText().toStdString();

    const test::CliRun cli = test::runCli({"logger", logger.path, "--home", home.path(), "--json"});
    ASSERT_EQ(cli.exitCode, 0) << cli.errors.toStdString();
    const QList<QStringList> expected = jsonRows(cli);
    ASSERT_GT(expected.size(), 100);
    EXPECT_EQ(table().mid(2), expected);
}

// "из базы" shows what a collection stored for a device chosen among the stored ones: the
// device becomes the window's, and the table is the one fots-cli shows from the database.
TEST_F(ArchivePageTest, FromDbShowsTheStoredRowsOfTheChosenDevice) {
    test::SimProcess stored;
    ASSERT_TRUE(stored.start({"--type", "234", "--number", "7", "--seed", "7", "--udp", "0"}));
    const QString list = homePath(QStringLiteral("приборы.txt"));
    TextGrid grid(2, 4);
    const QStringList cells = {QStringLiteral("имя"),   QStringLiteral("линия"),
                               QStringLiteral("адрес"), QStringLiteral("архивы"),
                               QStringLiteral("баня"),  QStringLiteral("udp:") + stored.line,
                               QStringLiteral("234:7"), QStringLiteral("day")};
    for (int i = 0; i < cells.size(); ++i)
        grid.setCell(i / 4, i % 4, cells[i]);
    SaveGridFile(grid, list, QLatin1Char('\t'));
    const test::CliRun collect =
        test::runCli({"collect", "--devices", list, "--home", home.path(), "--timeout", "500"});
    ASSERT_EQ(collect.exitCode, 0) << collect.errors.toStdString();

    open(229); // another device on the window's line
    auto* devices = find<QComboBox>(QStringLiteral("CBdb"));
    ASSERT_EQ(devices->count(), 1);
    EXPECT_TRUE(devices->currentText().contains(QStringLiteral("№ 7")));
    EXPECT_TRUE(devices->currentText().contains(QStringLiteral("баня")));
    devices->setCurrentIndex(0);
    choosePreset(kPresetAllRecords);
    seen.clear();
    click(QStringLiteral("BBdb"));
    EXPECT_EQ(program.CurType, 234);
    EXPECT_EQ(program.CurNo, 7);
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("ENo"))->text(), QStringLiteral("7"));
    EXPECT_EQ(seen.size(), 0); // nothing was asked on the line
    EXPECT_TRUE(statusText().endsWith(QStringLiteral("архив из базы: записей 366"))) << statusText().toStdString();

    const test::CliRun cli = test::runCli({"archive", "--from-db", "--address", "234:7", "--kind", "day",
                                           "--preset", "все записи", "--home", home.path(), "--json"});
    ASSERT_EQ(cli.exitCode, 0) << cli.errors.toStdString();
    const QList<QStringList> expected = jsonRows(cli);
    ASSERT_EQ(expected.size(), 366);
    EXPECT_EQ(table().mid(2), expected);

    // A database that cannot be opened says so and leaves the table.
    const QList<QStringList> before = table();
    auto* address = find<QLineEdit>(QStringLiteral("EDb"));
    address->setText(QStringLiteral("postgresql://"));
    emit address->editingFinished();
    dialogs.messages.clear();
    click(QStringLiteral("BBdb"));
    EXPECT_EQ(table(), before);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].contains(QStringLiteral("postgresql"))) << dialogs.messages[0].toStdString();
}

// The report's line spacing and printer are at hand on this page too: the spacing button
// cycles the print page's value and shows it; the printer button opens the printer choice.
TEST_F(ArchivePageTest, SpacingAndPrinterButtonsServeThePrintSettings) {
    open(229, false);
    auto* spacing = find<QToolButton>(QStringLiteral("Bint"));
    auto* settings = find<QSpinBox>(QStringLiteral("SEint"));
    settings->setValue(1);
    EXPECT_EQ(spacing->text(), QStringLiteral("1"));
    QStringList shown;
    for (int expected : {2, -1, 0, 1}) {
        spacing->click();
        EXPECT_EQ(settings->value(), expected);
        shown << spacing->text();
    }
    EXPECT_EQ(shown, (QStringList{"2", "-1", "0", "1"}));

    QStringList opened;
    dialogs.onExec = [&opened](QDialog& d) {
        opened << d.objectName();
        return int(QDialog::Rejected);
    };
    find<QToolButton>(QStringLiteral("BBspa"))->click();
    EXPECT_EQ(opened, QStringList{QStringLiteral("PrinterSetup")});
}

// The page as the README shows it: a month of a two-system calculator's daily records at a
// laptop's screen size, the table with at least ten rows in view above its chart. With
// FOTS_SCREENSHOTS=DIR the window is saved there as archive-page.png (scripts/screenshots).
TEST_F(ArchivePageTest, MonthAtALaptopsSizeShowsTheTableAboveItsChart) {
    open(229);
    window->resize(1366, 768);
    choosePreset(kPresetMonth);
    chooseTab(1); // "СУТ 1-Я  РАЗНОСТЬ"
    click(QStringLiteral("BBread"));
    ASSERT_GT(rows().rowCount(), 10);
    QTest::qWait(50);
    auto* view = find<QTableView>(QStringLiteral("SGa"));
    const int rowHeight = view->rowHeight(0);
    ASSERT_GT(rowHeight, 0);
    EXPECT_GE(view->viewport()->height() / rowHeight, 10);
    QWidget* chart = find<QWidget>(QStringLiteral("Pchart"));
    EXPECT_TRUE(chart->isVisible());
    EXPECT_GE(chart->mapTo(window.get(), QPoint(0, 0)).y(), view->mapTo(window.get(), QPoint(0, view->height())).y());
    const QPixmap picture = window->grab();
    EXPECT_EQ(picture.size(), window->size());
    if (const QString shots = qEnvironmentVariable("FOTS_SCREENSHOTS"); !shots.isEmpty()) {
        QDir().mkpath(shots);
        EXPECT_TRUE(picture.save(QDir(shots).filePath(QStringLiteral("archive-page.png"))));
    }
}

// A double click on an error cell decodes it: the system error of the tab's system, or the
// device error; another column decodes nothing.
TEST_F(ArchivePageTest, DoubleClickOnAnErrorCellDecodesItsCode) {
    sim::DeviceOptions o;
    o.systemError = {3, 6};
    o.deviceError = 4;
    open(229, true, o);
    choosePreset(kPresetDay);
    chooseTab(2); // "СУТ 2-Я"
    click(QStringLiteral("BBread"));
    ASSERT_GT(rows().rowCount(), 0);
    auto* view = find<QTableView>(QStringLiteral("SGa"));
    auto doubleClick = [&](int column) {
        view->scrollTo(rows().index(0, column));
        const QRect r = view->visualRect(rows().index(0, column));
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, r.center());
    };
    dialogs.messages.clear();
    doubleClick(11); // "Ошибка системы"
    doubleClick(12); // "Ошибка уст-ва"
    doubleClick(2);  // heat
    ASSERT_EQ(dialogs.messages.size(), 2);
    EXPECT_EQ(dialogs.messages[0], *ErrDecText(229, 2, 6));
    EXPECT_EQ(dialogs.messages[1], *ErrDecText(229, 1, 4));
}

// The chart draws the chosen columns of the table: bars of the differences, oldest first,
// without the totals; lines of the cumulative values. Its choice is kept in the settings.
TEST_F(ArchivePageTest, ChartSeriesEqualTheTablesColumns) {
    open(229);
    find<QWidget>(QStringLiteral("Pchart"))->setProperty("setting", QStringLiteral("ТЕПЛО Гкал;t°С подача"));
    choosePreset(kPresetDecade);
    chooseTab(1);
    click(QStringLiteral("BBread"));
    auto* chart = find<QChartView>(QStringLiteral("CHa"))->chart();
    auto column = [&](int c, bool totalsLast) {
        std::vector<double> v;
        for (int r = rows().rowCount() - (totalsLast ? 2 : 1); r >= 0; --r)
            v.push_back(cell(r, c).replace(QLatin1Char(','), QLatin1Char('.')).toDouble());
        return v;
    };
    ASSERT_EQ(chart->series().size(), 1);
    auto* bars = qobject_cast<QBarSeries*>(chart->series()[0]);
    ASSERT_NE(bars, nullptr);
    ASSERT_EQ(bars->barSets().size(), 2);
    for (int s = 0; s < 2; ++s) {
        std::vector<double> drawn;
        for (int i = 0; i < bars->barSets()[s]->count(); ++i)
            drawn.push_back(bars->barSets()[s]->at(i));
        EXPECT_EQ(drawn, column(s == 0 ? 2 : 6, true)) << s;
    }

    chooseTab(0); // cumulative: lines
    find<ArhChart>(QStringLiteral("Pchart"))->refresh();
    ASSERT_EQ(chart->series().size(), 2);
    auto* line = qobject_cast<QLineSeries*>(chart->series()[0]);
    ASSERT_NE(line, nullptr);
    std::vector<double> drawn;
    for (const QPointF& p : line->points())
        drawn.push_back(p.y());
    EXPECT_EQ(drawn, column(2, false));
    // Hidden on request; the choice goes to the settings file with the window's controls.
    find<QCheckBox>(QStringLiteral("CBchart"))->setChecked(false);
    EXPECT_FALSE(find<QChartView>(QStringLiteral("CHa"))->isVisible());
    const SettingsList saved = collectControlSettings(*window);
    EXPECT_EQ(findSetting(saved, QStringLiteral("Pchart")), QStringLiteral("ТЕПЛО Гкал;t°С подача"));
    EXPECT_EQ(findSetting(saved, QStringLiteral("CBchart")), checkBoxSetting(false));
}

// Under imitation every type reads its whole daily ring ("все записи") into the table.
TEST_F(ArchivePageTest, EveryTypeReadsUnderImitation) {
    openWindow();
    action("Aimit")->trigger();
    find<QTabWidget>("PCW")->setCurrentWidget(find<QWidget>("TSa"));
    for (int type : {225, 227, 228, 229, 230, 234, 235}) {
        SCOPED_TRACE(type);
        program.ImitType = type;
        action("AreadNoTu")->trigger();
        ASSERT_EQ(program.CurType, type);
        find<QTabWidget>("PCW")->setCurrentWidget(find<QWidget>("TSa"));
        choosePreset(kPresetAllRecords);
        chooseTab(0);
        click(QStringLiteral("BBread"));
        EXPECT_EQ(rows().rowCount(), arhTablesOf(type)->dayRecords);
        EXPECT_TRUE(statusText().contains(QStringLiteral("архив прочитан от корки до корки")))
            << statusText().toStdString();
    }
}

// The precision, the chart's columns and its visibility come back from the settings file.
TEST_F(ArchivePageTest, PrecisionAndChartComeBackFromTheSettingsFile) {
    const SettingsSaveResult saved =
        saveProgramSettings(program, {{QStringLiteral("SEprec"), spinBoxSetting(4)},
                                      {QStringLiteral("Pchart"), QStringLiteral("t°С подача;ТЕПЛО Гкал")},
                                      {QStringLiteral("CBchart"), checkBoxSetting(false)}});
    ASSERT_TRUE(saved.error.isEmpty()) << saved.error.toStdString();
    open(229);
    EXPECT_EQ(program.NumFmt, QStringLiteral("%.4f"));
    EXPECT_EQ(find<ArhChart>(QStringLiteral("Pchart"))->chosen(),
              QStringList({QStringLiteral("t°С подача"), QStringLiteral("ТЕПЛО Гкал")}));
    EXPECT_FALSE(find<QCheckBox>(QStringLiteral("CBchart"))->isChecked());
    EXPECT_FALSE(find<QChartView>(QStringLiteral("CHa"))->isVisible());
}

} // namespace
} // namespace fots
