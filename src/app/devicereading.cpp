/*
 * Reads the current device's state and configuration through one shared retry loop, and turns the
 * family's decoded records into the rows, grids and dump lines that the displays and files use.
 * readState and readConfig differ only in the request, the decoder and the texts they hand to
 * readWithAttempts; readConfig then records which device the configuration came from and keeps a
 * snapshot of it. The layout helpers walk a type's StateOrder or ParamOrder, skip entries below 1
 * and treat the rest as 1-based field numbers. Functions that need a family look it up by type and
 * fall back to an empty or reduced result when none serves it.
 */
#include "app/devicereading.h"

#include "app/program.h"
#include "app/status.h"
#include "devices/devcommon.h"
#include "devices/registry.h"
#include "protocol/exchange.h"

#include <QDir>

#include <algorithm>

namespace fots {
namespace {

// busy is followed by the attempt number, done is shown on success, and unserved becomes the
// result's message when the current type has no family.
struct ReadTexts {
    QString busy, done, unserved;
};

// Request builds the frame from the family; Decode returns an empty string when it accepts the
// reply. A failed exchange ends at once with NoReply, with no further attempts, while a refused
// reply only leads to the next request. After kReadAttempts refusals the result is Refused with
// attempts equal to kReadAttempts. If the third reply is accepted, attempts is 3 and reply holds
// that third reply.
template <typename Request, typename Decode>
ReadResult readWithAttempts(Program& program, ExchangeEngine& engine, StatusSink& status,
                            const ReadTexts& texts, Request request, Decode decode) {
    ReadResult result;
    Family* family = program.families.of(program.CurType);
    if (!family) {
        result.kind = ReadResult::Unserved;
        result.message = texts.unserved;
        return result;
    }
    for (int a = 1; a <= kReadAttempts; ++a) {
        result.attempts = a;
        status.ShowBusy(program, StatusLabel::Device, texts.busy + QString::number(a));
        const Tab frame = request(*family);
        Tab reply = frame; // an imitated command without a reply of its own gets its request back
        if (!engine.Exchange(frame, reply)) {
            result.kind = ReadResult::NoReply;
            status.ShowFail(program, StatusLabel::Device, QStringLiteral("НЕТ СВЯЗИ"));
            return result;
        }
        // Only the accepted reply is kept in result.reply; replies refused on earlier attempts are
        // dropped.
        if (decode(*family, reply).isEmpty()) {
            result.kind = ReadResult::Ok;
            result.reply = reply;
            status.ShowOk(program, StatusLabel::Device, texts.done);
            return result;
        }
    }
    result.kind = ReadResult::Refused;
    status.ShowFail(program, StatusLabel::Device, QStringLiteral("Ошибка связи Повторите..."));
    return result;
}

} // namespace

ReadResult readState(Program& program, ExchangeEngine& engine, StatusSink& status) {
    const ReadTexts texts{QStringLiteral("Чтение состояния. Ждите... попытка № "),
                          QStringLiteral("Cостояние прочитано успешно"),
                          QStringLiteral("TFfots.AreadstateExecute: Неправильный тип прибора")};
    return readWithAttempts(
        program, engine, status, texts, [&](Family& f) { return f.StateRequest(program); },
        [&](Family& f, const Tab& reply) { return f.DecState(program, reply); });
}

ReadResult readConfig(Program& program, ExchangeEngine& engine, StatusSink& status) {
    const ReadTexts texts{QStringLiteral("Чтение конфигурации. Ждите... попытка № "),
                          QStringLiteral("Конфигурация успешно прочитана"),
                          QStringLiteral("TFfots.AreadParamExecute: Неправильный тип прибора")};
    const ReadResult result = readWithAttempts(
        program, engine, status, texts, [&](Family& f) { return f.ParamRequest(program); },
        [&](Family& f, const Tab& reply) { return f.DecParam(program, reply); });
    // The configuration's type and number are remembered and the snapshot is taken only on
    // success. Dereferencing the family here is covered by readWithAttempts returning Ok only
    // after it found a family for the same CurType.
    if (result.ok()) {
        program.ConfigType = program.CurType;
        program.ConfigNo = program.CurNo;
        program.ConfigAsRead =
            takeSnapshot(*program.families.of(program.CurType), program.CurType, program.CurNo);
    }
    return result;
}

namespace {

// The two header rows of a type's state fields, in StateOrder order.
StateHeads stateHeads(const FamilyTables& t) {
    StateHeads heads;
    // Field 3 takes index 2 of each header list; value() yields an empty string where a list is
    // shorter than the field number.
    for (int field : t.StateOrder) {
        if (field < 1)
            continue;
        heads[0] << t.StateHeads[0].value(field - 1);
        heads[1] << t.StateHeads[1].value(field - 1);
    }
    return heads;
}

} // namespace

// Values come from SLfromState for the given system and are picked by the same StateOrder walk as
// the heads and names, so all four lists line up column by column.
StateRows stateRows(const Program& program, int system) {
    StateRows rows;
    const Family* family = program.families.of(program.CurType);
    if (!family)
        return rows;
    const FamilyTables& t = family->tables(program.CurType);
    const StateHeads heads = stateHeads(t);
    rows.heads[0] = heads[0];
    rows.heads[1] = heads[1];
    const QStringList values = family->SLfromState(program, system);
    for (int field : t.StateOrder) {
        if (field < 1)
            continue;
        rows.values << values.value(field - 1);
        rows.names << t.StateNames.value(field - 1);
    }
    return rows;
}

std::vector<StateHeads> knownStateHeads(const Program& program) {
    std::vector<StateHeads> known;
    // Several types may share identical header rows; find keeps only the first pair of each kind,
    // in type-code order.
    for (int type = kMinTypeCode; type <= kMaxTypeCode; ++type) {
        const Family* family = program.families.of(type);
        if (!family)
            continue;
        const StateHeads heads = stateHeads(family->tables(type));
        if (std::find(known.begin(), known.end(), heads) == known.end())
            known.push_back(heads);
    }
    return known;
}

QStringList stateTabCaptions(const Program& program, int type) {
    const Family* family = program.families.of(type);
    return family ? family->tables(type).StateTabs : QStringList();
}

// A tab index outside TabSystem, negative ones included, gives system 0, as does an unserved type.
int tabSystem(const Program& program, int type, int tab) {
    const Family* family = program.families.of(type);
    if (!family)
        return 0;
    const auto& systems = family->tables(type).TabSystem;
    return tab >= 0 && std::size_t(tab) < systems.size() ? systems[std::size_t(tab)] : 0;
}

TextGrid configGrid(const Program& program) {
    const Family* family = program.families.of(program.CurType);
    if (!family)
        return TextGrid(4, 0);
    const FamilyTables& t = family->tables(program.CurType);
    // A family without a default configuration shows its state fields instead, so heads, order and
    // the column count all switch to the state tables together.
    const bool counter = !family->HasDefaultConfig();
    const QStringList* heads = counter ? t.StateHeads : t.ParamHeads;
    const std::vector<int>& order = counter ? t.StateOrder : t.ParamOrder;
    const QStringList first = family->ParamGridRow(program, 0);
    // A one-system family asks for system 0 again, so row 3 repeats row 2.
    const QStringList second = family->ParamGridRow(program, family->systems() > 1 ? 1 : 0);
    // The column count comes from the field count, while only order entries of at least 1 fill a
    // column; columns left over stay empty.
    TextGrid grid(4, counter ? t.StateCount : t.ParamCount);
    grid.setFixedRows(2);
    int column = 0;
    for (int field : order) {
        if (field < 1)
            continue;
        const int i = field - 1;
        grid.setCell(0, column, heads[0].value(i));
        grid.setCell(1, column, heads[1].value(i));
        grid.setCell(2, column, first.value(i));
        grid.setCell(3, column, second.value(i));
        ++column;
    }
    return grid;
}

// With no family only the reply's byte lines remain.
QStringList stateDumpFile(const Program& program, const Tab& reply, int system) {
    const Family* family = program.families.of(program.CurType);
    QStringList lines = family ? family->SLfromState(program, system) : QStringList();
    return lines + stateDumpLines(reply);
}

QStringList configDumpFile(const Program& program, const Tab& reply) {
    const Family* family = program.families.of(program.CurType);
    QStringList lines;
    if (family) {
        // The counter's dump uses its state values; otherwise system 0's parameters come first and
        // system 1's follow when the family has more than one system.
        if (!family->HasDefaultConfig()) {
            lines = family->SLfromState(program);
        } else {
            lines = family->SLfromParam(program, 0);
            if (family->systems() > 1)
                lines += family->SLfromParam(program, 1);
        }
    }
    return lines + paramDumpLines(reply);
}

// Both dump paths lie directly in program.home, with fixed names.
QString stateDumpPath(const Program& program) {
    return QDir(program.home).filePath(QStringLiteral("байты состояния"));
}

QString configDumpPath(const Program& program) {
    return QDir(program.home).filePath(QStringLiteral("конфигурация.txt"));
}

} // namespace fots
