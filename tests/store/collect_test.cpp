// Collecting a fleet: simulated calculators of several types on pseudo-terminals and UDP,
// answered in the test's thread while the collector's workers read them, with a computer
// clock that the test moves.

#include "ptypeer.h"
#include "storetest.h"
#include "testsupport.h"

#include "base/dates.h"
#include "store/collector.h"

#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

using namespace fots;
using namespace storetest;

namespace {

sim::DeviceOptions simOptions(int type, int number) {
    sim::DeviceOptions o;
    o.type = type;
    o.number = number;
    o.seed = std::uint64_t(number) * 7919;
    return o;
}

// A fleet: a serial line with a 225 and a 227, a UDP address with a 229 and a 235, and a UDP
// address with a 234 alone.
class Fleet : public test::FotsTest {
protected:
    void SetUp() override {
        FotsTest::SetUp();
        auto clock = [this] { return now; };
        for (const auto& [type, number] : std::vector<std::pair<int, int>>{
                 {225, 10001}, {227, 10002}, {229, 2208}, {235, 3501}, {234, 3401}})
            sims.push_back(std::make_unique<sim::SimDevice>(simOptions(type, number), clock));
        pty = std::make_unique<test::PtyPeer>([this](const QByteArray& request) {
            if (ptyAnswersLeft == 0) {
                QTimer::singleShot(0, [this] { pty->hangUp(); });
                return QByteArray();
            }
            if (ptyAnswersLeft > 0)
                --ptyAnswersLeft;
            return answerOf({sims[0].get(), sims[1].get()}, request);
        });
        udpShared.add(sims[2].get());
        udpShared.add(sims[3].get());
        udpAlone.add(sims[4].get());
        devices = {
            {QStringLiteral("котельная 1"), pty->slavePath(), 225, 10001, true, false},
            {QStringLiteral("котельная 2"), pty->slavePath(), 227, 10002, true, false},
            {QStringLiteral("школа"), udpShared.link(), 229, 2208, true, true},
            {QStringLiteral("больница"), udpShared.link(), 235, 3501, true, false},
            {QStringLiteral("баня"), udpAlone.link(), 234, 3401, true, true},
        };
        options.db.driver = QStringLiteral("QSQLITE");
        options.db.database = homePath(QStringLiteral("ДАННЫЕ/архивы.sqlite"));
        options.parallel = 3;
        options.timeoutMs = 1000; // the pty answers from the test's thread, which also stores
        options.now = clock;
    }

    struct Run {
        CollectSummary summary;
        std::map<QString, DeviceOutcome> outcomes;
    };
    Run collect() {
        Run run;
        Collector collector(options);
        collector.deviceDone = [&run](const CollectDevice& d, const DeviceOutcome& o) {
            run.outcomes[d.name] = o;
        };
        run.summary = collector.run(devices);
        return run;
    }

    // Every device's stored records equal what its simulator holds, kind by kind.
    void expectStoredAsSimulated(const std::vector<std::size_t>& which) {
        ArhDatabase db(options.db);
        ASSERT_EQ(db.open(), QString());
        for (std::size_t i : which) {
            const CollectDevice& d = devices[i];
            for (const TArhiveType kind : {TArhiveType::atDay, TArhiveType::atHour}) {
                SCOPED_TRACE(QStringLiteral("%1 %2").arg(d.name).arg(int(kind)).toStdString());
                const bool wanted = kind == TArhiveType::atDay ? d.daily : d.hourly;
                const auto stored = storedRecords(db, d.type, d.number, kind);
                if (!wanted) {
                    EXPECT_TRUE(stored.empty());
                    continue;
                }
                const auto expected = simRecords(*sims[i], kind);
                ASSERT_FALSE(expected.empty());
                for (const auto& [key, image] : expected) {
                    const auto found = stored.find(key);
                    ASSERT_NE(found, stored.end()) << key.first << ":" << key.second;
                    EXPECT_EQ(found->second, image) << key.first << ":" << key.second;
                }
                // Beyond that only records the ring has since overwritten.
                for (const auto& [key, image] : stored) {
                    if (!expected.count(key))
                        EXPECT_LT(key, expected.begin()->first);
                }
            }
        }
    }

