/*
 * Family U25 keeps one state record and one configuration record, and a reply that passes
 * checkReply replaces each one whole. State and parameter lists come from those records in the
 * column order of U25Tables. A configuration write takes the read record, or defaultPar225 when
 * none was read, lays it out with configPayload225 and frames it as the write command.
 * rangeCheck225 separately lists the fields that fall outside the limits of rangeTable225.
 */
#include "devices/u25.h"

#include "app/program.h"
#include "devices/devcommon.h"
#include "devices/service.h"

namespace fots {

const FamilyTables& U25Tables() {
    static const FamilyTables tables = [] {
        FamilyTables t;
        // Eleven state fields; the same order governs DecState's offsets, SLfromState and both
        // head rows.
        t.StateNames = {"ТЕПЛО, Гкал",
                        "t°C, подача",
                        "t°C, обратка",
                        "t°C, ГВС",
                        "объем 1,м3",
                        "объем 2,м3",
                        "объем 3,м3",
                        "объем при уменьшенной t°C,м3",
                        "электроэнергия по 1 тарифу",
                        "электроэнергия по 2 тарифу",
                        "код ошибки"};
        t.StateHeads[0] = {"ТЕПЛО", "t°C",   "t°C",     "t°C",     "объем", "объем",
                           "объем", "объем", "электро", "электро", "код "};
        t.StateHeads[1] = {" Гкал", "подача",     "обратка", "ГВС",     "1,м3", "2,м3",
                           "3,м3",  "уменьш t°C", "1 тариф", "2 тариф", "ошиб"};
        t.StateLeft = {100, 300, 300, 300, 600, 600, 600, 600, 300, 300, 300};
        t.StateTop = {10, 10, 40, 70, 10, 40, 70, 100, 100, 130, 160};
        // Tag 1 marks the error-code field, the only tag ErrorCode answers.
        t.StateTags = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
        t.StateTabs = {"состояние"};
        t.ParamCaptions = {"вес имп.1-го р-мера,л/имп",   "вес имп.2-го р-мера,л/имп",
                           "вес имп.р-мера ГВС,л/имп",    "вес имп. счетчика ЭЭ",
                           "t°C XBC для открытых систем", "ограничение t°С ГВС"};
        // Eleven parameter columns, in the order of SLfromParam and of the payload fields that
        // configPayload225 names.
        t.ParamHeads[0] = {"вес имп", "вес имп", "вес имп", "вес имп", "к-во", "начало",
                           "начало",  "тип",     "t°C",     "пр огр",  " t°C"};
        t.ParamHeads[1] = {"датч №1",  "датч №2", "датч №3", "электро", "тар",    "1 тарифа",
                           "2 тарифа", "сист",    "ХВС",     "сч ГВС",  "без ГВС"};
        finishTables(t);
        return t;
    }();
    return tables;
}

const FamilyTables& U25::tables(int) const {
    return U25Tables();
}

QString U25::DecState(Program& program, const Tab& reply) {
    const QString message = checkReply(program, reply, kState225Length, kCmdState);
    if (!message.isEmpty())
        return message;
    Tst225 s{};
    // Reply offsets: heat is a single at 5, the temperatures are words at 9, 11 and 13, the
    // volumes are singles at 15..27, the energies are at 31 and 35, and the error byte is at 39.
    s.heat = GetSingle(reply, 5);
    s.tSupply = GetWord(reply, 9);
    s.tReturn = GetWord(reply, 11);
    s.tHotWater = GetWord(reply, 13);
    s.volume1 = GetSingle(reply, 15);
    s.volume2 = GetSingle(reply, 19);
    s.volume3 = GetSingle(reply, 23);
    s.volumeLowT = GetSingle(reply, 27);
    s.energy1 = GetSingle(reply, 31);
    s.energy2 = GetSingle(reply, 35);
    s.error = reply.at(39);
    state_ = s;
    program.StateRead = true;
    return {};
}

QStringList U25::SLfromState(const Program& program, int) const {
    const Tst225& s = state_;
    return {floatText(program, s.heat),
            floatText(program, s.tSupply / 100.0),
            floatText(program, s.tReturn / 100.0),
            floatText(program, s.tHotWater / 100.0),
            floatText(program, s.volume1),
            floatText(program, s.volume2),
            floatText(program, s.volume3),
            floatText(program, s.volumeLowT),
            floatText(program, s.energy1),
            floatText(program, s.energy2),
            intText(s.error)};
}

// Only tag 1 has a code; the system argument is ignored.
std::optional<int> U25::ErrorCode(int tag, int) const {
    if (tag == 1)
        return state_.error;
    return std::nullopt;
}

QString U25::DecParam(Program& program, const Tab& reply) {
    const QString message = checkReply(program, reply, kParam225Length, kCmdConfig);
    if (!message.isEmpty())
        return message;
    Tpar225 p{};
    // The weights are words at 5..11, the two-tariff flag is at 13 and the tariff starts are words
    // at 14 and 16. Kind, cold-water temperature, limit flag and limit then take one byte each at
    // 18..21.
    p.weight1 = GetWord(reply, 5);
    p.weight2 = GetWord(reply, 7);
    p.weightHotWater = GetWord(reply, 9);
    p.weightElectricity = GetWord(reply, 11);
    p.twoTariffs = reply.at(13);
    p.tariff1Start = GetWord(reply, 14);
    p.tariff2Start = GetWord(reply, 16);
    p.kind = reply.at(18);
    p.coldWater = reply.at(19);
    p.limitInUse = reply.at(20);
    p.limit = reply.at(21);
    config_ = p;
    program.ConfigRead = true;
    return {};
}

QStringList U25::SLfromParam(const Program& program, int) const {
    const Tpar225& p = config_;
    return {floatText(program, p.weight1),
            floatText(program, p.weight2),
            floatText(program, p.weightHotWater),
            floatText(program, p.weightElectricity),
            intText(p.twoTariffs),
            intText(p.tariff1Start),
            intText(p.tariff2Start),
            intText(p.kind),
            intText(p.coldWater),
            intText(p.limitInUse),
            intText(p.limit)};
}

QStringList U25::ParamGridRow(const Program& program, int system) const {
    return SLfromParam(program, system);
}

// BuildConfigWrite uses these values in place of the configuration while none has been read.
Tpar225 defaultPar225() {
    Tpar225 p{};
    p.weight1 = p.weight2 = p.weightHotWater = 100;
    p.weightElectricity = 1000;
    p.twoTariffs = 0;
    p.tariff1Start = p.tariff2Start = 0;
    p.kind = 1;
    p.coldWater = 5;
    p.limitInUse = 0;
    p.limit = 45;
    return p;
}

const std::vector<Range225>& rangeTable225() {
    // Entry i checks values[i] of rangeCheck225; limitInUse has no entry, so the tenth entry
    // checks the limit itself.
    static const std::vector<Range225> table = {
        {"вес имп.1-го р-мера,л/имп", 1, 1000},
        {"вес имп.2-го р-мера,л/имп", 1, 1000},
        {"вес имп.р-мера ГВС,л/имп", 1, 1000},
        {"вес имп. счетчика ЭЭ", 1, 3600},
        {"Два тарифа", 0, 1},
        {"Начало тарифа", 0, 1440},
        {"Начало тарифа", 0, 1440},
        {"Тип системы", 1, 4},
        {"t°C XBC для открытых систем", 1, 100},
        {"ограничение t°С ГВС", 1, 100},
    };
    return table;
}

QString rangeCheck225(const Tpar225& p) {
    const double values[] = {p.weight1,
                             p.weight2,
                             p.weightHotWater,
                             p.weightElectricity,
                             double(p.twoTariffs),
                             double(p.tariff1Start),
                             double(p.tariff2Start),
                             double(p.kind),
                             double(p.coldWater),
                             double(p.limit)};
    const auto& table = rangeTable225();
    static_assert(std::size(values) == 10);
    QString list;
    // The negated comparison also flags a NaN. Each failing name is followed by ';', so kind 5
    // gives "Тип системы;", and both tariff starts report the same name. An empty result means
    // every field is in range.
    for (std::size_t i = 0; i < table.size(); ++i)
        if (!(values[i] >= table[i].min && values[i] <= table[i].max))
            list += QString::fromUtf8(table[i].name) + QLatin1Char(';');
    return list;
}

ConfigWrite configPayload225(const Tpar225& p) {
    const auto& heads = U25Tables().ParamHeads;
    auto name = [&](int field) {
        // Field numbers start at 1; field 1 gives "вес имп датч №1", and the head " t°C" of field
        // 11 trims to give "t°C без ГВС".
        return heads[0][field - 1].trimmed() + QLatin1Char(' ') + heads[1][field - 1];
    };
    PayloadWriter w(kPayload225Length);
    // Payload layout: words at 0, 2, 4 and 6, the tariff flag byte at 8, tariff-start words at 9
    // and 11, then one byte each at 13..16. Each name is passed to the writer together with its
    // value.
    w.word(0, p.weight1, name(1));
    w.word(2, p.weight2, name(2));
    w.word(4, p.weightHotWater, name(3));
    w.word(6, p.weightElectricity, name(4));
    w.byte(8, p.twoTariffs, name(5));
    w.word(9, p.tariff1Start, name(6));
    w.word(11, p.tariff2Start, name(7));
    w.byte(13, p.kind, name(8));
    w.byte(14, p.coldWater, name(9));
    w.byte(15, p.limitInUse, name(10));
    w.byte(16, p.limit, name(11));
    ConfigWrite out;
    out.error = w.error();
    // The payload is left empty whenever the writer reported an error.
    if (out.error.isEmpty())
        out.payload = w.bytes();
    return out;
}

ConfigWrite U25::BuildConfigWrite(const Program& program) const {
    // Without a read configuration the defaults are written; no frame is built when the payload
    // failed.
    ConfigWrite out = configPayload225(program.ConfigRead ? config_ : defaultPar225());
    if (out.error.isEmpty())
        out.frame = BuildFrame(program, kCmdWriteConfig, out.payload);
    return out;
}

QString U25::NoReplyText() const {
    return QStringLiteral("не замкнута перемычка или нет связи");
}

} // namespace fots
