/*
 * Decodes the type 227 state and configuration replies into U27's two records, turns them into
 * display strings, and encodes the configuration back into a command 4 frame. DecState and
 * DecParam fill state_ and config_ only after checkReply accepts the reply, then raise StateRead
 * or ConfigRead on the program. BuildConfigWrite falls back to defaultPar227 until ConfigRead is
 * set, so a write before any successful read sends the defaults.
 */
#include "devices/u27.h"

#include "app/program.h"
#include "devices/devcommon.h"
#include "devices/service.h"

namespace fots {

const FamilyTables& U27Tables() {
    // Built once, on the first call, by the immediately invoked lambda; every later call returns
    // the same table.
    static const FamilyTables tables = [] {
        FamilyTables t;
        t.StateNames = {"ТЕПЛО, Гкал", "t°C, подача",   "t°C, обратка", "t°C, ГВС",  "объем 1,м3",
                        "объем 2,м3",  "объем ГВС, м3", "объем 3,м3",   "код ошибки"};
        t.StateHeads[0] = {"ТЕПЛО", "t°C", "t°C", "t°C", "объем", "объем", "объем", "объем", "код "};
        t.StateHeads[1] = {" Гкал", "подача", "обратка", "ГВС", "1,м3", "2,м3", "3,м3", "4,м3", "ошиб"};
        t.StateLeft = {100, 300, 300, 300, 600, 600, 600, 600, 600};
        t.StateTop = {10, 10, 40, 70, 10, 40, 70, 100, 130};
        // Only the ninth value, the error code, carries tag 1, which is the one tag ErrorCode
        // answers.
        t.StateTags = {0, 0, 0, 0, 0, 0, 0, 0, 1};
        t.StateTabs = {"состояние"};
        t.ParamCaptions = {"вес имп.1-го р-мера,л/имп", "вес имп.2-го р-мера,л/имп",
                           "вес имп.р-мера ГВС,л/имп", "вес имп.3-го р-мера,л/имп",
                           "t°C XBC для открытых систем"};
        t.ParamHeads[0] = {"вес имп", "вес имп", "вес имп", "вес имп", "тип", "t°C"};
        t.ParamHeads[1] = {"датч №1", "датч №2", "ГВС", "датч №3", "сист", "ХВС"};
        finishTables(t);
        return t;
    }();
    return tables;
}

const FamilyTables& U27::tables(int) const {
    return U27Tables();
}

QString U27::DecState(Program& program, const Tab& reply) {
    // A non-empty message means the reply was rejected; state_ and StateRead are then left
    // untouched.
    const QString message = checkReply(program, reply, kState227Length, kCmdState);
    if (!message.isEmpty())
        return message;
    Tst227 s{};
    s.heat = GetSingle(reply, 5);
    // Temperatures arrive as words in hundredths of a degree and are scaled only for display, e.g.
    // 2345 is shown as 23.45.
    s.tSupply = GetWord(reply, 9);
    s.tReturn = GetWord(reply, 11);
    s.tHotWater = GetWord(reply, 13);
    s.volume1 = GetSingle(reply, 15);
    s.volume2 = GetSingle(reply, 19);
    s.volumeHotWater = GetSingle(reply, 23);
    s.volume3 = GetSingle(reply, 27);
    s.error = reply.at(31);
    state_ = s;
    program.StateRead = true;
    return {};
}

QStringList U27::SLfromState(const Program& program, int) const {
    const Tst227& s = state_;
    // The strings follow the order of StateNames, not the field order of Tst227.
    return {floatText(program, s.heat),
            floatText(program, s.tSupply / 100.0),
            floatText(program, s.tReturn / 100.0),
            floatText(program, s.tHotWater / 100.0),
            floatText(program, s.volume1),
            floatText(program, s.volume2),
            floatText(program, s.volumeHotWater),
            floatText(program, s.volume3),
            intText(s.error)};
}

std::optional<int> U27::ErrorCode(int tag, int) const {
    if (tag == 1)
        return state_.error;
    return std::nullopt;
}

QString U27::DecParam(Program& program, const Tab& reply) {
    const QString message = checkReply(program, reply, kParam227Length, kCmdConfig);
    if (!message.isEmpty())
        return message;
    Tpar227 p{};
    // Weights are words at reply offsets 5 to 12, followed by the system kind and cold-water bytes
    // at 13 and 14.
    p.weight1 = GetWord(reply, 5);
    p.weight2 = GetWord(reply, 7);
    p.weightHotWater = GetWord(reply, 9);
    p.weight3 = GetWord(reply, 11);
    p.kind = reply.at(13);
    p.coldWater = reply.at(14);
    config_ = p;
    program.ConfigRead = true;
    return {};
}

QStringList U27::SLfromParam(const Program& program, int) const {
    const Tpar227& p = config_;
    return {floatText(program, p.weight1),
            floatText(program, p.weight2),
            floatText(program, p.weightHotWater),
            floatText(program, p.weight3),
            intText(p.kind),
            intText(p.coldWater)};
}

QStringList U27::ParamGridRow(const Program& program, int system) const {
    return SLfromParam(program, system);
}

Tpar227 defaultPar227() {
    Tpar227 p{};
    p.weight1 = 1;
    p.weight2 = 2;
    p.weightHotWater = 3;
    p.weight3 = 4;
    p.kind = 1;
    p.coldWater = 5;
    return p;
}

ConfigWrite configPayload227(const Tpar227& p) {
    const auto& heads = U27Tables().ParamHeads;
    // Builds the label of a 1-based field from both head rows, e.g. name(5) gives "тип сист".
    auto name = [&](int field) { return heads[0][field - 1] + QLatin1Char(' ') + heads[1][field - 1]; };
    PayloadWriter w(kPayload227Length);
    // Payload offsets are DecParam's reply offsets minus 5, so weight1 read at 5 is written at 0
    // and coldWater read at 14 at 9, filling all 10 bytes.
    w.word(0, p.weight1, name(1));
    w.word(2, p.weight2, name(2));
    w.word(4, p.weightHotWater, name(3));
    w.word(6, p.weight3, name(4));
    w.byte(8, p.kind, name(5));
    w.byte(9, p.coldWater, name(6));
    ConfigWrite out;
    out.error = w.error();
    // The payload is handed out only when the writer reports no error; otherwise only the error
    // text comes back.
    if (out.error.isEmpty())
        out.payload = w.bytes();
    return out;
}

ConfigWrite U27::BuildConfigWrite(const Program& program) const {
    // Without a successful DecParam the defaults are sent instead of config_, even if config_ was
    // edited or loaded; the frame stays empty when encoding failed.
    ConfigWrite out = configPayload227(program.ConfigRead ? config_ : defaultPar227());
    if (out.error.isEmpty())
        out.frame = BuildFrame(program, kCmdWriteConfig, out.payload);
    return out;
}

} // namespace fots
