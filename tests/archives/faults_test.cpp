// Archive reading over bad lines: fots-sim puts noise, damaged, cut and lost replies on a
// pseudo-terminal, or late and duplicated datagrams on UDP. A wrong record is never shown, a
// record that could not be read is always named, and one bad reply never puts the exchanges
// after it out of step.

#include "base/dates.h"
#include "archives/arhread.h"
#include "archives/arhview.h"
#include "links/serialport.h"
#include "links/udplink.h"
#include "processes.h"
#include "protocol/exchange.h"
#include "recordingstatus.h"
#include "simdevice.h"
#include "testsupport.h"

#include <algorithm>
#include <memory>
#include <set>

namespace fots {
namespace {

using sim::ArchiveKind;

// Every simulated calculator here has this clock at its start, and the reader the same.
const QDateTime kDeviceStart(QDate(2024, 3, 15), QTime(10, 5));
constexpr int kNumber = 2208;

class LineFaultsTest : public test::FotsTest {
protected:
    void SetUp() override {
        FotsTest::SetUp();
        port = std::make_unique<SerialPort>(program);
        engine = std::make_unique<ExchangeEngine>(program, *port, udp);
        reader = std::make_unique<ArchiveReader>(program, *engine, status);
        reader->now = [] { return kDeviceStart; };
    }

    // fots-sim of a type with extra (fault) options; the engine is set to its line.
    bool startSim(int type, const QStringList& faults, bool overUdp = false) {
        QStringList args = {"--type",   QString::number(type),
                            "--number", QString::number(kNumber),
                            "--seed",   "7",
                            "--clock",  kDeviceStart.toString(Qt::ISODate)};
        if (overUdp)
            args << "--udp"
                 << "0";
        port->close();
        sim = std::make_unique<test::SimProcess>();
        if (!sim->start(args + faults))
            return false;
        if (overUdp) {
            engine->linkPage = LinkPage::Net;
            engine->ipAddress = QStringLiteral("127.0.0.1");
            engine->ipPort = sim->udpPort();
        } else {
            port->setPortName(sim->line);
        }
        sim::DeviceOptions o;
        o.type = type;
        o.number = kNumber;
        o.seed = 7;
        o.clockStart = kDeviceStart;
        device = std::make_unique<sim::SimDevice>(o, [] { return kDeviceStart; });
        program.CurType = type;
        program.CurNo = kNumber;
        return true;
    }

    ArchiveReader::Outcome read(int presetItem, TArhiveType kind) {
        EXPECT_TRUE(RGdtpClick(program, status, presetItem, kind, kDeviceStart.date()).isEmpty());
        return reader->AreadArhExecute(kind);
    }

    // Each record shown holds what the calculator holds at its ring number; of the first
    // `wanted` numbers in reading order (the newest; all by default) those not shown are exactly
    // the lost ones. Returns the number of records shown.
    int expectRightRecordsAndNamedGaps(TArhiveType kind, std::size_t wanted = std::size_t(-1)) {
        const ArchiveKind simKind = kind == TArhiveType::atDay ? ArchiveKind::Day : ArchiveKind::Hour;
        std::set<int> lost;
        for (const LostRecord& r : reader->LostRecords)
            lost.insert(r.number);
        EXPECT_EQ(lost.size(), reader->LostRecords.size()) << "a lost record named twice";
        int shown = 0;
        withArhStore(program.archives, program.CurType, [&](auto& store) {
            const auto& records = store.of(kind);
            std::size_t next = 0;
            const std::size_t entries = std::min(wanted, store.ArhIndex.size());
            for (std::size_t i = 0; i < entries; ++i) {
                const ArhIndexEntry& e = store.ArhIndex[i];
                const int number = e.b0 + 256 * (e.b1 & 0x7F);
                if (lost.count(number))
                    continue;
                ASSERT_LT(next, records.size()) << "record " << number << " is neither shown nor named";
                const auto& part = arhPart(records[next++], 0);
                const sim::ArchiveRecord expected = device->archiveRecord(simKind, number);
                ASSERT_EQ(part.Day, expected.day) << "record " << number;
                ASSERT_EQ(part.Hour, expected.hour) << "record " << number;
                // The newest record still grows while the simulator's clock runs.
                if (i > 0) {
                    ASSERT_EQ(part.Heat, double(expected.systems[0].heat)) << "record " << number;
                }
            }
            EXPECT_EQ(next, records.size());
            shown = int(records.size());
        });
        return shown;
    }

