/*
 * Decodes type 229 state and configuration replies for two heating systems and holds the
 * configuration helpers that types 228 and 230 reuse. decodePar229 and paramStrings229 move one
 * 46-byte reply into and out of a Par229Pair, copyCommon229 and commonMismatches229 keep the
 * values both systems share equal, and configPayload229 packs the pair into the 40-byte command 4
 * payload. A write is framed only when the payload encodes without error and the shared values
 * match.
 */
#include "devices/u29.h"

#include "app/program.h"
#include "devices/devcommon.h"
#include "devices/service.h"
#include "devices/u30.h"

namespace fots {
namespace {

// Offsets of one system's state values in the 105-byte reply.
struct StateOffsets {
    int heat, volume1, volume2, volume3, tSupply, tReturn, tExtra, pressure1, pressure2, flow1, flow2, flow3,
        systemError;
};
// The two rows tile bytes 5 to 103; the flows of system 1 sit at 80–91 and those of system 2 at
// 92–103, after the three error bytes at 77–79.
constexpr StateOffsets kStateOffsets[2] = {
    {5, 53, 57, 61, 13, 17, 29, 37, 41, 80, 84, 88, 77},
    {9, 65, 69, 73, 21, 25, 33, 45, 49, 92, 96, 100, 78},
};
constexpr int kDeviceErrorOffset = 79;
// System 2's flow3 starts at 100, and 100 + 4 = 104 = 105 − 1.
static_assert(kStateOffsets[1].flow3 + 4 == kState229Length - 1, "the last value ends at the checksum");

} // namespace

const FamilyTables& U29Tables() {
    static const FamilyTables tables = [] {
        FamilyTables t;
        t.StateNames = {"тепло, Гкал",
                        "объем 1, м3",
                        "объем 2, м3",
                        "объем 3, м3",
                        "t°C, подача ",
                        "t°C, обратка",
                        "t°C, ГВС    ",
                        "давление 1 датчик, бар",
                        "давление 2 датчик, бар",
                        "1-й мгновенный расход,м3/час",
                        "2-й мгновенный расход,м3/час",
                        "3-й мгновенный расход,м3/час",
                        "код ошибки системы",
                        "код ошибки устройства"};
        t.StateHeads[0] = {"ТЕПЛО",  "объем",  "объем", "объем", "t°C",   "t°C",    "t°C",
                           "давл-е", "давл-е", "объем", "объем", "объем", "код ош", "код ош"};
        t.StateHeads[1] = {" Гкал", "1,м3",  "2,м3",  "3,м3",  "подача", "обратка", "доп",
                           "1,бар", "2,бар", "мгнов", "мгнов", "мгнов",  "сист",    "уст-ва"};
        t.StateLeft = {90, 300, 300, 300, 600, 600, 600, 600, 600, 300, 300, 300, 300, 300};
        t.StateTop = {10, 10, 40, 70, 10, 40, 70, 100, 130, 100, 130, 160, 190, 220};
        // As in U28, the system error carries tag 2 and the device error tag 1.
        t.StateTags = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 1};
        t.StateTabs = {"состояние 1-й системы", "состояние 2-й системы"};
        t.TabSystem = {0, 1};
        t.ParamCaptions = {"вес имп.1-го р-мера,л/имп",
                           "вес имп.2-го р-мера,л/имп",
                           "вес имп.3-го р-мера,л/имп",
                           "Отчетный день",
                           "Минимальный расход",
                           "Максимальный расход",
                           "1-я t°C XBC для открытых систем",
                           "2-я t°C XBC для открытых систем"};
        t.ParamHeads[0] = {"вес имп", "вес имп",     "вес имп",     "тип",         "t°C ХВС",
                           "t°C ХВС", "нач 2-й t°C", "нач 2-й t°C", "кон 2-й t°C", "кон 2-й t°C",
                           "min",     "max",         "отч",         "призн",       "призн"};
        t.ParamHeads[1] = {"датч №1", "датч №2", "датч №3", "сист",  "первая", "вторая",  "день",       "м-ц",
                           "день",    "м-ц",     "объем",   "объем", "день",   "сумм ош", "исп 2-й t°C"};
        finishTables(t);
        return t;
    }();
    return tables;
}

const FamilyTables& U29::tables(int type) const {
    // Type 230 uses the U30 tables; every other type, 229 included, uses the U29 ones.
    return type == 230 ? U30Tables() : U29Tables();
}

