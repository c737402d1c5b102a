#pragma once
// Reading an archive of the current device into memory. The device reports the numbers of
// its newest daily and hourly records; the reader assumes that the newest record belongs to
// today (the current hour), gives every ring number the day and hour it should hold by
// counting back, requests only the numbers expected in the date range and checks each
// record's own date. Replies come through the exchange engine, so the same code reads from a
// calculator, from imitation and from a logger file.

#include "app/program.h"
#include "app/status.h"
#include "archives/archive.h"
#include "archives/arhfamily.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace fots {

class ExchangeEngine;

// The reading order of a ring of `ringSize` records whose newest number is `current` (-1: an
// empty ring read whole, record ringSize - 1 expected now): current down to 0, then
// ringSize - 1 down to current + 1, with the day (and hour) each should hold, counting back
// from `now`.
std::vector<ArhIndexEntry> BuildArhIndex(TArhiveType kind, int ringSize, int current, const QDateTime& now);

// Orders records newest day first by passes of neighbour exchanges, records of one day
// keeping their order; returns the number of exchanges.
template <class Record> int SortArh(std::vector<Record>& records) {
    int total = 0;
    for (bool swapped = true; swapped;) {
        swapped = false;
        for (std::size_t p = 1; p < records.size(); ++p)
            if (arhPart(records[p - 1], 0).Day < arhPart(records[p], 0).Day) {
                std::swap(records[p - 1], records[p]);
                ++total;
                swapped = true;
            }
    }
    return total;
}

// Whether a record expected on `expectedDay` (record day count) is wanted by the date range.
bool arhDateWanted(const Program& program, std::int32_t expectedDay);

// A record that could not be read: its ring number and the day (and hour) it should hold.
struct LostRecord {
    int number = 0;
    std::int32_t day = 0;
    int hour = 0;
};

// The status texts of a read.
QString arhProgressText(int remainSeconds);
// `missing` counts every record not shown, the lost ones included; with AllRecords the whole
// ring was read and only lost records can be missing.
QString arhSummaryText(const Program& program, int missing, int swapped);
// "запись № 17 за 12.03.2024 10 ч не прочитана" (the hour only for the hourly archive).
QString lostRecordText(TArhiveType kind, const LostRecord& lost);
inline const QString kArhEmptyText = QStringLiteral("в архиве нет ни одной записи");
// "ОТ"/"ДО" double-clicked before the tab's archive was read.
inline const QString kNoArchiveInMemoryText = QStringLiteral("архив не прочитан: диапазон дат прежний");
inline const QString kNoLinkText = QStringLiteral("НЕТ СВЯЗИ");

// The diagnostic log line of a frame: the caption, a tab, then "pos=dec(hex)" and a tab per
// byte.
QString logBytesLine(const QString& caption, const Tab& frame);

class ArchiveReader {
public:
    enum class Outcome {
        Read,       // the read ended normally (also when stopped, or with an empty result)
        NoLink,     // "НЕТ СВЯЗИ": what was read before stays
        BadNumbers, // the current record numbers could not be read
        NoDevice,   // no device identified
        WrongType,  // the device type keeps no archives
    };

    // A record whose reply is rejected is asked for again, up to this many requests in all,
    // before it is given up as lost.
    static constexpr int kRecordAttempts = 5;
    // Requests for the current numbers over a line, where a rejected reply is asked again.
    static constexpr int kNumberAttemptsOnLine = 5;

    ArchiveReader(Program& program, ExchangeEngine& engine, StatusSink& status);

    // Reads the archive of one kind of the current device (AreadArhExecute).
    Outcome AreadArhExecute(TArhiveType kind);
    // The stop action: the read leaves at its next record to be requested.
    void AstopArhReadExecute();

    // Results of the last read.
    int MissingCount = 0;
    int SwappedCount = 0;
    int RemainSeconds = 0;
    int BadDateRun = 0;
    // Records given up after kRecordAttempts rejected replies; also counted in MissingCount.
    std::vector<LostRecord> LostRecords;
    // The first failed write of the diagnostic log (naming its file); the log is not written
    // further in that read, and the failure is given to `message` when the read ends.
    QString LogError;
    Outcome lastOutcome = Outcome::Read;

    // The computer's clock; tests pin it.
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
    // The terminal memo: texts are added only while it is visible.
    bool memoVisible = false;
    std::function<void(const QString&)> memo;
    // "отображать архив при чтении": recordAdded runs after every record kept.
    bool EnUpdate = true;
    std::function<void()> recordAdded;
    // The progress bar: shown with its maximum, moved, removed.
    std::function<void(int maximum)> progressShown;
    std::function<void(int position)> progressMoved;
    std::function<void()> progressRemoved;
    // A read starts (true) or ends (false): the stop action's state, the archive page.
    std::function<void(bool reading)> readingChanged;
    // Message boxes.
    std::function<void(const QString&)> message;

private:
    struct Rules;
    template <class Record> Outcome readFamily(ArhStore<Record>& store, const Rules& rules, TArhiveType kind);
    // Outcome::Read when the numbers (as the device reports them, newest + 1) were obtained.
    Outcome currentNumbers(const Rules& rules, int& hourNumber, int& dayNumber);
    // Whether replies come over a line, where they can be damaged and are checked.
    bool fromLine() const;
    void startLog(const Rules& rules);
    void addLog(const QString& line);
    void logBytes(const QString& caption, const Tab& frame);
    void saveLog();
    void showProgress();
    void showSummary();
    void showEmpty();
    void addMemo(const QString& text);

    Program& program_;
    ExchangeEngine& engine_;
    StatusSink& status_;
    bool logging_ = false;
    QString logPath_;
    QStringList log_;
    qsizetype flushed_ = 0; // log lines already in the file
    Tab lastReply_;
};

} // namespace fots
