/*
 * Keeps device archive records in an SQL table, in SQLite or PostgreSQL through Qt SQL. A DbTarget
 * comes from parseDbUrl or defaultDbTarget. ArhDatabase registers a named connection, and open()
 * must run before the other methods, which fetch that connection by name. storeDevice wraps
 * storeKind for the daily and hourly records and the device row in one transaction. load decodes
 * the stored byte images back into the type's record variant, and LoadArhFromDb puts them into the
 * program's archive store. Each row carries key columns, a date, the image and the decoded values
 * that valuesOf fills.
 */
#include "store/arhdb.h"

#include "base/dates.h"
#include "base/paths.h"
#include "app/program.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QUrlQuery>
#include <QVariant>

#include <map>
#include <set>
#include <utility>

namespace fots {

namespace {

// Chooses both the SQL column type in CREATE TABLE and the type of the NULL bound when a record
// has no value for the column.
enum class ColumnType { Int, Real };

// The name serves as the column name in CREATE TABLE, as a name in the INSERT list and as the key
// looked up in Values. So the order of kValueColumns fixes the column order in both statements.
struct Column {
    const char* name;
    ColumnType type;
};

// The decoded columns after the key, the date and the image: the values of the archive table.
// The first system of every family, then the second of the two-system types that show it.
constexpr Column kValueColumns[] = {
    {"work_hours", ColumnType::Int},    {"err_hours", ColumnType::Int},   {"heat", ColumnType::Real},
    {"volume1", ColumnType::Real},      {"volume2", ColumnType::Real},    {"volume3", ColumnType::Real},
    {"volume4", ColumnType::Real},      {"temp1", ColumnType::Real},      {"temp2", ColumnType::Real},
    {"temp3", ColumnType::Real},        {"pressure1", ColumnType::Real},  {"pressure2", ColumnType::Real},
    {"err_code", ColumnType::Int},      {"sys_err", ColumnType::Int},     {"err_period", ColumnType::Int},
    {"s2_err_hours", ColumnType::Int},  {"s2_heat", ColumnType::Real},    {"s2_volume1", ColumnType::Real},
    {"s2_volume2", ColumnType::Real},   {"s2_volume3", ColumnType::Real}, {"s2_temp1", ColumnType::Real},
    {"s2_temp2", ColumnType::Real},     {"s2_temp3", ColumnType::Real},   {"s2_pressure1", ColumnType::Real},
    {"s2_pressure2", ColumnType::Real}, {"s2_sys_err", ColumnType::Int},
};

using Values = std::map<QString, QVariant>;

// Stored in the kind column; any kind other than atDay is stored as "hour".
QString kindName(TArhiveType kind) {
    return kind == TArhiveType::atDay ? QStringLiteral("day") : QStringLiteral("hour");
}

// Temperatures of 225 and 227 are kept in hundredths of a degree; the table shows degrees.
template <class Record> void oneSystemValues(const Record& r, Values& v) {
    // Used for Tarh225 and Tarh227 only. The volume keys are left to the caller because the two
    // types carry different volume counts. Pressure and sys_err are never set here, so those
    // columns stay NULL for these types.
    v["work_hours"] = r.WorkHours;
    v["err_hours"] = r.ErrHours;
    v["heat"] = r.Heat;
    // Fills temp1..temp3 from Temp[0..2]; a stored 4512 becomes 45.12.
    for (int t = 0; t < 3; ++t)
        v[QStringLiteral("temp%1").arg(t + 1)] = r.Temp[t] / 100.0;
    v["err_code"] = r.ErrCode;
    v["err_period"] = r.ErrPeriod;
}

// Writes one system part under the column names with a prefix. An empty prefix gives first-system
// names such as "heat"; "s2_" gives "s2_heat" and "s2_volume1". Temperatures are copied as they
// are, without the division by 100.
template <class Part> void partValues(const Part& p, const QString& prefix, Values& v) {
    v[prefix + "err_hours"] = p.ErrHours;
    v[prefix + "heat"] = p.Heat;
    for (int i = 0; i < 3; ++i) {
        v[prefix + QStringLiteral("volume%1").arg(i + 1)] = p.Volume[i];
        v[prefix + QStringLiteral("temp%1").arg(i + 1)] = p.Temp[i];
    }
    // Gives pressure1 and pressure2 from Pressure[0] and Pressure[1].
    for (int i = 0; i < 2; ++i)
        v[prefix + QStringLiteral("pressure%1").arg(i + 1)] = p.Pressure[i];
    v[prefix + "sys_err"] = p.SysErr;
}

// Returns column name to value for whichever alternative the record holds. Any column the
// alternative does not set stays absent, and storeKind binds a typed NULL for it.
Values valuesOf(int type, const ArhRecord& record) {
    Values v;
    // A type with no tables gives a null pointer here, and then the second system is never
    // written.
    const ArhTables* tables = arhTablesOf(type);
    const bool secondShown = tables && tables->shownSystems > 1;
    std::visit(
        [&](const auto& r) {
            using R = std::decay_t<decltype(r)>;
            if constexpr (std::is_same_v<R, Tarh225>) {
                oneSystemValues(r, v);
                for (int i = 0; i < 3; ++i)
                    v[QStringLiteral("volume%1").arg(i + 1)] = r.Volume[i];
                v["volume4"] = r.Volume4;
            } else if constexpr (std::is_same_v<R, Tarh227>) {
                oneSystemValues(r, v);
                for (int i = 0; i < 4; ++i)
                    v[QStringLiteral("volume%1").arg(i + 1)] = r.Volume[i];
            } else {
                // The two-system alternative: work_hours and err_code come from the first part's
                // WorkHours and DevErr, and the rest of the first system comes from partValues
                // with no prefix.
                v["work_hours"] = r.Sys[0].WorkHours;
                v["err_code"] = r.Sys[0].DevErr;
                partValues(r.Sys[0], QString(), v);
                // Without this branch, every s2_ column of the row is NULL.
                if (secondShown)
                    partValues(r.Sys[1], QStringLiteral("s2_"), v);
            }
        },
        record);
    return v;
}

// The image is written to the image column. storeKind compares it with the stored image to skip
// unchanged rows.
QByteArray imageOf(const ArhRecord& record) {
    return std::visit([](const auto& r) { return RecordImage(r); }, record);
}

// Gives "heat DOUBLE PRECISION" or "err_code INTEGER" for the CREATE TABLE statement.
QString columnSql(const Column& c) {
    return QString::fromLatin1(c.name) +
           (c.type == ColumnType::Int ? QStringLiteral(" INTEGER") : QStringLiteral(" DOUBLE PRECISION"));
}

// A null QVariant that still carries int or double, so the bound parameter keeps a type even when
// the value is missing.
QVariant nullOf(ColumnType type) {
    return type == ColumnType::Int ? QVariant(QMetaType::fromType<int>())
                                   : QVariant(QMetaType::fromType<double>());
}

// Turns %XX escapes back into characters, so a user part "a%40b" becomes "a@b".
QString percentDecoded(const QString& text) {
    return QUrl::fromPercentEncoding(text.toUtf8());
}

} // namespace

QString DbTarget::describe() const {
    if (driver == QLatin1String("QSQLITE"))
        return QStringLiteral("sqlite:") + database;
    QString text = QStringLiteral("postgresql://");
    if (!user.isEmpty())
        text += user + QLatin1Char('@');
    text += host.startsWith(QLatin1Char('/')) ? QString() : host;
    if (port > 0 && !host.startsWith(QLatin1Char('/')))
        text += QLatin1Char(':') + QString::number(port);
    text += QLatin1Char('/') + database;
    if (host.startsWith(QLatin1Char('/')))
        text +=
            QStringLiteral("?host=") + host + (port > 0 ? QStringLiteral("&port=%1").arg(port) : QString());
    return text;
}

DbTarget defaultDbTarget(const Program& program) {
    DbTarget t;
    t.driver = QStringLiteral("QSQLITE");
    // MakePath builds the file path from kDataFolder, the base name and the extension.
    t.database = MakePath(program, {kDataFolder}, QStringLiteral("архивы"), QStringLiteral("sqlite"));
    return t;
}

// Fills a local DbTarget and copies it into target only at the end, so any error leaves target as
// it was. The return value is the error text, or empty.
QString parseDbUrl(const QString& url, DbTarget& target) {
    DbTarget t;
    if (url.startsWith(QLatin1String("postgresql://")) || url.startsWith(QLatin1String("postgres://"))) {
        static const QRegularExpression form(QStringLiteral(
            R"(^postgres(?:ql)?://(?:([^:@/?]*)(?::([^@/?]*))?@)?([^:/?]*)(?::(\d+))?/([^?]+)(?:\?(.*))?$)"));
        const QRegularExpressionMatch m = form.match(url);
        if (!m.hasMatch())
            return QStringLiteral(
                       "не понимаю адрес базы данных: %1 (ожидается postgresql://user@host[:port]/db)")
                .arg(url);
        t.driver = QStringLiteral("QPSQL");
        t.user = percentDecoded(m.captured(1));
        t.password = percentDecoded(m.captured(2));
        t.host = percentDecoded(m.captured(3));
        // Without a port in the authority, the port stays -1 and open() leaves the driver's
        // default.
        if (!m.captured(4).isEmpty())
            t.port = m.captured(4).toInt();
        t.database = percentDecoded(m.captured(5));
        // Only host and port are accepted. A host here replaces the authority's host, for example
        // with a socket folder. Any other key fails the whole parse.
        const QUrlQuery query(m.captured(6));
        for (const auto& [key, value] : query.queryItems(QUrl::FullyDecoded)) {
            if (key == QLatin1String("host")) {
                t.host = value;
            } else if (key == QLatin1String("port")) {
                bool ok = false;
                t.port = value.toInt(&ok);
                if (!ok || t.port < 1 || t.port > 65535)
                    return QStringLiteral("неверный порт в адресе базы данных: %1").arg(value);
            } else {
                return QStringLiteral("неизвестный параметр адреса базы данных: %1").arg(key);
            }
        }
        // The pattern admits any number of digits, so an authority port such as 70000 is caught
        // here.
        if (t.port > 65535)
            return QStringLiteral("неверный порт в адресе базы данных: %1").arg(t.port);
    } else if (url.contains(QLatin1String("://"))) {
        return QStringLiteral("неизвестный вид базы данных: %1 (postgresql://… или sqlite:ФАЙЛ)").arg(url);
    } else {
        t.driver = QStringLiteral("QSQLITE");
        // "sqlite:" is 7 characters: "sqlite:/tmp/a.db" gives "/tmp/a.db". A plain path is used as
        // it is, and "sqlite:" alone leaves an empty name, which is refused.
        t.database = url.startsWith(QLatin1String("sqlite:")) ? url.mid(7) : url;
        if (t.database.isEmpty())
            return QStringLiteral("не указан файл базы данных");
    }
    target = t;
    return {};
}

// Daily records all share key hour 0, so two daily records of one day collide as one key.
int arhKeyHour(TArhiveType kind, const ArhRecord& record) {
    return kind == TArhiveType::atDay ? 0 : arhHour(record);
}

// Only names the connection; nothing is opened until open(). The static counter gives every object
// its own name ("fots-archives-0", "fots-archives-1", …), so objects in different threads never
// share a Qt connection.
ArhDatabase::ArhDatabase(DbTarget target) : target_(std::move(target)) {
    static QAtomicInt serial;
    connection_ = QStringLiteral("fots-archives-%1").arg(serial.fetchAndAddRelaxed(1));
}

ArhDatabase::~ArhDatabase() {
    if (QSqlDatabase::contains(connection_)) {
        // database(name, false) returns the handle without opening it. The temporary handle is
        // gone before removeDatabase runs.
        QSqlDatabase::database(connection_, false).close();
        QSqlDatabase::removeDatabase(connection_);
    }
}

QString ArhDatabase::failure(const QString& what, const QString& reason) const {
    // Gives "база данных <describe()>: <what>: <reason>", with the reason trimmed of surrounding
    // whitespace.
    return QStringLiteral("база данных %1: %2: %3").arg(target_.describe(), what, reason.trimmed());
}

// Can be called again: a connection already registered under this object's name is removed and
// added anew.
QString ArhDatabase::open() {
    if (!QSqlDatabase::isDriverAvailable(target_.driver))
        return failure(QStringLiteral("нет драйвера"), target_.driver);
    if (QSqlDatabase::contains(connection_))
        QSqlDatabase::removeDatabase(connection_);
    QSqlDatabase db = QSqlDatabase::addDatabase(target_.driver, connection_);
    db.setDatabaseName(target_.database);
    if (target_.driver == QLatin1String("QSQLITE")) {
        const QFileInfo file(target_.database);
        // SQLite creates the file but not missing folders, so the parent folder is made first.
        if (!ensureFolder(file.absolutePath()))
            return failure(QStringLiteral("не могу создать папку"), file.absolutePath());
        // Another collector or the window may hold the file for a moment.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    } else {
        // An empty host or a port ≤ 0 leaves the driver's defaults.
        if (!target_.host.isEmpty())
            db.setHostName(target_.host);
        if (target_.port > 0)
            db.setPort(target_.port);
        db.setUserName(target_.user);
        db.setPassword(target_.password);
    }
    if (!db.open())
        return failure(QStringLiteral("не открывается"), db.lastError().text());
    // A database that opens but whose schema step fails still counts as failed.
    return createSchema();
}

// The version table is created first. If it holds any version, the tables are taken as present: a
// newer version is refused, and an equal or older one is accepted unchanged. For a new database
// the tables and the version row go in one transaction, so a failure leaves no version row and the
// next open tries again.
QString ArhDatabase::createSchema() {
    QSqlDatabase db = QSqlDatabase::database(connection_);
    const bool sqlite = target_.driver == QLatin1String("QSQLITE");
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS fots_schema (version INTEGER NOT NULL)")))
        return failure(QStringLiteral("создание схемы"), q.lastError().text());
    if (!q.exec(QStringLiteral("SELECT MAX(version) FROM fots_schema")))
        return failure(QStringLiteral("версия схемы"), q.lastError().text());
    // MAX over an empty table returns one row holding NULL, which marks a new database.
    const QVariant stored = q.next() ? q.value(0) : QVariant();
    if (!stored.isNull()) {
        const int version = stored.toInt();
        if (version > kArhSchemaVersion)
            return failure(
                QStringLiteral("версия схемы"),
                QStringLiteral("%1 новее версии этой программы (%2)").arg(version).arg(kArhSchemaVersion));
        return {};
    }
    QStringList values;
    for (const Column& c : kValueColumns)
        values << columnSql(c);
    // record_date is TEXT in SQLite and DATE in PostgreSQL, and the image is BLOB or BYTEA. The
    // value columns follow in kValueColumns order.
    const QStringList statements = {
        QStringLiteral("CREATE TABLE IF NOT EXISTS arh_devices (device_type INTEGER NOT NULL, "
                       "device_number INTEGER NOT NULL, name TEXT NOT NULL, link TEXT NOT NULL, "
                       "last_collected TEXT NOT NULL, PRIMARY KEY (device_type, device_number))"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS arh_records (device_type INTEGER NOT NULL, "
                       "device_number INTEGER NOT NULL, kind TEXT NOT NULL, day INTEGER NOT NULL, "
                       "hour INTEGER NOT NULL, record_date %1 NOT NULL, image %2 NOT NULL, %3, "
                       "PRIMARY KEY (device_type, device_number, kind, day, hour))")
            .arg(sqlite ? QStringLiteral("TEXT") : QStringLiteral("DATE"),
                 sqlite ? QStringLiteral("BLOB") : QStringLiteral("BYTEA"),
                 values.join(QStringLiteral(", "))),
        QStringLiteral("INSERT INTO fots_schema (version) VALUES (%1)").arg(kArhSchemaVersion),
    };
    if (!db.transaction())
        return failure(QStringLiteral("создание схемы"), db.lastError().text());
    for (const QString& s : statements)
        if (!q.exec(s)) {
            // The error text is taken before the rollback.
            const QString reason = q.lastError().text();
            db.rollback();
            return failure(QStringLiteral("создание схемы"), reason);
        }
    if (!db.commit())
        return failure(QStringLiteral("создание схемы"), db.lastError().text());
    return {};
}

// MAX(day) always yields one row, and NULL there means nothing is stored. In that case the result
// is nullopt with `error` untouched, so callers tell "none" from a failure by the error text.
std::optional<int> ArhDatabase::newestDay(int type, int number, TArhiveType kind, QString* error) {
    QSqlQuery q(QSqlDatabase::database(connection_));
    q.prepare(QStringLiteral("SELECT MAX(day) FROM arh_records WHERE device_type = ? AND device_number = ? "
                             "AND kind = ?"));
    q.addBindValue(type);
    q.addBindValue(number);
    q.addBindValue(kindName(kind));
    if (!q.exec() || !q.next()) {
        if (error)
            *error = failure(QStringLiteral("чтение"), q.lastError().text());
        return std::nullopt;
    }
    if (q.value(0).isNull())
        return std::nullopt;
    return q.value(0).toInt();
}

// Opens no transaction of its own; storeDevice runs it inside one. Records are de-duplicated by
// key, and the stored images from the oldest kept day onwards are read in one query. Only new or
// changed records are upserted, and counts is incremented as it goes.
QString ArhDatabase::storeKind(int type, int number, TArhiveType kind, const std::vector<ArhRecord>& records,
                               StoreCounts& counts) {
    QSqlDatabase db = QSqlDatabase::database(connection_);
    // Newest first after a read: of two records with one key the first is the newer ring
    // position.
    std::vector<const ArhRecord*> kept;
    std::set<std::pair<int, int>> keys;
    int firstDay = 0;
    for (const ArhRecord& r : records) {
        const int day = arhDay(r);
        // Negative days are dropped, and the first record of a key wins. For example, two hourly
        // records for day 100, hour 5 keep only the first.
        if (day < 0 || !keys.insert({day, arhKeyHour(kind, r)}).second)
            continue;
        // The smallest kept day bounds the lookup query below.
        firstDay = kept.empty() ? day : std::min(firstDay, day);
        kept.push_back(&r);
    }
    if (kept.empty())
        return {};

    std::map<std::pair<int, int>, QByteArray> stored;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT day, hour, image FROM arh_records WHERE device_type = ? AND "
                             "device_number = ? AND kind = ? AND day >= ?"));
    q.addBindValue(type);
    q.addBindValue(number);
    q.addBindValue(kindName(kind));
    q.addBindValue(firstDay);
    if (!q.exec())
        return failure(QStringLiteral("чтение"), q.lastError().text());
    while (q.next())
        stored[{q.value(0).toInt(), q.value(1).toInt()}] = q.value(2).toByteArray();

