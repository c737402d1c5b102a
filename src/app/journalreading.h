#pragma once
// Reading the change journal of the current device: the 33 requests with their memo lines
// and status texts, and the rows of the journal grid. The window and fots-cli share it.

#include "base/gridfile.h"
#include "devices/journal.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace fots {

class ExchangeEngine;
class StatusSink;

constexpr int kJournalHeadRows = 2;

// One entry as read: its address, the decoded entry (when its reply was accepted) or the
// reasons of the refusal.
struct JournalRead {
    JournalEntry entry;
    QString refusal; // empty: accepted
};

// Called after each entry with what was read so far (the last one is the new entry).
using JournalProgress = std::function<void(const std::vector<JournalRead>& read)>;

// Busy "Чтение журнала учета изменений. Ждите...", then for block 0..2 and entry 0..10 one
// request (command 12); each reply goes to `log` as "ЖУИ блок=b запись=e" and one line per
// byte. The first missing reply ends the reading with "НЕТ СВЯЗИ" (false); after the last
// entry "Журнал учета изменений успешно прочитан".
bool readJournal(Program& program, ExchangeEngine& engine, StatusSink& status,
                 const std::function<void(const QString& line)>& log, std::vector<JournalRead>& read,
                 const JournalProgress& progress = {});

// The heating systems a journal entry shows: two for 229 and 234, one for 230 and 235.
int journalSystems(int type);

// The journal grid: the two header rows, then per entry a row per system; "нет данных" in
// row 2 when nothing was read.
TextGrid journalGrid(const Program& program, const std::vector<JournalRead>& read);

// The value columns (1..15) of each entry row in which the entry differs from the entry in
// force before it (the adjacent entry with the earlier date and time); one list per grid
// row, empty for the header rows, the oldest entry and refused entries.
std::vector<std::vector<int>> journalChanges(const Program& program, const std::vector<JournalRead>& read);

} // namespace fots
