/*
 * Decodes the state and configuration replies of the two-system calculators into two records each,
 * turns those records into strings for the pages, converts pulse-weight words, and builds the
 * command-4 configuration payload. DecState and DecParam check the reply with checkReplyInPlace
 * and fill a local pair first. Only then do they replace state_ or config_ and set the Program's
 * read flag, so a failed check leaves the previous records. SLfromState, ErrorCode and SLfromParam
 * read the records by system index through at(). BuildConfigWrite uses config_ if a configuration
 * was read, otherwise defaults, and makes a frame only when the payload has no error and the
 * common values of both systems agree.
 */
#include "devices/u34.h"

#include "app/program.h"
#include "devices/devcommon.h"
#include "devices/service.h"
#include "devices/u29.h"
#include "devices/u35.h"

#include <cmath>

namespace fots {
namespace {

// Offsets of one system's state values in the 129-byte reply.
struct StateOffsets {
    // Byte offsets into the state reply. Each field is the start of a four-byte single read by
    // GetSingle, except systemError, which is a single byte.
    int heat, volume1, volume2, volume3, tSupply, tReturn, tExtra, pressure1, pressure2, flow1, flow2, flow3,
        mass1, mass2, mass3, systemError;
};
// Row 0 is system 1 and row 1 is system 2; for example, system 2's heat single starts at byte 9,
// four bytes after system 1's at 5.
constexpr StateOffsets kStateOffsets[2] = {
    {5, 53, 57, 61, 13, 17, 29, 37, 41, 80, 84, 88, 104, 108, 112, 77},
    {9, 65, 69, 73, 21, 25, 33, 45, 49, 92, 96, 100, 116, 120, 124, 78},
};
// The device error byte is shared: DecState copies byte 79 into the records of both systems.
constexpr int kDeviceErrorOffset = 79;
// System 2's mass3 starts at 124 and fills bytes 124-127, so byte 128, the last of the 129, is
// left for the checksum.
static_assert(kStateOffsets[1].mass3 + 4 == kState234Length - 1, "the last value ends at the checksum");

// Offsets of the contract values of system 1 in the configuration reply; system 2 follows
// 12 bytes later.
constexpr int kContractT = 43;
// System 1's Pп, Pо, Pх singles start at 67, 71, 75 and system 2's at 79, 83, 87.
constexpr int kContractP = 67;
// System 2's last pressure starts at 67 + 12 + 8 = 87 and ends at 91, the offset where kept1 is
// read.
static_assert(kContractP + 12 + 8 + 4 == 91, "the contract pressures end where the kept words begin");

} // namespace

// The lambda builds the tables on the first call; every later call returns the same object.
const FamilyTables& U34Tables() {
    static const FamilyTables tables = [] {
        FamilyTables t;
        // The seventeen names follow the order of SLfromState's strings, with the two error codes
        // placed before the three masses.
        t.StateNames = {"тепло, Гкал",
                        "объем 1, м3",
                        "объем 2, м3",
                        "объем 3, м3",
                        "t°C, подача ",
                        "t°C, обратка",
                        "t°C, ГВС    ",
                        "давление 1 датчик, МПа",
                        "давление 2 датчик, МПа",
                        "1-й мгновенный расход,м3/час",
                        "2-й мгновенный расход,м3/час",
                        "3-й мгновенный расход,м3/час",
                        "код ошибки системы",
                        "код ошибки устройства",
                        "Масса 1,Т",
                        "Масса 2,Т",
                        "Масса 3,Т"};
        t.StateHeads[0] = {"ТЕПЛО",  "объем",  "объем",  "объем", "t°C",   "t°C",
                           "t°C",    "давл-е", "давл-е", "объем", "объем", "объем",
                           "код ош", "код ош", "масса",  "масса", "масса"};
        t.StateHeads[1] = {" Гкал", "1,м3",  "2,м3",  "3,м3", "подача", "обратка", "доп", "1,МПа", "2,МПа",
                           "мгнов", "мгнов", "мгнов", "сист", "уст-ва", "1,т",     "2,т", "3,т"};
        // StateLeft and StateTop give one position per state value, index-aligned with StateNames.
        t.StateLeft = {90, 300, 300, 300, 600, 600, 600, 600, 600, 300, 300, 300, 300, 300, 750, 750, 750};
        t.StateTop = {10, 10, 40, 70, 10, 40, 70, 100, 130, 100, 130, 160, 190, 220, 10, 40, 70};
        // Tag 2 marks the system error code and tag 1 the device error code; ErrorCode picks its
        // value by these tags, and tag 0 gives none.
        t.StateTags = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 1, 0, 0, 0};
        t.StateTabs = {"состояние 1-й системы", "состояние 2-й системы"};
        // Two state tabs: tab 0 shows system index 0 and tab 1 shows system index 1.
        t.TabSystem = {0, 1};
        t.ParamCaptions = {"вес имп.Vп",
                           "вес имп.Vo",
                           "вес имп.Vx",
                           "Отчетный день",
                           "Минимальный расход",
                           "Максимальный расход",
                           "1-я t°C XBC для открытых систем",
                           "2-я t°C XBC для открытых систем"};
        // The parameter header rows come from U29; configPayload234 builds field names from them
        // using 1-based field numbers.
        const FamilyTables& u29 = U29Tables();
        t.ParamHeads[0] = u29.ParamHeads[0];
        t.ParamHeads[1] = u29.ParamHeads[1];
        const QStringList contract = {"Договорное Tп", "Договорное Tо", "Договорное Tх",
                                      "Договорное Pп", "Договорное Pо", "Договорное Pх"};
        // The six contract names appear twice, twelve in all.
        t.ContractNames = contract + contract;
        finishTables(t);
        return t;
    }();
    return tables;
}