    // Seven key, date and image columns, then 26 value columns: 33 names and 33 placeholders. The
    // bind order below must follow this list.
    QStringList names = {QStringLiteral("device_type"), QStringLiteral("device_number"),
                         QStringLiteral("kind"),        QStringLiteral("day"),
                         QStringLiteral("hour"),        QStringLiteral("record_date"),
                         QStringLiteral("image")};
    for (const Column& c : kValueColumns)
        names << QString::fromLatin1(c.name);
    QStringList updates;
    // Starting at index 5 (record_date) leaves the five conflict-key columns out of the UPDATE,
    // giving pairs such as "record_date = excluded.record_date".
    for (qsizetype i = 5; i < names.size(); ++i)
        updates << QStringLiteral("%1 = excluded.%1").arg(names[i]);
    QSqlQuery upsert(db);
    upsert.prepare(QStringLiteral("INSERT INTO arh_records (%1) VALUES (%2) ON CONFLICT (device_type, "
                                  "device_number, kind, day, hour) DO UPDATE SET %3")
                       .arg(names.join(QStringLiteral(", ")),
                            QStringList(names.size(), QStringLiteral("?")).join(QStringLiteral(", ")),
                            updates.join(QStringLiteral(", "))));
    for (const ArhRecord* r : kept) {
        const int day = arhDay(*r);
        const int hour = arhKeyHour(kind, *r);
        const QByteArray image = imageOf(*r);
        const auto old = stored.find({day, hour});
        // An unchanged image is neither written nor counted.
        if (old != stored.end() && old->second == image)
            continue;
        // No stored row means added; a stored row with a different image means updated.
        ++(old == stored.end() ? counts.added : counts.updated);
        upsert.addBindValue(type);
        upsert.addBindValue(number);
        upsert.addBindValue(kindName(kind));
        upsert.addBindValue(day);
        upsert.addBindValue(hour);
        // The date is stored as ISO text ("yyyy-MM-dd") of the record's day.
        upsert.addBindValue(recordDayToDate(day).toString(Qt::ISODate));
        upsert.addBindValue(image);
        const Values values = valuesOf(type, *r);
        for (const Column& c : kValueColumns) {
            const auto v = values.find(QString::fromLatin1(c.name));
            upsert.addBindValue(v == values.end() ? nullOf(c.type) : v->second);
        }
        // On failure, counts may already be raised; storeDevice passes its own local counts, so
        // the caller's totals stay unchanged.
        if (!upsert.exec())
            return failure(QStringLiteral("запись"), upsert.lastError().text());
    }
    return {};
}

