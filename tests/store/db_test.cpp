// The archive database on its own: addresses, the schema, storing and reading back the
// records of every family, counting, and the one transaction per device.

#include "storetest.h"
#include "testsupport.h"

#include "app/program.h"
#include "base/dates.h"
#include "store/arhdb.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace fots;
using namespace storetest;

namespace {

TEST(DbUrl, AddressesOfBothEngines) {
    struct Case {
        const char* url;
        const char* driver;
        const char* database;
        const char* host;
        int port;
        const char* user;
        const char* password;
    };
    const Case cases[] = {
        {"postgresql://fots@db.example/archives", "QPSQL", "archives", "db.example", -1, "fots", ""},
        {"postgresql://fots:s%40cret@10.0.0.5:5433/fleet", "QPSQL", "fleet", "10.0.0.5", 5433, "fots",
         "s@cret"},
        {"postgres:///archives?host=/run/postgresql&port=5434", "QPSQL", "archives", "/run/postgresql", 5434,
         "", ""},
        {"sqlite:/var/lib/fots/a.sqlite", "QSQLITE", "/var/lib/fots/a.sqlite", "", -1, "", ""},
        {"архивы.sqlite", "QSQLITE", "архивы.sqlite", "", -1, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        DbTarget t;
        ASSERT_EQ(parseDbUrl(QString::fromUtf8(c.url), t), QString());
        EXPECT_EQ(t.driver, QString::fromUtf8(c.driver));
        EXPECT_EQ(t.database, QString::fromUtf8(c.database));
        EXPECT_EQ(t.host, QString::fromUtf8(c.host));
        EXPECT_EQ(t.port, c.port);
        EXPECT_EQ(t.user, QString::fromUtf8(c.user));
        EXPECT_EQ(t.password, QString::fromUtf8(c.password));
        EXPECT_FALSE(t.describe().contains(QStringLiteral("cret")));
    }
    for (const char* bad : {"postgresql://host", "mysql://u@h/db", "postgresql://u@h/db?sslmode=x",
                            "postgresql://u@h/db?port=99999", "sqlite:"}) {
        SCOPED_TRACE(bad);
        DbTarget t;
        t.database = QStringLiteral("kept");
        EXPECT_FALSE(parseDbUrl(QString::fromUtf8(bad), t).isEmpty());
        EXPECT_EQ(t.database, QStringLiteral("kept"));
    }
}

class ArchiveDb : public test::FotsTest {
protected:
    void SetUp() override {
        FotsTest::SetUp();
        target = defaultDbTarget(program);
    }

    // The decoded records of a simulated device's ring, newest first, as a read leaves them.
    std::vector<ArhRecord> ring(int type, int number, TArhiveType kind) {
        sim::DeviceOptions o;
        o.type = type;
        o.number = number;
        o.seed = 5;
        sim::SimDevice device(o, [] { return QDateTime(QDate(2024, 3, 5), QTime(14, 7)); });
        const auto simKind = kind == TArhiveType::atDay ? sim::ArchiveKind::Day : sim::ArchiveKind::Hour;
        Program p;
        p.CurType = type;
        p.CurNo = number;
        std::vector<ArhRecord> out;
        const int newest = device.reportedNumber(simKind) - 1;
        const int size = device.ringSize(simKind);
        for (int age = 0; age < size; ++age) {
            ArhRecord r = *newArhRecord(type);
            EXPECT_EQ(DecArh(p, device.archiveReply(simKind, (newest - age + size) % size), r), QString());
            out.push_back(r);
        }
        return out;
    }

    StoredDevice device(int type, int number) {
        return {type, number, QStringLiteral("узел %1").arg(number), QStringLiteral("/dev/ttyS0"),
                QDateTime::currentDateTimeUtc()};
    }

    DbTarget target;
};

TEST_F(ArchiveDb, EveryFamilyReadsBackByteForByteNewestFirst) {
    ArhDatabase db(target);
    ASSERT_EQ(db.open(), QString());
    for (const int type : {225, 227, 228, 229, 230, 234, 235}) {
        SCOPED_TRACE(type);
        const std::vector<ArhRecord> daily = ring(type, 100 + type, TArhiveType::atDay);
        const std::vector<ArhRecord> hourly = ring(type, 100 + type, TArhiveType::atHour);
        StoreCounts counts;
        ASSERT_EQ(db.storeDevice(device(type, 100 + type), daily, hourly, counts), QString());
        EXPECT_EQ(counts.added, int(daily.size() + hourly.size()));
        EXPECT_EQ(counts.updated, 0);
        EXPECT_EQ(db.newestDay(type, 100 + type, TArhiveType::atDay), arhDay(daily.front()));

        // A week of the daily archive into the family's ArhDay, as the archive page takes it.
        const int end = arhDay(daily.front()) + kRecordDayOffset;
        ASSERT_EQ(LoadArhFromDb(program, db, type, 100 + type, TArhiveType::atDay, end - 6, end), QString());
        withArhStore(program.archives, type, [&](const auto& store) {
            ASSERT_EQ(store.ArhDay.size(), 7u);
            for (std::size_t i = 0; i < 7; ++i)
                EXPECT_EQ(RecordImage(store.ArhDay[i]),
                          std::visit([](const auto& r) { return RecordImage(r); }, daily[i]));
        });
        std::vector<ArhRecord> back;
        ASSERT_EQ(db.load(type, 100 + type, TArhiveType::atHour, -1000, 100000, back), QString());
        ASSERT_EQ(back.size(), hourly.size());
        for (std::size_t i = 1; i < back.size(); ++i)
            EXPECT_GT(arhDay(back[i - 1]) * 24 + arhHour(back[i - 1]),
                      arhDay(back[i]) * 24 + arhHour(back[i]));
    }
    // The window's call: the program's own file, opened for it.
    ASSERT_EQ(LoadArhFromDb(program, target, 234, 334, TArhiveType::atHour, 0, 99999), QString());
    EXPECT_EQ(program.archives.U34.ArhHour.size(), 1081u);
    // Another device's records are its own.
    EXPECT_FALSE(db.newestDay(229, 999, TArhiveType::atDay).has_value());
    EXPECT_FALSE(LoadArhFromDb(program, db, 128, 1, TArhiveType::atDay, 0, 99999).isEmpty());
}

TEST_F(ArchiveDb, OnlyNewAndRewrittenRecordsCount) {
    ArhDatabase db(target);
    ASSERT_EQ(db.open(), QString());
    std::vector<ArhRecord> daily = ring(229, 7, TArhiveType::atDay);
    StoreCounts counts;
    ASSERT_EQ(db.storeDevice(device(229, 7), daily, {}, counts), QString());
    counts = {};
    ASSERT_EQ(db.storeDevice(device(229, 7), daily, {}, counts), QString());
    EXPECT_EQ(counts.added, 0);
    EXPECT_EQ(counts.updated, 0);

    // The device rewrote today's record; an undecodable reply and a second record of one day
    // (the older ring position) are not stored.
    std::get<Tarh229>(daily[0]).Sys[0].Heat += 1;
    std::vector<ArhRecord> again(daily.begin(), daily.begin() + 3);
    again.push_back(*emptyArhRecordOf(229));
    Tarh229 stale = std::get<Tarh229>(daily[1]);
    stale.Sys[0].Heat = -5;
    again.push_back(stale);
    counts = {};
    ASSERT_EQ(db.storeDevice(device(229, 7), again, {}, counts), QString());
    EXPECT_EQ(counts.added, 0);
    EXPECT_EQ(counts.updated, 1);
    const auto stored = storedRecords(db, 229, 7, TArhiveType::atDay);
    EXPECT_EQ(stored.size(), daily.size());
    EXPECT_EQ(stored.at({arhDay(daily[1]), 0}), RecordImage(std::get<Tarh229>(daily[1])));
    EXPECT_EQ(stored.at({arhDay(daily[0]), 0}), RecordImage(std::get<Tarh229>(daily[0])));
}

TEST_F(ArchiveDb, TheTableValuesHaveColumnsOfTheirOwn) {
    ArhDatabase db(target);
    ASSERT_EQ(db.open(), QString());
    const std::vector<ArhRecord> d225 = ring(225, 1, TArhiveType::atDay);
    const std::vector<ArhRecord> d229 = ring(229, 2, TArhiveType::atDay);
    const std::vector<ArhRecord> d230 = ring(230, 3, TArhiveType::atDay);
    StoreCounts counts;
    ASSERT_EQ(db.storeDevice(device(225, 1), {d225.front()}, {}, counts), QString());
    ASSERT_EQ(db.storeDevice(device(229, 2), {d229.front()}, {}, counts), QString());
    ASSERT_EQ(db.storeDevice(device(230, 3), {d230.front()}, {}, counts), QString());

    QSqlDatabase sql = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("peek"));
    sql.setDatabaseName(target.database);
    ASSERT_TRUE(sql.open());
    {
        QSqlQuery q(sql);
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT device_type, temp1, heat, s2_heat, err_code, record_date, "
                                          "work_hours FROM arh_records ORDER BY device_type")));
        const Tarh225& r225 = std::get<Tarh225>(d225.front());
        ASSERT_TRUE(q.next());
        EXPECT_DOUBLE_EQ(q.value(1).toDouble(), r225.Temp[0] / 100.0);
        EXPECT_DOUBLE_EQ(q.value(2).toDouble(), r225.Heat);
        EXPECT_TRUE(q.value(3).isNull());
        EXPECT_EQ(q.value(4).toInt(), r225.ErrCode);
        EXPECT_EQ(q.value(5).toString(), recordDayToDate(r225.Day).toString(Qt::ISODate));
        const Tarh229& r229 = std::get<Tarh229>(d229.front());
        ASSERT_TRUE(q.next());
        EXPECT_DOUBLE_EQ(q.value(1).toDouble(), r229.Sys[0].Temp[0]);
        EXPECT_DOUBLE_EQ(q.value(3).toDouble(), r229.Sys[1].Heat);
        EXPECT_EQ(q.value(6).toInt(), r229.Sys[0].WorkHours);
        ASSERT_TRUE(q.next()); // 230 shows one system
        EXPECT_EQ(q.value(0).toInt(), 230);
        EXPECT_TRUE(q.value(3).isNull());
    }
    sql.close();
    sql = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("peek"));
}