// Type 235 gets the single-tab U35 tables; any other type, including 234, gets U34's.
const FamilyTables& U34::tables(int type) const {
    return type == 235 ? U35Tables() : U34Tables();
}

// When the reply fails the 129-byte length or state-command check, the non-empty message is
// returned and state_ and StateRead are left untouched.
QString U34::DecState(Program& program, const Tab& reply) {
    const QString message = checkReplyInPlace(program, reply, kState234Length, kCmdState,
                                              QStringLiteral("unit U34:function DecState: erundec "), true);
    if (!message.isEmpty())
        return message;
    // The values go into a local pair, so state_ changes only after every value has been read.
    std::array<Tst234, 2> s{};
    for (int i = 0; i < 2; ++i) {
        const StateOffsets& o = kStateOffsets[i];
        s[i].heat = GetSingle(reply, o.heat);
        s[i].volume1 = GetSingle(reply, o.volume1);
        s[i].volume2 = GetSingle(reply, o.volume2);
        s[i].volume3 = GetSingle(reply, o.volume3);
        s[i].tSupply = GetSingle(reply, o.tSupply);
        s[i].tReturn = GetSingle(reply, o.tReturn);
        s[i].tExtra = GetSingle(reply, o.tExtra);
        s[i].pressure1 = GetSingle(reply, o.pressure1);
        s[i].pressure2 = GetSingle(reply, o.pressure2);
        s[i].flow1 = GetSingle(reply, o.flow1);
        s[i].flow2 = GetSingle(reply, o.flow2);
        s[i].flow3 = GetSingle(reply, o.flow3);
        s[i].mass1 = GetSingle(reply, o.mass1);
        s[i].mass2 = GetSingle(reply, o.mass2);
        s[i].mass3 = GetSingle(reply, o.mass3);
        // The system error is a single byte, 77 for system 1 and 78 for system 2, not a single.
        s[i].systemError = reply.at(o.systemError);
        s[i].deviceError = reply.at(kDeviceErrorOffset);
    }
    state_ = s;
    program.StateRead = true;
    return {};
}

// system must be 0 or 1; std::array::at throws std::out_of_range for any other index.
QStringList U34::SLfromState(const Program& program, int system) const {
    const Tst234& s = state_.at(system);
    return {floatText(program, s.heat),    floatText(program, s.volume1),   floatText(program, s.volume2),
            floatText(program, s.volume3), floatText(program, s.tSupply),   floatText(program, s.tReturn),
            floatText(program, s.tExtra),  floatText(program, s.pressure1), floatText(program, s.pressure2),
            floatText(program, s.flow1),   floatText(program, s.flow2),     floatText(program, s.flow3),
            intText(s.systemError),        intText(s.deviceError),          floatText(program, s.mass1),
            floatText(program, s.mass2),   floatText(program, s.mass3)};
}

