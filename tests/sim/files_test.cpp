// Logger files written by the simulator, the JSON description of the device and the
// command line.

#include "simtest.h"

#include "simcli.h"
#include "simdescribe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace simtest;
using fots::sim::ArchiveKind;
using fots::sim::SimDevice;

namespace {

// The clock is declared before the device, so it is constructed first. The device's constructor
// reads clock.clock(), which makes this member order necessary.
struct Sim {
    TestClock clock;
    SimDevice device;
    explicit Sim(fots::sim::DeviceOptions o) : device(o, clock.clock()) {}
    // Builds a request addressed to the device's own type and number and returns the device's
    // reply, so tests name only the command and its payload.
    Bytes ask(int command, const Bytes& payload = {}) {
        return device.answer(request(device.type(), device.number(), command, payload));
    }
};

// Returns an empty array when the file cannot be opened, so a missing file fails as a size
// mismatch.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// --- Logger files ------------------------------------------------------------------------

TEST(SimLogger, FilesAreNamedAsTheLoggerNamesThem) {
    // The name is the number, D or H for the archive, then a dot and the type: 2208 + D + .229.
    Sim a(options(229, 2208));
    EXPECT_EQ(fots::sim::loggerFileName(a.device, ArchiveKind::Day), QStringLiteral("2208D.229"));
    Sim b(options(225, 7));
    EXPECT_EQ(fots::sim::loggerFileName(b.device, ArchiveKind::Hour), QStringLiteral("7H.225"));
}

TEST(SimLogger, TheWholeRingAfterThePointerWord) {
    // Each family gives a type, its day and hour ring sizes and the length of a record reply.
    for (const auto& f : kArchiveFamilies) {
        if (f.type == 227) // the logger keeps no files of 227 (see AFileNameOrAnError)
            continue;
        for (const ArchiveKind kind : {ArchiveKind::Day, ArchiveKind::Hour}) {
            SCOPED_TRACE(testing::Message() << f.type << (kind == ArchiveKind::Day ? " day" : " hour"));
            QTemporaryDir dir;
            Sim s(options(f.type));
            const auto w = fots::sim::writeLoggerFile(s.device, kind, dir.path());
            ASSERT_TRUE(w.error.isEmpty()) << w.error.toStdString();
            EXPECT_EQ(w.path, dir.filePath(fots::sim::loggerFileName(s.device, kind)));
            const Bytes file = bytes(readAll(w.path));
            const int ring = kind == ArchiveKind::Day ? f.days : f.hours;
            // The file keeps only the record payload: the reply minus five header bytes and one
            // trailing byte, the same slice taken at the comparison below.
            const std::size_t r = std::size_t(f.replyLength - 6); // 43, 160, 216
            // Layout: the two-byte pointer word, then every record of the ring in order.
            ASSERT_EQ(file.size(), 2 + ring * r);
            // The pointer word is what command 21 reports for the archive.
            const Bytes numbers = s.ask(21);
            // Command 21 reports the hour pointer at offset 5 and the day pointer at offset 7. For
            // type 225 only the low byte of the day word is compared.
            const int reported = kind == ArchiveKind::Hour
                                     ? u16(numbers, 5)
                                     : u16(numbers, 7) & (f.type == 225 ? 0xFF : 0xFFFF);
            EXPECT_EQ(u16(file, 0), reported);
            // Record n is the payload of the reply to the request for record n.
            for (const int n : {0, 1, ring / 2, ring - 1}) {
                // Day records set bit 15; for example, day record 3 becomes 0x8003, sent low byte
                // first as {0x03, 0x80}.
                const int word = n + (kind == ArchiveKind::Day ? 0x8000 : 0);
                const Bytes reply = s.ask(3, {std::uint8_t(word & 0xFF), std::uint8_t(word >> 8)});
                // The nth r-byte slice after the pointer word must equal the payload of the reply
                // for record n.
                EXPECT_EQ(Bytes(file.begin() + 2 + std::ptrdiff_t(n * r),
                                file.begin() + 2 + std::ptrdiff_t((n + 1) * r)),
                          Bytes(reply.begin() + 5, reply.end() - 1))
                    << n;
            }
        }
    }
}

TEST(SimLogger, AFileNameOrAnError) {
    QTemporaryDir dir;
    Sim s(options(234, 99));
    const QString path = dir.filePath("mine.bin");
    // Given a file path rather than a directory, the writer uses the path as it stands.
    const auto w = fots::sim::writeLoggerFile(s.device, ArchiveKind::Hour, path);
    EXPECT_TRUE(w.error.isEmpty());
    EXPECT_EQ(w.path, path);
    // Type 234 hour file: 2 + 1081 * 216 = 233498 bytes.
    EXPECT_EQ(readAll(path).size(), 2 + 1081 * 216);
    const auto bad =
        fots::sim::writeLoggerFile(s.device, ArchiveKind::Day, dir.filePath("no/such/folder/x.234"));
    EXPECT_FALSE(bad.error.isEmpty());
    // Type 128 has no archives (see EveryFamilyHasItsParts), so it cannot yield a logger file.
    Sim counter(options(128));
    EXPECT_FALSE(fots::sim::writeLoggerFile(counter.device, ArchiveKind::Day, dir.path()).error.isEmpty());
    // The program refuses a logger file of 227: no group of its description table holds the type.
    Sim u227(options(227));
    EXPECT_FALSE(fots::sim::writeLoggerFile(u227.device, ArchiveKind::Day, dir.path()).error.isEmpty());
    // The refusal leaves no file behind under the name the writer would have used.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(fots::sim::loggerFileName(u227.device, ArchiveKind::Day))));
}

// --- Description ---------------------------------------------------------------------

TEST(SimDescribe, TheModelAsTheLineShowsIt) {
    auto o = options(229);
    // Marks day record 1 as missing and hour record 3 as swapped, so the description has to show
    // both faults.
    o.missing = {{ArchiveKind::Day, 1}};
    o.swapped = {{ArchiveKind::Hour, 3}};
    Sim s(o);
    const QJsonObject d = fots::sim::describeDevice(s.device);
    EXPECT_EQ(d["identity"].toObject()["type"].toInt(), 229);
    EXPECT_EQ(d["identity"].toObject()["number"].toInt(), 2208);
    EXPECT_EQ(d["identity"].toObject()["name"].toString(), QStringLiteral("ФОЦ-1 П14"));
    EXPECT_EQ(d["clock"].toObject()["device"].toString(), QStringLiteral("2024-03-05T14:07:31"));
    EXPECT_EQ(d["jumper"].toString(), QStringLiteral("closed"));

    // Each described value is checked against the bytes of the live reply, at the offsets the
    // helpers f32 and u16 read.
    const Bytes state = s.ask(1);
    const QJsonArray systems = d["state"].toObject()["systems"].toArray();
    ASSERT_EQ(systems.size(), 2);
    EXPECT_EQ(float(systems[1].toObject()["heat"].toDouble()), f32(state, 9));
    EXPECT_EQ(float(systems[0].toObject()["tSupply"].toDouble()), f32(state, 13));
    EXPECT_EQ(float(systems[1].toObject()["flow"].toArray()[2].toDouble()), f32(state, 100));

    const Bytes cfg = s.ask(5);
    // The configuration payload is given as upper-case hex bytes separated by spaces, taken from
    // the same payload slice as an archive record.
    EXPECT_EQ(d["configuration"].toObject()["payload"].toString().toStdString(),
              raw(Bytes(cfg.begin() + 5, cfg.end() - 1)).toHex(' ').toUpper().toStdString());
    EXPECT_EQ(d["configuration"].toObject()["systems"].toArray()[0].toObject()["kind"].toInt(), 1);
    EXPECT_EQ(d["configuration"].toObject()["systems"].toArray()[0].toObject()["maxFlow"].toDouble(), 1500);

    const QJsonObject day = d["archives"].toObject()["day"].toObject();
    const QJsonArray days = day["records"].toArray();
    ASSERT_EQ(days.size(), 62);
    EXPECT_EQ(day["reported"].toInt(), u16(s.ask(21), 7));
    // Age counts days back from the device date: age 0 expects 2024-03-05, age 1 expects
    // 2024-03-04.
    for (int age = 0; age < 62; ++age) {
        const QJsonObject rec = days[age].toObject();
        EXPECT_EQ(rec["age"].toInt(), age);
        const int n = rec["number"].toInt();
        // Asks for the record's ring number as a day record by setting 0x80 in the high byte.
        const Bytes reply = s.ask(3, {std::uint8_t(n), 0x80});
        EXPECT_EQ(rec["expectedDay"].toInt(), recordDay(QDate(2024, 3, 5).addDays(-age)));
        if (age == 1) {
            EXPECT_EQ(rec["status"].toString(), QStringLiteral("missing"));
            // The missing record holds 0xFF at byte 161, where a sound record keeps its Day word.
            EXPECT_EQ(reply[161], 0xFF);
            continue;
        }
        EXPECT_EQ(rec["status"].toString(), QStringLiteral("ok"));
        EXPECT_EQ(rec["Day"].toInt(), u16(reply, 161));
        EXPECT_EQ(float(rec["systems"].toArray()[1].toObject()["Heat"].toDouble()), f32(reply, 15));
        EXPECT_EQ(rec["systems"].toArray()[0].toObject()["PeriodMinutes"].toInt(), u16(reply, 43));
    }
    const QJsonArray hours = d["archives"].toObject()["hour"].toObject()["records"].toArray();
    ASSERT_EQ(hours.size(), 960);
    // The newest hour record carries hour 14, the hour of the device clock.
    EXPECT_EQ(hours[0].toObject()["Hour"].toInt(), 14);
    EXPECT_EQ(hours[3].toObject()["status"].toString(), QStringLiteral("swapped"));
    // Age 3 should hold hour 14 - 3 = 11; the swap leaves the record of age 4 there instead, so it
    // holds hour 10.
    EXPECT_EQ(hours[3].toObject()["Hour"].toInt(), 10); // carries the record of age 4
    EXPECT_EQ(hours[3].toObject()["expectedHour"].toInt(), 11);

    const QJsonArray journal = d["journal"].toArray();
    ASSERT_EQ(journal.size(), 33);
    const Bytes j = s.ask(12, {2, 4});
    // The journal entry at index 26 is the one command 12 returns for block 2, entry 4.
    const QJsonObject e = journal[26].toObject();
    EXPECT_EQ(e["block"].toInt(), 2);
    EXPECT_EQ(e["entry"].toInt(), 4);
    EXPECT_EQ(e["day"].toInt(), u16(j, 5));
    EXPECT_EQ(e["minutes"].toInt(), u16(j, 7));
    // reportDay is compared with byte 45 of the journal reply.
    EXPECT_EQ(e["configuration"].toObject()["reportDay"].toInt(), j[45]);
}

TEST(SimDescribe, EveryFamilyHasItsParts) {
    // Type 128 has no archives, and only 229, 230, 234 and 235 have a journal.
    for (const int type : {128, 225, 227, 228, 229, 230, 234, 235}) {
        SCOPED_TRACE(type);
        Sim s(options(type));
        const QJsonObject d = fots::sim::describeDevice(s.device);
        EXPECT_TRUE(d["state"].isObject());
        EXPECT_TRUE(d["configuration"].isObject());
        EXPECT_EQ(d.contains("archives"), type != 128);
        EXPECT_EQ(d.contains("journal"), type == 229 || type == 230 || type == 234 || type == 235);
    }
}

TEST(SimDescribe, TheSeedMakesItReproducible) {
    // Builds a fresh device for each call, so the two outputs share no state but the seed.
    auto json = [](std::uint64_t seed) {
        auto o = options(234);
        o.seed = seed;
        Sim s(o);
        return QJsonDocument(fots::sim::describeDevice(s.device)).toJson();
    };
    // The same seed must give byte-identical JSON, and a different seed must change it.
    EXPECT_EQ(json(5), json(5));
    EXPECT_NE(json(5), json(6));
}

// --- Command line ----------------------------------------------------------------------

TEST(SimCli, Durations) {
    // A bare number counts seconds, and h, d, m and s pick the unit. A sign is kept: 1.5d = 1.5 *
    // 86400000 = 129600000. Text that does not parse gives an empty result.
    EXPECT_EQ(fots::sim::parseDurationMs("90"), 90000);
    EXPECT_EQ(fots::sim::parseDurationMs("-2h"), -7200000);
    EXPECT_EQ(fots::sim::parseDurationMs("1.5d"), 129600000);
    EXPECT_EQ(fots::sim::parseDurationMs("30m"), 1800000);
    EXPECT_EQ(fots::sim::parseDurationMs("5s"), 5000);
    EXPECT_FALSE(fots::sim::parseDurationMs("x"));
    EXPECT_FALSE(fots::sim::parseDurationMs(""));
}

TEST(SimCli, RecordLists) {
    // Comma-separated kind:index pairs; a space after the comma is accepted.
    const auto l = fots::sim::parseRecordList("day:3, hour:10");
    ASSERT_TRUE(l);
    ASSERT_EQ(l->size(), 2u);
    EXPECT_TRUE(((*l)[0] == fots::sim::RecordRef{ArchiveKind::Day, 3}));
    EXPECT_TRUE(((*l)[1] == fots::sim::RecordRef{ArchiveKind::Hour, 10}));
    // Rejects an empty list, an unknown kind, a missing, negative or non-numeric index, and an
    // extra field.
    for (const char* bad : {"", "week:1", "day:", "day:-1", "day:1:2", "hour:x"})
        EXPECT_FALSE(fots::sim::parseRecordList(bad)) << bad;
}

TEST(SimCli, OptionsIntoTheConfiguration) {
    const auto r = fots::sim::parseArguments({"fots-sim",
                                              "--type",
                                              "235",
                                              "--number",
                                              "4321",
                                              "--seed",
                                              "9",
                                              "--udp",
                                              "0",
                                              "--drop",
                                              "0.25",
                                              "--corrupt",
                                              "0.5",
                                              "--stray",
                                              "2",
                                              "--echo",
                                              "--delay",
                                              "40",
                                              "--late",
                                              "0.1",
                                              "--late-ms",
                                              "900",
                                              "--baud",
                                              "2400",
                                              "--clock-offset",
                                              "-1h",
                                              "--age-days",
                                              "10",
                                              "--missing",
                                              "day:1",
                                              "--swap",
                                              "hour:2",
                                              "--swap",
                                              "day:4",
                                              "--empty-archive",
                                              "--jumper-open",
                                              "--wrong-password",
                                              "--errors",
                                              "4,2,16",
                                              "--calib-fault",
                                              "3",
                                              "--seconds",
                                              "2.5"});
    // config is set only on success; otherwise error carries the reason.
    ASSERT_TRUE(r.config) << r.error.toStdString();
    const auto& c = *r.config;
    EXPECT_EQ(c.device.type, 235);
    EXPECT_EQ(c.device.number, 4321);
    EXPECT_EQ(c.device.seed, 9u);
    EXPECT_EQ(c.run.udpPort, 0);
    // --udp switches the line to datagrams as well as setting the port.
    EXPECT_TRUE(c.line.datagrams);
    EXPECT_EQ(c.line.dropProb, 0.25);
    EXPECT_EQ(c.line.corruptProb, 0.5);
    EXPECT_EQ(c.line.strayBytes, 2);
    EXPECT_TRUE(c.line.echo);
    EXPECT_EQ(c.line.delayMs, 40);
    EXPECT_EQ(c.line.lateProb, 0.1);
    EXPECT_EQ(c.line.lateMs, 900);
    EXPECT_EQ(c.line.baud, 2400);
    // -1h becomes -3600000 ms.
    EXPECT_EQ(c.device.clockOffsetMs, -3600000);
    EXPECT_EQ(c.device.ageDays, 10);
    EXPECT_EQ(c.device.missing.size(), 1u);
    EXPECT_EQ(c.device.swapped.size(), 2u);
    EXPECT_TRUE(c.device.emptyArchive);
    EXPECT_TRUE(c.device.jumperOpen);
    EXPECT_TRUE(c.device.wrongPassword);
    // The first value of --errors goes to the device error, the next two to the errors of systems
    // 0 and 1.
    EXPECT_EQ(c.device.deviceError, 4);
    EXPECT_EQ(c.device.systemError[0], 2);
    EXPECT_EQ(c.device.systemError[1], 16);
    EXPECT_EQ(c.device.calibrationFault, 3);
    EXPECT_EQ(c.run.seconds, 2.5);

    const auto m =
        fots::sim::parseArguments({"fots-sim", "--modem", "--dial", "busy", "--baud", "1200", "--guard-ms",
                                   "300", "--write-logger", "/tmp", "--kind", "hour"});
    ASSERT_TRUE(m.config) << m.error.toStdString();
    EXPECT_TRUE(m.config->line.modem);
    EXPECT_EQ(m.config->line.modemOptions.dial, fots::sim::ModemOptions::Dial::Busy);
    // Without an explicit connect speed, the modem's CONNECT speed takes the --baud value, 1200
    // here.
    EXPECT_EQ(m.config->line.modemOptions.connectSpeed, 1200); // follows the baud rate
    EXPECT_EQ(m.config->line.modemOptions.guardMs, 300);
    EXPECT_EQ(m.config->loggerKind, ArchiveKind::Hour);
}

TEST(SimCli, WrongUsage) {
    // Each of these is refused. Both 0 and 65536 fail as numbers, --modem cannot go with --udp,
    // and --kind is refused without --write-logger. Type 128 cannot write a logger file, and
    // --errors takes at most three values.
    const std::vector<QStringList> bad = {
        {"fots-sim", "--type", "226"},
        {"fots-sim", "--type", "x"},
        {"fots-sim", "--number", "0"},
        {"fots-sim", "--number", "65536"},
        {"fots-sim", "--drop", "1.5"},
        {"fots-sim", "--corrupt", "-0.1"},
        {"fots-sim", "--udp", "70000"},
        {"fots-sim", "--modem", "--udp", "5001"},
        {"fots-sim", "--dial", "maybe"},
        {"fots-sim", "--kind", "day"},
        {"fots-sim", "--write-logger", "/tmp", "--kind", "week"},
        {"fots-sim", "--type", "128", "--write-logger", "/tmp"},
        {"fots-sim", "--missing", "month:1"},
        {"fots-sim", "--errors", "1,2,3,4"},
        {"fots-sim", "--errors", "300"},
        {"fots-sim", "--clock", "yesterday"},
        {"fots-sim", "--calib-fault", "6"},
        {"fots-sim", "--seconds", "0"},
        {"fots-sim", "--no-such-option"},
        {"fots-sim", "stray-argument"},
    };
    for (const QStringList& args : bad) {
        const auto r = fots::sim::parseArguments(args);
        EXPECT_FALSE(r.config) << args.join(' ').toStdString();
        // Every usage error gives exit code 2 and a non-empty message.
        EXPECT_EQ(r.exitCode, 2) << args.join(' ').toStdString();
        EXPECT_FALSE(r.error.isEmpty());
    }
    // --help is no error: it gives no configuration, exit code 0 and the usage text in output.
    const auto help = fots::sim::parseArguments({"fots-sim", "--help"});
    EXPECT_FALSE(help.config);
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.output.contains("--write-logger"));
}