    QDateTime now{QDate(2024, 3, 5), QTime(14, 7, 31)};
    std::vector<std::unique_ptr<sim::SimDevice>> sims;
    std::unique_ptr<test::PtyPeer> pty;
    int ptyAnswersLeft = -1;
    UdpDevices udpShared, udpAlone;
    std::vector<CollectDevice> devices;
    CollectOptions options;
};

TEST_F(Fleet, StoresWhatEachCalculatorHoldsAndNothingTwice) {
    const Run first = collect();
    EXPECT_EQ(first.summary.error, QString());
    EXPECT_EQ(first.summary.succeeded, 5);
    EXPECT_EQ(first.summary.failed, 0);
    for (const auto& [name, o] : first.outcomes) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(o.ok) << o.failure.toStdString();
        EXPECT_GT(o.counts.added, 0);
        EXPECT_EQ(o.counts.updated, 0);
        EXPECT_EQ(o.missing, 0);
    }
    expectStoredAsSimulated({0, 1, 2, 3, 4});

    // Nothing changed on the devices: nothing new, nothing rewritten.
    const Run second = collect();
    EXPECT_EQ(second.summary.succeeded, 5);
    EXPECT_EQ(second.summary.counts.added, 0);
    EXPECT_EQ(second.summary.counts.updated, 0);
    expectStoredAsSimulated({0, 1, 2, 3, 4});

    // Two days and five hours later: the new records only, and today's earlier record of the
    // second run (still growing then) is rewritten with its final values.
    now = now.addDays(2).addSecs(5 * 3600);
    const Run third = collect();
    EXPECT_EQ(third.summary.succeeded, 5);
    EXPECT_EQ(third.outcomes.at(QStringLiteral("котельная 1")).counts.added, 2);
    EXPECT_EQ(third.outcomes.at(QStringLiteral("больница")).counts.added, 2);
    EXPECT_EQ(third.outcomes.at(QStringLiteral("котельная 1")).counts.updated, 1);
    // Hourly: 53 new hours (14:00 of the day before yesterday is rewritten).
    const int newHours = 2 * 24 + 5;
    EXPECT_EQ(third.outcomes.at(QStringLiteral("школа")).counts.added, 2 + newHours);
    EXPECT_EQ(third.outcomes.at(QStringLiteral("школа")).counts.updated, 2);
    expectStoredAsSimulated({0, 1, 2, 3, 4});
}

TEST_F(Fleet, RecordsThatDoNotComeAreCountedAndAnEmptyArchiveStoresNothing) {
    auto clock = [this] { return now; };
    sim::DeviceOptions gaps = simOptions(225, 20001);
    gaps.missing = {{sim::ArchiveKind::Day, 3}, {sim::ArchiveKind::Day, 10}};
    sim::DeviceOptions cut = simOptions(229, 20002);
    cut.missing = {{sim::ArchiveKind::Day, 3}}; // five bad dates in a row end its daily read there
    sim::DeviceOptions erased = simOptions(229, 20003);
    erased.emptyArchive = true;
    sim::SimDevice a(gaps, clock), b(cut, clock), c(erased, clock);
    UdpDevices line;
    for (sim::SimDevice* d : {&a, &b, &c})
        line.add(d);
    devices = {{QStringLiteral("a"), line.link(), 225, 20001, true, false},
               {QStringLiteral("b"), line.link(), 229, 20002, true, false},
               {QStringLiteral("c"), line.link(), 229, 20003, true, false}};
    const Run run = collect();
    EXPECT_EQ(run.summary.succeeded, 3);
    const DeviceOutcome& oa = run.outcomes.at(QStringLiteral("a"));
    EXPECT_EQ(oa.missing, 2);
    EXPECT_EQ(oa.counts.added, 126);
    const DeviceOutcome& ob = run.outcomes.at(QStringLiteral("b"));
    EXPECT_EQ(ob.counts.added, 3);
    EXPECT_EQ(ob.missing, 59);
    const DeviceOutcome& oc = run.outcomes.at(QStringLiteral("c"));
    EXPECT_TRUE(oc.ok);
    EXPECT_EQ(oc.counts.added, 0);
    EXPECT_EQ(oc.missing, 0);
    ArhDatabase db(options.db);
    ASSERT_EQ(db.open(), QString());
    EXPECT_TRUE(storedRecords(db, 225, 20001, TArhiveType::atDay) == simRecords(a, TArhiveType::atDay));
    EXPECT_EQ(storedRecords(db, 229, 20002, TArhiveType::atDay).size(), 3u);
    EXPECT_TRUE(storedRecords(db, 229, 20003, TArhiveType::atDay).empty());
}

