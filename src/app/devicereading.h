#pragma once
// Reading the state and the configuration of the current device: the request, the attempts
// while replies are refused, the texts shown on the way, and what the displays, the byte
// dumps and the configuration grid make of the decoded records. The window and fots-cli
// share it.

#include "app/statelog.h"
#include "base/gridfile.h"
#include "protocol/upo.h"

#include <QString>
#include <QStringList>

namespace fots {

struct Program;
class ExchangeEngine;
class StatusSink;

// Replies refused by the decoder are asked again, up to this many requests in all.
constexpr int kReadAttempts = 20;

struct ReadResult {
    enum Kind { Ok, NoReply, Refused, Unserved };
    Kind kind = NoReply;
    Tab reply; // the accepted reply
    int attempts = 0;
    QString message; // Unserved: the text of the message box
    bool ok() const { return kind == Ok; }
};

// Command 1; on success the family's state record holds the reply and StateRead is set.
// Reports "Чтение состояния. Ждите... попытка № a", then "Cостояние прочитано успешно",
// "НЕТ СВЯЗИ" or "Ошибка связи Повторите...".
ReadResult readState(Program& program, ExchangeEngine& engine, StatusSink& status);
// Command 5 (the pulse counter: 1); on success ConfigRead is set. Texts as readState's with
// "Чтение конфигурации. Ждите... попытка № a" and "Конфигурация успешно прочитана".
ReadResult readConfig(Program& program, ExchangeEngine& engine, StatusSink& status);

// One heating system's state as shown: the two header rows and the values, in StateOrder
// order; names as on the field panel.
struct StateRows {
    QStringList heads[2];
    QStringList values;
    QStringList names;
};
// Empty rows for a type without a family.
StateRows stateRows(const Program& program, int system);
// The two header rows of the state of every served type (types with the same ones counted
// once): what may head a block of the state file.
std::vector<StateHeads> knownStateHeads(const Program& program);

// The captions of the state tabs of a type and the system each shows; empty for an
// unserved type.
QStringList stateTabCaptions(const Program& program, int type);
int tabSystem(const Program& program, int type, int tab);

// The configuration grid: header rows 1 and 2, the values of system 1 and of system 2 (a
// one-system type shows its values twice), one column per shown configuration field (the
// pulse counter: per state field).
TextGrid configGrid(const Program& program);

// The dump files: the displayed values followed by one line per reply byte and the checksum.
QStringList stateDumpFile(const Program& program, const Tab& reply, int system);
QStringList configDumpFile(const Program& program, const Tab& reply);
// "байты состояния" and "конфигурация.txt" in the program's folder.
QString stateDumpPath(const Program& program);
QString configDumpPath(const Program& program);

} // namespace fots