// The daily records, then the hourly ones, then the device row, all in one transaction. Each step
// runs only if the one before succeeded. The local `done` is added to the caller's counts only
// after the commit, so a failed store adds nothing.
QString ArhDatabase::storeDevice(const StoredDevice& device, const std::vector<ArhRecord>& daily,
                                 const std::vector<ArhRecord>& hourly, StoreCounts& counts) {
    QSqlDatabase db = QSqlDatabase::database(connection_);
    if (!db.transaction())
        return failure(QStringLiteral("запись"), db.lastError().text());
    StoreCounts done;
    QString error = storeKind(device.type, device.number, TArhiveType::atDay, daily, done);
    if (error.isEmpty())
        error = storeKind(device.type, device.number, TArhiveType::atHour, hourly, done);
    if (error.isEmpty()) {
        QSqlQuery q(db);
        q.prepare(
            QStringLiteral("INSERT INTO arh_devices (device_type, device_number, name, link, last_collected) "
                           "VALUES (?, ?, ?, ?, ?) ON CONFLICT (device_type, device_number) DO UPDATE SET "
                           "name = excluded.name, link = excluded.link, last_collected = "
                           "excluded.last_collected"));
        q.addBindValue(device.type);
        q.addBindValue(device.number);
        q.addBindValue(device.name);
        q.addBindValue(device.link);
        // An invalid time falls back to now. The time is stored as UTC ISO text and read back by
        // devices().
        const QDateTime when =
            device.lastCollected.isValid() ? device.lastCollected : QDateTime::currentDateTimeUtc();
        q.addBindValue(when.toUTC().toString(Qt::ISODate));
        if (!q.exec())
            error = failure(QStringLiteral("запись"), q.lastError().text());
    }
    if (!error.isEmpty()) {
        db.rollback();
        return error;
    }
    if (!db.commit()) {
        // The reason is read first, because the rollback could replace the connection's last
        // error.
        const QString reason = db.lastError().text();
        db.rollback();
        return failure(QStringLiteral("запись"), reason);
    }
    counts.added += done.added;
    counts.updated += done.updated;
    return {};
}

