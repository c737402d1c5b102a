// fots-cli collect and archive --from-db as a nightly script runs them: simulated calculators
// as processes of their own on pseudo-terminals and UDP ports, a device list file, the
// program's SQLite file.

#include "processes.h"
#include "storetest.h"
#include "testsupport.h"

#include "base/dates.h"
#include "base/gridfile.h"
#include "store/arhdb.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

#include <memory>

using namespace fots;
using namespace storetest;
using test::CliRun;
using test::runCli;
using test::toolPath;

namespace {

// A fots-sim process; `line` is the pty path or 127.0.0.1:PORT it prints first.
class Simulator {
public:
    // `extra`: more options of fots-sim (a modem's, for instance).
    Simulator(int type, int number, bool udp, const QStringList& extra = {}) : type(type), number(number) {
        // The seed passed to fots-sim is the device number, the same seed twin() uses, so the
        // process and its twin hold the same records.
        QStringList args = QStringList{"--type", QString::number(type),   "--number",  QString::number(number),
                                       "--seed", QString::number(number), "--seconds", "300"} +
                           extra;
        // For a UDP simulator the port is given as 0, and the address it prints first is the one
        // the collector must use.
        if (udp)
            args << "--udp"
                 << "0";
        process.start(toolPath("fots-sim"), args);
        QElapsedTimer t;
        t.start();
        // Waits about five seconds in all for the first printed line. A process that fails to
        // start ends the loop at once. If no line comes, line stays empty, and the tests'
        // assertions on line catch that.
        while (process.waitForStarted(5000) && !process.canReadLine() && t.elapsed() < 5000)
            process.waitForReadyRead(50);
        line = QString::fromLocal8Bit(process.readLine()).trimmed();
        // link is the form a device list wants: a pty path as it is, a UDP address with the "udp:"
        // prefix.
        link = udp ? QStringLiteral("udp:") + line : line;
    }
    ~Simulator() {
        // Ends the simulator with its test, and kills it if it has not finished within three
        // seconds.
        process.terminate();
        if (!process.waitForFinished(3000))
            process.kill();
    }
    // The same calculator in this process: the model depends on the options and the clock only.
    std::unique_ptr<sim::SimDevice> twin() const {
        // Type, number and seed must match the constructor's arguments to fots-sim, or the twin's
        // records would not match what the process serves.
        sim::DeviceOptions o;
        o.type = type;
        o.number = number;
        o.seed = std::uint64_t(number);
        return std::make_unique<sim::SimDevice>(o);
    }

    int type, number;
    QProcess process;
    QString line, link;
};

// Fixture for collect runs: it writes a device list under the test home and builds the common
// collect arguments.
class CliCollect : public test::FotsTest {
protected:
    QString deviceList(const QList<QStringList>& rows) {
        TextGrid grid(int(rows.size()) + 1, 4);
        const QStringList head = {QStringLiteral("имя"), QStringLiteral("линия"), QStringLiteral("адрес"),
                                  QStringLiteral("архивы")};
        for (int c = 0; c < 4; ++c)
            grid.setCell(0, c, head[c]);
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows[r].size(); ++c)
                grid.setCell(r + 1, c, rows[r][c]);
        const QString file = homePath(QStringLiteral("приборы.txt"));
        SaveGridFile(grid, file, QLatin1Char('\t'));
        return file;
    }
    QStringList base(const QString& list) {
        // The 500 ms timeout keeps the runs with silent devices short. Tests append more options
        // with <<.
        return {"collect", "--devices", list, "--home", home.path(), "--timeout", "500"};
    }
};