TEST_F(ArchiveDb, ADeviceIsStoredWholeOrNotAtAll) {
    {
        ArhDatabase db(target);
        ASSERT_EQ(db.open(), QString());
    }
    // The disk fills while the hourly records are written.
    QSqlDatabase sql = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("trap"));
    sql.setDatabaseName(target.database);
    ASSERT_TRUE(sql.open());
    QSqlQuery(sql).exec(
        QStringLiteral("CREATE TRIGGER full BEFORE INSERT ON arh_records WHEN NEW.kind = 'hour' "
                       "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END"));
    sql.close();
    sql = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("trap"));

    ArhDatabase db(target);
    ASSERT_EQ(db.open(), QString());
    StoreCounts counts;
    const QString error = db.storeDevice(device(234, 9), ring(234, 9, TArhiveType::atDay),
                                         ring(234, 9, TArhiveType::atHour), counts);
    EXPECT_TRUE(error.contains(QStringLiteral("disk is full"))) << error.toStdString();
    EXPECT_TRUE(error.contains(target.database)) << error.toStdString();
    EXPECT_EQ(counts.added, 0);
    EXPECT_TRUE(storedRecords(db, 234, 9, TArhiveType::atDay).empty());
    std::vector<StoredDevice> known;
    ASSERT_EQ(db.devices(known), QString());
    EXPECT_TRUE(known.empty());
}

TEST_F(ArchiveDb, ASchemaOfALaterVersionIsLeftAlone) {
    {
        ArhDatabase db(target);
        ASSERT_EQ(db.open(), QString());
        EXPECT_EQ(db.open(), QString()); // a second open finds the schema in place
    }
    {
        QSqlDatabase sql = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bump"));
        sql.setDatabaseName(target.database);
        ASSERT_TRUE(sql.open());
        QSqlQuery(sql).exec(QStringLiteral("UPDATE fots_schema SET version = %1").arg(kArhSchemaVersion + 1));
        sql.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bump"));
    ArhDatabase db(target);
    const QString error = db.open();
    EXPECT_TRUE(error.contains(QStringLiteral("версия схемы"))) << error.toStdString();
}

TEST_F(ArchiveDb, AFolderThatCannotBeMadeIsSaid) {
    QFile blocker(homePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    target.database = homePath(QStringLiteral("file/архивы.sqlite"));
    ArhDatabase db(target);
    EXPECT_TRUE(db.open().contains(homePath(QStringLiteral("file"))));
}

} // namespace
