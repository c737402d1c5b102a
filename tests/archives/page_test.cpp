// The page "АРХИВЫ" driven offscreen as a user drives it, against a simulated calculator on a
// pseudo-terminal: reads with the table following or not, stop, differences and totals,
// presets, archive files, CSV, a logger import, the error double click and the chart.

#include "app/dates.h"
#include "app/format.h"
#include "app/widgets/dialogs.h"
#include "archives/arhcommon.h"
#include "archives/arhfile.h"
#include "archives/widgets/archivepage.h"
#include "archives/widgets/arhchart.h"
#include "links/serialport.h"
#include "links/udplink.h"
#include "protocol/exchange.h"
#include "ptypeer.h"
#include "recordingstatus.h"
#include "simdescribe.h"
#include "simdevice.h"
#include "testsupport.h"

#include <QAbstractItemModel>
#include <QBarSeries>
#include <QBarSet>
#include <QChartView>
#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QHeaderView>
#include <QLineSeries>
#include <QProgressBar>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <deque>
#include <memory>

namespace fots {
namespace {

class MessageDialogs : public Dialogs {
public:
    void message(QWidget*, const QString& text) override { messages << text; }
    QStringList messages;
};

class ArchivePageTest : public test::FotsTest {
protected:
    void SetUp() override {
        FotsTest::SetUp();
        port = std::make_unique<SerialPort>(program);
        port->setInputTimeout(60);
        engine = std::make_unique<ExchangeEngine>(program, *port, udp);
    }

    // A calculator on the line; `identified`: the device is known before the page opens, as
    // after "номер/тип".
    void startDevice(sim::DeviceOptions options, bool identified = true) {
        options.number = 2208;
        if (identified) {
            program.CurType = options.type;
            program.CurNo = options.number;
        }
        device = std::make_unique<sim::SimDevice>(options);
        peer = std::make_unique<test::PtyPeer>([this](const QByteArray& request) {
            if (request.size() > 4 && quint8(request[4]) == 3)
                ++recordRequests;
            return TabToStr(device->answer(StrToTab(request)));
        });
        port->setPortName(peer->slavePath());
    }

    ArchivePage& openPage() {
        ArchivePageHost host;
        host.program = &program;
        host.engine = engine.get();
        host.status = &status;
        host.dialogs = &dialogs;
        host.identify = [this] {
            program.CurType = device->options().type;
            program.CurNo = 2208;
        };
        host.decodeError = [this](int tag, int code) { decoded.push_back({tag, code}); };
        host.today = [this] { return today; };
        host.openFile = [this](const QString&, const QString& folder, const QString& filter) {
            openedIn << folder;
            filters << filter;
            return take(openAnswers);
        };
        host.saveFile = [this](const QString&, const QString& proposed, const QString&) {
            proposals << proposed;
            return take(saveAnswers);
        };
        page = std::make_unique<ArchivePage>(host);
        page->resize(1366, 700);
        page->show();
        return *page;
    }

    static QString take(std::deque<QString>& answers) {
        if (answers.empty())
            return {};
        QString a = answers.front();
        answers.pop_front();
        return a;
    }