// The blank record of the type chooses the variant alternative to decode into. A row is taken only
// when its image length equals the record's size and ReadImage accepts it. One bad row fails the
// whole load and leaves `records` untouched. Rows come newest first, by day and then by hour.
QString ArhDatabase::load(int type, int number, TArhiveType kind, int firstDay, int lastDay,
                          std::vector<ArhRecord>& records) {
    const std::optional<ArhRecord> blank = newArhRecord(type);
    if (!blank)
        return QStringLiteral("НЕСОВПАДЕНИЕ ТИПА УСТРОЙСТВА: %1").arg(type);
    QSqlQuery q(QSqlDatabase::database(connection_));
    q.setForwardOnly(true);
    q.prepare(
        QStringLiteral("SELECT day, hour, image FROM arh_records WHERE device_type = ? AND device_number = ? "
                       "AND kind = ? AND day >= ? AND day <= ? ORDER BY day DESC, hour DESC"));
    q.addBindValue(type);
    q.addBindValue(number);
    q.addBindValue(kindName(kind));
    q.addBindValue(firstDay);
    q.addBindValue(lastDay);
    if (!q.exec())
        return failure(QStringLiteral("чтение"), q.lastError().text());
    std::vector<ArhRecord> out;
    while (q.next()) {
        ArhRecord r = *blank;
        const QByteArray image = q.value(2).toByteArray();
        const bool whole = std::visit(
            [&](auto& record) {
                return image.size() == qsizetype(sizeof record) && ReadImage(image, 0, record);
            },
            r);
        if (!whole)
            return failure(QStringLiteral("чтение"),
                           QStringLiteral("запись %1 (день %2, час %3) длиной %4 байт не подходит к типу %5")
                               .arg(number)
                               .arg(q.value(0).toInt())
                               .arg(q.value(1).toInt())
                               .arg(image.size())
                               .arg(type));
        out.push_back(r);
    }
    records = std::move(out);
    return {};
}

