/*
 * Tests the calibration helpers per device type: which calibration kinds a type offers, request
 * payloads built from reference values, the per-family store of entered values, label and busy
 * texts, the pressure channels to run, byte logs, and the decoding of temperature and pressure
 * replies. Replies are built by hand with Bytes and frame, which fill in the length byte and
 * checksum, so a case can break just the part it is about. The Calibration fixture sets the
 * current type and number the decoders check replies against and gives the one set of references
 * every temperature case uses.
 */
#include "devices/calibration.h"

#include "testsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace fots {
namespace {

// Reply bytes built by hand: type, number, command, payload; length and checksum added here.
struct Bytes {
    // Bytes in the order they were appended; frame copies them after its header.
    std::vector<std::uint8_t> b;
    // Keeps the low eight bits of v; returns *this so calls chain.
    Bytes& u8(int v) {
        b.push_back(static_cast<std::uint8_t>(v));
        return *this;
    }
    Bytes& f32(float v) {
        // Copies the float's bit pattern without a pointer cast and appends it least significant
        // byte first, whatever the host's byte order.
        std::uint32_t bits;
        std::memcpy(&bits, &v, 4);
        for (int i = 0; i < 4; ++i)
            b.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
        return *this;
    }
};

// Lays out length, type, number low byte, number high byte, command, payload, checksum. The length
// counts the checksum too: a two-float payload gives 13 bytes before the checksum, so f[0] is 14,
// the "00.14=0E" of the answer log.
Tab frame(int type, int number, int command, const Bytes& payload) {
    Tab f{0, static_cast<std::uint8_t>(type), static_cast<std::uint8_t>(number & 0xFF),
          static_cast<std::uint8_t>(number >> 8), static_cast<std::uint8_t>(command)};
    f.insert(f.end(), payload.b.begin(), payload.b.end());
    f[0] = static_cast<std::uint8_t>(f.size() + 1);
    unsigned sum = 0;
    for (auto x : f)
        sum += x;
    // The negated sum makes all bytes, checksum included, add up to 0 modulo 256.
    f.push_back(static_cast<std::uint8_t>(-sum));
    return f;
}

// 20560 is 0x5050, so its number bytes are 0x50, 0x50, as in the request of RequestLog.
constexpr int kNo = 20560;

// A two-system reply: code, then four measured values.
Tab reply4(int type, int code, float a, float b, float c, float d) {
    // Command 13 with a code byte and four floats: 5 header bytes, 17 payload bytes and the
    // checksum give length byte 23.
    return frame(type, kNo, 13, Bytes().u8(code).f32(a).f32(b).f32(c).f32(d));
}

class Calibration : public test::FotsTest {
protected:
    // Lower kind: 33 and 30 for both systems; higher: 150 and 150; current: 20 and 20. The first
    // of each pair stands against the first measured value: 33.6 and 29.2 lie within 1 of 33 and
    // 30, while 28.9 misses 30 by 1.1, which the 225 cases rely on.
    CalibReferences refs() const {
        CalibReferences r;
        r.temperature[kCalibLower] = {CalibPair{33, 30}, CalibPair{33, 30}};
        r.temperature[kCalibHigher] = {CalibPair{150, 150}, CalibPair{150, 150}};
        r.current = {CalibPair{20, 20}, CalibPair{20, 20}};
        return r;
    }
    // The decoders compare a reply's type and number with these, so a frame built with another
    // number is rejected.
    void as(int type) {
        program.CurType = type;
        program.CurNo = kNo;
    }
};

// U128 has no kinds, U25 and U27 the two temperature kinds, the other modules all three; by type,
// 226 has none and each served type matches its calibrationKinds count.
TEST(CalibItems, KindsPerType) {
    const QStringList three = {"МЕНЬШЕЙ температуре", "БОЛЬШЕЙ температуре", "ДАВЛЕНИЮ"};
    const QStringList two = three.mid(0, 2);
    EXPECT_EQ(CalibItems(TableModule::U128), QStringList());
    EXPECT_EQ(CalibItems(TableModule::U25), two);
    EXPECT_EQ(CalibItems(TableModule::U27), two);
    for (auto m : {TableModule::U28, TableModule::U29, TableModule::U30, TableModule::U34, TableModule::U35})
        EXPECT_EQ(CalibItems(m), three) << int(m);
    EXPECT_EQ(CalibItems(235), three);
    EXPECT_EQ(CalibItems(226), QStringList());
    for (int type : {128, 225, 227, 228, 229, 230, 234, 235})
        EXPECT_EQ(CalibItems(type).size(), featuresOf(type)->calibrationKinds) << type;
    EXPECT_EQ(calibKindName(0), "МЕНЬШЕЙ");
    EXPECT_EQ(calibKindName(1), "БОЛЬШЕЙ");
    // Only the two temperature kinds have a name; kind 2 gives an empty one.
    EXPECT_EQ(calibKindName(2), "");
}

// Temperature payloads start with the kind byte and hold four bytes per reference value: two
// values for 225 and 227, four for 229 and 235. Pressure payloads start with the channel byte and
// hold one value. No payload is expected for kind 2 as temperature, for 128 or 226, for channel 4
// on 235, for channels outside 2 to 5, or for pressure on 227.
TEST(CalibPayload, TemperatureAndPressure) {
    CalibReferences r;
    r.temperature[kCalibLower] = {CalibPair{33, 30}, CalibPair{40, 35}};
    r.temperature[kCalibHigher] = {CalibPair{150, 148}, CalibPair{0, 0}};
    r.current = {CalibPair{4, 12}, CalibPair{16, 20}};
    struct Case {
        std::optional<Tab> payload;
        const char* hex; // nullptr: no payload
    } cases[] = {
        {CalibTemperaturePayload(225, 0, r), "00 00000442 0000F041"},
        {CalibTemperaturePayload(227, 1, r), "01 00001643 00001443"},
        {CalibTemperaturePayload(229, 0, r), "00 00000442 0000F041 00002042 00000C42"},
        {CalibTemperaturePayload(235, 1, r), "01 00001643 00001443 00000000 00000000"},
        {CalibTemperaturePayload(225, 2, r), nullptr},
        {CalibTemperaturePayload(128, 0, r), nullptr},
        {CalibTemperaturePayload(226, 0, r), nullptr},
        {CalibPressurePayload(229, 2, r), "02 00008040"},
        {CalibPressurePayload(229, 3, r), "03 00004041"},
        {CalibPressurePayload(234, 4, r), "04 00008041"},
        {CalibPressurePayload(228, 5, r), "05 0000A041"},
        {CalibPressurePayload(235, 3, r), "03 00004041"},
        {CalibPressurePayload(235, 4, r), nullptr},
        {CalibPressurePayload(229, 1, r), nullptr},
        {CalibPressurePayload(229, 6, r), nullptr},
        {CalibPressurePayload(227, 2, r), nullptr},
    };
    // i numbers the cases in failure messages.
    int i = 0;
    for (const auto& c : cases) {
        if (!c.hex) {
            EXPECT_FALSE(c.payload.has_value()) << i;
        } else {
            ASSERT_TRUE(c.payload.has_value()) << i;
            const QByteArray want = test::hexBytes(c.hex);
            EXPECT_EQ(TabToStr(*c.payload), want) << i;
        }
        ++i;
    }
}

// Values come as first and second of system 1, then of system 2: for 230 the fourth value, 147,
// lands in temperature[1][1].second. 225 has one system, so 7 and 8 are dropped; a refused kind or
// type returns false, and for 225 current stays at zero.
TEST(CalibReferencesStore, SpinValuesPerFamilyAndKind) {
    CalibrationStore store;
    EXPECT_TRUE(store.storeSpinValues(225, kCalibLower, {33, 30, 7, 8}));
    EXPECT_EQ(store.of(FamilyId::U25).temperature[0][0].first, 33);
    EXPECT_EQ(store.of(FamilyId::U25).temperature[0][0].second, 30);
    EXPECT_EQ(store.of(FamilyId::U25).temperature[0][1].first, 0); // one system only
    EXPECT_FALSE(store.storeSpinValues(225, kCalibPressure, {1, 2, 3, 4}));
    EXPECT_EQ(store.of(FamilyId::U25).current[0].first, 0);

    EXPECT_TRUE(store.storeSpinValues(230, kCalibHigher, {150, 149, 148, 147}));
    EXPECT_EQ(store.of(FamilyId::U29).temperature[1][1].second, 147); // 229 and 230 share a family
    EXPECT_EQ(store.of(FamilyId::U29).temperature[0][0].first, 0);
    EXPECT_TRUE(store.storeSpinValues(234, kCalibPressure, {4, 8, 12, 16}));
    // Pressure goes into current; the third and fourth values form the second system's pair.
    EXPECT_EQ(store.of(FamilyId::U34).current[1].first, 12);
    EXPECT_EQ(store.of(FamilyId::U34).current[1].second, 16);
    EXPECT_FALSE(store.storeSpinValues(226, kCalibLower, {1, 2, 3, 4}));
    EXPECT_FALSE(store.storeSpinValues(128, kCalibLower, {1, 2, 3, 4}));
    EXPECT_FALSE(store.storeSpinValues(229, 3, {1, 2, 3, 4}));
}

TEST(CalibTexts, DefaultsLabelsChannelsAndBusyTexts) {
    // One default pair per kind: lower 33 and 30, higher with 150 second, pressure with 20 first,
    // the same numbers as the fixture's references.
    EXPECT_EQ(calibDefaults(0).first, 33);
    EXPECT_EQ(calibDefaults(0).second, 30);
    EXPECT_EQ(calibDefaults(1).second, 150);
    EXPECT_EQ(calibDefaults(2).first, 20);

    const auto l225 = calibLabels(225, 0);
    ASSERT_TRUE(l225);
    EXPECT_EQ(l225->labels[0], "t°C  подачи");
    EXPECT_EQ(l225->labels[1], "t°C обратки");
    // 225 shows only system 1 labels and no queue toggle; kind 2 is refused for it, and every kind
    // checked is refused for 128.
    EXPECT_FALSE(l225->system2Shown);
    EXPECT_FALSE(l225->queueToggleShown);
    EXPECT_FALSE(calibLabels(225, 2));
    EXPECT_FALSE(calibLabels(128, 0));
    const auto l229 = calibLabels(229, 1);
    ASSERT_TRUE(l229);
    EXPECT_EQ(l229->labels[2], "t°C  подачи 2-й системы");
    EXPECT_EQ(l229->labels[3], "t°C обратки 2-й системы");
    EXPECT_TRUE(l229->system2Shown);
    const auto p234 = calibLabels(234, 2);
    ASSERT_TRUE(p234);
    EXPECT_EQ(p234->labels[0], "ток Ма 1 датчик 1-й системы");
    EXPECT_EQ(p234->labels[3], "ток Ма 2 датчик 2-й системы");
    EXPECT_TRUE(p234->queueToggleShown);
    const auto p235 = calibLabels(235, 2);
    ASSERT_TRUE(p235);
    EXPECT_EQ(p235->labels[0], "ток Ма 1 датчик");
    EXPECT_EQ(p235->labels[1], "ток Ма 2 датчик");
    EXPECT_FALSE(p235->system2Shown);
    const auto p228 = calibLabels(228, 2); // keeps the temperature labels
    ASSERT_TRUE(p228);
    EXPECT_EQ(p228->labels[0], "t°C  подачи 1-й системы");
    EXPECT_TRUE(p228->queueToggleShown);

    // Channels 2 to 5 are sensor 1 and 2 of system 1, then sensor 1 and 2 of system 2; 230 drops
    // the system words and 235 has no channel 4. Each name keeps a trailing space.
    EXPECT_EQ(pressureChannelName(229, 2), "1 датчик 1-й системы ");
    EXPECT_EQ(pressureChannelName(234, 5), "2 датчик 2-й системы ");
    EXPECT_EQ(pressureChannelName(230, 3), "2 датчик ");
    EXPECT_EQ(pressureChannelName(235, 4), "");
    EXPECT_EQ(calibBusyText(0), "При МЕНЬШЕЙ t°C  Идет калибровка. Ждите...");
    EXPECT_EQ(calibBusyText(1), "При БОЛЬШЕЙ t°C  Идет калибровка. Ждите...");
    // Channel 4 of 228 is sensor 1 of system 2, the same text pressureChannelName gives, followed
    // by the waiting message.
    EXPECT_EQ(pressureBusyText(228, 4), "1 датчик 2-й системы  Идет калибровка. Ждите...");

    EXPECT_TRUE(calibWakesLine(228));
    EXPECT_TRUE(calibWakesLine(235));
    EXPECT_FALSE(calibWakesLine(225));
    EXPECT_FALSE(calibWakesLine(227));
}

// A single run returns the selected channel if the type has it, and nothing for 255; a queued run
// ignores the selection and returns every channel of the type: 2 to 5 for 229, 2 and 3 for 230 and
// 235. 225 and 226 give none either way.
TEST(CalibTexts, PressureChannelsToRun) {
    struct Case {
        int type;
        bool queued;
        int selected;
        std::vector<int> channels;
    } cases[] = {
        {229, false, 5, {5}},   {229, true, 255, {2, 3, 4, 5}}, {235, true, 255, {2, 3}},
        {230, true, 4, {2, 3}}, {229, false, 255, {}},          {230, false, 4, {}},
        {234, false, 2, {2}},   {225, true, 255, {}},           {226, false, 2, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pressureChannels(c.type, c.queued, c.selected), c.channels)
            << c.type << c.queued << c.selected;
}

// A heading line, then one line per byte as two-digit index, decimal value, '=' and two hex
// digits: 15 bytes give 16 lines, and byte 4, 13, reads "04.13=0D". Of the two calls, only 225
// with kind 0 has the kind name in the heading.
TEST(CalibTexts, RequestLog) {
    const Tab request = {15, 225, 0x50, 0x50, 13, 0, 0, 0, 4, 0x42, 0, 0, 0xF0, 0x41, 0x7E};
    const QStringList log = calibRequestLog(225, 0, request);
    ASSERT_EQ(log.size(), 16);
    EXPECT_EQ(log[0], "запрос МЕНЬШЕЙ");
    EXPECT_EQ(log[1], "00.15=0F");
    EXPECT_EQ(log[2], "01.225=E1");
    EXPECT_EQ(log[5], "04.13=0D");
    EXPECT_EQ(log[15], "14.126=7E");
    EXPECT_EQ(calibRequestLog(229, 1, request)[0], "запрос");
    // Indexes past 99 are written in full: byte 110 of 0xAB reads "110.171=AB".
    EXPECT_EQ(indexedByteLines(Tab(120, 0xAB))[110], "110.171=AB");
}

// One temperature reply case: accepted says the reply passed the frame checks, success that
// calibration is reported done, code is the device's code byte or -1 where none is read, as for
// every 225 reply and every rejected one.
struct TempCase {
    const char* name;
    int type;
    int kind;
    std::optional<Tab> reply;
    bool accepted;
    bool success;
    QString status;
    int code;
    // Expected field texts; "-" means the field is left as it was.
    std::array<const char*, 4> fields;
};

TEST_F(Calibration, TemperatureReplies) {
    // 225 replies carry two floats and no code byte; 227 replies a code byte and two floats.
    const auto r225 = [](float a, float b) { return frame(225, kNo, 13, Bytes().f32(a).f32(b)); };
    const auto r227 = [](int code, float a, float b) {
        return frame(227, kNo, 13, Bytes().u8(code).f32(a).f32(b));
    };
    Tab badSum = r225(33.6f, 29.2f);
    // Flipping the checksum's low bit breaks only the sum.
    badSum.back() ^= 1;
    const Tab short225 = frame(225, kNo, 13, Bytes().f32(33.6f));
    const Tab wrongNumber = frame(229, kNo + 1, 13, Bytes().u8(0).f32(1).f32(2).f32(3).f32(4));
    const Tab wrongType = frame(228, kNo, 13, Bytes().u8(0).f32(1).f32(2).f32(3).f32(4));
    const Tab wrongCommand = frame(229, kNo, 12, Bytes().u8(0).f32(1).f32(2).f32(3).f32(4));
    const Tab short229 = frame(229, kNo, 13, Bytes().u8(0).f32(1).f32(2));
    Tab badLength = reply4(229, 0, 1, 2, 3, 4);
    // The extra byte leaves the length byte short of the size and the sum off by 1, so both
    // messages are expected.
    badLength.push_back(1);
    // A NaN reading is accepted but cannot lie within 1 degree; its field is shown as "NAN".
    const Tab nan225 = r225(std::numeric_limits<float>::quiet_NaN(), 30);
    const QString ok0 = "калибровка по МЕНЬШЕЙ температуре успешно завершена";
    const QString ok1 = "калибровка по БОЛЬШЕЙ температуре успешно завершена";
    const QString norm = "норма";
    // On success 225 and 229 put "норма" in the fields while 227 shows the measured values; on
    // failure values show with comma decimals and two places. Unused system 2 fields of 227 are
    // emptied, those of 225 left alone, and a jumper code empties all. Codes 2 to 5 name supply or
    // return of system 1 or 2 for two-system types; 230 and 235 know codes 2 and 3 without system
    // words and report 4 and 5 as unknown, as 227 does with 4. No reply on 225 also empties its
    // fields and mentions the jumper.
    const TempCase cases[] = {
        {"225 within 1", 225, 0, r225(33.6f, 29.2f), true, true, ok0, -1, {"норма", "норма", "-", "-"}},
        {"225 return off",
         225,
         0,
         r225(33.6f, 28.9f),
         true,
         false,
         "измеренная температура отличается от заданной больше, чем на 1 градус",
         -1,
         {"33,60", "28,90", "-", "-"}},
        {"225 higher", 225, 1, r225(149.5f, 150.9f), true, true, ok1, -1, {"норма", "норма", "-", "-"}},
        {"225 no reply",
         225,
         0,
         std::nullopt,
         false,
         false,
         "Нет связи или не замкнута перемычка",
         -1,
         {"", "", "-", "-"}},
        {"225 bad checksum",
         225,
         0,
         badSum,
         false,
         false,
         "\rНЕСОВПАДЕНИЕ КОНТРОЛЬНОЙ СУММЫ",
         -1,
         {"-", "-", "-", "-"}},
        {"225 short",
         225,
         0,
         short225,
         false,
         false,
         "НЕСООТВЕТСТВИЕ ФОРМАТА ОТВЕТА 13",
         -1,
         {"-", "-", "-", "-"}},
        {"225 not a number",
         225,
         0,
         nan225,
         true,
         false,
         "измеренная температура отличается от заданной больше, чем на 1 градус",
         -1,
         {"NAN", "30,00", "-", "-"}},
        {"227 done, one system",
         227,
         0,
         r227(0, 33.25f, 30.5f),
         true,
         true,
         ok0,
         0,
         {"33,25", "30,50", "", ""}},
        {"227 done, four values",
         227,
         1,
         reply4(227, 0, 150.25f, 149.5f, 7, 8),
         true,
         true,
         ok1,
         0,
         {"150,25", "149,50", "7,00", "8,00"}},
        {"227 jumper", 227, 0, r227(1, 33, 30), true, false, "не замкнута перемычка", 1, {"", "", "", ""}},
        {"227 supply off",
         227,
         0,
         r227(2, 35.5f, 30),
         true,
         false,
         "t°C подачи=35,50 - отличается больше, чем на 1°C",
         2,
         {"35,50", "30,00", "", ""}},
        {"227 return off",
         227,
         0,
         r227(3, 33, 27.75f),
         true,
         false,
         "t°C обратки=27,75 - отличается больше, чем на 1°C",
         3,
         {"33,00", "27,75", "", ""}},
        {"227 unknown code",
         227,
         0,
         r227(4, 33, 30),
         true,
         false,
         "Код 4 не оопознан",
         4,
         {"33,00", "30,00", "", ""}},
        {"227 no reply", 227, 0, std::nullopt, false, false, "НЕТ СВЯЗИ", -1, {"-", "-", "-", "-"}},
        {"229 done",
         229,
         0,
         reply4(229, 0, 33, 30, 33.5f, 30.5f),
         true,
         true,
         ok0,
         0,
         {"норма", "норма", "норма", "норма"}},
        {"229 supply 2 off",
         229,
         0,
         reply4(229, 4, 33, 30, 72.3f, 30),
         true,
         false,
         "t°C подачи 2-й системы=72,30 - отличается больше, чем на 1 °C",
         4,
         {"33,00", "30,00", "72,30", "30,00"}},
        {"229 return 1 off",
         229,
         1,
         reply4(229, 3, 150, 140.5f, 150, 150),
         true,
         false,
         "t°C обратки 1-й системы=140,50 - отличается больше, чем на 1 °C",
         3,
         {"150,00", "140,50", "150,00", "150,00"}},
        {"228 supply 1 off",
         228,
         0,
         reply4(228, 2, 40, 30, 33, 30),
         true,
         false,
         "t°C подачи 1-й системы=40,00 - отличается больше, чем на 1 °C",
         2,
         {"40,00", "30,00", "33,00", "30,00"}},
        {"234 return 2 off",
         234,
         0,
         reply4(234, 5, 33, 30, 33, 20.3f),
         true,
         false,
         "t°C обратки 2-й системы=20,30 - отличается больше, чем на 1 °C",
         5,
         {"33,00", "30,00", "33,00", "20,30"}},
        {"234 jumper",
         234,
         0,
         reply4(234, 1, 33, 30, 33, 30),
         true,
         false,
         "не замкнута перемычка",
         1,
         {"", "", "", ""}},
        {"234 unknown code",
         234,
         0,
         reply4(234, 9, 33, 30, 33, 30),
         true,
         false,
         "Код 9 не оопознан",
         9,
         {"33,00", "30,00", "33,00", "30,00"}},
        {"230 supply off",
         230,
         0,
         reply4(230, 2, 36, 30, 0, 0),
         true,
         false,
         "t°C подачи=36,00 - отличается больше, чем на 1 °C",
         2,
         {"36,00", "30,00", "0,00", "0,00"}},
        {"235 return off",
         235,
         0,
         reply4(235, 3, 33, 31.5f, 0, 0),
         true,
         false,
         "t°C обратки=31,50 - отличается больше, чем на 1 °C",
         3,
         {"33,00", "31,50", "0,00", "0,00"}},
        {"230 code 5",
         230,
         0,
         reply4(230, 5, 33, 30, 33, 30),
         true,
         false,
         "Код 5 не оопознан",
         5,
         {"33,00", "30,00", "33,00", "30,00"}},
        {"235 code 4",
         235,
         0,
         reply4(235, 4, 33, 30, 33, 30),
         true,
         false,
         "Код 4 не оопознан",
         4,
         {"33,00", "30,00", "33,00", "30,00"}},
        {"229 no reply", 229, 0, std::nullopt, false, false, "НЕТ СВЯЗИ", -1, {"-", "-", "-", "-"}},
        {"229 wrong number",
         229,
         0,
         wrongNumber,
         false,
         false,
         "\rНЕСОВПАДЕНИЕ НОМЕРА УСТРОЙСТВА",
         -1,
         {"-", "-", "-", "-"}},
        {"229 wrong type",
         229,
         0,
         wrongType,
         false,
         false,
         "\rНЕСОВПАДЕНИЕ ТИПА УСТРОЙСТВА",
         -1,
         {"-", "-", "-", "-"}},
        {"229 wrong command",
         229,
         0,
         wrongCommand,
         false,
         false,
         "НЕСООТВЕТСТВИЕ ФОРМАТА ОТВЕТА 13",
         -1,
         {"-", "-", "-", "-"}},
        {"229 short",
         229,
         0,
         short229,
         false,
         false,
         "НЕСООТВЕТСТВИЕ ФОРМАТА ОТВЕТА 13",
         -1,
         {"-", "-", "-", "-"}},
        {"229 length byte",
         229,
         0,
         badLength,
         false,
         false,
         "НЕСООТВЕТСТВИЕ ФОРМАТА ОТВЕТА 13\rНЕСОВПАДЕНИЕ КОНТРОЛЬНОЙ СУММЫ",
         -1,
         {"-", "-", "-", "-"}},
        {"229 empty",
         229,
         0,
         Tab{},
         false,
         false,
         "НЕСООТВЕТСТВИЕ ФОРМАТА ОТВЕТА 13",
         -1,
         {"-", "-", "-", "-"}},
        {"226",
         226,
         0,
         reply4(226, 0, 33, 30, 33, 30),
         false,
         false,
         "НЕСОВПАДЕНИЕ ТИПА УСТРОЙСТВА",
         -1,
         {"-", "-", "-", "-"}},
    };
    for (const auto& c : cases) {
        // SCOPED_TRACE tags every failure in this loop with the case name.
        SCOPED_TRACE(c.name);
        as(c.type);
        const CalibResult r = DecCalibTemperature(program, c.kind, refs(), c.reply);
        EXPECT_EQ(r.accepted, c.accepted);
        EXPECT_EQ(r.success, c.success);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.code, c.code);
        for (int i = 0; i < 4; ++i) {
            if (QString(c.fields[i]) == "-")
                EXPECT_FALSE(r.fields[i].has_value()) << "field " << i;
            else
                EXPECT_EQ(r.fields[i], std::optional<QString>(QString::fromUtf8(c.fields[i])))
                    << "field " << i;
        }
        // A rejected reply must leave every measured value empty.
        if (!c.accepted) {
            for (const auto& m : r.measured)
                EXPECT_FALSE(m.has_value());
        }
    }
}

TEST_F(Calibration, MeasuredValuesAndAnswerLog) {
    as(225);
    const Tab reply = frame(225, kNo, 13, Bytes().f32(33.5f).f32(29.25f));
    const CalibResult ok = DecCalibTemperature(program, 0, refs(), reply);
    ASSERT_TRUE(ok.measured[0] && ok.measured[1]);
    EXPECT_DOUBLE_EQ(*ok.measured[0], 33.5);
    EXPECT_DOUBLE_EQ(*ok.measured[1], 29.25);
    // One heading line plus one line per reply byte.
    ASSERT_EQ(ok.log.size(), 1 + static_cast<int>(reply.size()));
    EXPECT_EQ(ok.log[0], "ответ МЕНЬШЕЙ");
    EXPECT_EQ(ok.log[1], "00.14=0E");
    // The references are the ones of the kind: against 150/150 the same reply is off.
    EXPECT_FALSE(DecCalibTemperature(program, 1, refs(), reply).success);
    // For kind 1 on 225 no answer log is expected at all.
    EXPECT_TRUE(DecCalibTemperature(program, 1, refs(), reply).log.isEmpty());

    as(229);
    const CalibResult r = DecCalibTemperature(program, 0, refs(), reply4(229, 0, 1.5f, 2.5f, 3.5f, 4.5f));
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(r.measured[i].has_value());
        // Measured values follow the reply's float order: 1.5, 2.5, 3.5, 4.5.
        EXPECT_DOUBLE_EQ(*r.measured[i], 1.5 + i);
    }
    // Kind 2 is not a temperature kind, so the decoder throws instead of returning a result.
    EXPECT_THROW(DecCalibTemperature(program, 2, refs(), std::nullopt), std::invalid_argument);
}