    template <class T> T* find(const QString& name) const {
        T* w = page->findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    void click(const QString& button) { find<QToolButton>(button)->click(); }
    void chooseTab(int index) { find<QTabBar>(QStringLiteral("TCa"))->setCurrentIndex(index); }
    void choosePreset(int item) { find<QRadioButton>(QStringLiteral("RGdtp%1").arg(item))->click(); }
    QAbstractItemModel& rows() { return *find<QTableView>(QStringLiteral("SGa"))->model(); }
    QString cell(int row, int column) { return rows().index(row, column).data().toString(); }
    QString statusText() const { return status.last(StatusLabel::Device).text; }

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

    QDate today = QDate::currentDate();
    std::unique_ptr<SerialPort> port;
    UdpLink udp;
    std::unique_ptr<ExchangeEngine> engine;
    test::RecordingStatus status;
    MessageDialogs dialogs;
    std::unique_ptr<sim::SimDevice> device;
    std::unique_ptr<test::PtyPeer> peer;
    std::unique_ptr<ArchivePage> page;
    std::deque<QString> openAnswers, saveAnswers;
    QStringList openedIn, filters, proposals;
    std::vector<std::pair<int, int>> decoded;
    int recordRequests = 0;
};

// A whole daily read of a two-system calculator: with the table following the read, each
// record arrives as one inserted row; without, the table is built once at the end. Either
// way it shows the calculator's records, newest first.
TEST_F(ArchivePageTest, WholeDailyReadShowsTheCalculatorsRecordsWithAndWithoutFollowing) {
    sim::DeviceOptions o;
    o.type = 229;
    startDevice(o, false); // "архив" identifies the device first
    openPage();
    program.NumFmt = arhNumFmt(2);
    for (bool follow : {true, false}) {
        SCOPED_TRACE(follow);
        find<QCheckBox>(QStringLiteral("EnUpdate"))->setChecked(follow);
        choosePreset(kPresetWholeArchive);
        chooseTab(0); // "СУТ 1-Я"
        QSignalSpy inserted(&rows(), &QAbstractItemModel::rowsInserted);
        click(QStringLiteral("BBread"));
        ASSERT_TRUE(statusText().startsWith(QStringLiteral("архив прочитан от ")))
            << statusText().toStdString();
        const std::vector<sim::ArchiveRecord> days = deviceDays(62);
        ASSERT_EQ(rows().rowCount(), 62);
        for (int r = 0; r < 62; ++r) {
            ASSERT_EQ(cell(r, 0), arh::dateText(days[std::size_t(r)].day)) << r;
            ASSERT_EQ(cell(r, 2), heatText(days[std::size_t(r)].systems[0].heat)) << r;
        }
        if (follow) {
            EXPECT_GE(inserted.count(), 61); // one row per record (the first replaces "нет данных")
            for (const QList<QVariant>& args : inserted)
                EXPECT_EQ(args.at(1).toInt(), args.at(2).toInt()); // one row at a time
        } else {
            EXPECT_EQ(inserted.count(), 0);
        }
        EXPECT_FALSE(find<QProgressBar>(QStringLiteral("PBarh"))->isVisible());
        EXPECT_TRUE(find<QToolButton>(QStringLiteral("BBsave"))->isEnabled());
        EXPECT_FALSE(find<QToolButton>(QStringLiteral("BBstop"))->isEnabled());
    }
}

// Stop after a few records: the read ends with what it has, sorted, with their dates, and a
// second press of "архив" while a read runs starts nothing.
TEST_F(ArchivePageTest, StopAfterAFewRecordsKeepsThemAndASecondPressDoesNothing) {
    sim::DeviceOptions o;
    o.type = 234;
    startDevice(o);
    openPage();
    choosePreset(kPresetWeek);
    chooseTab(4); // "ЧАС 1-Я"
    int seen = 0;
    int requestsAtSecondPress = -1;
    QObject::connect(&rows(), &QAbstractItemModel::rowsInserted, page.get(), [&] {
        if (++seen == 2) {
            requestsAtSecondPress = recordRequests;
            click(QStringLiteral("BBread"));
            EXPECT_EQ(recordRequests, requestsAtSecondPress);
        }
        if (seen == 5) {
            EXPECT_TRUE(find<QToolButton>(QStringLiteral("BBstop"))->isEnabled());
            click(QStringLiteral("BBstop"));
        }
    });
    click(QStringLiteral("BBread"));
    EXPECT_EQ(rows().rowCount(), 6); // the first record rebuilt the table; five were added
    EXPECT_EQ(recordRequests, 6);
    EXPECT_TRUE(statusText().startsWith(QStringLiteral("архив прочитан от "))) << statusText().toStdString();
    const QDate newest = find<QDateEdit>(QStringLiteral("DTPe"))->date();
    EXPECT_EQ(newest, QDate::currentDate());
}

// The difference tab: one row per day and the totals of the rows above it last.
TEST_F(ArchivePageTest, DifferenceTabEndsWithTheTotals) {
    sim::DeviceOptions o;
    o.type = 229;
    startDevice(o);
    openPage();
    program.NumFmt = arhNumFmt(3);
    find<QSpinBox>(QStringLiteral("SEprec"))->setValue(3);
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
    EXPECT_EQ(page->findChild<QAction*>(QStringLiteral("AreadArh"))->toolTip(),
              QStringLiteral("чтение суточного архива"));
}

TEST_F(ArchivePageTest, PresetsSetThePickersFromThePinnedDate) {
    sim::DeviceOptions o;
    o.type = 225;
    startDevice(o);
    today = QDate(2024, 1, 10); // a Wednesday
    program.CurType = 225;
    program.CurNo = 2208;
    openPage();
    const struct {
        int item;
        QDate begin, end;
    } cases[] = {
        {kPresetDay, QDate(2024, 1, 9), QDate(2024, 1, 10)},
        {kPresetWeek, QDate(2024, 1, 3), QDate(2024, 1, 10)},
        {kPresetWorkWeek, QDate(2024, 1, 1), QDate(2024, 1, 7)},
        {kPresetDecade, QDate(2023, 12, 31), QDate(2024, 1, 10)},
        {kPresetMonth, QDate(2023, 12, 10), QDate(2024, 1, 10)},
        {kPresetPrevMonth, QDate(2023, 12, 1), QDate(2023, 12, 31)},
        {kPresetWholeArchive, QDate(2023, 9, 5), QDate(2024, 1, 10)}, // 127 days of 225
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        choosePreset(c.item);
        EXPECT_EQ(find<QDateEdit>(QStringLiteral("DTPb"))->date(), c.begin);
        EXPECT_EQ(find<QDateEdit>(QStringLiteral("DTPe"))->date(), c.end);
        EXPECT_FALSE(program.AllRecords);
    }
    choosePreset(kPresetAllRecords);
    EXPECT_TRUE(program.AllRecords);
    // A manual date ends "все записи"; an end before the begin pulls the begin along.
    find<QDateEdit>(QStringLiteral("DTPe"))->setDate(QDate(2023, 8, 1));
    EXPECT_FALSE(program.AllRecords);
    EXPECT_EQ(program.DateTolerance, 2);
    EXPECT_EQ(find<QDateEdit>(QStringLiteral("DTPb"))->date(), QDate(2023, 8, 1));
    EXPECT_EQ(program.ArhBegin, programDays(QDate(2023, 8, 1)));
}

// Save the shown table, load it back: the same rows; the text file beside it; CSV beside.
TEST_F(ArchivePageTest, SavedArchiveLoadsBackAsTheSameTableAndExportsAsCsv) {
    sim::DeviceOptions o;
    o.type = 229;
    startDevice(o);
    openPage();
    choosePreset(kPresetDecade);
    chooseTab(3); // "СУТ 2-Я  РАЗНОСТЬ"
    click(QStringLiteral("BBread"));
    const ArhTable shown = page->table();
    ASSERT_TRUE(shown.printable);

    const QString file = homePath(QStringLiteral("архив.Arh"));
    saveAnswers.push_back(file);
    click(QStringLiteral("BBsave"));
    ASSERT_EQ(proposals.size(), 1);
    EXPECT_TRUE(proposals[0].contains(QStringLiteral("ДАННЫЕ/АРХИВЫ/")));
    EXPECT_TRUE(proposals[0].endsWith(QStringLiteral(".Arh")));
    EXPECT_TRUE(proposals[0].contains(QStringLiteral("/02208/СУТ 2_Я  РАЗНОСТЬ_от")))
        << proposals[0].toStdString();
    ASSERT_TRUE(QFile::exists(file));
    EXPECT_TRUE(QFile::exists(homePath(QStringLiteral("архив.txt"))));
    EXPECT_EQ(QFileInfo(file).size(), qint64(176) * (shown.rows.size() - 2));

    openAnswers.push_back(file);
    click(QStringLiteral("BBload"));
    EXPECT_EQ(page->table().rows, shown.rows); // the second system's rows, as first-system values
    EXPECT_TRUE(statusText().endsWith(QStringLiteral("архива из файла: архив.Arh - прочитан")))
        << statusText().toStdString();
    EXPECT_EQ(filters.value(0), QStringLiteral("Архивы(*.arh)|*.arh|Bсе файлы(*.*)|*.*"));

    const QString csv = homePath(QStringLiteral("архив.csv"));
    saveAnswers.push_back(csv);
    click(QStringLiteral("BBcsv"));
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_EQ(bytes.count("\r\n"), shown.rows.size() - 1);

    // Unchecking the action shows the tab's own table again; a file that cannot be read
    // leaves the table as it was and says which file.
    click(QStringLiteral("BBload"));
    EXPECT_EQ(page->table().rows, shown.rows);
    openAnswers.push_back(homePath(QStringLiteral("нет такого.Arh")));
    click(QStringLiteral("BBload"));
    EXPECT_EQ(page->table().rows, shown.rows);
    ASSERT_FALSE(dialogs.messages.isEmpty());
    EXPECT_TRUE(dialogs.messages.last().contains(QStringLiteral("нет такого.Arh")));
}

TEST_F(ArchivePageTest, LoggerImportFillsTheDeviceAndTheTable) {
    sim::DeviceOptions o;
    o.type = 234;
    startDevice(o);
    const sim::LoggerWriteResult logger = sim::writeLoggerFile(*device, sim::ArchiveKind::Day, home.path());
    ASSERT_TRUE(logger.error.isEmpty()) << logger.error.toStdString();
    openPage();
    openAnswers.push_back(logger.path);
    click(QStringLiteral("BBtolm"));
    EXPECT_TRUE(openedIn.value(0).endsWith(QStringLiteral("ДАННЫЕ/АРХИВЫ/TOLM-1")));
    EXPECT_EQ(program.CurType, 234);
    EXPECT_EQ(program.CurNo, 2208);
    EXPECT_TRUE(find<QRadioButton>(QStringLiteral("RGdtp7"))->isChecked()); // "все записи"
    EXPECT_EQ(find<QTabBar>(QStringLiteral("TCa"))->currentIndex(), 0);
    EXPECT_EQ(rows().rowCount(), 366);
    const std::vector<sim::ArchiveRecord> days = deviceDays(2);
    EXPECT_EQ(cell(0, 0), arh::dateText(days[0].day)); // newest first
    EXPECT_TRUE(statusText().endsWith(QStringLiteral(" - прочитан")));

    // A name that does not analyse leaves everything as it was.
    const ArhTable before = page->table();
    openAnswers.push_back(homePath(QStringLiteral("2208X.234")));
    click(QStringLiteral("BBtolm"));
    EXPECT_EQ(page->table().rows, before.rows);
    EXPECT_TRUE(statusText().endsWith(QStringLiteral(" - не опознан как архивный")));
}

// A double click on an error cell decodes it: the system error of the tab's system, or the
// device error; another column asks nothing with tag 0.
TEST_F(ArchivePageTest, DoubleClickOnAnErrorCellDecodesItsCode) {
    sim::DeviceOptions o;
    o.type = 229;
    o.systemError = {3, 6};
    o.deviceError = 4;
    startDevice(o);
    openPage();
    choosePreset(kPresetDay);
    chooseTab(2); // "СУТ 2-Я"
    click(QStringLiteral("BBread"));
    ASSERT_GT(rows().rowCount(), 0);
    auto* view = find<QTableView>(QStringLiteral("SGa"));
    auto doubleClick = [&](int column) {
        const QRect r = view->visualRect(rows().index(0, column));
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, r.center());
    };
    view->scrollTo(rows().index(0, 11));
    doubleClick(11); // "Ошибка системы"
    view->scrollTo(rows().index(0, 12));
    doubleClick(12); // "Ошибка уст-ва"
    view->scrollTo(rows().index(0, 2));
    doubleClick(2); // heat
    ASSERT_EQ(decoded.size(), 3u);
    EXPECT_EQ(decoded[0], std::make_pair(2, 6));
    EXPECT_EQ(decoded[1], std::make_pair(1, 4));
    EXPECT_EQ(decoded[2].first, 0);
}

// The chart draws the chosen column of the table: bars of the differences, oldest first,
// without the totals; lines of the cumulative values.
TEST_F(ArchivePageTest, ChartSeriesEqualTheTablesColumn) {
    sim::DeviceOptions o;
    o.type = 229;
    startDevice(o);
    openPage();
    page->setChartColumns({QStringLiteral("ТЕПЛО Гкал"), QStringLiteral("t°С подача")});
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
    page->findChild<ArhChart*>()->refresh();
    ASSERT_EQ(chart->series().size(), 2);
    auto* line = qobject_cast<QLineSeries*>(chart->series()[0]);
    ASSERT_NE(line, nullptr);
    std::vector<double> drawn;
    for (const QPointF& p : line->points())
        drawn.push_back(p.y());
    EXPECT_EQ(drawn, column(2, false));
    // Hidden on request.
    find<QCheckBox>(QStringLiteral("CBchart"))->setChecked(false);
    EXPECT_FALSE(find<QChartView>(QStringLiteral("CHa"))->isVisible());
}

} // namespace
} // namespace fots