QString U29::DecState(Program& program, const Tab& reply) {
    const QString message = checkReplyInPlace(program, reply, kState229Length, kCmdState,
                                              QStringLiteral("unit U29:function DecState: erundec "), true);
    if (!message.isEmpty())
        return message;
    // Both systems are decoded into a temporary, so state_ changes only after the whole reply is
    // read.
    std::array<Tst229, 2> s{};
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
        s[i].systemError = reply.at(o.systemError);
        // Byte 79 is shared: both systems report the same device error.
        s[i].deviceError = reply.at(kDeviceErrorOffset);
    }
    state_ = s;
    program.StateRead = true;
    return {};
}

QStringList U29::SLfromState(const Program& program, int system) const {
    const Tst229& s = state_.at(system);
    return {floatText(program, s.heat),    floatText(program, s.volume1),   floatText(program, s.volume2),
            floatText(program, s.volume3), floatText(program, s.tSupply),   floatText(program, s.tReturn),
            floatText(program, s.tExtra),  floatText(program, s.pressure1), floatText(program, s.pressure2),
            floatText(program, s.flow1),   floatText(program, s.flow2),     floatText(program, s.flow3),
            intText(s.systemError),        intText(s.deviceError)};
}

std::optional<int> U29::ErrorCode(int tag, int system) const {
    const Tst229& s = state_.at(system);
    if (tag == 1)
        return s.deviceError;
    if (tag == 2)
        return s.systemError;
    return std::nullopt;
}

QString decodePar229(const Program& program, const Tab& reply, Par229Pair& records) {
    const QString message = checkReplyInPlace(program, reply, kParam229Length, kCmdConfig,
                                              QStringLiteral("unit Upo:function DecParam: erundec "), false);
    if (!message.isEmpty())
        return message;
    // Starting from the current records keeps the fields the loop does not write, such as system
    // 2's day and month bytes.
    Par229Pair p = records;
    for (int i = 0; i < 2; ++i) {
        // Per-system words step by 6: system 1 at 5, 7, 9 and system 2 at 11, 13, 15.
        p[i].weight1 = GetWord(reply, 5 + 6 * i);
        p[i].weight2 = GetWord(reply, 7 + 6 * i);
        p[i].weight3 = GetWord(reply, 9 + 6 * i);
        // The device stores the kind one lower, e.g. byte 0 becomes code 1.
        p[i].kind = reply.at(17 + i) + 1;
        // The common bytes at 19, 20 and 41 to 43 are copied into both records.
        p[i].coldWater1 = reply.at(19);
        p[i].coldWater2 = reply.at(20);
        p[i].minFlow = GetSingle(reply, 25 + 4 * i);
        p[i].maxFlow = GetSingle(reply, 33 + 4 * i);
        p[i].reportDay = reply.at(41);
        p[i].sumWithErrors = reply.at(42);
        p[i].useSecond = reply.at(43);
    }
    // The period of the second cold-water temperature is read for system 1 only.
    p[0].startDay = reply.at(21);
    p[0].startMonth = reply.at(22);
    p[0].endDay = reply.at(23);
    p[0].endMonth = reply.at(24);
    // Records are committed only after the reply passed the check and was fully decoded.
    records = p;
    return {};
}

QStringList paramStrings229(const Program& program, const Tpar229& p) {
    // Weights are shown as stored, not passed through litresPerPulse229; the order matches the 15
    // ParamHeads columns.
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
            intText(p.reportDay),
            intText(p.sumWithErrors),
            intText(p.useSecond)};
}

QString U29::DecParam(Program& program, const Tab& reply) {
    const QString message = decodePar229(program, reply, config_);
    if (message.isEmpty())
        program.ConfigRead = true;
    return message;
}

QStringList U29::SLfromParam(const Program& program, int system) const {
    return paramStrings229(program, config_.at(system));
}

QStringList U29::ParamGridRow(const Program& program, int system) const {
    return SLfromParam(program, system);
}

Tpar229 defaultPar229() {
    Tpar229 p{};
    // A stored 1000 is 100 litres per pulse after litresPerPulse229.
    p.weight1 = p.weight2 = p.weight3 = 1000;
    p.kind = 1;
    p.coldWater1 = p.coldWater2 = 0;
    p.startDay = p.startMonth = p.endDay = p.endMonth = 1;
    p.reportDay = 1;
    // By the field rules, sumWithErrors 1 means no and useSecond 0 means the second temperature is
    // not used.
    p.sumWithErrors = 1;
    p.useSecond = 0;
    p.minFlow = 0;
    p.maxFlow = 1500;
    return p;
}