TEST_F(Calibration, PressureReplies) {
    // A pressure reply carries a code byte and one float, the measured current.
    const auto rp = [](int type, int code, float v) { return frame(type, kNo, 13, Bytes().u8(code).f32(v)); };
    const Tab shortReply = frame(229, kNo, 13, Bytes().u8(0));
    // field is the text expected in fields[channel - 2], with five decimals. Success needs code 0;
    // code 1 reports the jumper and leaves the field; any other code shown, 4 or 200, reports the
    // current as off.
    struct Case {
        const char* name;
        int type, channel;
        std::optional<Tab> reply;
        bool success;
        QString status;
        const char* field; // the channel's field; "-" left as it was
    } cases[] = {
        {"done", 229, 2, rp(229, 0, 19.5f), true, "калибровка по давлению успешно завершена", "19,50000"},
        {"done channel 5", 234, 5, rp(234, 0, 20.25f), true, "калибровка по давлению успешно завершена",
         "20,25000"},
        {"jumper", 229, 3, rp(229, 1, 19.5f), false, "не замкнута перемычка", "-"},
        {"off", 228, 4, rp(228, 4, 21.75f), false, "ток=21,75000 - отличается больше, чем на 1 мА",
         "21,75000"},
        {"other code", 235, 3, rp(235, 200, 4.125f), false, "ток=4,12500 - отличается больше, чем на 1 мА",
         "4,12500"},
        {"no reply", 229, 2, std::nullopt, false, "НЕТ СВЯЗИ", "-"},
        {"short", 229, 2, shortReply, false, "НЕСООТВЕТСТВИЕ ФОРМАТА ОТВЕТА 13", "-"},
        {"not a calculator with pressure", 227, 2, rp(227, 0, 20), false, "НЕСОВПАДЕНИЕ ТИПА УСТРОЙСТВА",
         "-"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        as(c.type);
        const CalibResult r = DecCalibPressure(program, c.channel, c.reply);
        EXPECT_EQ(r.success, c.success);
        EXPECT_EQ(r.status, c.status);
        for (int i = 0; i < 4; ++i) {
            // Only the selected channel's field may change; channel 2 maps to index 0.
            if (i == c.channel - 2 && QString(c.field) != "-")
                EXPECT_EQ(r.fields[i], std::optional<QString>(QString::fromUtf8(c.field)));
            else
                EXPECT_FALSE(r.fields[i].has_value()) << "field " << i;
        }
    }
    as(235);
    // 235 has no channel 4, so the decoder throws.
    EXPECT_THROW(DecCalibPressure(program, 4, std::nullopt), std::invalid_argument);
}

} // namespace
} // namespace fots