// The list is cleared only after the query succeeds. A last_collected text that does not parse
// gives an invalid QDateTime.
QString ArhDatabase::devices(std::vector<StoredDevice>& list) {
    QSqlQuery q(QSqlDatabase::database(connection_));
    if (!q.exec(
            QStringLiteral("SELECT device_type, device_number, name, link, last_collected FROM arh_devices "
                           "ORDER BY device_type, device_number")))
        return failure(QStringLiteral("чтение"), q.lastError().text());
    list.clear();
    while (q.next()) {
        StoredDevice d;
        d.type = q.value(0).toInt();
        d.number = q.value(1).toInt();
        d.name = q.value(2).toString();
        d.link = q.value(3).toString();
        d.lastCollected = QDateTime::fromString(q.value(4).toString(), Qt::ISODate);
        list.push_back(d);
    }
    return {};
}

QString LoadArhFromDb(Program& program, ArhDatabase& db, int type, int number, TArhiveType kind, int begin,
                      int end) {
    std::vector<ArhRecord> records;
    // begin and end are program day numbers; subtracting kRecordDayOffset gives the stored Day
    // values.
    const QString error =
        db.load(type, number, kind, begin - kRecordDayOffset, end - kRecordDayOffset, records);
    if (!error.isEmpty())
        return error;
    // The records come from newArhRecord(type), and std::get takes the alternative matching the
    // element type of the store's ArhDay. The chosen store is cleared even when nothing was found,
    // and it is left untouched when the load fails.
    withArhStore(program.archives, type, [&](auto& store) {
        using Record = typename std::decay_t<decltype(store.ArhDay)>::value_type;
        auto& target = store.of(kind);
        target.clear();
        for (const ArhRecord& r : records)
            target.push_back(std::get<Record>(r));
    });
    return {};
}

QString LoadArhFromDb(Program& program, const DbTarget& target, int type, int number, TArhiveType kind,
                      int begin, int end) {
    // The object is destroyed on return, which closes and removes its connection.
    ArhDatabase db(target);
    const QString error = db.open();
    return error.isEmpty() ? LoadArhFromDb(program, db, type, number, kind, begin, end) : error;
}

std::pair<int, int> shownDays(const Program& program) {
    // "All records" asks for stored Days -65536..65536 once LoadArhFromDb subtracts
    // kRecordDayOffset.
    if (program.AllRecords)
        return {kRecordDayOffset - 65536, kRecordDayOffset + 65536};
    return {program.ArhBegin, program.ArhEnd};
}

} // namespace fots
