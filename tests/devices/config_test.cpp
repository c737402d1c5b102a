// Configuration replies of every family: decoding into the kept records, the display
// strings, the grid rows, the refusals, the default records, the weight encodings and the
// range table of 225.

#include "devices/family.h"
#include "devices/u128.h"
#include "devices/u25.h"
#include "devices/u29.h"
#include "devices/u34.h"
#include "replies.h"
#include "testsupport.h"

#include <gtest/gtest.h>

namespace fots {
namespace {

using test::Reply;
using test::sameList;

// Device number every built reply and request carries; family() also stores it in program.CurNo,
// so a reply built with kNo + 1 is refused with the device-number message.
constexpr int kNo = 517;

// Builds a 23-byte type-225 configuration reply with command 5. Words at 5, 7, 9 and 11 show with
// two decimals (100 becomes "100,00"); byte 13 and the words at 14 and 16 show as plain integers.
// The kind parameter fills byte 18, so par225(0) yields the undefined-kind text and par225(3)
// "Открытая обычная".
Reply par225(int kind = 3) {
    Reply r(23, 225, kNo, 5);
    r.u16(5, 100).u16(7, 200).u16(9, 300).u16(11, 1000).u8(13, 1).u16(14, 450).u16(16, 1200);
    r.u8(18, kind).u8(19, 5).u8(20, 1).u8(21, 45);
    return r;
}

// Builds a 16-byte type-227 reply whose four words show as "1,00" to "4,00" and whose bytes 13 and
// 14 show as "2" and "7".
Reply par227() {
    Reply r(16, 227, kNo, 5);
    r.u16(5, 1).u16(7, 2).u16(9, 3).u16(11, 4).u8(13, 2).u8(14, 7);
    return r;
}

// Only the default length 46 gets its fields filled; any other length returns the bare header,
// which the refusal cases use as a short reply. The type, number and command parameters build
// replies with one wrong header field.
Reply par229(int type = 229, int length = 46, int number = kNo, int command = 5) {
    Reply r(length, type, number, command);
    if (length != 46)
        return r;
    // Words 5 to 9 belong to system 1 and words 11 to 15 to system 2. Bytes 17 and 18 are the two
    // kinds, and bytes 19 and 20 are shared. Bytes 21 to 24 hold the one cold-water period, which
    // only system 1 takes. The floats alternate between the systems, and bytes 41 to 43 are
    // shared.
    r.u16(5, 1000).u16(7, 0x0064).u16(9, 65535).u16(11, 10).u16(13, 20).u16(15, 30);
    r.u8(17, 0).u8(18, 3).u8(19, 5).u8(20, 7).bytes(21, {15, 6, 30, 9});
    r.f32(25, 0.5f).f32(29, 1.5f).f32(33, 1500.0f).f32(37, 2500.0f);
    r.u8(41, 25).u8(42, 0).u8(43, 1);
    return r;
}
// The fourth entry is the kind byte plus one (0 gives "1", 3 gives "4"). System 2 shows "0" for
// the period because the reply's period bytes go to system 1 only.
const QStringList kPar229System1 = {"1000,00", "100,00", "65535,00", "1",       "5",  "7", "15", "6",
                                    "30",      "9",      "0,50",     "1500,00", "25", "0", "1"};
const QStringList kPar229System2 = {"10,00", "20,00", "30,00", "4",       "5",  "7", "0", "0",
                                    "0",     "0",     "1,50",  "2500,00", "25", "0", "1"};

// Same scheme as par229 at 100 bytes. 0x8064 shows raw as "32868,00" (32768 + 100), and the
// contract word 0x0101 shows as "257" in both systems. Floats 43 to 63 are three contract
// temperatures per system, and floats 67 to 87 three pressures per system. Words 91 and 93 are
// kept but not displayed.
Reply par234(int type = 234, int length = 100, int command = 5) {
    Reply r(length, type, kNo, command);
    if (length != 100)
        return r;
    r.u16(5, 0x8064).u16(7, 0x0064).u16(9, 1000).u16(11, 1).u16(13, 2).u16(15, 3);
    r.u8(17, 1).u8(18, 2).u8(19, 5).u8(20, 1).bytes(21, {1, 2, 3, 4});
    r.f32(25, 0.25f).f32(29, 0.75f).f32(33, 1000.0f).f32(37, 2000.0f).u16(41, 0x0101);
    r.f32(43, 90).f32(47, 70).f32(51, 10).f32(55, 95).f32(59, 75).f32(63, 15);
    r.f32(67, 1.5f).f32(71, 0.25f).f32(75, 0.5f).f32(79, 2.5f).f32(83, 1.25f).f32(87, 0.75f);
    r.u16(91, 0x1234).u16(93, 0xABCD).u8(95, 28).u8(96, 1).u8(97, 0);
    return r;
}
const QStringList kPar234System1 = {
    "32868,00", "100,00", "1000,00", "2",     "5",     "1",    "1",    "2",    "3",  "4", "0,25",
    "1000,00",  "257",    "90,00",   "70,00", "10,00", "1,50", "0,25", "0,50", "28", "1", "0"};
const QStringList kPar234System2 = {"1,00", "2,00", "3,00", "3",       "5",   "1",     "0",     "0",
                                    "0",    "0",    "0,75", "2000,00", "257", "95,00", "75,00", "15,00",
                                    "2,50", "1,25", "0,75", "28",      "1",   "0"};

// Fixture that selects a family the way the program does.
class ConfigTest : public test::FotsTest {
protected:
    // Sets CurType and CurNo before the lookup, so requests and decoders on the returned family
    // use this type and kNo.
    Family& family(int type) {
        program.CurType = type;
        program.CurNo = kNo;
        Family* f = program.families.of(type);
        EXPECT_NE(f, nullptr) << type;
        return *f;
    }
};

struct DecodeCase {
    int type;
    std::vector<std::uint8_t> reply;
    QStringList system1, system2;
};

// Each case starts from a fresh Program so that ConfigRead and the records come only from that
// reply. A family reporting one system (225, 227) has its empty second list skipped.
TEST_F(ConfigTest, DecodesEveryFamily) {
    const DecodeCase cases[] = {
        {225,
         par225().done(),
         {"100,00", "200,00", "300,00", "1000,00", "1", "450", "1200", "3", "5", "1", "45"},
         {}},
        {227, par227().done(), {"1,00", "2,00", "3,00", "4,00", "2", "7"}, {}},
        {228, par229(228).done(), kPar229System1, kPar229System2},
        {229, par229().done(), kPar229System1, kPar229System2},
        {230, par229(230).done(), kPar229System1, kPar229System2},
        {234, par234().done(), kPar234System1, kPar234System2},
        {235, par234(235).done(), kPar234System1, kPar234System2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        program = Program{};
        Family& f = family(c.type);
        ASSERT_EQ(f.DecParam(program, c.reply), QString());
        EXPECT_TRUE(program.ConfigRead);
        EXPECT_TRUE(sameList(f.SLfromParam(program, 0), c.system1));
        if (f.systems() == 2) {
            EXPECT_TRUE(sameList(f.SLfromParam(program, 1), c.system2));
        }
    }
}

// Kind texts are chosen from the decoded kind.
TEST_F(ConfigTest, SystemKindsAndTariffStarts) {
    Family& f229 = family(229);
    ASSERT_EQ(f229.DecParam(program, par229().done()), QString());
    // Bytes 17 and 18 = 0 and 3: kinds 1 and 4.
    auto& u29 = static_cast<U29&>(f229);
    EXPECT_EQ(sysTypeText(u29.config(0).kind), "Закрытая, расходомер на подаче");
    EXPECT_EQ(sysTypeText(u29.config(1).kind), "Открытая тупиковая");

    // A second DecParam on the same family overwrites the record. Kind 0 lies outside the known
    // kinds, so its text names the raw value.
    auto& u25 = static_cast<U25&>(family(225));
    ASSERT_EQ(u25.DecParam(program, par225(3).done()), QString());
    EXPECT_EQ(sysTypeText(u25.config().kind), "Открытая обычная");
    EXPECT_EQ(u25.config().tariff1Start, 450); // 07:30
    ASSERT_EQ(u25.DecParam(program, par225(0).done()), QString());
    EXPECT_EQ(sysTypeText(u25.config().kind), "Тип системы=0 не определен");
}

// System 2's period is preset before decoding. Afterwards system 1 holds bytes 21 to 24 (startDay
// 15 … endMonth 9) and system 2 still holds its preset, so the decoder never writes system 2's
// period.
TEST_F(ConfigTest, SecondSystemKeepsItsPeriodOfTheSecondColdWaterTemperature) {
    auto& u29 = static_cast<U29&>(family(229));
    u29.config(1).startDay = 2;
    u29.config(1).startMonth = 3;
    u29.config(1).endDay = 4;
    u29.config(1).endMonth = 5;
    ASSERT_EQ(u29.DecParam(program, par229().done()), QString());
    EXPECT_EQ(u29.config(0).startDay, 15);
    EXPECT_EQ(u29.config(0).endMonth, 9);
    EXPECT_EQ(u29.config(1).startDay, 2);
    EXPECT_EQ(u29.config(1).startMonth, 3);
    EXPECT_EQ(u29.config(1).endDay, 4);
    EXPECT_EQ(u29.config(1).endMonth, 5);

    // For 234, byte 24 is 4, so system 1's endMonth becomes 4, while system 2 keeps the preset 12.
    auto& u34 = static_cast<U34&>(family(234));
    u34.config(1).endMonth = 12;
    ASSERT_EQ(u34.DecParam(program, par234().done()), QString());
    EXPECT_EQ(u34.config(0).endMonth, 4);
    EXPECT_EQ(u34.config(1).endMonth, 12);
}

// One contract word covers both systems, and both records hold the same copy. kept1 comes from
// word 91 and kept2 from word 93.
TEST_F(ConfigTest, ContractMaskKeptWordsAndWeightWords) {
    auto& u34 = static_cast<U34&>(family(234));
    ASSERT_EQ(u34.DecParam(program, par234().done()), QString());
    // 0x0101: contract supply temperature and supply pressure of system 1.
    const int mask = u34.config(0).contractMask;
    EXPECT_EQ(mask, 0x0101);
    // 0x0101 sets bits 0 and 8, which contractBit maps to system 1's values 0 and 3. Every bit of
    // system 2 is clear.
    EXPECT_TRUE(mask & (1 << contractBit(0, 0)));
    EXPECT_TRUE(mask & (1 << contractBit(0, 3)));
    for (int v : {1, 2, 4, 5})
        EXPECT_FALSE(mask & (1 << contractBit(0, v))) << v;
    for (int v = 0; v < 6; ++v)
        EXPECT_FALSE(mask & (1 << contractBit(1, v))) << v;
    EXPECT_EQ(u34.config(1).contractMask, 0x0101);
    EXPECT_EQ(u34.config(0).kept1, 0x1234);
    EXPECT_EQ(u34.config(1).kept2, 0xABCD);

    // 0x8064: 1.00 pulses per litre; 0x0064: 10.0 litres per pulse.
    const Weight234 pulses = decodeWeight234(u34.config(0).weight1);
    EXPECT_TRUE(pulses.pulsesPerLitre);
    EXPECT_DOUBLE_EQ(pulses.value, 1.0);
    const Weight234 litres = decodeWeight234(u34.config(0).weight2);
    EXPECT_FALSE(litres.pulsesPerLitre);
    EXPECT_DOUBLE_EQ(litres.value, 10.0);
    EXPECT_DOUBLE_EQ(litresPerPulse229(0x0064), 10.0);
}

// System s adds 3·s. Values 0 to 2 sit at bits 0 to 2 and values 3 to 5 at bits 8 to 10, so system
// 2's value 4 is bit 12.
TEST(ContractBits, SystemsAndValues) {
    const int expected[2][6] = {{0, 1, 2, 8, 9, 10}, {3, 4, 5, 11, 12, 13}};
    for (int s = 0; s < 2; ++s)
        for (int v = 0; v < 6; ++v)
            EXPECT_EQ(contractBit(s, v), expected[s][v]) << s << " " << v;
}

// Pulses per litre are stored as hundredths ORed with 0x8000: 1.0 becomes 100 | 0x8000 = 0x8064,
// and 327.67 becomes 32767 | 0x8000 = 0xFFFF. Litres per pulse are stored as tenths: 10.0 becomes
// 100.
TEST(WeightForms234, EncodeAndToggle) {
    EXPECT_EQ(encodeWeight234(1.0, true), 0x8064);
    EXPECT_EQ(encodeWeight234(10.0, false), 100);
    EXPECT_EQ(encodeWeight234(327.67, true), 0xFFFF);
    // A pulses-per-litre value of 15 bits or more would overwrite bit 15: refused.
    EXPECT_EQ(encodeWeight234(327.68, true), std::nullopt);
    // Negative values are refused in either form.
    EXPECT_EQ(encodeWeight234(-0.01, true), std::nullopt);
    // The label click: 1000 (100.0 l/imp) <-> 33768 (10.00 imp/l).
    EXPECT_EQ(toggleWeightForm234(1000), 33768);
    EXPECT_EQ(toggleWeightForm234(33768), 1000);
    const Weight234 w = decodeWeight234(33768);
    EXPECT_TRUE(w.pulsesPerLitre);
    EXPECT_DOUBLE_EQ(w.value, 10.0);
    EXPECT_DOUBLE_EQ(decodeWeight234(1000).value, 100.0);
}

TEST_F(ConfigTest, GridRowsUnderTheHeaders) {
    Family& f234 = family(234);
    ASSERT_EQ(f234.DecParam(program, par234().done()), QString());
    // Report day and the two flags stand under "отч"/"день" and the two "призн" headers.
    const QStringList row = f234.ParamGridRow(program, 0);
    EXPECT_TRUE(sameList(row, kPar234System1.mid(0, 12) + QStringList{"28", "1", "0"}));
    EXPECT_EQ(row.size(), f234.tables(234).ParamCount);
    EXPECT_EQ(f234.tables(234).ParamHeads[0][12], "отч");
    EXPECT_EQ(f234.tables(234).ParamHeads[1][14], "исп 2-й t°C");

    Family& f229 = family(229);
    ASSERT_EQ(f229.DecParam(program, par229().done()), QString());
    EXPECT_TRUE(sameList(f229.ParamGridRow(program, 1), kPar229System2));

    // The pulse counter: its state values under its state headers.
    Family& f128 = family(128);
    // A 31-byte state reply with command 1: a 32-bit value at byte 7, four ones at bytes 23 to 26
    // and 2 at byte 27.
    Reply r(31, 128, kNo, 1);
    r.u32(7, 5).bytes(23, {1, 1, 1, 1}).u8(27, 2);
    ASSERT_EQ(f128.DecParam(program, r.done()), QString());
    // For type 128 the configuration grid shows the state strings, one per state header.
    EXPECT_TRUE(sameList(f128.ParamGridRow(program, 0), f128.SLfromState(program, 0)));
    EXPECT_EQ(f128.ParamGridRow(program, 0).size(), f128.tables(128).StateHeads[0].size());
}

struct RefusalCase {
    const char* what;
    int type;
    std::vector<std::uint8_t> reply;
    QString message;
};

// Every refusal must return exactly the expected message, leave ConfigRead false, and leave both
// the first and the last system's display strings as they were.
TEST_F(ConfigTest, RefusedRepliesLeaveTheRecords) {
    const QString format5 = "НЕСООТВЕТСТВИЕ ФОРМАТА ОТВЕТА 5";
    // The 229-style decoders append one message per failed check, so an empty 229 reply yields
    // erundec plus the number message. A lone length byte yields all three messages, whereas the
    // 225 decoder stops at its format message.
    const QString erundec = "unit Upo:function DecParam: erundec ";
    const QString sum = "\rНЕСОВПАДЕНИЕ КОНТРОЛЬНОЙ СУММЫ";
    const QString number = "\rНЕСОВПАДЕНИЕ НОМЕРА УСТРОЙСТВА";
    // Only the type byte is overwritten, so the refusal names the type alone.
    Reply wrongType225 = par225();
    wrongType225.u8(1, 227);
    const RefusalCase cases[] = {
        {"225 short", 225, Reply(22, 225, kNo, 5).done(), format5},
        {"225 command 1", 225, Reply(23, 225, kNo, 1).done(), format5},
        {"225 type", 225, wrongType225.done(), "\rНЕСОВПАДЕНИЕ ТИПА УСТРОЙСТВА"},
        {"225 empty", 225, {}, format5},
        {"227 checksum", 227, par227().badSum(), sum},
        {"229 45 bytes", 229, par229(229, 45).done(), erundec},
        {"229 command 1", 229, par229(229, 46, kNo, 1).done(), erundec},
        {"229 checksum", 229, par229().badSum(), sum},
        {"229 number", 229, par229(229, 46, kNo + 1).done(), number},
        {"229 empty", 229, {}, erundec + number},
        {"228 length byte only", 228, {46}, erundec + sum + number},
        {"234 99 bytes", 234, par234(234, 99).done(), erundec},
        {"234 command 1", 234, par234(234, 100, 1).done(), erundec},
        {"235 checksum", 235, par234(235).badSum(), sum},
        {"128 short", 128, Reply(30, 128, kNo, 1).done(), "НЕСООТВЕТСТВИЕ ФОРМАТА ОТВЕТА 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        program = Program{};
        Family& f = family(c.type);
        const QStringList before0 = f.SLfromParam(program, 0);
        const QStringList before1 = f.SLfromParam(program, f.systems() - 1);
        EXPECT_EQ(f.DecParam(program, c.reply), c.message);
        EXPECT_FALSE(program.ConfigRead);
        EXPECT_TRUE(sameList(f.SLfromParam(program, 0), before0));
        EXPECT_TRUE(sameList(f.SLfromParam(program, f.systems() - 1), before1));
    }
}

// The two-system decoders accept a reply whose type byte names another type. A 100-byte reply
// marked 229 still decodes as 234.
TEST_F(ConfigTest, TheTwoSystemDecodersIgnoreTheTypeByte) {
    struct Case {
        int curType;
        std::vector<std::uint8_t> reply;
    } cases[] = {
        {229, par229(228).done()},
        {228, par229(229).done()},
        {234, par234(229).done()},
    };
    for (const auto& c : cases) {
        program = Program{};
        EXPECT_EQ(family(c.curType).DecParam(program, c.reply), QString()) << c.curType;
        EXPECT_TRUE(program.ConfigRead);
    }
}

// Requests are 6-byte frames. Type 128 asks for its parameters with command 1 and the others with
// command 5; StateRequest uses command 1.
TEST_F(ConfigTest, RequestsPerType) {
    EXPECT_EQ(family(128).ParamRequest(program), Reply(6, 128, kNo, 1).done());
    EXPECT_EQ(family(225).ParamRequest(program), Reply(6, 225, kNo, 5).done());
    EXPECT_EQ(family(235).ParamRequest(program), Reply(6, 235, kNo, 5).done());
    EXPECT_EQ(family(229).StateRequest(program), Reply(6, 229, kNo, 1).done());
}

// Program is not reset here. LoadDefaultConfig fills every system with the same list, and the kept
// words start at 0.
TEST_F(ConfigTest, DefaultRecords) {
    struct Case {
        int type;
        QStringList values;
    } cases[] = {
        {225, {"100,00", "100,00", "100,00", "1000,00", "0", "0", "0", "1", "5", "0", "45"}},
        {227, {"1,00", "2,00", "3,00", "4,00", "1", "5"}},
        {228,
         {"1000,00", "1000,00", "1000,00", "1", "0", "0", "1", "1", "1", "1", "0,00", "1500,00", "1", "1",
          "0"}},
        {229,
         {"1000,00", "1000,00", "1000,00", "1", "0", "0", "1", "1", "1", "1", "0,00", "1500,00", "1", "1",
          "0"}},
        {234, {"1000,00", "1000,00", "1000,00", "1",     "5",     "1",    "1",    "1",    "1", "1", "0,00",
               "1500,00", "0",       "90,00",   "70,00", "70,00", "1,60", "1,60", "1,60", "1", "1", "0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        Family& f = family(c.type);
        EXPECT_TRUE(f.HasDefaultConfig());
        f.LoadDefaultConfig();
        for (int s = 0; s < f.systems(); ++s)
            EXPECT_TRUE(sameList(f.SLfromParam(program, s), c.values)) << s;
    }
    EXPECT_EQ(static_cast<U34&>(family(234)).config(1).kept1, 0);
    // Type 128 has no default record.
    EXPECT_FALSE(family(128).HasDefaultConfig());
}

TEST_F(ConfigTest, CaptionsAndContractNames) {
    // The 234 tables hold two lists of six contract names, one per system, in contractBit's value
    // order.
    const FamilyTables& t234 = family(234).tables(234);
    EXPECT_TRUE(
        sameList(t234.ParamCaptions.mid(0, 4), {"вес имп.Vп", "вес имп.Vo", "вес имп.Vx", "Отчетный день"}));
    EXPECT_EQ(t234.ParamCaptions[7], "2-я t°C XBC для открытых систем");
    // System 1's six contract values, then system 2's, in the order of contractBit's values.
    const QStringList six = {"Договорное Tп", "Договорное Tо", "Договорное Tх",
                             "Договорное Pп", "Договорное Pо", "Договорное Pх"};
    EXPECT_TRUE(sameList(t234.ContractNames, six + six));
    EXPECT_TRUE(sameList(family(235).tables(235).ContractNames, six + six));
    EXPECT_EQ(family(229).tables(229).ParamCaptions[2], "вес имп.3-го р-мера,л/имп");
    // 228 and 229 share one caption list.
    EXPECT_EQ(family(228).tables(228).ParamCaptions, family(229).tables(229).ParamCaptions);
    EXPECT_EQ(family(225).tables(225).ParamCaptions[5], "ограничение t°С ГВС");
    EXPECT_EQ(family(227).tables(227).ParamCaptions[3], "вес имп.3-го р-мера,л/имп");
    EXPECT_EQ(family(227).tables(227).ParamHeads[1][2], "ГВС");
}

// rangeCheck225 returns the caption of each out-of-range field followed by ';', in record order,
// and an empty string when every field is in range.
TEST(RangeTable225, ReportsEveryValueOutsideItsRange) {
    struct Case {
        const char* what;
        void (*edit)(Tpar225&);
        QString list;
    } cases[] = {
        {"defaults", [](Tpar225&) {}, ""},
        {"weight 0", [](Tpar225& p) { p.weight1 = 0; }, "вес имп.1-го р-мера,л/имп;"},
        {"upper bounds are in range",
         [](Tpar225& p) {
             // Each upper bound passes; the matching cases below show that one above it fails.
             p.weightHotWater = 1000;
             p.weightElectricity = 3600;
             p.twoTariffs = 1;
             // Both tariff starts share bound 1440. When both fail, the caption appears twice.
             p.tariff1Start = p.tariff2Start = 1440;
             p.kind = 4;
             p.coldWater = p.limit = 100;
         },
         ""},
        {"electricity", [](Tpar225& p) { p.weightElectricity = 3601; }, "вес имп. счетчика ЭЭ;"},
        {"two tariffs", [](Tpar225& p) { p.twoTariffs = 2; }, "Два тарифа;"},
        {"both tariffs", [](Tpar225& p) { p.tariff1Start = p.tariff2Start = 1441; },
         "Начало тарифа;Начало тарифа;"},
        {"kind", [](Tpar225& p) { p.kind = 5; }, "Тип системы;"},
        {"cold water", [](Tpar225& p) { p.coldWater = 0; }, "t°C XBC для открытых систем;"},
        {"limit", [](Tpar225& p) { p.limit = 101; }, "ограничение t°С ГВС;"},
        {"the in-use flag is not checked", [](Tpar225& p) { p.limitInUse = 7; }, ""},
        {"in record order",
         [](Tpar225& p) {
             // Kind 0 and weight2 1001 both fail. The weight comes first in the list because it
             // comes first in the record.
             p.kind = 0;
             p.weight2 = 1001;
         },
         "вес имп.2-го р-мера,л/имп;Тип системы;"},
    };
    for (const auto& c : cases) {
        Tpar225 p = defaultPar225();
        c.edit(p);
        EXPECT_EQ(rangeCheck225(p), c.list) << c.what;
    }
}

} // namespace
} // namespace fots