TEST_F(CliCollect, ANightlyRunAndTheNextOne) {
    // One pty link and two UDP links, so both kinds of line are collected in the same run.
    Simulator boiler(225, 10001, false), school(229, 2208, true), bath(235, 3501, true);
    ASSERT_TRUE(boiler.line.startsWith("/dev/")) << boiler.line.toStdString();
    ASSERT_FALSE(school.line.isEmpty());
    const QString list = deviceList({{"котельная", boiler.link, "225:10001", "day"},
                                     {"школа", school.link, "229:2208", ""},
                                     {"баня", bath.link, "235:3501", "day,hour"}});
    // With --kinds day only daily archives are read. This holds even for the bath, whose row asks
    // for day and hour, as the hourly check below shows.
    const CliRun first = runCli(base(list) << "--kinds"
                                           << "day"
                                           << "--parallel"
                                           << "3");
    ASSERT_EQ(first.exitCode, 0) << first.errors.toStdString();
    // Three device lines and the summary line.
    ASSERT_EQ(first.lines.size(), 4) << first.lines.join('\n').toStdString();
    // A line per device (in the order they finish), then the summary.
    const std::map<QString, int> ringDays = {{"котельная", 128}, {"школа", 62}, {"баня", 366}};
    for (const QString& line : first.lines.mid(0, 3)) {
        const QStringList cells = line.split('\t');
        ASSERT_EQ(cells.size(), 6) << line.toStdString();
        ASSERT_TRUE(ringDays.count(cells[0])) << line.toStdString();
        EXPECT_EQ(cells[1], QStringLiteral("новых %1").arg(ringDays.at(cells[0])));
        EXPECT_EQ(cells[2], QStringLiteral("обновлено 0"));
        EXPECT_EQ(cells[3], QStringLiteral("отсутствует 0"));
        EXPECT_EQ(cells[4], QStringLiteral("перепутано 0"));
        // The last cell is the elapsed time, ending in the seconds unit.
        EXPECT_TRUE(cells[5].endsWith(QStringLiteral(" с")));
    }
    EXPECT_EQ(first.lines[3],
              QStringLiteral("итого: устройств 3, собрано 3, с ошибкой 0, записей новых 556, обновлено 0"));
    // Progress messages go to the error stream, and the standard output keeps only the result
    // lines.
    EXPECT_TRUE(first.errors.contains(QStringLiteral("чтение архива"))) << first.errors.toStdString();

    // What was stored is what the calculators hold (today's record grows while it is read).
    ArhDatabase db(defaultDbTarget(program));
    ASSERT_EQ(db.open(), QString());
    // Today's record is removed from both sides before comparing, because it grows while it is
    // read. The erase returning 1 also proves it was stored.
    const int today = dateToRecordDay(QDate::currentDate());
    for (const Simulator* s : {&boiler, &school, &bath}) {
        SCOPED_TRACE(s->type);
        auto stored = storedRecords(db, s->type, s->number, TArhiveType::atDay);
        auto expected = simRecords(*s->twin(), TArhiveType::atDay);
        EXPECT_EQ(stored.erase({today, 0}), 1u);
        expected.erase({today, 0});
        EXPECT_TRUE(stored == expected);
        // No hourly records for any device, because of --kinds day.
        EXPECT_TRUE(storedRecords(db, s->type, s->number, TArhiveType::atHour).empty());
    }

    // The next night finds nothing new (today's record may have grown), one link at a time.
    const CliRun second = runCli(base(list) << "--kinds"
                                            << "day"
                                            << "--parallel"
                                            << "1"
                                            << "--json");
    // With --json the whole run prints a single line, the summary object.
    ASSERT_EQ(second.exitCode, 0) << second.errors.toStdString();
    ASSERT_EQ(second.lines.size(), 1);
    const QJsonObject summary = QJsonDocument::fromJson(second.lines[0].toUtf8()).object();
    EXPECT_EQ(summary["succeeded"].toInt(), 3);
    EXPECT_EQ(summary["added"].toInt(), 0);
    // At most one updated record per device: today's, which may have grown since the first run.
    EXPECT_LE(summary["updated"].toInt(), 3);
    EXPECT_EQ(summary["devices"].toArray().size(), 3);

    // The stored archive as a script sees it: the table of a read, from the database.
    const CliRun fromDb = runCli(
        {"archive", "--from-db", "--address", "229:2208", "--kind", "day", "--home", home.path(), "--json"});
    // The same table from the database and from a live read of the school. The live read uses the
    // bare address with --udp, not the "udp:" link.
    ASSERT_EQ(fromDb.exitCode, 0) << fromDb.errors.toStdString();
    const CliRun read = runCli({"archive", "--udp", school.line, "--address", "229:2208", "--kind", "day",
                                "--timeout", "500", "--home", home.path(), "--json"});
    ASSERT_EQ(read.exitCode, 0) << read.errors.toStdString();
    const QJsonArray dbRows =
        QJsonDocument::fromJson(fromDb.lines.value(0).toUtf8()).object()["rows"].toArray();
    const QJsonArray readRows =
        QJsonDocument::fromJson(read.lines.value(0).toUtf8()).object()["rows"].toArray();
    // 62 rows, the day ring of type 229.
    ASSERT_EQ(dbRows.size(), 62);
    ASSERT_EQ(readRows.size(), 62);
    // Row 0 is today's record, still growing, so the comparison starts at row 1.
    for (qsizetype r = 1; r < dbRows.size(); ++r) // row 0: today's, still growing
        EXPECT_EQ(dbRows[r], readRows[r]) << r;
}