    std::unique_ptr<SerialPort> port;
    UdpLink udp;
    std::unique_ptr<ExchangeEngine> engine;
    test::RecordingStatus status;
    std::unique_ptr<ArchiveReader> reader;
    std::unique_ptr<test::SimProcess> sim;
    std::unique_ptr<sim::SimDevice> device;
};

TEST_F(LineFaultsTest, NoisyDamagedAndDroppedRepliesGiveNoWrongRecordAndNameEveryLostOne) {
    struct Case {
        int type;
        TArhiveType kind;
    } cases[] = {{229, TArhiveType::atHour}, {234, TArhiveType::atDay}, {225, TArhiveType::atDay}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // Short time-outs: a dropped reply costs one of them per attempt.
        port->setInputTimeout(100);
        ASSERT_TRUE(startSim(c.type, {"--stray", "3", "--stray-prob", "0.05", "--corrupt", "0.02", "--drop",
                                      "0.02", "--cut", "0.01"}));
        ASSERT_EQ(read(kPresetAllRecords, c.kind), ArchiveReader::Outcome::Read);
        const int ring =
            int(device->ringSize(c.kind == TArhiveType::atDay ? ArchiveKind::Day : ArchiveKind::Hour));
        const int shown = expectRightRecordsAndNamedGaps(c.kind);
        const int lost = int(reader->LostRecords.size());
        EXPECT_EQ(shown + lost, ring);
        EXPECT_LE(lost * 100, ring) << "more than 1 % of the records lost";
        EXPECT_EQ(reader->MissingCount, lost);
        const test::ShownStatus summary = status.last(StatusLabel::Device);
        EXPECT_EQ(summary.state, lost > 0 ? StatusState::Fail : StatusState::Ok)
            << summary.text.toStdString();
    }
}

TEST_F(LineFaultsTest, HundredCleanUdpReadsInARowAreAllRight) {
    ASSERT_TRUE(startSim(229, {}, true));
    for (int run = 0; run < 100; ++run) {
        SCOPED_TRACE(run);
        ASSERT_EQ(read(kPresetWeek, TArhiveType::atDay), ArchiveReader::Outcome::Read)
            << status.last(StatusLabel::Device).text.toStdString();
        ASSERT_EQ(expectRightRecordsAndNamedGaps(TArhiveType::atDay, 8), 8); // today and seven days before
        ASSERT_TRUE(reader->LostRecords.empty());
    }
    ASSERT_EQ(read(kPresetAllRecords, TArhiveType::atHour), ArchiveReader::Outcome::Read);
    EXPECT_EQ(expectRightRecordsAndNamedGaps(TArhiveType::atHour), 960);
}

TEST_F(LineFaultsTest, LateAndDamagedDatagramsKeepTheUdpReadInStep) {
    // Late replies come after the first wait (1 s): the request goes again and the late answer
    // and its duplicate both arrive.
    ASSERT_TRUE(startSim(229, {"--late", "0.05", "--late-ms", "1300", "--corrupt", "0.03"}, true));
    ASSERT_EQ(read(kPresetAllRecords, TArhiveType::atDay), ArchiveReader::Outcome::Read);
    EXPECT_EQ(expectRightRecordsAndNamedGaps(TArhiveType::atDay), 62);
    EXPECT_TRUE(reader->LostRecords.empty());
}

TEST_F(LineFaultsTest, CliSaysWhichRecordsAreMissingAndFailsUnlessGapsAreAccepted) {
    ASSERT_TRUE(startSim(228, {"--damaged", "day:1,day:3"}));
    const QStringList args = {"archive",  "--port", sim->line, "--timeout", "200",       "--address",
                              "228:2208", "--kind", "day",     "--preset",  "все записи"};
    const test::CliRun plain = test::runCli(args);
    EXPECT_EQ(plain.exitCode, 1) << plain.errors.toStdString();
    for (int age : {1, 3}) {
        const sim::ArchiveRecord r = device->archiveRecord(
            ArchiveKind::Day, (device->reportedNumber(ArchiveKind::Day) - 1 - age + 62) % 62);
        EXPECT_TRUE(plain.errors.contains(QStringLiteral("запись № %1 за ").arg(r.number)))
            << plain.errors.toStdString();
    }
    EXPECT_TRUE(plain.errors.contains(QStringLiteral("не прочитано записей: 2")));
    EXPECT_EQ(plain.lines.size(), 2 + 60); // two header rows and every record but the two

    const test::CliRun accepting = test::runCli(args + QStringList{"--accept-gaps", "--json"});
    EXPECT_EQ(accepting.exitCode, 0) << accepting.errors.toStdString();
    EXPECT_TRUE(accepting.lines.value(0).contains(QStringLiteral("\"lost\":[{")));
}

} // namespace
} // namespace fots
