#pragma once
// The archive database: the records read from a fleet of calculators kept in one place, in
// SQLite (one file, the default) or PostgreSQL (one server for collectors on several
// machines). One schema for both engines, created on first use and versioned.
//
// A record is kept under (device type, serial number, kind, day, hour) with its byte image
// exactly as in memory and in archive files (a two-system record: both system parts one after
// the other), plus the values the archive table shows as columns of their own, so that other
// programs can query them without knowing the images.

#include "archives/archive.h"
#include "archives/arhfamily.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace fots {

struct Program;

constexpr int kArhSchemaVersion = 1;

// Where the database lives.
struct DbTarget {
    QString driver;   // QSQLITE or QPSQL
    QString database; // SQLite: the file; PostgreSQL: the database name
    QString host;     // PostgreSQL: a host name or the folder of the server's Unix socket
    int port = -1;
    QString user;
    QString password;

    // "sqlite:FILE" or "postgresql://user@host:port/db", without the password.
    QString describe() const;
};

// The SQLite file the program keeps by default: ДАННЫЕ/архивы.sqlite.
DbTarget defaultDbTarget(const Program& program);

// A database URL: "postgresql://[user[:password]@][host][:port]/db[?host=/socket/folder&port=N]",
// "sqlite:FILE", or a plain file path for SQLite. The error text, empty on success.
QString parseDbUrl(const QString& url, DbTarget& target);

// A device as the database knows it.
struct StoredDevice {
    int type = 0;
    int number = 0;
    QString name;
    QString link;
    QDateTime lastCollected; // when it was last read; storing without one takes the present moment
};

// What storing one device's records did.
struct StoreCounts {
    int added = 0;   // records the database did not hold
    int updated = 0; // records whose image changed (the device rewrote them)
};

// The key of a record: daily records are kept under hour 0, whatever hour byte they carry.
int arhKeyHour(TArhiveType kind, const ArhRecord& record);

class ArhDatabase {
public:
    // Each object owns a connection of its own; use it in the thread that created it.
    explicit ArhDatabase(DbTarget target);
    ~ArhDatabase();
    ArhDatabase(const ArhDatabase&) = delete;
    ArhDatabase& operator=(const ArhDatabase&) = delete;

    // Opens the database and creates the schema when it is new. The error text names the
    // database; empty on success.
    QString open();
    const DbTarget& target() const { return target_; }

    // The newest `Day` stored for a device and kind; nullopt when none is, or on an error
    // (`error` then says which).
    std::optional<int> newestDay(int type, int number, TArhiveType kind, QString* error = nullptr);

    // Stores one device's records of one run in one transaction together with its entry in
    // the device list: either all of them are kept or none. Records with a negative `Day`
    // (undecodable replies) are not stored; of two records with one key the first is kept.
    QString storeDevice(const StoredDevice& device, const std::vector<ArhRecord>& daily,
                        const std::vector<ArhRecord>& hourly, StoreCounts& counts);

    // The records of a device and kind whose `Day` lies in first..last, newest first.
    QString load(int type, int number, TArhiveType kind, int firstDay, int lastDay,
                 std::vector<ArhRecord>& records);

    // The devices stored, by type and number.
    QString devices(std::vector<StoredDevice>& list);

private:
    QString createSchema();
    QString storeKind(int type, int number, TArhiveType kind, const std::vector<ArhRecord>& records,
                      StoreCounts& counts);
    QString failure(const QString& what, const QString& reason) const;

    DbTarget target_;
    QString connection_;
};

// Fills ArhDay or ArhHour of the type's family with the stored records of a device between
// two dates (days from 30.12.1899, as ArhBegin and ArhEnd), newest first, as a read from the
// device would leave them; the error text, empty on success. A type without archives is an
// error; an empty result is not.
QString LoadArhFromDb(Program& program, ArhDatabase& db, int type, int number, TArhiveType kind, int begin,
                      int end);
// The days the archive table shows: ArhBegin..ArhEnd, or every stored day with "все записи".
std::pair<int, int> shownDays(const Program& program);

// The same with a database of its own, opened for the call (the window's "из базы": the
// program's SQLite file is defaultDbTarget(program)).
QString LoadArhFromDb(Program& program, const DbTarget& target, int type, int number, TArhiveType kind,
                      int begin, int end);

} // namespace fots
