/*
 * Reads the change journal with one request per entry and lays the results out as the journal
 * grid, along with the columns that changed between entries. readJournal appends JournalRead
 * records in block-then-entry order. journalGrid and journalChanges both place record k at grid
 * row kJournalHeadRows + k*systems + s, so they stay aligned only when given the same vector and
 * the same CurType. A refused entry keeps its place and shows its refusal text instead of values.
 */
#include "app/journalreading.h"

#include "app/program.h"
#include "app/status.h"
#include "devices/calibration.h"
#include "protocol/exchange.h"

#include <algorithm>

namespace fots {
namespace {

QStringList entryRow(const Program& program, const JournalRead& r, int system) {
    // The refusal row uses the address stored before decoding, which a refused DecJournal call
    // leaves in place.
    if (!r.refusal.isEmpty())
        return journalErrorRow(r.entry.block, r.entry.entry, system, r.refusal);
    return journalRow(program, r.entry, system);
}

// Date and time of an entry as one ordered number.
long long entryMoment(const JournalEntry& e) {
    // dateWord is the major key and minutes the minor one, so the order holds while minutes stays
    // below 1440; dateWord 2 with minutes 30 gives 2*1440+30 = 2910.
    return static_cast<long long>(e.dateWord) * 24 * 60 + e.minutes;
}

} // namespace

// read is appended to and never cleared, so records from an earlier call stay ahead of the new
// ones. A missing reply returns false and leaves the entries read so far in read.
bool readJournal(Program& program, ExchangeEngine& engine, StatusSink& status,
                 const std::function<void(const QString& line)>& log, std::vector<JournalRead>& read,
                 const JournalProgress& progress) {
    status.ShowBusy(program, StatusLabel::Device, QStringLiteral("Чтение журнала учета изменений. Ждите..."));
    for (int block = 0; block < kJournalBlocks; ++block) {
        for (int entry = 0; entry < kJournalEntries; ++entry) {
            const Tab request = BuildFrame(program, kJournalCommand, JournalPayload(block, entry));
            Tab reply;
            if (!engine.Exchange(request, reply)) {
                status.ShowFail(program, StatusLabel::Device, QStringLiteral("НЕТ СВЯЗИ"));
                return false;
            }
            if (log) {
                log(journalLogHeader(block, entry));
                for (const QString& line : indexedByteLines(reply))
                    log(line);
            }
            // The address is set before decoding because a refused reply leaves the entry as it
            // was; without it, refused rows would carry no block or entry.
            JournalRead r;
            r.entry.block = block;
            r.entry.entry = entry;
            r.refusal = DecJournal(program, block, entry, reply, r.entry);
            read.push_back(r);
            if (progress)
                progress(read);
            engine.Pause(1);
        }
    }
    status.ShowOk(program, StatusLabel::Device, QStringLiteral("Журнал учета изменений успешно прочитан"));
    return true;
}

int journalSystems(int type) {
    return type == 230 || type == 235 ? 1 : 2;
}

TextGrid journalGrid(const Program& program, const std::vector<JournalRead>& read) {
    const int systems = journalSystems(program.CurType);
    // An empty read still gets one entry row for the "no data" line; 33 entries of a two-system
    // type give 2 + 66 rows.
    const int entryRows = std::max(1, int(read.size()) * systems);
    TextGrid grid(kJournalHeadRows + entryRows, kJournalColumns);
    grid.setFixedRows(kJournalHeadRows);
    auto put = [&grid](int row, const QStringList& texts) {
        for (int c = 0; c < kJournalColumns; ++c)
            grid.setCell(row, c, texts.value(c));
    };
    put(0, journalHeads(0));
    put(1, journalHeads(1));
    if (read.empty())
        put(kJournalHeadRows, journalNoDataRow());
    int row = kJournalHeadRows;
    for (const JournalRead& r : read)
        for (int s = 0; s < systems; ++s)
            put(row++, entryRow(program, r, s));
    return grid;
}

// Only adjacent records are compared, and only when both were accepted and their moments differ;
// equal moments record nothing. The newer record of the pair gets the columns in which its row
// differs from the older one, column 0 excluded. A record newer than both neighbours collects
// columns from both comparisons, possibly repeating a column.
std::vector<std::vector<int>> journalChanges(const Program& program, const std::vector<JournalRead>& read) {
    const int systems = journalSystems(program.CurType);
    // One list per grid row, sized like journalGrid's rows for a non-empty read: 33 entries of a
    // two-system type give 68 lists.
    std::vector<std::vector<int>> changes(std::size_t(kJournalHeadRows + int(read.size()) * systems));
    for (std::size_t i = 0; i + 1 < read.size(); ++i) {
        const JournalRead& a = read[i];
        const JournalRead& b = read[i + 1];
        if (!a.refusal.isEmpty() || !b.refusal.isEmpty())
            continue;
        const long long ma = entryMoment(a.entry), mb = entryMoment(b.entry);
        if (ma == mb)
            continue;
        const std::size_t newer = ma > mb ? i : i + 1;
        const JournalRead& now = read[newer];
        const JournalRead& before = read[newer == i ? i + 1 : i];
        for (int s = 0; s < systems; ++s) {
            const QStringList x = journalRow(program, now.entry, s);
            const QStringList y = journalRow(program, before.entry, s);
            auto& cols = changes[std::size_t(kJournalHeadRows + int(newer) * systems + s)];
            for (int c = 1; c < kJournalColumns; ++c)
                if (x.value(c) != y.value(c))
                    cols.push_back(c);
        }
    }
    return changes;
}

} // namespace fots