// Returns the device error for tag 1 and the system error for tag 2; any other tag, such as the 0
// of the plain state values, gives nothing.
std::optional<int> U34::ErrorCode(int tag, int system) const {
    const Tst234& s = state_.at(system);
    if (tag == 1)
        return s.deviceError;
    if (tag == 2)
        return s.systemError;
    return std::nullopt;
}

// Starts from a copy of config_ and overwrites only the fields it reads, so fields outside the
// loop keep their values, such as system 2's period dates and reserved.
QString U34::DecParam(Program& program, const Tab& reply) {
    const QString message = checkReplyInPlace(program, reply, kParam234Length, kCmdConfig,
                                              QStringLiteral("unit Upo:function DecParam: erundec "), false);
    if (!message.isEmpty())
        return message;
    Par234Pair p = config_;
    for (int i = 0; i < 2; ++i) {
        // Each system has three weight words, six bytes apart per system: system 1 at 5, 7, 9 and
        // system 2 at 11, 13, 15.
        p[i].weight1 = GetWord(reply, 5 + 6 * i);
        p[i].weight2 = GetWord(reply, 7 + 6 * i);
        p[i].weight3 = GetWord(reply, 9 + 6 * i);
        // The device stores the kind code minus 1 at bytes 17 and 18; adding 1 gives the code kept
        // here, so byte 0 becomes kind 1.
        p[i].kind = reply.at(17 + i) + 1;
        // Common bytes are read into both records, so both hold the same value after a reading.
        p[i].coldWater1 = reply.at(19);
        p[i].coldWater2 = reply.at(20);
        // The minimum flows are at 25 and 29, the maximum flows at 33 and 37, one single per
        // system.
        p[i].minFlow = GetSingle(reply, 25 + 4 * i);
        p[i].maxFlow = GetSingle(reply, 33 + 4 * i);
        p[i].contractMask = GetWord(reply, 41);
        for (int v = 0; v < 3; ++v) {
            // For i = 1, the first temperature is at 43 + 12 = 55 and the first pressure at 67 +
            // 12 = 79.
            p[i].contractT[v] = GetSingle(reply, kContractT + 12 * i + 4 * v);
            p[i].contractP[v] = GetSingle(reply, kContractP + 12 * i + 4 * v);
        }
        p[i].kept1 = GetWord(reply, 91);
        p[i].kept2 = GetWord(reply, 93);
        p[i].reportDay = reply.at(95);
        p[i].sumWithErrors = reply.at(96);
        p[i].useSecond = reply.at(97);
    }
    // The period of the second cold-water temperature is read for system 1 only.
    p[0].startDay = reply.at(21);
    p[0].startMonth = reply.at(22);
    p[0].endDay = reply.at(23);
    p[0].endMonth = reply.at(24);
    // config_ is replaced in one assignment after all reads. ConfigRead then makes
    // BuildConfigWrite use these records instead of defaults.
    config_ = p;
    program.ConfigRead = true;
    return {};
}

// Indices 12-18 hold the mask and the six contract values, which ParamGridRow leaves out; 19-21
// are the last three flags.
QStringList paramStrings234(const Program& program, const Tpar234& p) {
    return {floatText(program, p.weight1),
            floatText(program, p.weight2),
            floatText(program, p.weight3),
            intText(p.kind),
            intText(p.coldWater1),
            intText(p.coldWater2),
            intText(p.startDay),
            intText(p.startMonth),
            intText(p.endDay),
            intText(p.endMonth),
            floatText(program, p.minFlow),
            floatText(program, p.maxFlow),
            intText(p.contractMask),
            floatText(program, p.contractT[0]),
            floatText(program, p.contractT[1]),
            floatText(program, p.contractT[2]),
            floatText(program, p.contractP[0]),
            floatText(program, p.contractP[1]),
            floatText(program, p.contractP[2]),
            intText(p.reportDay),
            intText(p.sumWithErrors),
            intText(p.useSecond)};
}

