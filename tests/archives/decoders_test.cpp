// Archive reply decoders and row texts of every family, from reply bytes built here.
#include "archives/arhfamily.h"

#include "arhreply.h"
#include "base/format.h"
#include "testsupport.h"

#include <functional>

namespace fots {
namespace {

using test::ArhReply;

// The device number in every reply built here; the header stores it low byte first, at offsets 2
// and 3.
constexpr int kNo = 0x1234;

class ArhDecoderTest : public test::FotsTest {
protected:
    // The decoder compares the reply's type and number bytes with these current values.
    void address(int type) {
        program.CurType = type;
        program.CurNo = kNo;
    }
};

// --- 225 ------------------------------------------------------------------------------

ArhReply reply225() {
    // 49 bytes is the 225 reply length; frame() adds the checksum in byte 48.
    ArhReply r(49, 225, kNo);
    // WorkHours comes from the word at offset 5, ErrHours from the word at 7, and Heat from the
    // single at 9.
    r.word(5, 1000).word(7, 20).single(9, 12.5f);
    r.single(13, 1.25f).single(17, 2.5f).single(21, 3.75f).single(25, 4.5f);
    r.single(29, 100.25f).single(33, 200.5f);
    // Three temperatures as words in hundredths, shown as 21,50, 40,75 and 55,30.
    r.word(37, 2150).word(39, 4075).word(41, 5530);
    // Byte 43 is the error code (0x21 = 33), byte 45 is the hour shown as 23, and the word at 46
    // is the day number 367.
    r.byte(43, 0x21).byte(44, 7).byte(45, 23).word(46, 367);
    return r;
}

TEST_F(ArhDecoderTest, Reply225FillsEveryFieldAndRowText) {
    address(225);
    program.NumFmt = QStringLiteral("%.2f");
    Tarh225 r{};
    // An empty message means the reply was accepted.
    ASSERT_EQ(DecArh(program, reply225().frame(), r), QString());
    EXPECT_EQ(r.WorkHours, 1000);
    EXPECT_EQ(r.ErrHours, 20);
    EXPECT_EQ(r.Temp[0], 2150);
    EXPECT_EQ(r.Temp[2], 5530);
    EXPECT_EQ(r.ErrCode, 33);
    EXPECT_EQ(r.Day, 367);
    // Order: date, hour, heat, four volumes, three temperatures, the two singles at 29 and 33,
    // error code, work hours, error hours, the value of byte 44, and the day number.
    const QStringList expected = {
        "01 января 2001г.", "23",     "12,50", "1,25", "2,50", "3,75", "4,50", "21,50", "40,75", "55,30",
        "100,25",           "200,50", "33",    "1000", "20",   "7",    "367"};
    EXPECT_EQ(ArhToStrings(program, r), expected);
}

// Day 1 is 1 January 2000 and day 0 the day before; 2000 has 366 days, so 367 is 1 January 2001.
TEST_F(ArhDecoderTest, DayNumbersAsDates) {
    address(225);
    const struct {
        unsigned day;
        const char* text;
    } cases[] = {{1, "01 января 2000г."},
                 {367, "01 января 2001г."},
                 {0, "31 декабря 1999г."},
                 {65535, "05 июня 2179г."}};
    for (const auto& c : cases) {
        Tarh225 r{};
        // Overwriting the day in a fresh reply and calling frame() again gives a valid checksum
        // for each case.
        ASSERT_EQ(DecArh(program, reply225().word(46, c.day).frame(), r), QString()) << c.day;
        EXPECT_EQ(ArhToStrings(program, r).at(0), QString::fromUtf8(c.text)) << c.day;
        // Column 16 shows the raw day number.
        EXPECT_EQ(ArhToStrings(program, r).at(16), QString::number(c.day));
    }
}

TEST_F(ArhDecoderTest, SinglesAreWidenedWithoutRounding) {
    address(225);
    program.NumFmt = QStringLiteral("%.9f");
    Tarh225 r{};
    ASSERT_EQ(DecArh(program, reply225().single(9, 0.1f).frame(), r), QString());
    // Heat equals the float 0.1 widened exactly, and %.9f shows that value as 0,100000001 instead
    // of a rounded 0,1.
    EXPECT_EQ(r.Heat, static_cast<double>(0.1f));
    EXPECT_EQ(ArhToStrings(program, r).at(2), "0,100000001");
}

TEST_F(ArhDecoderTest, RejectedOneSystemRepliesLeaveTheRecord) {
    struct Case {
        const char* what;
        int type; // family under test
        std::vector<std::uint8_t> reply;
        const char* message;
    };
    std::vector<std::uint8_t> badSum225 = reply225().frame();
    // Flipping the lowest bit makes the checksum wrong while every other byte stays as built.
    badSum225.back() ^= 1;
    std::vector<std::uint8_t> long227 = ArhReply(41, 227, kNo).frame();
    long227.push_back(1); // the extra byte becomes the checksum byte
    // Several failures are joined with "\r"; the empty reply fails on format, type and number.
    const Case cases[] = {
        {"225 from another type", 225, ArhReply(49, 229, kNo).frame(), "\rНЕСОВПАДЕНИЕ ТИПА УСТРОЙСТВА"},
        {"225 from another number", 225, ArhReply(49, 225, kNo + 1).frame(),
         "\rНЕСОВПАДЕНИЕ НОМЕРА УСТРОЙСТВА"},
        {"225 command 2", 225, ArhReply(49, 225, kNo, 2).frame(), "НЕСООТВЕТСТВИЕ ФОРМАТА ОТВЕТА 3"},
        {"225 checksum", 225, badSum225, "\rНЕСОВПАДЕНИЕ КОНТРОЛЬНОЙ СУММЫ"},
        {"225 of 227 length", 225, ArhReply(41, 225, kNo).frame(), "НЕСООТВЕТСТВИЕ ФОРМАТА ОТВЕТА 3"},
        {"225 empty",
         225,
         {},
         "НЕСООТВЕТСТВИЕ ФОРМАТА ОТВЕТА 3\rНЕСОВПАДЕНИЕ ТИПА УСТРОЙСТВА\rНЕСОВПАДЕНИЕ НОМЕРА УСТРОЙСТВА"},
        {"227 of 225 length", 227, ArhReply(49, 227, kNo).frame(), "НЕСООТВЕТСТВИЕ ФОРМАТА ОТВЕТА 3"},
        {"227 from 225", 227, ArhReply(41, 225, kNo).frame(), "\rНЕСОВПАДЕНИЕ ТИПА УСТРОЙСТВА"},
        {"227 one byte more than its length", 227, long227,
         "НЕСООТВЕТСТВИЕ ФОРМАТА ОТВЕТА 3\rНЕСОВПАДЕНИЕ КОНТРОЛЬНОЙ СУММЫ"},
    };
    for (const Case& c : cases) {
        address(c.type);
        // A fresh empty record of the family, given a marked hour so that any write by a rejected
        // decode changes its image.
        ArhRecord record = *emptyArhRecordOf(c.type);
        std::visit([](auto& r) { arhPart(r, 0).Hour = 5; }, record);
        // The record's bytes before decoding, compared with its bytes after the decode.
        const QByteArray before = std::visit([](const auto& r) { return RecordImage(r); }, record);
        EXPECT_EQ(DecArh(program, c.reply, record), QString::fromUtf8(c.message)) << c.what;
        EXPECT_EQ(std::visit([](const auto& r) { return RecordImage(r); }, record), before) << c.what;
    }
}

// --- 227 ------------------------------------------------------------------------------

TEST_F(ArhDecoderTest, Reply227FillsEveryFieldAndRowText) {
    address(227);
    program.NumFmt = QStringLiteral("%.2f");
    ArhReply reply(41, 227, kNo);
    // WorkHours is at 5, the error code byte at 7 and Heat at 9; four volumes follow at 13 to 25.
    reply.word(5, 500).word(7, 3).single(9, 7.25f);
    reply.single(13, 1.5f).single(17, 2.5f).single(21, 3.5f).single(25, 4.5f);
    // Temperatures as words in hundredths, so 4501 is shown as 45,01.
    reply.word(29, 6000).word(31, 3000).word(33, 4501);
    // Byte 36 is the error period, byte 37 the hour, and the word at 38 the day number 8000.
    reply.byte(35, 5).byte(36, 12).byte(37, 9).word(38, 8000);
    Tarh227 r{};
    ASSERT_EQ(DecArh(program, reply.frame(), r), QString());
    EXPECT_EQ(r.Volume[3], 4.5);
    EXPECT_EQ(r.Temp[2], 4501);
    EXPECT_EQ(r.ErrPeriod, 12);
    // Columns: date, hour, heat, four volumes, three temperatures, operating time, error code,
    // time with error, error period, day number.
    const QStringList expected = {"25 ноября 2021г.",
                                  "9",
                                  "7,25",
                                  "1,50",
                                  "2,50",
                                  "3,50",
                                  "4,50",
                                  "60,00",
                                  "30,00",
                                  "45,01",
                                  "500",
                                  "5",
                                  "3",
                                  "12",
                                  "8000"};
    EXPECT_EQ(ArhToStrings(program, r), expected);
}

// --- two-system families --------------------------------------------------------------

enum class Kind { Word, Single, Byte };

// Where one field of a two-system record is taken from: its name, which system, how it is encoded
// and its byte offset.
struct FieldCase {
    const char* field;
    int system;
    Kind kind;
    int offset;
};

// The value is derived from the offset, so a field read from the wrong place shows up. The Heat of
// system 1 at 15 is 15.25, the WorkHours word at 5 is 1005, and a byte keeps its offset, every
// byte offset being below 256.
double valueAt(Kind kind, int offset) {
    switch (kind) {
    case Kind::Word:
        return 1000 + offset;
    case Kind::Single:
        return offset + 0.25;
    case Kind::Byte:
        break;
    }
    return offset;
}

// Fields shared by both systems have the same offset twice, so the same value is written twice.
void place(ArhReply& reply, const FieldCase& c) {
    switch (c.kind) {
    case Kind::Word:
        reply.word(c.offset, static_cast<unsigned>(valueAt(c.kind, c.offset)));
        break;
    case Kind::Single:
        reply.single(c.offset, static_cast<float>(valueAt(c.kind, c.offset)));
        break;
    case Kind::Byte:
        reply.byte(c.offset, static_cast<unsigned>(valueAt(c.kind, c.offset)));
        break;
    }
}

// Where each field of a 228/229 part comes from in the 166-byte reply.
const FieldCase kFields229[] = {
    {"WorkHours", 0, Kind::Word, 5},
    {"WorkHours", 1, Kind::Word, 5},
    {"ErrHours", 0, Kind::Word, 7},
    {"ErrHours", 1, Kind::Word, 9},
    {"Heat", 0, Kind::Single, 11},
    {"Heat", 1, Kind::Single, 15},
    {"Volume0", 0, Kind::Single, 19},
    {"Volume1", 0, Kind::Single, 23},
    {"Volume2", 0, Kind::Single, 27},
    {"Volume0", 1, Kind::Single, 31},
    {"Volume1", 1, Kind::Single, 35},
    {"Volume2", 1, Kind::Single, 39},
    {"PeriodMinutes", 0, Kind::Word, 43},
    {"PeriodMinutes", 1, Kind::Word, 43},
    {"PeriodHeat", 0, Kind::Single, 45},
    {"PeriodHeat", 1, Kind::Single, 49},
    {"PeriodVolume0", 0, Kind::Single, 53},
    {"PeriodVolume1", 0, Kind::Single, 57},
    {"PeriodVolume2", 0, Kind::Single, 61},
    {"PeriodVolume0", 1, Kind::Single, 65},
    {"PeriodVolume1", 1, Kind::Single, 69},
    {"PeriodVolume2", 1, Kind::Single, 73},
    {"Temp0", 0, Kind::Single, 77},
    {"Temp1", 0, Kind::Single, 81},
    {"Temp0", 1, Kind::Single, 85},
    {"Temp1", 1, Kind::Single, 89},
    {"Temp2", 0, Kind::Single, 93},
    {"Temp2", 1, Kind::Single, 97},
    {"Pressure0", 0, Kind::Single, 101},
    {"Pressure1", 0, Kind::Single, 105},
    {"Pressure0", 1, Kind::Single, 109},
    {"Pressure1", 1, Kind::Single, 113},
    {"FatalErrMinutes", 0, Kind::Word, 117},
    {"FatalErrMinutes", 1, Kind::Word, 119},
    {"SmallFlowErrTime", 0, Kind::Word, 121},
    {"SmallFlowErrTime", 1, Kind::Word, 123},
    {"SmallFlowErrHeat", 0, Kind::Single, 125},
    {"SmallFlowErrHeat", 1, Kind::Single, 129},
    {"LargeFlowErrTime", 0, Kind::Word, 133},
    {"LargeFlowErrTime", 1, Kind::Word, 135},
    {"LargeFlowErrHeat", 0, Kind::Single, 137},
    {"LargeFlowErrHeat", 1, Kind::Single, 141},
    {"SmallDtErrTime", 0, Kind::Word, 145},
    {"SmallDtErrTime", 1, Kind::Word, 147},
    {"SmallDtErrHeat", 0, Kind::Single, 149},
    {"SmallDtErrHeat", 1, Kind::Single, 153},
    {"SysErr", 0, Kind::Byte, 157},
    {"SysErr", 1, Kind::Byte, 158},
    {"DevErr", 0, Kind::Byte, 159},
    {"DevErr", 1, Kind::Byte, 159},
    {"Hour", 0, Kind::Byte, 160},
    {"Hour", 1, Kind::Byte, 160},
    {"Day", 0, Kind::Word, 161},
    {"Day", 1, Kind::Word, 161},
};

// Where each field of a 234 part comes from in the 222-byte reply (AuxC of the second
// system has no source).
const FieldCase kFields234[] = {
    {"WorkHours", 0, Kind::Word, 5},
    {"WorkHours", 1, Kind::Word, 5},
    {"ErrHours", 0, Kind::Word, 7},
    {"ErrHours", 1, Kind::Word, 9},
    {"Heat", 0, Kind::Single, 11},
    {"Heat", 1, Kind::Single, 15},
    {"Volume0", 0, Kind::Single, 19},
    {"Volume1", 0, Kind::Single, 23},
    {"Volume2", 0, Kind::Single, 27},
    {"Volume0", 1, Kind::Single, 31},
    {"Volume1", 1, Kind::Single, 35},
    {"Volume2", 1, Kind::Single, 39},
    {"AuxA0", 0, Kind::Single, 43},
    {"AuxA1", 0, Kind::Single, 47},
    {"AuxA2", 0, Kind::Single, 51},
    {"AuxA0", 1, Kind::Single, 55},
    {"AuxA1", 1, Kind::Single, 59},
    {"AuxA2", 1, Kind::Single, 63},
    {"PeriodMinutes", 0, Kind::Word, 67},
    {"PeriodMinutes", 1, Kind::Word, 67},
    {"PeriodHeat", 0, Kind::Single, 69},
    {"PeriodHeat", 1, Kind::Single, 73},
    {"PeriodVolume0", 0, Kind::Single, 77},
    {"PeriodVolume1", 0, Kind::Single, 81},
    {"PeriodVolume2", 0, Kind::Single, 85},
    {"PeriodVolume0", 1, Kind::Single, 89},
    {"PeriodVolume1", 1, Kind::Single, 93},
    {"PeriodVolume2", 1, Kind::Single, 97},
    {"AuxB0", 0, Kind::Single, 101},
    {"AuxB1", 0, Kind::Single, 105},
    {"AuxB2", 0, Kind::Single, 109},
    {"AuxB0", 1, Kind::Single, 113},
    {"AuxB1", 1, Kind::Single, 117},
    {"AuxB2", 1, Kind::Single, 121},
    {"Temp0", 0, Kind::Single, 125},
    {"Temp1", 0, Kind::Single, 129},
    {"Temp0", 1, Kind::Single, 133},
    {"Temp1", 1, Kind::Single, 137},
    {"Temp2", 0, Kind::Single, 141},
    {"Temp2", 1, Kind::Single, 145},
    {"Pressure0", 0, Kind::Single, 149},
    {"Pressure1", 0, Kind::Single, 153},
    {"Pressure0", 1, Kind::Single, 157},
    {"Pressure1", 1, Kind::Single, 161},
    {"FatalErrMinutes", 0, Kind::Word, 165},
    {"FatalErrMinutes", 1, Kind::Word, 167},
    {"SmallFlowErrTime", 0, Kind::Word, 169},
    {"SmallFlowErrTime", 1, Kind::Word, 171},
    {"SmallFlowErrHeat", 0, Kind::Single, 173},
    {"SmallFlowErrHeat", 1, Kind::Single, 177},
    {"LargeFlowErrTime", 0, Kind::Word, 181},
    {"LargeFlowErrTime", 1, Kind::Word, 183},
    {"LargeFlowErrHeat", 0, Kind::Single, 185},
    {"LargeFlowErrHeat", 1, Kind::Single, 189},
    {"SmallDtErrTime", 0, Kind::Word, 193},
    {"SmallDtErrTime", 1, Kind::Word, 195},
    {"SmallDtErrHeat", 0, Kind::Single, 197},
    {"SmallDtErrHeat", 1, Kind::Single, 201},
    {"AuxC", 0, Kind::Word, 205},
    {"AuxD", 0, Kind::Word, 207},
    {"AuxD", 1, Kind::Word, 209},
    {"SysErr", 0, Kind::Byte, 211},
    {"SysErr", 1, Kind::Byte, 212},
    {"DevErr", 0, Kind::Byte, 213},
    {"DevErr", 1, Kind::Byte, 213},
    {"Hour", 0, Kind::Byte, 214},
    {"Hour", 1, Kind::Byte, 214},
    {"Day", 0, Kind::Word, 215},
    {"Day", 1, Kind::Word, 215},
};

// A field of a part by name; the names of the tables above.
template <class Part> double field(const Part& p, const std::string& name) {
    // The trailing digit is the array index: "Volume2" gives 2, and a bare base name gives 0.
    const auto idx = [&name](const char* base) {
        return name.size() > std::strlen(base) ? name.back() - '0' : 0;
    };
    // A name matches only as the base itself or the base plus one digit. "Heat" therefore does not
    // match "PeriodHeat" or "SmallFlowErrHeat".
    const auto is = [&name](const char* base) {
        return name == base || (name.rfind(base, 0) == 0 && name.size() == std::strlen(base) + 1 &&
                                std::isdigit(static_cast<unsigned char>(name.back())));
    };
    if (is("WorkHours"))
        return p.WorkHours;
    if (is("ErrHours"))
        return p.ErrHours;
    if (is("Heat"))
        return p.Heat;
    if (is("Volume"))
        return p.Volume[idx("Volume")];
    if (is("PeriodMinutes"))
        return p.PeriodMinutes;
    if (is("PeriodHeat"))
        return p.PeriodHeat;
    if (is("PeriodVolume"))
        return p.PeriodVolume[idx("PeriodVolume")];
    if (is("Temp"))
        return p.Temp[idx("Temp")];
    if (is("Pressure"))
        return p.Pressure[idx("Pressure")];
    if (is("FatalErrMinutes"))
        return p.FatalErrMinutes;
    if (is("LargeFlowErrTime"))
        return p.LargeFlowErrTime;
    if (is("SmallFlowErrTime"))
        return p.SmallFlowErrTime;
    if (is("SmallDtErrTime"))
        return p.SmallDtErrTime;
    if (is("SmallFlowErrHeat"))
        return p.SmallFlowErrHeat;
    if (is("LargeFlowErrHeat"))
        return p.LargeFlowErrHeat;
    if (is("SmallDtErrHeat"))
        return p.SmallDtErrHeat;
    if (is("SysErr"))
        return p.SysErr;
    if (is("DevErr"))
        return p.DevErr;
    if (is("Hour"))
        return p.Hour;
    if (is("Day"))
        return p.Day;
    // Only ArhSys234 has the Aux fields, so these lookups are compiled only for that part type.
    if constexpr (std::is_same_v<Part, ArhSys234>) {
        if (is("AuxA"))
            return p.AuxA[idx("AuxA")];
        if (is("AuxB"))
            return p.AuxB[idx("AuxB")];
        if (is("AuxC"))
            return p.AuxC;
        if (is("AuxD"))
            return p.AuxD;
    }
    ADD_FAILURE() << "no field " << name;
    // -1 matches no value from valueAt, so the field comparison fails as well.
    return -1;
}

template <class Record, std::size_t N> void expectFields(const Record& r, const FieldCase (&cases)[N]) {
    // Each entry's field in its system must hold the value derived from its own offset.
    for (const FieldCase& c : cases)
        EXPECT_EQ(field(r.Sys[c.system], c.field), valueAt(c.kind, c.offset))
            << c.field << " of system " << c.system + 1 << " from offset " << c.offset;
}

template <std::size_t N> ArhReply distinctReply(int length, int type, const FieldCase (&cases)[N]) {
    // The header is written first; place() then writes every field of the table into the frame's
    // body.
    ArhReply reply(length, type, kNo);
    for (const FieldCase& c : cases)
        place(reply, c);
    return reply;
}

TEST_F(ArhDecoderTest, Reply229FillsBothPartsFromTheirOffsets) {
    address(229);
    Tarh229 r{};
    ASSERT_EQ(DecArh(program, distinctReply(166, 229, kFields229).frame(), r), QString());
    expectFields(r, kFields229);
}

TEST_F(ArhDecoderTest, Reply228DecodesAs229) {
    address(228);
    // One frame is decoded into both record types so their bytes can be compared.
    const Tab reply = distinctReply(166, 228, kFields229).frame();
    Tarh228 a{};
    Tarh229 b{};
    ASSERT_EQ(DecArh(program, reply, a), QString());
    ASSERT_EQ(DecArh(program, reply, b), QString());
    EXPECT_EQ(RecordImage(a), RecordImage(b));
    expectFields(a, kFields229);
}

TEST_F(ArhDecoderTest, Reply234FillsBothPartsFromTheirOffsets) {
    address(234);
    Tarh234 r{};
    ASSERT_EQ(DecArh(program, distinctReply(222, 234, kFields234).frame(), r), QString());
    expectFields(r, kFields234);
    // No offset feeds the second system's AuxC, so it keeps the zero of the fresh record.
    EXPECT_EQ(r.Sys[1].AuxC, 0);
}

TEST_F(ArhDecoderTest, Reply234KeepsTheSecondAuxC) {
    address(234);
    Tarh234 r{};
    // A preset value survives decoding, while the first system's AuxC gets the word at 205:
    // 1000+205=1205.
    r.Sys[1].AuxC = 4242;
    ASSERT_EQ(DecArh(program, distinctReply(222, 234, kFields234).frame(), r), QString());
    EXPECT_EQ(r.Sys[1].AuxC, 4242);
    EXPECT_EQ(r.Sys[0].AuxC, 1205);
}

TEST_F(ArhDecoderTest, TwoSystemRowTexts) {
    address(229);
    program.NumFmt = QStringLiteral("%.2f");
    Tarh229 r{};
    ASSERT_EQ(DecArh(program, distinctReply(166, 229, kFields229).frame(), r), QString());
    // The day word at 161 gives 1161 (06 марта 2003), the hour is byte 160, and fatal error
    // minutes 1117 are shown as 18:37 (18·60+37). The temperatures are singles shown as they are,
    // not hundredths.
    const QStringList first = {
        "06 марта 2003г.", "160",   "11,25", "19,25", "23,25", "27,25",  "77,25",  "81,25", "93,25", "101,25",
        "105,25",          "157",   "159",   "1005",  "1007",  "1161",   "1043",   "45,25", "53,25", "57,25",
        "61,25",           "18:37", "1133",  "1121",  "1145",  "125,25", "137,25", "149,25"};
    EXPECT_EQ(ArhToStrings(program, r.Sys[0]), first);
    // The second system's row text has the same 28 columns as the first.
    const QStringList second = ArhToStrings(program, r.Sys[1]);
    ASSERT_EQ(second.size(), 28);
    EXPECT_EQ(second.at(8), "97,25");  // additional temperature
    EXPECT_EQ(second.at(11), "158");   // system error
    EXPECT_EQ(second.at(14), "1009");  // time with error
    EXPECT_EQ(second.at(21), "18:39"); // fatal error time, 1119 minutes
    EXPECT_EQ(second.at(22), "1135");  // large-flow error time
    EXPECT_EQ(second.at(23), "1123");  // small-flow error time

    address(234);
    Tarh234 s{};
    ASSERT_EQ(DecArh(program, distinctReply(222, 234, kFields234).frame(), s), QString());
    const QStringList third = ArhToStrings(program, s.Sys[0]);
    // Day 1000+215=1215 and fatal error minutes 1165 (19·60+25); the other columns follow the 234
    // offsets.
    const QStringList expected234 = {"29 апреля 2003г.",
                                     "214",
                                     "11,25",
                                     "19,25",
                                     "23,25",
                                     "27,25",
                                     "125,25",
                                     "129,25",
                                     "141,25",
                                     "149,25",
                                     "153,25",
                                     "211",
                                     "213",
                                     "1005",
                                     "1007",
                                     "1215",
                                     "1067",
                                     "69,25",
                                     "77,25",
                                     "81,25",
                                     "85,25",
                                     "19:25",
                                     "1181",
                                     "1169",
                                     "1193",
                                     "173,25",
                                     "185,25",
                                     "197,25"};
    EXPECT_EQ(third, expected234);
}

TEST_F(ArhDecoderTest, FatalErrorTimeAsHoursAndMinutes) {
    program.NumFmt = QStringLiteral("%.2f");
    const struct {
        std::int32_t minutes;
        const char* text;
    } cases[] = {{1505, "25:05"}, {59, "00:59"}, {0, "00:00"}, {60, "01:00"}, {65535, "1092:15"}};
    for (const auto& c : cases) {
        ArhSys p{};
        p.FatalErrMinutes = c.minutes;
        // Column 21 holds this time in the rows of both part types.
        EXPECT_EQ(ArhToStrings(program, p).at(21), c.text) << c.minutes;
        ArhSys234 q{};
        q.FatalErrMinutes = c.minutes;
        EXPECT_EQ(ArhToStrings(program, q).at(21), c.text) << c.minutes;
    }
}

TEST_F(ArhDecoderTest, TwoSystemChecks) {
    struct Case {
        const char* what;
        int type;
        std::vector<std::uint8_t> reply;
        const char* message;
    };
    const auto withBadSum = [](std::vector<std::uint8_t> f) {
        f.back() ^= 0x40;
        return f;
    };
    const auto longer = [](std::vector<std::uint8_t> f) {
        f.push_back(1);
        return f;
    };
    // The text that two-system format failures return, to which other failures are added.
    const char* erundec = "unit Upo:function DecArh: erundec ";
    // Two-system families do not report a type mismatch. A 229 from a 225 is decoded, and so is a
    // 234 from a 128, each returning an empty message.
    const Case cases[] = {
        {"229 from a 225", 229, ArhReply(166, 225, kNo).frame(), ""},
        {"234 from a 128", 234, ArhReply(222, 128, kNo).frame(), ""},
        {"230 decodes as 229", 230, ArhReply(166, 230, kNo).frame(), ""},
        {"229 command 2", 229, ArhReply(166, 229, kNo, 2).frame(), erundec},
        {"229 of 234 length", 229, ArhReply(222, 229, kNo).frame(), erundec},
        {"234 of 229 length", 234, ArhReply(166, 234, kNo).frame(), erundec},
        {"228 checksum", 228, withBadSum(ArhReply(166, 228, kNo).frame()),
         "\rНЕСОВПАДЕНИЕ КОНТРОЛЬНОЙ СУММЫ"},
        {"235 another number", 235, ArhReply(222, 235, kNo - 1).frame(), "\rНЕСОВПАДЕНИЕ НОМЕРА УСТРОЙСТВА"},
        {"229 longer than its length byte", 229, longer(ArhReply(166, 229, kNo).frame()),
         "unit Upo:function DecArh: erundec \rНЕСОВПАДЕНИЕ КОНТРОЛЬНОЙ СУММЫ"},
        {"234 all three", 234, withBadSum(ArhReply(222, 234, 7, 1).frame()),
         "unit Upo:function DecArh: erundec \rНЕСОВПАДЕНИЕ КОНТРОЛЬНОЙ СУММЫ\rНЕСОВПАДЕНИЕ НОМЕРА "
         "УСТРОЙСТВА"},
        {"229 empty", 229, {}, "unit Upo:function DecArh: erundec \rНЕСОВПАДЕНИЕ НОМЕРА УСТРОЙСТВА"},
        {"229 three bytes",
         229,
         {3, 229, 24},
         "unit Upo:function DecArh: erundec \rНЕСОВПАДЕНИЕ НОМЕРА УСТРОЙСТВА"},
    };
    for (const Case& c : cases) {
        address(c.type);
        ArhRecord record = *emptyArhRecordOf(c.type);
        const QByteArray before = std::visit([](const auto& r) { return RecordImage(r); }, record);
        EXPECT_EQ(DecArh(program, c.reply, record), QString::fromUtf8(c.message)) << c.what;
        // An empty message means the record was decoded. All-zero fields then give day 0, which
        // replaces the empty record's -36525.
        if (*c.message)
            EXPECT_EQ(std::visit([](const auto& r) { return RecordImage(r); }, record), before) << c.what;
        else
            EXPECT_EQ(arhDay(record), 0) << c.what; // decoded: the empty mark is gone
    }
}

// No reply of any length or content reads past its end, and every rejected reply leaves the
// record as it was.
TEST_F(ArhDecoderTest, AnyLengthIsCheckedBeforeItIsRead) {
    for (int type : {225, 227, 228, 229, 230, 234, 235}) {
        address(type);
        // The reply length this family's tables expect.
        const int length = arhTablesOf(type)->replyLength;
        for (int size = 0; size <= 300; ++size) {
            // A well-formed frame of every size, its length byte telling the truth (mod 256)...
            std::vector<std::uint8_t> frame;
            if (size > 0) {
                // The header writes need 5 bytes, so shorter frames are built at 5 and then cut to
                // their size, losing their checksum.
                ArhReply r(size < 5 ? 5 : size, type, kNo);
                frame = r.frame();
                frame.resize(static_cast<std::size_t>(size));
            }
            // ... and one whose length byte claims the family's length.
            std::vector<std::uint8_t> claiming = frame;
            if (!claiming.empty())
                claiming[0] = static_cast<std::uint8_t>(length);
            for (const auto& reply : {frame, claiming}) {
                ArhRecord record = *emptyArhRecordOf(type);
                const QByteArray before = std::visit([](const auto& r) { return RecordImage(r); }, record);
                QString message;
                // No size may make decoding throw.
                ASSERT_NO_THROW(message = DecArh(program, reply, record)) << type << " size " << size;
                // Only a frame of the family's own length may be accepted; every other size must
                // be refused and leave the record's bytes unchanged.
                if (size != length) {
                    EXPECT_FALSE(message.isEmpty()) << type << " size " << size;
                    EXPECT_EQ(std::visit([](const auto& r) { return RecordImage(r); }, record), before);
                }
            }
        }
    }
}

// --- dispatch and texts ---------------------------------------------------------------

TEST_F(ArhDecoderTest, RecordTypeByDeviceType) {
    const struct {
        int type;
        std::size_t index; // alternative of ArhRecord
    } cases[] = {{225, 0}, {227, 1}, {228, 2}, {229, 3}, {230, 3}, {234, 4}, {235, 4}};
    for (const auto& c : cases) {
        const auto record = newArhRecord(c.type);
        ASSERT_TRUE(record.has_value()) << c.type;
        EXPECT_EQ(record->index(), c.index) << c.type;
        EXPECT_EQ(arhDay(*record), 0);
        // A new record starts at day 0, while the empty record of a type is marked with day
        // -36525.
        EXPECT_EQ(arhDay(*emptyArhRecordOf(c.type)), -36525);
    }
    // Unsupported types, including negatives and neighbours of supported ones, give no record.
    for (int type : {128, 226, 200, -1, 0, 236})
        EXPECT_FALSE(newArhRecord(type).has_value()) << type;
}

TEST_F(ArhDecoderTest, SystemOfARecord) {
    program.NumFmt = QStringLiteral("%.2f");
    Tarh229 r{};
    r.Sys[1].Heat = 2.5;
    EXPECT_EQ(ArhToStrings(program, ArhRecord{r}, 1).at(2), "2,50");
    EXPECT_EQ(ArhToStrings(program, ArhRecord{r}, 0).at(2), "0,00");
    // A two-system record has systems 0 and 1 only. A one-system record accepts no system 1, and
    // both wrong indexes throw out_of_range.
    EXPECT_THROW(ArhToStrings(program, ArhRecord{r}, 2), std::out_of_range);
    EXPECT_THROW(ArhToStrings(program, ArhRecord{Tarh225{}}, 1), std::out_of_range);
}

TEST_F(ArhDecoderTest, EmptyRecordTexts) {
    program.NumFmt = QStringLiteral("%.2f");
    const QStringList t225 = ArhToStrings(program, EmptyArhRecord<Tarh225>());
    // The empty mark -36525 is shown as 30 декабря 1899.
    EXPECT_EQ(t225.at(0), "30 декабря 1899г.");
    EXPECT_EQ(t225.at(16), "-36525");
    EXPECT_EQ(t225.at(7), "0,00");
    const QStringList t234 = ArhToStrings(program, EmptyArhRecord<Tarh234>().Sys[1]);
    EXPECT_EQ(t234.at(0), "30 декабря 1899г.");
    // In a 234 part's row text, the day number sits in column 15, not 16 as for 225.
    EXPECT_EQ(t234.at(15), "-36525");
}

// Day numbers from a file may be anything a 32-bit integer holds.
TEST_F(ArhDecoderTest, ExtremeDaysStillGiveADate) {
    for (std::int32_t day :
         {std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::min()}) {
        Tarh227 r{};
        r.Day = day;
        // Even the 32-bit extremes give some date text, long and ending in "г.".
        const QString text = ArhToStrings(program, r).at(0);
        EXPECT_TRUE(text.endsWith(QStringLiteral("г."))) << text.toStdString();
        EXPECT_GT(text.size(), 10) << text.toStdString();
    }
}

TEST_F(ArhDecoderTest, NumberFormatFromTheProgram) {
    // NumFmt is a printf-style format, and the decimal point is shown as a comma.
    program.NumFmt = QStringLiteral("%.4f");
    Tarh227 r{};
    r.Heat = 1.0 / 3;
    r.Temp[1] = 12345;
    EXPECT_EQ(ArhToStrings(program, r).at(2), "0,3333");
    // Temp[1] is kept in hundredths: 12345 is shown as 123,4500 under "%.4f".
    EXPECT_EQ(ArhToStrings(program, r).at(8), "123,4500");
    program.NumFmt = QStringLiteral("%f"); // the start value: two decimals
    EXPECT_EQ(ArhToStrings(program, r).at(8), "123,45");
    // A format that does not fit a floating value is refused, not printed.
    program.NumFmt = QStringLiteral("%d");
    EXPECT_THROW(ArhToStrings(program, r), FormatError);
}

} // namespace
} // namespace fots
