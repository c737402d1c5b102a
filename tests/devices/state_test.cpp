// State replies of every family: decoding into the kept record, the display strings, the
// refusals (and that a refused reply leaves the record), the per-type tables.

#include "devices/devcommon.h"
#include "devices/family.h"
#include "devices/u128.h"
#include "replies.h"
#include "testsupport.h"

#include <gtest/gtest.h>

namespace fots {
namespace {

using test::Reply;

// Device number that family() stores as CurNo and that each builder writes into bytes 2..3, so the
// number check passes unless a case passes another number.
constexpr int kNo = 10000;

// Replies with distinct values in every field, and the strings they show with "%f".
Reply reply225(int type = 225, int number = kNo) {
    // 41 bytes: header in 0..4, floats at 5, 15..35, 16-bit values at 9, 11, 13, one byte at 39,
    // and the checksum in byte 40.
    Reply r(41, type, number, 1);
    r.f32(5, 1234.5f).u16(9, 0x2710).u16(11, 4567).u16(13, 5);
    r.f32(15, 1.25f).f32(19, 2.5f).f32(23, -3.75f).f32(27, 0.0f).f32(31, 7.0f).f32(35, 8.5f).u8(39, 5);
    return r;
}
// 16-bit fields are shown divided by 100: 0x2710 = 10000 gives "100,00", 4567 gives "45,67", 5
// gives "0,05"; the byte at 39 stays a plain integer.
const QStringList kShown225 = {"1234,50", "100,00", "45,67", "0,05", "1,25", "2,50",
                               "-3,75",   "0,00",   "7,00",  "8,50", "5"};

Reply reply227() {
    Reply r(33, 227, kNo, 1);
    // The 16-bit field 65535 shows as "655,35", so these fields are read unsigned.
    r.f32(5, 10.0f).u16(9, 2000).u16(11, 1500).u16(13, 65535);
    r.f32(15, 1.5f).f32(19, 2.25f).f32(23, 3.5f).f32(27, 4.75f).u8(31, 255);
    return r;
}
const QStringList kShown227 = {"10,00", "20,00", "15,00", "655,35", "1,50", "2,25", "3,50", "4,75", "255"};

// The fields the two-system types share (offsets of 228, 229 and 234 alike).
void twoSystemCommon(Reply& r) {
    // System 2's fields sit at fixed offsets from system 1's: 5/9, 13/21, 17/25, 29/33, 37/45,
    // 41/49, 53/65, 57/69, 61/73.
    r.f32(5, 1.5f).f32(9, 2.5f);
    r.f32(13, 70.25f).f32(21, 60.5f).f32(17, 40.75f).f32(25, 35.25f).f32(29, 5.5f).f32(33, 6.5f);
    r.f32(37, 1.25f).f32(45, 2.25f).f32(41, 1.75f).f32(49, 2.75f);
    r.f32(53, 11.5f).f32(65, 21.5f).f32(57, 12.5f).f32(69, 22.5f).f32(61, 13.5f).f32(73, 23.5f);
    // Bytes 77 and 78 are the system errors of systems 1 and 2, and byte 79 is the device error
    // that both systems report.
    r.u8(77, 2).u8(78, 0).u8(79, 4);
}
// The shown order differs from the byte order: the float at 5 comes first, then 53, 57, 61, then
// 13, 17, 29, 37, 41.
const QStringList kCommon1 = {"1,50", "11,50", "12,50", "13,50", "70,25", "40,75", "5,50", "1,25", "1,75"};
const QStringList kCommon2 = {"2,50", "21,50", "22,50", "23,50", "60,50", "35,25", "6,50", "2,25", "2,75"};

Reply reply228(int length = 97, int type = 228, int number = kNo, int command = 1) {
    Reply r(length, type, number, command);
    // Any other length keeps a zero payload; the refusal cases use this to build frames of the
    // wrong size.
    if (length == 97) {
        twoSystemCommon(r);
        r.f32(80, 0.5f).f32(88, 0.25f).f32(84, 0.75f).f32(92, 1.5f);
    }
    return r;
}
Reply reply229(int type = 229, int length = 105) {
    Reply r(length, type, kNo, 1);
    if (length == 105) {
        twoSystemCommon(r);
        // System 1 reads 80, 84, 88 and system 2 reads 92, 96, 100, shown in that order.
        r.f32(80, 0.5f).f32(92, 0.25f).f32(84, 0.75f).f32(96, 1.5f).f32(88, 3.25f).f32(100, 4.25f);
    }
    return r;
}
Reply reply234(int type = 234, int length = 129) {
    // The 229 layout is reused: payload bytes 5..103 of a checksummed 105-byte frame are copied
    // into the larger one, and done() on big then computes a fresh checksum.
    Reply r = reply229(type, 105);
    Reply big(length, type, kNo, 1);
    const auto small = r.done();
    for (int i = 5; i < 104 && i < length - 1; ++i)
        big.u8(i, small[i]);
    // At 129 bytes, system 1 gets 104, 108, 112 and system 2 gets 116, 120, 124; a shorter frame
    // leaves those bytes zero.
    if (length == 129)
        big.f32(104, 100.5f)
            .f32(116, 200.5f)
            .f32(108, 101.5f)
            .f32(120, 201.5f)
            .f32(112, 102.5f)
            .f32(124, 202.5f);
    return big;
}

Reply reply128() {
    Reply r(31, 128, kNo, 1);
    // Pulse counts at 7, 11, 15, 19, weight numbers at 23..26, and the modification (4) at byte
    // 27.
    r.u32(7, 1000).u32(11, 0xFFFFFFFFu).u32(15, 0).u32(19, 123456);
    r.bytes(23, {3, 0, 2, 7}).u8(27, 4);
    return r;
}
// 0xFFFFFFFF shows as "-1" in the count field, but its total uses the unsigned value: 4294967295 ×
// weight 1000 = "4294967295000,00". Weight numbers 3, 0, 2, 7 map to weights 1, 1000, 10, 0.
const QStringList kShown128 = {
    "4",    "1000", "-1", "0",       "123456",           "3",    "0",   "2", "7", "1",
    "1000", "10",   "0",  "1000,00", "4294967295000,00", "0,00", "0,00"};

struct DecodeCase {
    int type;
    std::vector<std::uint8_t> reply;
    QStringList system1;
    QStringList system2; // empty for the one-system families
};

class StateTest : public test::FotsTest {
protected:
    Family& family(int type) {
        // CurType and CurNo are set before decoding because the decoder compares the reply's type
        // and number bytes with them; feeding a 229 reply while CurType is 230 is refused.
        program.CurType = type;
        program.CurNo = kNo;
        Family* f = program.families.of(type);
        EXPECT_NE(f, nullptr) << type;
        return *f;
    }
};

TEST_F(StateTest, DecodesEveryFamilyIntoDisplayStrings) {
    const DecodeCase cases[] = {
        {225, reply225().done(), kShown225, {}},
        {227, reply227().done(), kShown227, {}},
        {228, reply228().done(), kCommon1 + QStringList{"0,50", "0,75", "2", "4"},
         kCommon2 + QStringList{"0,25", "1,50", "0", "4"}},
        {229, reply229().done(), kCommon1 + QStringList{"0,50", "0,75", "3,25", "2", "4"},
         kCommon2 + QStringList{"0,25", "1,50", "4,25", "0", "4"}},
        {230, reply229(230).done(), kCommon1 + QStringList{"0,50", "0,75", "3,25", "2", "4"},
         kCommon2 + QStringList{"0,25", "1,50", "4,25", "0", "4"}},
        {234, reply234().done(),
         kCommon1 + QStringList{"0,50", "0,75", "3,25", "2", "4", "100,50", "101,50", "102,50"},
         kCommon2 + QStringList{"0,25", "1,50", "4,25", "0", "4", "200,50", "201,50", "202,50"}},
        {235, reply234(235).done(),
         kCommon1 + QStringList{"0,50", "0,75", "3,25", "2", "4", "100,50", "101,50", "102,50"},
         kCommon2 + QStringList{"0,25", "1,50", "4,25", "0", "4", "200,50", "201,50", "202,50"}},
        {128, reply128().done(), kShown128, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // Each row starts from a fresh Program, so StateRead is false before the decode and true
        // only after it succeeds.
        program = Program{};
        Family& f = family(c.type);
        EXPECT_FALSE(program.StateRead);
        ASSERT_EQ(f.DecState(program, c.reply), QString());
        EXPECT_TRUE(program.StateRead);
        EXPECT_TRUE(test::sameList(f.SLfromState(program, 0), c.system1));
        // The count of displayed fields must match the field names in the type's tables.
        EXPECT_EQ(f.SLfromState(program, 0).size(), f.tables(c.type).StateNames.size());
        // 230 and 235 use two-system families, so both systems are decoded even though their
        // tables show a single tab.
        if (f.systems() == 2) {
            EXPECT_TRUE(test::sameList(f.SLfromState(program, 1), c.system2));
        } else {
            EXPECT_TRUE(c.system2.isEmpty());
        }
    }
}

TEST_F(StateTest, ErrorCodesComeFromTheKeptState) {
    Family& f229 = family(229);
    ASSERT_EQ(f229.DecState(program, reply229().done()), QString());
    // Device error 4 (byte 79) on both systems; system errors 2 and 0 (bytes 77, 78).
    EXPECT_EQ(f229.ErrorCode(1, 0), 4);
    EXPECT_EQ(f229.ErrorCode(1, 1), 4);
    EXPECT_EQ(f229.ErrorCode(2, 0), 2);
    EXPECT_EQ(f229.ErrorCode(2, 1), 0);
    EXPECT_EQ(f229.ErrorCode(0, 0), std::nullopt);

    // program is not reset here; family() switches CurType and the 225 family keeps its own
    // record.
    Family& f225 = family(225);
    ASSERT_EQ(f225.DecState(program, reply225().done()), QString());
    EXPECT_EQ(f225.ErrorCode(1), 5);
    EXPECT_EQ(f225.ErrorCode(2), std::nullopt);
    EXPECT_EQ(family(128).ErrorCode(1), std::nullopt);
}

TEST_F(StateTest, NumFmtSetsTheDecimalsOfFloatingValues) {
    EXPECT_EQ(makeNumFmt(4), "%.4f");
    EXPECT_EQ(makeNumFmt(9), "%.9f");
    Family& f = family(225);
    ASSERT_EQ(f.DecState(program, reply225().done()), QString());
    // NumFmt only affects float fields; 1234.5 with "%.4f" shows "1234,5000".
    program.NumFmt = makeNumFmt(4);
    const QStringList shown = f.SLfromState(program);
    EXPECT_EQ(shown[0], "1234,5000");
    EXPECT_EQ(shown[1], "100,0000"); // bytes 9..10 = 10 27: 100 °C
    EXPECT_EQ(shown[10], "5");       // integers keep "%d"
}

struct RefusalCase {
    const char* what;
    int type;
    std::vector<std::uint8_t> reply;
    QString message;
};

TEST_F(StateTest, RefusedRepliesLeaveTheRecord) {
    const QString format1 = "НЕСООТВЕТСТВИЕ ФОРМАТА ОТВЕТА 1";
    const QString sum = "\rНЕСОВПАДЕНИЕ КОНТРОЛЬНОЙ СУММЫ";
    const QString type = "\rНЕСОВПАДЕНИЕ ТИПА УСТРОЙСТВА";
    const QString number = "\rНЕСОВПАДЕНИЕ НОМЕРА УСТРОЙСТВА";
    // The per-check messages start with "\r" and are appended one after another, so several
    // failures can appear together (checksum plus number), while format1 has no prefix.
    const QString upo = "unit Upo:function DecState: erundec ";
    auto plusZero = [](std::vector<std::uint8_t> v) {
        v.push_back(0);
        return v;
    };
    const RefusalCase cases[] = {
        {"225 short", 225, Reply(40, 225, kNo, 1).done(), format1},
        {"225 command 5", 225, Reply(41, 225, kNo, 5).done(), format1},
        {"225 checksum", 225, reply225().badSum(), sum},
        {"225 type", 225, reply225(227).done(), type},
        {"225 number", 225, reply225(225, kNo + 1).done(), number},
        {"225 empty", 225, {}, format1},
        {"225 one byte more", 225, plusZero(reply225().done()), format1},
        {"227 long", 227, Reply(34, 227, kNo, 1).done(), format1},
        {"128 short", 128, Reply(30, 128, kNo, 1).done(), format1},
        {"228 96 bytes", 228, reply228(96).done(), upo},
        {"228 command 5", 228, reply228(97, 228, kNo, 5).done(), upo},
        {"228 checksum", 228, reply228().badSum(), sum},
        {"228 type", 228, reply228(97, 229).done(), type},
        {"228 checksum and number", 228, reply228(97, 228, 1).badSum(), sum + number},
        {"228 empty", 228, {}, upo + type + number},
        {"228 length byte only", 228, {97}, upo + sum + type + number},
        {"229 104 bytes", 229, reply229(229, 104).done(), "unit U29:function DecState: erundec "},
        {"229 type 228", 229, reply229(228).done(), type},
        {"230 from a 229", 230, reply229(229).done(), type},
        {"234 128 bytes", 234, reply234(234, 128).done(), "unit U34:function DecState: erundec "},
        {"235 from a 234", 235, reply234(234).done(), type},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        program = Program{};
        Family& f = family(c.type);
        EXPECT_EQ(f.DecState(program, c.reply), c.message);
        // A refused reply must never set StateRead.
        EXPECT_FALSE(program.StateRead);
    }

    // A refusal after a good reading keeps the values of the good one.
    program = Program{};
    Family& f = family(229);
    ASSERT_EQ(f.DecState(program, reply229().done()), QString());
    const QStringList before0 = f.SLfromState(program, 0), before1 = f.SLfromState(program, 1);
    Reply other = reply229();
    other.f32(5, 999.0f);
    // Only the checksum is wrong here, yet the changed float at 5 must not appear; the shown
    // strings stay those of the first reading.
    EXPECT_EQ(f.DecState(program, other.badSum()), sum);
    EXPECT_TRUE(test::sameList(f.SLfromState(program, 0), before0));
    EXPECT_TRUE(test::sameList(f.SLfromState(program, 1), before1));
}

TEST_F(StateTest, PulseCounterWeightsAndTotals) {
    struct Case {
        int weightNumber;
        std::uint32_t pulses;
        QString weight, total;
    } cases[] = {
        {3, 1234, "1", "1234,00"},
        {0, 1234, "1000", "1234000,00"},
        {1, 7, "100", "700,00"},
        {2, 7, "10", "70,00"},
        {4, 7, "0", "0,00"},
        {255, 7, "0", "0,00"},
        {0, 0x80000000u, "1000", "2147483648000,00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.weightNumber);
        Family& f = family(128);
        Reply r(31, 128, kNo, 1);
        r.u32(7, c.pulses).u8(23, c.weightNumber).u8(27, 1);
        ASSERT_EQ(f.DecState(program, r.done()), QString());
        const QStringList shown = f.SLfromState(program);
        // Fields 10 and 14 (indexes 9 and 13) are the weight and total of channel 1; the
        // modification byte 1 keeps channel 1 active.
        EXPECT_EQ(shown[9], c.weight);
        EXPECT_EQ(shown[13], c.total);
    }
}

TEST(PulseCounter, ChannelFieldsFollowTheModification) {
    // Field 1 is the modification; fields 2-5, 6-9, 10-13, 14-17 are channels 1..4.
    auto shownChannels = [](int m) {
        std::vector<int> channels;
        for (int c = 1; c <= 4; ++c) {
            const bool shown = stateFieldShown128(1 + c, m);
            // Channel c owns fields 1+c, 5+c, 9+c and 13+c, and all four must be shown or hidden
            // together.
            for (int group = 1; group < 4; ++group)
                EXPECT_EQ(stateFieldShown128(1 + 4 * group + c, m), shown) << m << " " << c;
            if (shown)
                channels.push_back(c);
        }
        EXPECT_TRUE(stateFieldShown128(1, m));
        return channels;
    };
    // Modifications 0..4 show exactly the first m channels.
    EXPECT_EQ(shownChannels(2), (std::vector<int>{1, 2}));
    EXPECT_EQ(shownChannels(4), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(shownChannels(0), (std::vector<int>{}));
    EXPECT_EQ(shownChannels(1), (std::vector<int>{1}));
    EXPECT_EQ(shownChannels(3), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(shownChannels(5), (std::vector<int>{1, 2, 3})); // only 4 shows channel 4
}

TEST_F(StateTest, OneObjectPerFamilyForTheWholeRun) {
    // Types that share a family get the same object, so state decoded for 229 is what 230 shows.
    EXPECT_EQ(program.families.of(229), program.families.of(230));
    EXPECT_EQ(program.families.of(234), program.families.of(235));
    EXPECT_NE(program.families.of(228), program.families.of(229));
    EXPECT_EQ(program.families.of(226), nullptr);
    const FamilyId ids[] = {FamilyId::U128, FamilyId::U25, FamilyId::U27,
                            FamilyId::U28,  FamilyId::U29, FamilyId::U34};
    for (FamilyId id : ids)
        EXPECT_EQ(program.families.get(id)->id(), id);
    // The last state of one family stays while another family is in use.
    Family& f225 = family(225);
    ASSERT_EQ(f225.DecState(program, reply225().done()), QString());
    ASSERT_EQ(family(227).DecState(program, reply227().done()), QString());
    EXPECT_TRUE(test::sameList(f225.SLfromState(program), kShown225));
}

TEST_F(StateTest, TablesPerType) {
    struct Case {
        int type;
        int fields;
        QStringList tabs;
        std::vector<int> tabSystem;
        int paramCount;
        int captions;
        int contractNames;
        std::vector<std::pair<int, int>> tags; // field (1-based), tag
    } cases[] = {
        {128, 17, {"состояние"}, {}, 0, 0, 0, {}},
        {225, 11, {"состояние"}, {}, 11, 6, 0, {{11, 1}}},
        {227, 9, {"состояние"}, {}, 6, 5, 0, {{9, 1}}},
        {228, 13, {"состояние 1-й системы", "состояние 2-й системы"}, {0, 1}, 15, 8, 0, {{12, 2}, {13, 1}}},
        {229, 14, {"состояние 1-й системы", "состояние 2-й системы"}, {0, 1}, 15, 8, 0, {{13, 2}, {14, 1}}},
        {230, 14, {"состояние"}, {0}, 15, 8, 0, {{13, 2}, {14, 1}}},
        {234, 17, {"состояние 1-й системы", "состояние 2-й системы"}, {0, 1}, 15, 8, 12, {{13, 2}, {14, 1}}},
        {235, 17, {"состояние"}, {0}, 15, 8, 12, {{13, 2}, {14, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const FamilyTables& t = family(c.type).tables(c.type);
        const auto n = static_cast<std::size_t>(c.fields);
        EXPECT_EQ(t.StateNames.size(), c.fields);
        EXPECT_EQ(t.StateHeads[0].size(), c.fields);
        EXPECT_EQ(t.StateHeads[1].size(), c.fields);
        EXPECT_EQ(t.StateLeft.size(), n);
        EXPECT_EQ(t.StateTop.size(), n);
        EXPECT_EQ(t.StateCount, c.fields);
        // StateOrder and StateShown both start as the identity 1..n.
        std::vector<int> oneToN(n);
        for (std::size_t i = 0; i < n; ++i)
            oneToN[i] = static_cast<int>(i) + 1;
        EXPECT_EQ(t.StateOrder, oneToN);
        EXPECT_EQ(t.StateShown, oneToN);
        EXPECT_TRUE(test::sameList(t.StateTabs, c.tabs));
        // TabSystem gives the system index behind each tab; the one-tab types 230 and 235 map
        // their tab to system 0.
        EXPECT_EQ(t.TabSystem, c.tabSystem);
        EXPECT_EQ(t.ParamCount, c.paramCount);
        EXPECT_EQ(t.ParamHeads[0].size(), c.paramCount);
        EXPECT_EQ(t.ParamHeads[1].size(), c.paramCount);
        EXPECT_EQ(t.ParamCaptions.size(), c.captions);
        EXPECT_EQ(t.ContractNames.size(), c.contractNames);
        if (c.type == 128) {
            EXPECT_TRUE(t.StateTags.empty());
        } else {
            // Tags are listed by 1-based field; every unlisted field must be 0, and 128 has no tag
            // vector at all.
            std::vector<int> tags(n, 0);
            for (const auto& [field, tag] : c.tags)
                tags[field - 1] = tag;
            EXPECT_EQ(t.StateTags, tags);
        }
    }
}

TEST_F(StateTest, TableTextsKeepTheirSpaces) {
    const FamilyTables& t225 = family(225).tables(225);
    // Texts are compared exactly, including leading and trailing spaces and inner padding; indexes
    // here are 0-based.
    EXPECT_EQ(t225.StateHeads[0][10], "код ");
    EXPECT_EQ(t225.StateHeads[1][0], " Гкал");
    EXPECT_EQ(t225.StateNames[7], "объем при уменьшенной t°C,м3");
    EXPECT_EQ(t225.ParamHeads[0][10], " t°C");
    const FamilyTables& t229 = family(229).tables(229);
    EXPECT_EQ(t229.StateNames[4], "t°C, подача ");
    EXPECT_EQ(t229.StateNames[6], "t°C, ГВС    ");
    EXPECT_EQ(t229.StateHeads[1][6], "доп");
    EXPECT_EQ(family(128).tables(128).StateNames[0], "модификация ЗУМР (кол-во каналов) ");
    EXPECT_EQ(family(128).tables(128).StateNames[16], "итого,4 кан");
    EXPECT_EQ(family(227).tables(227).StateNames[6], "объем ГВС, м3");
    EXPECT_EQ(family(227).tables(227).StateHeads[1][7], "4,м3");
    EXPECT_EQ(family(228).tables(228).StateNames[9], "1-й мгновенный объем,м3/час");
    EXPECT_EQ(family(234).tables(234).StateHeads[1][7], "1,МПа");
    EXPECT_EQ(family(234).tables(234).StateNames[16], "Масса 3,Т");
}

TEST_F(StateTest, PanelPositions) {
    struct Case {
        int type, field, left, top;
    } cases[] = {
        {225, 1, 100, 10},   {225, 11, 300, 160}, {227, 1, 100, 10},   {227, 9, 600, 130},
        {228, 1, 90, 10},    {228, 12, 300, 160}, {228, 13, 300, 190}, {229, 12, 300, 160},
        {229, 13, 300, 190}, {229, 14, 300, 220}, {234, 15, 750, 10},  {234, 17, 750, 70},
        {128, 1, 300, 10},   {128, 2, 300, 40},   {128, 9, 500, 130},  {128, 17, 900, 130},
    };
    for (const auto& c : cases) {
        const FamilyTables& t = family(c.type).tables(c.type);
        // The 1-based field becomes a 0-based index through at(), so a row beyond the table fails
        // instead of reading past its end.
        EXPECT_EQ(t.StateLeft.at(c.field - 1), c.left) << c.type << " " << c.field;
        EXPECT_EQ(t.StateTop.at(c.field - 1), c.top) << c.type << " " << c.field;
    }
}

TEST(StateDump, OneLinePerByteAndTheChecksum) {
    // A valid frame: 6+225+16+39+0 = 286, and 0x100 - 30 = 0xE2 closes it, so all six bytes sum to
    // 512, which is 0 modulo 256, matching the final "0".
    const std::vector<std::uint8_t> reply = {0x06, 0xE1, 0x10, 0x27, 0x00, 0xE2};
    EXPECT_TRUE(
        test::sameList(stateDumpLines(reply), {"000=6 hex=06", "001=225 hex=E1", "002=16 hex=10",
                                               "003=39 hex=27", "004=0 hex=00", "005=226 hex=E2", "0"}));
    // The checksum byte is one too high, and the parameter dump ends in "255" instead of "0"; its
    // byte lines put the hex value in parentheses.
    const std::vector<std::uint8_t> bad = {0x06, 0xE1, 0x10, 0x27, 0x00, 0xE3};
    EXPECT_EQ(paramDumpLines(bad).last(), "255");
    EXPECT_EQ(paramDumpLines(bad).first(), "000=6(06)");
}

} // namespace
} // namespace fots