QStringList U34::SLfromParam(const Program& program, int system) const {
    return paramStrings234(program, config_.at(system));
}

// mid(0, 12) keeps indices 0-11 (weights to maximum flow) and mid(19, 3) keeps 19-21 (report day
// and the two flags), skipping the mask and contract values at 12-18.
QStringList U34::ParamGridRow(const Program& program, int system) const {
    const QStringList all = SLfromParam(program, system);
    return all.mid(0, 12) + all.mid(19, 3);
}

// Rounds the stored value to a word, with non-finite values taken as 0. A word in 0x8000-0xFFFF is
// pulses per litre: the low 15 bits divided by 100, so 0x80FA = 33018 gives 2.5. Any other value
// is divided by 10 without rounding, so 1000 gives 100 litres per pulse.
Weight234 decodeWeight234(double stored) {
    const double word = std::isfinite(stored) ? std::nearbyint(stored) : 0;
    if (word >= 0x8000 && word <= 0xFFFF)
        return {(static_cast<int>(word) & 0x7FFF) / 100.0, true};
    return {stored / 10.0, false};
}

// Litres per pulse is value x 10 with no range check, so 100 gives 1000. Pulses per litre rounds
// value x 100 and sets bit 15, so 2.5 gives 250 | 0x8000 = 33018. Rounded results below 0 or above
// 32767 give no value, and so does NaN, since the negated check catches it.
std::optional<double> encodeWeight234(double value, bool pulsesPerLitre) {
    if (!pulsesPerLitre)
        return value * 10.0;
    const double hundredths = std::nearbyint(value * 100.0);
    if (!(hundredths >= 0 && hundredths <= 0x7FFF))
        return std::nullopt;
    return static_cast<double>(static_cast<int>(hundredths) | 0x8000);
}

// Flips bit 15 of the rounded word, so 1000 becomes 33768 and 33768 becomes 1000. Values outside
// 0-0xFFFF come back unchanged, while a non-finite value becomes 0 and then 32768.
double toggleWeightForm234(double stored) {
    const double word = std::isfinite(stored) ? std::nearbyint(stored) : 0;
    if (!(word >= 0 && word <= 0xFFFF))
        return stored;
    return static_cast<double>(static_cast<int>(word) ^ 0x8000);
}

// Weights of 1000 decode as 100 litres per pulse. Going by the field comments, sumWithErrors 1 and
// useSecond 0 both mean no.
Tpar234 defaultPar234() {
    Tpar234 p{};
    p.weight1 = p.weight2 = p.weight3 = 1000;
    p.kind = 1;
    p.coldWater1 = 5;
    p.coldWater2 = 1;
    p.startDay = p.startMonth = p.endDay = p.endMonth = 1;
    p.reportDay = 1;
    p.sumWithErrors = 1;
    p.useSecond = 0;
    p.contractMask = 0;
    p.contractT[0] = 90;
    p.contractT[1] = 70;
    p.contractT[2] = 70;
    p.contractP[0] = p.contractP[1] = p.contractP[2] = 1.6;
    p.kept1 = p.kept2 = 0;
    p.minFlow = 0;
    p.maxFlow = 1500;
    return p;
}

// Weights, kind, flows and contract values are kept per system and are not copied.
void copyCommon234(const Tpar234& from, Tpar234& to) {
    to.coldWater1 = from.coldWater1;
    to.coldWater2 = from.coldWater2;
    to.startDay = from.startDay;
    to.startMonth = from.startMonth;
    to.endDay = from.endDay;
    to.endMonth = from.endMonth;
    to.reportDay = from.reportDay;
    to.sumWithErrors = from.sumWithErrors;
    to.useSecond = from.useSecond;
    to.kept1 = from.kept1;
    to.kept2 = from.kept2;
    to.contractMask |= from.contractMask;
}

