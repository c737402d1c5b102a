/*
 * Decodes the type 228 state reply for its two heating systems and hands the configuration to the
 * shared 229 routines. Per-system offset tables drive one loop that fills a pair of Tst228
 * records; the configuration is read by decodePar229, shown by paramStrings229 and encoded by
 * configPayload229. A configuration write is framed only when encoding succeeds and the two
 * systems agree on their common values.
 */
#include "devices/u28.h"

#include "app/program.h"
#include "devices/devcommon.h"
#include "devices/service.h"

namespace fots {
namespace {

// Offsets of one system's state values in the 97-byte reply.
struct StateOffsets {
    // Each member is a byte offset into the reply: singles take four bytes, the two error fields
    // one byte each.
    int heat, volume1, volume2, volume3, tSupply, tReturn, tExtra, pressure1, pressure2, flow1, flow2,
        systemError;
};
// Together the two rows tile bytes 5 to 95: heat 5–12, temperatures 13–36, pressures 37–52,
// volumes 53–76, error bytes 77–79, flows 80–95.
constexpr StateOffsets kStateOffsets[2] = {
    {5, 53, 57, 61, 13, 17, 29, 37, 41, 80, 84, 77},
    {9, 65, 69, 73, 21, 25, 33, 45, 49, 88, 92, 78},
};
constexpr int kDeviceErrorOffset = 79;
// System 2's flow2 starts at 92, and 92 + 4 = 96 = 97 − 1.
static_assert(kStateOffsets[1].flow2 + 4 == kState228Length - 1, "the last value ends at the checksum");

} // namespace

const FamilyTables& U28Tables() {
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
                        "1-й мгновенный объем,м3/час",
                        "2-й мгновенный объем,м3/час",
                        "код ошибки системы",
                        "код ошибки устройства"};
        t.StateHeads[0] = {"ТЕПЛО",  "объем",  "объем", "объем", "t°C",    "t°C",   "t°C",
                           "давл-е", "давл-е", "объем", "объем", "код ош", "код ош"};
        t.StateHeads[1] = {" Гкал", "1,м3",  "2,м3",  "3,м3",  "подача", "обратка", "доп",
                           "1,бар", "2,бар", "мгнов", "мгнов", "сист",   "уст-ва"};
        t.StateLeft = {90, 300, 300, 300, 600, 600, 600, 600, 600, 300, 300, 300, 300};
        t.StateTop = {10, 10, 40, 70, 10, 40, 70, 100, 130, 100, 130, 160, 190};
        // The system error carries tag 2 and the device error tag 1, matching ErrorCode.
        t.StateTags = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 1};
        t.StateTabs = {"состояние 1-й системы", "состояние 2-й системы"};
        // Maps each state tab to the system it shows.
        t.TabSystem = {0, 1};
        // The configuration columns are taken from U29, whose table is built first if it does not
        // exist yet.
        const FamilyTables& u29 = U29Tables();
        t.ParamCaptions = u29.ParamCaptions;
        t.ParamHeads[0] = u29.ParamHeads[0];
        t.ParamHeads[1] = u29.ParamHeads[1];
        finishTables(t);
        return t;
    }();
    return tables;
}

const FamilyTables& U28::tables(int) const {
    return U28Tables();
}

QString U28::DecState(Program& program, const Tab& reply) {
    const QString message = checkReplyInPlace(program, reply, kState228Length, kCmdState,
                                              QStringLiteral("unit Upo:function DecState: erundec "), true);
    if (!message.isEmpty())
        return message;
    std::array<Tst228, 2> s{};
    // Unlike type 227, temperatures here are singles in degrees, not scaled words.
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
        s[i].systemError = reply.at(o.systemError);
        // Both systems receive the same device error byte.
        s[i].deviceError = reply.at(kDeviceErrorOffset);
    }
    state_ = s;
    program.StateRead = true;
    return {};
}

QStringList U28::SLfromState(const Program& program, int system) const {
    // at throws std::out_of_range for a system other than 0 or 1.
    const Tst228& s = state_.at(system);
    return {floatText(program, s.heat),    floatText(program, s.volume1),   floatText(program, s.volume2),
            floatText(program, s.volume3), floatText(program, s.tSupply),   floatText(program, s.tReturn),
            floatText(program, s.tExtra),  floatText(program, s.pressure1), floatText(program, s.pressure2),
            floatText(program, s.flow1),   floatText(program, s.flow2),     intText(s.systemError),
            intText(s.deviceError)};
}

std::optional<int> U28::ErrorCode(int tag, int system) const {
    const Tst228& s = state_.at(system);
    if (tag == 1)
        return s.deviceError;
    if (tag == 2)
        return s.systemError;
    return std::nullopt;
}

QString U28::DecParam(Program& program, const Tab& reply) {
    // decodePar229 leaves config_ unchanged on a rejected reply, so ConfigRead is raised only on
    // success.
    const QString message = decodePar229(program, reply, config_);
    if (message.isEmpty())
        program.ConfigRead = true;
    return message;
}

QStringList U28::SLfromParam(const Program& program, int system) const {
    return paramStrings229(program, config_.at(system));
}

QStringList U28::ParamGridRow(const Program& program, int system) const {
    return SLfromParam(program, system);
}

ConfigWrite U28::BuildConfigWrite(const Program& program) const {
    // Two default records share all common values, so a write before any read yields no
    // mismatches.
    const Par229Pair records = program.ConfigRead ? config_ : Par229Pair{defaultPar229(), defaultPar229()};
    ConfigWrite out = configPayload229(records);
    // Any mismatch of the common values between the systems suppresses the frame; the caller gets
    // the texts in out.mismatches.
    if (out.error.isEmpty() && out.mismatches.isEmpty())
        out.frame = BuildFrame(program, kCmdWriteConfig, out.payload);
    return out;
}

} // namespace fots