TEST_F(Fleet, ASilentAndAVanishingDeviceLeaveTheOthersCollected) {
    udpAlone.answersLeft = 0; // the 234 never answers
    ptyAnswersLeft = 40;      // the line of the 225 and 227 is cut while the 225 is read
    const Run run = collect();
    EXPECT_EQ(run.summary.succeeded, 2);
    EXPECT_EQ(run.summary.failed, 3);
    // The device read when the line is cut finds no answer; the one after it finds the port gone.
    const struct {
        const char* name;
        const char* failure;
    } failed[] = {
        {"баня", "НЕТ СВЯЗИ"}, {"котельная 1", "НЕТ СВЯЗИ"}, {"котельная 2", "нет порта /dev/pts/"}};
    for (const auto& f : failed) {
        SCOPED_TRACE(f.name);
        const DeviceOutcome& outcome = run.outcomes.at(QString::fromUtf8(f.name));
        EXPECT_FALSE(outcome.ok);
        EXPECT_TRUE(outcome.failure.startsWith(QString::fromUtf8(f.failure)))
            << outcome.failure.toStdString();
    }
    expectStoredAsSimulated({2, 3});
    ArhDatabase db(options.db);
    ASSERT_EQ(db.open(), QString());
    for (std::size_t i : {0, 1, 4})
        for (const TArhiveType kind : {TArhiveType::atDay, TArhiveType::atHour})
            EXPECT_TRUE(storedRecords(db, devices[i].type, devices[i].number, kind).empty()) << i;
    std::vector<StoredDevice> known;
    ASSERT_EQ(db.devices(known), QString());
    ASSERT_EQ(known.size(), 2u);
    EXPECT_EQ(known[0].name, QStringLiteral("школа"));
    EXPECT_EQ(known[1].name, QStringLiteral("больница"));
    EXPECT_EQ(known[1].link, udpShared.link());
}

TEST_F(Fleet, AReadCutShortLeavesWhatWasStoredBefore) {
    devices.resize(2); // the serial line of the 225 and the 227
    ASSERT_EQ(collect().summary.succeeded, 2);
    ArhDatabase db(options.db);
    ASSERT_EQ(db.open(), QString());
    const auto before = storedRecords(db, 225, 10001, TArhiveType::atDay);
    std::vector<StoredDevice> known;
    ASSERT_EQ(db.devices(known), QString());

    // A day later the line is cut after the 225 has sent its first new records.
    now = now.addDays(1);
    ptyAnswersLeft = 3;
    const Run run = collect();
    EXPECT_EQ(run.summary.failed, 2);
    EXPECT_TRUE(storedRecords(db, 225, 10001, TArhiveType::atDay) == before);
    std::vector<StoredDevice> after;
    ASSERT_EQ(db.devices(after), QString());
    ASSERT_EQ(after.size(), known.size());
    EXPECT_EQ(after[0].lastCollected, known[0].lastCollected);
}

TEST_F(Fleet, TheSameCollectionInSqliteAndPostgresqlGivesTheSameRows) {
    PgCluster server;
    ASSERT_TRUE(server.running()) << server.error().toStdString();
    const DbTarget pg = server.createDatabase(QStringLiteral("fleet"));
    ASSERT_EQ(server.error(), QString());
    const DbTarget sqlite = options.db;
    devices.erase(devices.begin(), devices.begin() + 2); // the UDP devices suffice here
    for (const DbTarget& target : {sqlite, pg}) {
        options.db = target;
        const Run run = collect();
        EXPECT_EQ(run.summary.error, QString());
        EXPECT_EQ(run.summary.succeeded, 3);
    }
    ArhDatabase a(sqlite), b(pg);
    ASSERT_EQ(a.open(), QString());
    ASSERT_EQ(b.open(), QString());
    for (const CollectDevice& d : devices)
        for (const TArhiveType kind : {TArhiveType::atDay, TArhiveType::atHour}) {
            const auto rows = storedRecords(a, d.type, d.number, kind);
            EXPECT_EQ((kind == TArhiveType::atDay || d.hourly), !rows.empty());
            EXPECT_TRUE(rows == storedRecords(b, d.type, d.number, kind)) << d.name.toStdString();
        }
}

} // namespace