// Adds one label for each group of common values that differs and returns an empty list when all
// agree; the four period dates share one label. The kept words and the mask are not compared.
QStringList commonMismatches234(const Tpar234& a, const Tpar234& b) {
    QStringList list;
    if (b.coldWater1 != a.coldWater1)
        list << QStringLiteral(" t°С XBC ");
    if (b.coldWater2 != a.coldWater2)
        list << QStringLiteral(" доп. t°С XBC ");
    if (b.startDay != a.startDay || b.startMonth != a.startMonth || b.endDay != a.endDay ||
        b.endMonth != a.endMonth)
        list << QStringLiteral(" м-ц/день начала/конца ");
    if (b.reportDay != a.reportDay)
        list << QStringLiteral(" отч.день ");
    if (b.sumWithErrors != a.sumWithErrors)
        list << QStringLiteral(" Пр.сумм с ош ");
    if (b.useSecond != a.useSecond)
        list << QStringLiteral(" Пр.исп.2-й t°С ");
    return list;
}

// Payload offsets are reply offsets minus 5; for example, system 1's first contract temperature at
// reply byte 43 goes to payload byte 38.
ConfigWrite configPayload234(const Par234Pair& r) {
    const FamilyTables& t = U34Tables();
    auto name = [&](int field, int system) {
        // Field numbers index the two header rows from 1. A system of 0 or more appends "(N-я
        // Система)", while -1 marks a common value.
        QString n = t.ParamHeads[0][field - 1] + QLatin1Char(' ') + t.ParamHeads[1][field - 1];
        if (system >= 0)
            n += QStringLiteral(" (%1-я Система)").arg(system + 1);
        return n;
    };
    PayloadWriter w(kPayload234Length);
    for (int i = 0; i < 2; ++i) {
        w.word(6 * i + 0, r[i].weight1, name(1, i));
        w.word(6 * i + 2, r[i].weight2, name(2, i));
        w.word(6 * i + 4, r[i].weight3, name(3, i));
        writeKind(w, 12 + i, r[i].kind, name(4, i));
        w.single(20 + 4 * i, r[i].minFlow);
        w.single(28 + 4 * i, r[i].maxFlow);
        for (int v = 0; v < 3; ++v) {
            w.single(kContractT - 5 + 12 * i + 4 * v, r[i].contractT[v]);
            w.single(kContractP - 5 + 12 * i + 4 * v, r[i].contractP[v]);
        }
    }
    // Common values are written from system 2's record; differences from system 1 are returned as
    // mismatches, not merged.
    const Tpar234& c = r[1];
    w.byte(14, c.coldWater1, name(5, -1));
    w.byte(15, c.coldWater2, name(6, -1));
    w.byte(16, c.startDay, name(7, -1));
    w.byte(17, c.startMonth, name(8, -1));
    w.byte(18, c.endDay, name(9, -1));
    w.byte(19, c.endMonth, name(10, -1));
    // System 1 supplies bits 0-2 and 8-10 and system 2 supplies bits 3-5 and 11-13, as contractBit
    // lays out; masks 0x0101 and 0x0808 combine to 0x0909.
    w.word(36, (r[0].contractMask & 0x0707) | (r[1].contractMask & 0x3838),
           QStringLiteral("маска договорных значений"));
    w.word(86, c.kept1, QStringLiteral("хранимое слово 1"));
    w.word(88, c.kept2, QStringLiteral("хранимое слово 2"));
    w.byte(90, c.reportDay, name(13, -1));
    w.byte(91, c.sumWithErrors, name(14, -1));
    w.byte(92, c.useSecond, name(15, -1));
    // byte 93 is spare and stays 0
    ConfigWrite out;
    // The mismatches are computed even when the writer reports an error; the payload is filled
    // only when the writer's error text is empty.
    out.mismatches = commonMismatches234(r[0], r[1]);
    out.error = w.error();
    if (out.error.isEmpty())
        out.payload = w.bytes();
    return out;
}

ConfigWrite U34::BuildConfigWrite(const Program& program) const {
    // Without a read configuration both systems get identical defaults, so their common values
    // never mismatch.
    const Par234Pair records = program.ConfigRead ? config_ : Par234Pair{defaultPar234(), defaultPar234()};
    ConfigWrite out = configPayload234(records);
    // A frame is built only when there is no writer error and no mismatch; otherwise the caller
    // gets the error or the mismatch list without a frame.
    if (out.error.isEmpty() && out.mismatches.isEmpty())
        out.frame = BuildFrame(program, kCmdWriteConfig, out.payload);
    return out;
}

} // namespace fots
