#pragma once
// What every family's archive shares: the two archive kinds, the kinds of archive tab, the
// per-type archive tables, and the little-endian record images that archive files hold.
//
// A record in memory is a plain struct whose layout is its binary image; the image is still
// written and read field by field in little-endian order, so a file means the same on every
// host. Padding bytes are carried through unchanged (zero in every record that starts zeroed).

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

namespace fots {

// The two archives of a calculator.
enum class TArhiveType { atHour, atDay };

// Kinds of archive tab: the archive as stored or as differences between consecutive records.
enum ArhTabKindCode { kArhDaily = 0, kArhDailyDiff = 1, kArhHourly = 2, kArhHourlyDiff = 3 };
constexpr TArhiveType arhTypeOfKind(int kind) {
    return kind >= kArhHourly ? TArhiveType::atHour : TArhiveType::atDay;
}
constexpr bool isDifferenceKind(int kind) {
    return kind == kArhDailyDiff || kind == kArhHourlyDiff;
}
// The title of a report of a tab kind ("Архив суточный накопительный" ...).
QString arhKindTitle(int kind);

// A record's `Day` that marks it as empty (undecodable reply, totals row): its date is then
// 30.12.1899, day 0 of the program's day count.
constexpr std::int32_t kEmptyArhDay = -36525;

// The archive tables of one device type.
struct ArhTables {
    int recordSize = 0;     // bytes of one record in memory
    int fileRecordSize = 0; // bytes of one record in an archive file (one system part)
    int replyLength = 0;    // length of the reply to command 3
    int systems = 0;        // heating systems per record
    int shownSystems = 0;   // systems the archive tabs show (230 and 235: the first only)
    int dayRecords = 0;     // ring size of the daily archive
    int hourRecords = 0;    // ring size of the hourly archive
    QStringList ArhTabCaptions;
    std::vector<int> ArhTabKind;   // ArhTabKindCode of each tab
    std::vector<int> ArhTabSystem; // system index (0 or 1) of each tab
    QStringList ArhTabTitles;      // report title of each tab
    QStringList ArhTabWords;       // "суточного" or "часового": the reading action's hint
    QStringList ArhHeads[2];       // two header rows, one entry per source column
    // Table column j shows source column ArhOrder[j] (1-based); daily and hourly tabs alike.
    std::vector<int> ArhOrder;

    int ringSize(TArhiveType type) const { return type == TArhiveType::atDay ? dayRecords : hourRecords; }
};

// The archive tables of a type code; nullptr for a type without archives.
const ArhTables* arhTablesOf(int type);

namespace image {

// Little-endian field encoding of the record images.
inline void put(std::uint8_t* out, std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<std::uint8_t>(u >> (8 * i));
}
inline void put(std::uint8_t* out, double v) {
    std::uint64_t u;
    static_assert(sizeof u == sizeof v);
    std::memcpy(&u, &v, sizeof u);
    for (int i = 0; i < 8; ++i)
        out[i] = static_cast<std::uint8_t>(u >> (8 * i));
}
inline void get(const std::uint8_t* in, std::int32_t& v) {
    std::uint32_t u = 0;
    for (int i = 0; i < 4; ++i)
        u |= std::uint32_t(in[i]) << (8 * i);
    v = static_cast<std::int32_t>(u);
}
inline void get(const std::uint8_t* in, double& v) {
    std::uint64_t u = 0;
    for (int i = 0; i < 8; ++i)
        u |= std::uint64_t(in[i]) << (8 * i);
    std::memcpy(&v, &u, sizeof v);
}
template <std::size_t N> void put(std::uint8_t* out, const std::uint8_t (&bytes)[N]) {
    std::memcpy(out, bytes, N);
}
template <std::size_t N> void get(const std::uint8_t* in, std::uint8_t (&bytes)[N]) {
    std::memcpy(bytes, in, N);
}

// Visits every field of a record with its image offset; visitFields(record, f) calls
// f(field, offset) for each scalar field and each padding block. Each record type provides
// `template <class R, class F> static void visit(R& r, F&& f)` listing its fields.
template <class Record, class F> void visitFields(Record& r, F&& f) {
    std::remove_const_t<Record>::visit(r, f);
}

} // namespace image

// The binary image of a record or system part: exactly sizeof(Record) bytes.
template <class Record> void WriteImage(const Record& r, std::uint8_t* out) {
    std::memset(out, 0, sizeof(Record));
    image::visitFields(r, [out](const auto& field, std::size_t offset) { image::put(out + offset, field); });
}
template <class Record> QByteArray RecordImage(const Record& r) {
    QByteArray bytes(static_cast<qsizetype>(sizeof(Record)), '\0');
    WriteImage(r, reinterpret_cast<std::uint8_t*>(bytes.data()));
    return bytes;
}
// Reads a record from sizeof(Record) bytes at offset; false (record untouched) when the
// bytes do not reach that far.
template <class Record> bool ReadImage(const QByteArray& bytes, qsizetype offset, Record& r) {
    if (offset < 0 || offset > bytes.size() || bytes.size() - offset < static_cast<qsizetype>(sizeof(Record)))
        return false;
    const auto* in = reinterpret_cast<const std::uint8_t*>(bytes.constData()) + offset;
    image::visitFields(r, [in](auto& field, std::size_t off) { image::get(in + off, field); });
    return true;
}

} // namespace fots