void copyCommon229(const Tpar229& from, Tpar229& to) {
    // Weights, kind and the two flow limits stay per system and are not copied.
    to.coldWater1 = from.coldWater1;
    to.coldWater2 = from.coldWater2;
    to.startDay = from.startDay;
    to.startMonth = from.startMonth;
    to.endDay = from.endDay;
    to.endMonth = from.endMonth;
    to.reportDay = from.reportDay;
    to.sumWithErrors = from.sumWithErrors;
    to.useSecond = from.useSecond;
}

QStringList commonMismatches229(const Tpar229& a, const Tpar229& b) {
    QStringList list;
    if (b.coldWater1 != a.coldWater1)
        list << QStringLiteral(" t°С XBC ");
    if (b.coldWater2 != a.coldWater2)
        list << QStringLiteral(" доп. t°С XBC ");
    // Any difference among the four day and month bytes yields a single text.
    if (b.startDay != a.startDay || b.startMonth != a.startMonth || b.endDay != a.endDay ||
        b.endMonth != a.endMonth)
        list << QStringLiteral(" м-ц/день начала/конца ");
    if (b.reportDay != a.reportDay)
        list << QStringLiteral(" отч.день ");
    if (b.sumWithErrors != a.sumWithErrors)
        list << QStringLiteral(" Пр.сумм с ош ");
    if (b.useSecond != a.useSecond)
        list << QStringLiteral(" Пр.исп.2-й t°С ");
    // Empty means the two records agree on every common value.
    return list;
}

ConfigWrite configPayload229(const Par229Pair& r) {
    const auto& heads = U29Tables().ParamHeads;
    auto name = [&](int field, int system) {
        // Joins both head rows of a 1-based field; a system index of 0 or more appends its 1-based
        // number, e.g. name(1, 1) gives "вес имп датч №1 (2-я Система)".
        QString n = heads[0][field - 1] + QLatin1Char(' ') + heads[1][field - 1];
        if (system >= 0)
            n += QStringLiteral(" (%1-я Система)").arg(system + 1);
        return n;
    };
    PayloadWriter w(kPayload229Length);
    for (int i = 0; i < 2; ++i) {
        // Payload offsets are reply offsets minus 5: words at 0–11, kinds at 12 and 13, flow
        // limits at 20–35.
        w.word(6 * i + 0, r[i].weight1, name(1, i));
        w.word(6 * i + 2, r[i].weight2, name(2, i));
        w.word(6 * i + 4, r[i].weight3, name(3, i));
        writeKind(w, 12 + i, r[i].kind, name(4, i));
        // The flow limits are written without a label.
        w.single(20 + 4 * i, r[i].minFlow);
        w.single(28 + 4 * i, r[i].maxFlow);
    }
    // Common values are taken from system 2 only, so they must equal system 1's for the frame to
    // be built.
    const Tpar229& c = r[1];
    w.byte(14, c.coldWater1, name(5, -1));
    w.byte(15, c.coldWater2, name(6, -1));
    w.byte(16, c.startDay, name(7, -1));
    w.byte(17, c.startMonth, name(8, -1));
    w.byte(18, c.endDay, name(9, -1));
    w.byte(19, c.endMonth, name(10, -1));
    w.byte(36, c.reportDay, name(13, -1));
    w.byte(37, c.sumWithErrors, name(14, -1));
    w.byte(38, c.useSecond, name(15, -1));
    // byte 39 is spare and stays 0
    ConfigWrite out;
    // Mismatches are collected even when the payload encodes, and the payload is still returned
    // alongside them.
    out.mismatches = commonMismatches229(r[0], r[1]);
    out.error = w.error();
    if (out.error.isEmpty())
        out.payload = w.bytes();
    return out;
}

ConfigWrite U29::BuildConfigWrite(const Program& program) const {
    // Without a successful read both systems fall back to defaultPar229.
    const Par229Pair records = program.ConfigRead ? config_ : Par229Pair{defaultPar229(), defaultPar229()};
    ConfigWrite out = configPayload229(records);
    // The frame is built only when there is neither an encoding error nor a mismatch.
    if (out.error.isEmpty() && out.mismatches.isEmpty())
        out.frame = BuildFrame(program, kCmdWriteConfig, out.payload);
    return out;
}

} // namespace fots