TEST_F(CliCollect, IntoAPostgresqlServerGivenByItsAddress) {
    PgCluster server;
    ASSERT_TRUE(server.running()) << server.error().toStdString();
    // describe() gives the URL form checked below: user fots, database utility, the host given as
    // a parameter.
    const DbTarget target = server.createDatabase(QStringLiteral("utility"));
    ASSERT_EQ(server.error(), QString());
    Simulator school(229, 2208, true);
    const QString list = deviceList({{"школа", school.link, "229:2208", "day"}});
    const QString url = target.describe();
    EXPECT_TRUE(url.startsWith(QStringLiteral("postgresql://fots@/utility?host="))) << url.toStdString();
    const CliRun run = runCli(base(list) << "--db" << url);
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    // The run names the database it writes to on its error stream.
    EXPECT_TRUE(run.errors.contains(url)) << run.errors.toStdString();
    ArhDatabase db(target);
    ASSERT_EQ(db.open(), QString());
    EXPECT_EQ(storedRecords(db, 229, 2208, TArhiveType::atDay).size(), 62u);
    // With --db given, the default SQLite file under the home is never created.
    EXPECT_FALSE(QFileInfo::exists(homePath(QStringLiteral("ДАННЫЕ/архивы.sqlite"))));

    const CliRun shown = runCli({"archive", "--from-db", "--db", url, "--address", "229:2208", "--kind",
                                 "day", "--preset", "неделя", "--home", home.path()});
    ASSERT_EQ(shown.exitCode, 0) << shown.errors.toStdString();
    // The week preset gives two header rows plus eight day rows.
    EXPECT_EQ(shown.lines.size(), 2 + 8); // two header rows, today and the seven days before
}

TEST_F(CliCollect, ASilentDeviceFailsAloneAndTheRunSaysSo) {
    Simulator school(229, 2208, true);
    QUdpSocket silent;
    // A bound UDP socket that never replies makes a device that exists but stays silent.
    ASSERT_TRUE(silent.bind(QHostAddress::LocalHost, 0));
    const QString list =
        deviceList({{"школа", school.link, "229:2208", "day"},
                    {"пустырь", QStringLiteral("udp:127.0.0.1:%1").arg(silent.localPort()), "227:5", "day"},
                    {"гараж", "/dev/nonexistent-port", "229:7", "day"}});
    const CliRun run = runCli(base(list) << "--parallel"
                                         << "2");
    // Exit code 1: the run finished, but some devices failed.
    EXPECT_EQ(run.exitCode, 1) << run.errors.toStdString();
    ASSERT_EQ(run.lines.size(), 4) << run.lines.join('\n').toStdString();
    EXPECT_TRUE(run.lines.contains(
        QStringLiteral("пустырь\tОШИБКА: НЕТ СВЯЗИ (udp:127.0.0.1:%1, 227:5)").arg(silent.localPort())))
        << run.lines.join('\n').toStdString();
    // A port that is not there is no silent device.
    EXPECT_TRUE(run.lines.contains(QStringLiteral("гараж\tОШИБКА: нет порта /dev/nonexistent-port: такого "
                                                  "устройства нет (/dev/nonexistent-port, 229:7)")))
        << run.lines.join('\n').toStdString();
    // Only the school was collected, so 62 new records.
    EXPECT_EQ(run.lines[3],
              QStringLiteral("итого: устройств 3, собрано 1, с ошибкой 2, записей новых 62, обновлено 0"));
}

// A calculator behind a modem: the collector dials its number, reads, hangs up. A call that
// fails is that device's failure, with the modem's answer.
TEST_F(CliCollect, ADeviceBehindAModemIsDialled) {
    Simulator cottage(225, 10002, false, {"--modem"});
    // --dial busy makes this modem answer every dial with BUSY.
    Simulator engaged(227, 6, false, {"--modem", "--dial", "busy"});
    ASSERT_TRUE(cottage.line.startsWith("/dev/")) << cottage.line.toStdString();
    ASSERT_TRUE(engaged.line.startsWith("/dev/")) << engaged.line.toStdString();
    // A modem link is modem:PORT:PHONE. The phone part, with its W, is passed through as given.
    const QString list = deviceList({{"дача", "modem:" + cottage.line + ":9W525", "225:10002", "day"},
                                     {"гараж", "modem:" + engaged.line + ":526", "227:6", "day"}});
    const CliRun run = runCli(base(list) << "--parallel"
                                         << "2");
    EXPECT_EQ(run.exitCode, 1) << run.errors.toStdString();
    // Two device lines and the summary.
    ASSERT_EQ(run.lines.size(), 3) << run.lines.join('\n').toStdString();
    EXPECT_TRUE(
        run.lines.contains(QStringLiteral("гараж\tОШИБКА: BUSY (занято) (modem:%1:526, 227:6)").arg(engaged.line)))
        << run.lines.join('\n').toStdString();
    // The cottage is a 225, so its first read adds its full ring of 128 days.
    EXPECT_TRUE(run.lines.filter(QStringLiteral("дача\tновых 128")).size() == 1) << run.lines.join('\n').toStdString();

    ArhDatabase db(defaultDbTarget(program));
    ASSERT_EQ(db.open(), QString());
    auto stored = storedRecords(db, 225, 10002, TArhiveType::atDay);
    auto expected = simRecords(*cottage.twin(), TArhiveType::atDay);
    const int today = dateToRecordDay(QDate::currentDate());
    stored.erase({today, 0}); // today's record grows while it is read
    expected.erase({today, 0});
    EXPECT_TRUE(stored == expected);
    // A busy call stores nothing for that device.
    EXPECT_TRUE(storedRecords(db, 227, 6, TArhiveType::atDay).empty());
}

TEST_F(CliCollect, WrongUsageIsRefusedBeforeAnyWork) {
    // /dev/ttyS0 is never opened: every case is refused before any device is read.
    const QString good = deviceList({{"школа", "/dev/ttyS0", "229:2208", "day"}});
    struct Case {
        const char* what;
        QStringList args;
        const char* says;
    };
    const QList<Case> cases = {
        {"no list", {"collect", "--home", home.path()}, "--devices"},
        {"bad kinds",
         base(good) << "--kinds"
                    << "month",
         "--kinds"},
        {"bad parallel",
         base(good) << "--parallel"
                    << "0",
         "--parallel"},
        {"bad database",
         base(good) << "--db"
                    << "mysql://u@h/db",
         "mysql"},
        {"arguments", base(good) << "extra", "не принимает аргументов: extra"},
        {"from-db without address",
         {"archive", "--from-db", "--kind", "day", "--home", home.path()},
         "--address"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CliRun run = runCli(c.args);
        // Exit code 2 marks wrong usage, with the offending option or word named on the error
        // stream.
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.errors.contains(QString::fromUtf8(c.says))) << run.errors.toStdString();
    }
    const struct {
        QStringList row;
        const char* says;
    } badLists[] = {
        {{"школа", "/dev/ttyS0", "229-2208", "day"}, "ТИП:НОМЕР"},
        {{"школа", "/dev/ttyS0", "128:5", "day"}, "не хранит архивов"},
        {{"школа", "", "229:2208", "day"}, "нет линии"},
        {{"школа", "udp:", "229:2208", "day"}, "неверный адрес UDP"},
        {{"школа", "modem:/dev/ttyS0", "229:2208", "day"}, "modem:ПОРТ:ТЕЛЕФОН"},
        {{"школа", "/dev/ttyS0", "229:2208", "week"}, "day, hour"},
    };
    for (const auto& bad : badLists) {
        SCOPED_TRACE(bad.says);
        const CliRun run = runCli(base(deviceList({bad.row})));
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.errors.contains(QStringLiteral("строка 2"))) << run.errors.toStdString();
        EXPECT_TRUE(run.errors.contains(QString::fromUtf8(bad.says))) << run.errors.toStdString();
    }
    const CliRun twice =
        runCli(base(deviceList({{"a", "/dev/ttyS0", "229:2208", ""}, {"b", "/dev/ttyS1", "229:2208", ""}})));
    EXPECT_EQ(twice.exitCode, 2);
    EXPECT_TRUE(twice.errors.contains(QStringLiteral("уже есть"))) << twice.errors.toStdString();
}

} // namespace
