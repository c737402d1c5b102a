/*
 * Reads one archive kind, daily or hourly, of the current device into its ArhStore.
 * AreadArhExecute identifies the device if needed, fills a Rules set for the device type and calls
 * readFamily. readFamily asks for the current record numbers, builds the expected-date index with
 * BuildArhIndex and requests each wanted ring number through the exchange engine. It decodes each
 * reply with DecArh and keeps a record only when its own date lies within DateTolerance of the
 * expected one. Program's ArhBegin, ArhEnd, DateTolerance, AllRecords and ArhReading are read and
 * written on the way; clearing ArhReading through AstopArhReadExecute ends a read at its next
 * request, and a diagnostic log is gathered in memory and appended to its text file as it grows.
 */
#include "archives/arhread.h"

#include "app/program.h"
#include "base/dates.h"
#include "base/format.h"
#include "base/textfile.h"
#include "devices/service.h"
#include "protocol/exchange.h"
#include "protocol/identify.h"

#include <QElapsedTimer>
#include <QRandomGenerator>

#include <cmath>
#include <cstdlib>
#include <limits>

namespace fots {

namespace {
// With AllRecords the tolerance is this many hours, so both the date filter and each record's date
// check are widened by it.
constexpr qint64 kNoTolerance = std::numeric_limits<std::int32_t>::max();
// Consecutive off-date records allowed under the daily retry rule before the whole read is ended.
constexpr int kBadDateLimit = 5;
// The hourly loop refreshes the remaining-time text every 50 ring entries; the daily loop
// refreshes it at each record.
constexpr int kHourlyProgressStep = 50;

// Two upper-case hex digits: 10 gives "0A", 255 gives "FF".
QString hexByte(int v) {
    return QStringLiteral("%1").arg(v, 2, 16, QLatin1Char('0')).toUpper();
}
} // namespace

// Where the family routines differ.
struct ArchiveReader::Rules {
    // Ignored reads the numbers as over a line; NoRequest draws them at random with no frame sent;
    // RequestIgnored sends the numbers request, drops its reply and draws them.
    enum class Imitation { Ignored, NoRequest, RequestIgnored };
    enum class Log { Records, AllRecordsBytes };
    enum class Cmd20 { No, AfterIndex, AfterRangeCheck };

    bool preparatory = false; // DefaultFrame before command 21
    int numberAttempts = 1;   // command 21
    // When set, a numbers reply is cut to 9 bytes and accepted only with 9 at position 0 and
    // kCmdNumbers at position 4.
    bool strictNumbers = false;
    Imitation imitation = Imitation::Ignored;
    // The imitated numbers are drawn from 1 to these maxima plus one, so the stored newest numbers
    // lie within 0 to the maxima.
    int imitationHourMax = 0, imitationDayMax = 0;
    bool dailyWord = false;     // daily number as a word at 7
    bool checkBothKinds = true; // range check of both numbers, or of the kind read only
    // Whether kCmdBeforeRecords is sent, and when: after the empty-ring check, before the index is
    // built, or after the index.
    Cmd20 cmd20 = Cmd20::No;
    bool toleranceTwo = false; // 2 hours unless AllRecords, else as the date selection set it
    bool badDateRetry = false; // the daily loop of 229/230 and 234/235
    Log log = Log::Records;
    QString logName;
    // kCmdAfterRecords is sent once the records are read.
    bool closing254 = false;
    bool logToMemo = true; // the closing steps add the log to the memo
};

// Each entry packs the ring number into b0 (low byte) and b1 (high byte, plus 0x80 for the daily
// archive): number 300 daily gives b0 44 and b1 129. With ringSize 5 and current 2 the order is 2,
// 1, 0, 4, 3; hourly, at 10:00 of day D they expect D 10 h, D 9 h, D 8 h, D 7 h and D 6 h.
std::vector<ArhIndexEntry> BuildArhIndex(TArhiveType kind, int ringSize, int current, const QDateTime& now) {
    std::vector<ArhIndexEntry> index;
    if (ringSize <= 0)
        return index;
    index.reserve(static_cast<std::size_t>(ringSize));
    const int today = dateToRecordDay(now.date());
    const bool daily = kind == TArhiveType::atDay;
    // Running time in hours from record day zero; each entry steps it back by 24 in the daily
    // archive and by 1 in the hourly one.
    std::int64_t hours = std::int64_t(today) * 24 + (daily ? 0 : now.time().hour());
    auto add = [&](int n) {
        ArhIndexEntry e;
        e.b0 = static_cast<std::uint8_t>(n & 0xFF);
        e.b1 = static_cast<std::uint8_t>(((n >> 8) & 0xFF) + (daily ? 0x80 : 0));
        if (daily) {
            e.day = static_cast<std::int32_t>(hours / 24);
            hours -= 24;
        } else {
            // Floor division, so hours before day zero fall into the previous day: hours -1 gives
            // day -1 and hour 23.
            const std::int64_t day = hours >= 0 ? hours / 24 : -((-hours + 23) / 24);
            e.day = static_cast<std::int32_t>(day);
            e.hour = static_cast<int>(hours - day * 24);
            --hours;
        }
        index.push_back(e);
    };
    for (int n = current; n >= 0; --n)
        add(n);
    for (int n = ringSize - 1; n > current; --n)
        add(n);
    return index;
}

// Compares in hours: the expected day, moved to program days by kRecordDayOffset, against ArhBegin
// and ArhEnd widened by DateTolerance hours. With tolerance 2, a daily record expected one day
// before ArhBegin is 24 hours out and is not wanted.
bool arhDateWanted(const Program& program, std::int32_t expectedDay) {
    const qint64 e = (qint64(expectedDay) + kRecordDayOffset) * 24;
    return e >= qint64(program.ArhBegin) * 24 - program.DateTolerance &&
           e <= qint64(program.ArhEnd) * 24 + program.DateTolerance;
}

QString arhProgressText(int remainSeconds) {
    // RemainSeconds turns negative once more records are requested than estimated, so only its
    // magnitude is shown: 125 gives 2 мин 5 сек.
    const int s = std::abs(remainSeconds);
    return Format(QStringLiteral("чтение архива. Ждите... %d мин %d сек"), {s / 60, s % 60});
}

QString arhSummaryText(const Program& program, int missing, int swapped) {
    if (program.AllRecords)
        return QStringLiteral("архив прочитан от корки до корки");
    // The range ends are program day numbers, shown as dates at midnight in the short date format.
    const QString pattern = ShortDateFormat();
    auto date = [&](int days) {
        return FormatDateTime(pattern, QDateTime(programDaysToDate(days), QTime(0, 0)));
    };
    QString text = Format(QStringLiteral("архив прочитан от %s г. до %s г."),
                          {date(program.ArhBegin), date(program.ArhEnd)});
    if (missing > 0)
        text += Format(QStringLiteral("... %d записей отсутствует"), {missing});
    if (swapped > 0)
        text += Format(QStringLiteral("... %d дат перепутано"), {swapped});
    return text;
}

// A frame {10, 255} gives the caption, a tab, "0=10(0A)", a tab, "1=255(FF)" and a tab.
QString logBytesLine(const QString& caption, const Tab& frame) {
    QString line = caption + QLatin1Char('\t');
    for (std::size_t i = 0; i < frame.size(); ++i)
        line += Format(QStringLiteral("%d=%.2d(%s)%s"),
                       {int(i), int(frame[i]), hexByte(frame[i]), QStringLiteral("\t")});
    return line;
}

ArchiveReader::ArchiveReader(Program& program, ExchangeEngine& engine, StatusSink& status)
    : program_(program), engine_(engine), status_(status) {}

void ArchiveReader::AstopArhReadExecute() {
    program_.ArhReading = false;
}

ArchiveReader::Outcome ArchiveReader::AreadArhExecute(TArhiveType kind) {
    // An unidentified device is identified first; when it still has no number or type after the
    // pause, the read returns NoDevice.
    if (program_.CurNo < 0 || program_.CurType < 0) {
        if (!identifyDevice(program_, engine_))
            status_.ShowFail(program_, StatusLabel::Device, kNoLinkText);
    }
    engine_.Pause(1);
    if (program_.CurNo < 0 || program_.CurType < 0)
        return lastOutcome = Outcome::NoDevice;
    // A begin after the end is pulled back to the end, so the range holds at least one day.
    if (program_.ArhBegin > program_.ArhEnd)
        program_.ArhBegin = program_.ArhEnd;
    // Set before readFamily, because the record loop leaves as soon as AstopArhReadExecute clears
    // it.
    program_.ArhReading = true;
    if (readingChanged)
        readingChanged(true);

    Rules r;
    Outcome outcome = Outcome::WrongType;
    Archives& a = program_.archives;
    switch (program_.CurType) {
    case 225:
        // Only 225 repeats the numbers request, up to 10 times, until a strict reply comes.
        r.numberAttempts = 10;
        r.strictNumbers = true;
        r.imitation = Rules::Imitation::NoRequest;
        r.imitationHourMax = 1022;
        r.imitationDayMax = 126;
        r.logName = QStringLiteral("АРХИВ225");
        outcome = readFamily(a.U25, r, kind);
        break;
    case 227:
        r.imitation = Rules::Imitation::RequestIgnored;
        r.imitationHourMax = 1022;
        r.imitationDayMax = 126;
        r.log = Rules::Log::AllRecordsBytes;
        r.logName = QStringLiteral("байты архива");
        outcome = readFamily(a.U27, r, kind);
        break;
    case 228:
        r.imitation = Rules::Imitation::RequestIgnored;
        r.imitationHourMax = 958;
        r.imitationDayMax = 60;
        r.cmd20 = Rules::Cmd20::AfterIndex;
        r.log = Rules::Log::AllRecordsBytes;
        r.logName = QStringLiteral("байты архива");
        r.closing254 = true;
        outcome = readFamily(a.U28, r, kind);
        break;
    case 229:
    case 230:
    case 234:
    case 235: {
        // Types 234 and 235 read the daily number as a word and fill U34; types 229 and 230 fill
        // U29.
        const bool u34 = program_.CurType >= 234;
        r.preparatory = true;
        r.dailyWord = u34;
        r.checkBothKinds = false;
        r.cmd20 = Rules::Cmd20::AfterRangeCheck;
        r.toleranceTwo = true;
        r.badDateRetry = true;
        r.logToMemo = false;
        r.logName = u34 ? QStringLiteral("АРХИВ234235") : QStringLiteral("АРХИВ229230");
        r.closing254 = true;
        outcome = u34 ? readFamily(a.U34, r, kind) : readFamily(a.U29, r, kind);
        break;
    }
    // A type without archives leaves the outcome at WrongType and names the type in a message.
    default:
        if (message)
            message(QStringLiteral("НЕСОВПАДЕНИЕ ТИПА УСТРОЙСТВА TFfots.AreadArhExecute: ") +
                    QString::number(program_.CurType));
        break;
    }
    // Also after a type without archives: a read that never started must not leave the stop
    // action on.
    program_.ArhReading = false;
    if (readingChanged)
        readingChanged(false);
    return lastOutcome = outcome;
}

ArchiveReader::Outcome ArchiveReader::currentNumbers(const Rules& rules, int& hourNumber, int& dayNumber) {
    const Tab request = BuildFrame(program_, kCmdNumbers);
    // In imitation, for a family that draws its numbers, no reply is checked. The numbers run from
    // 1 to max + 1 (1 to 1023 hourly for 225), so the stored newest number, one less, stays within
    // 0 to max.
    if (engine_.imitation && rules.imitation != Rules::Imitation::Ignored) {
        // Imitated numbers are drawn; 227 and 228 still send the request.
        if (rules.imitation == Rules::Imitation::RequestIgnored) {
            Tab ignored;
            engine_.Exchange(request, ignored);
        }
        // Emptied so that the numbers log line shows no bytes from an earlier exchange.
        lastReply_.clear();
        auto* random = QRandomGenerator::global();
        hourNumber = int(random->bounded(rules.imitationHourMax + 1)) + 1;
        dayNumber = int(random->bounded(rules.imitationDayMax + 1)) + 1;
        return Outcome::Read;
    }
    bool accepted = false;
    // Only 225 asks more than once and shows the attempt number; the others accept the first reply
    // long enough to hold the numbers.
    for (int attempt = 1; attempt <= rules.numberAttempts && !accepted; ++attempt) {
        if (rules.numberAttempts > 1)
            status_.ShowBusy(program_, StatusLabel::Device,
                             QStringLiteral(" Определение текущих номеров записей... Попытка № ") +
                                 QString::number(attempt));
        Tab reply;
        if (!engine_.Exchange(request, reply)) {
            status_.ShowFail(program_, StatusLabel::Device, kNoLinkText);
            return Outcome::NoLink;
        }
        if (rules.strictNumbers && reply.size() > 9)
            reply.resize(9);
        lastReply_ = reply;
        const std::size_t needed = rules.dailyWord ? 9 : 8;
        accepted = rules.strictNumbers ? reply.size() == 9 && reply[0] == 9 && reply[4] == kCmdNumbers
                                       : reply.size() >= needed;
    }
    // A reply too short to hold the numbers is refused like the rejected replies of 225.
    if (!accepted) {
        // The number shown is the last reply's length minus 9, so an empty reply shows -9.
        status_.ShowFail(program_, StatusLabel::Device,
                         Format(QStringLiteral("%d:Ошибка чтения текущих номеров записей. Повторите..."),
                                {int(lastReply_.size()) - 9}));
        return Outcome::BadNumbers;
    }
    // The hourly number is the word at 5; the daily number is the word at 7 for 234/235, else the
    // single byte at 7.
    hourNumber = GetWord(lastReply_, 5);
    dayNumber = rules.dailyWord ? GetWord(lastReply_, 7) : lastReply_[7];
    return Outcome::Read;
}

template <class Record>
ArchiveReader::Outcome ArchiveReader::readFamily(ArhStore<Record>& store, const Rules& rules,
                                                 TArhiveType kind) {
    const ArhTables& tables = *arhTablesOf(program_.CurType);
    const bool daily = kind == TArhiveType::atDay;
    // The log file is started before any request, so even a read that fails early leaves its log.
    startLog(rules);
    // The preparatory frame's reply and its success are not checked.
    if (rules.preparatory) {
        status_.ShowBusy(program_, StatusLabel::Device,
                         QStringLiteral("Подготовка к чтению архивов. Ждите..."));
        Tab ignored;
        engine_.Exchange(DefaultFrame(program_), ignored);
    }
    int hourNumber = 0, dayNumber = 0;
    if (const Outcome o = currentNumbers(rules, hourNumber, dayNumber); o != Outcome::Read)
        return o;
    logBytes(QStringLiteral("Текущие № записей:"), lastReply_);
    addLog(Format(QStringLiteral("%sчасовой=%d%sсуточный=%d"),
                  {QStringLiteral("\t"), hourNumber, QStringLiteral("\t"), dayNumber}));
    if (rules.log == Rules::Log::Records)
        saveLog();
    // The device reports newest + 1; the store keeps the newest number itself.
    store.CurHourNo = hourNumber - 1;
    store.CurDayNo = dayNumber - 1;

    // A number at or above its ring size: the archive is empty.
    auto emptyRing = [&](TArhiveType k) {
        int& current = k == TArhiveType::atDay ? store.CurDayNo : store.CurHourNo;
        if (current < tables.ringSize(k))
            return false;
        // With AllRecords the ring is read whole anyway: current -1 makes BuildArhIndex begin at
        // ringSize - 1.
        if (program_.AllRecords)
            current = -1;
        return true;
    };
    bool empty = false;
    if (rules.checkBothKinds) {
        // Both rings are checked into separate variables so that each gets its -1 under
        // AllRecords; an || in one expression would skip the second check.
        const bool hourEmpty = emptyRing(TArhiveType::atHour);
        const bool dayEmpty = emptyRing(TArhiveType::atDay);
        empty = hourEmpty || dayEmpty;
    } else {
        empty = emptyRing(kind);
    }
    if (empty) {
        showEmpty();
        // Without AllRecords an empty ring ends the read as Read, with the empty text shown.
        if (!program_.AllRecords)
            return Outcome::Read;
    }

    Tab reply;
    auto sendPlain = [&](int command) {
        Tab r;
        // In imitation the command counts as sent even when the exchange fails.
        return engine_.Exchange(BuildFrame(program_, command), r) || engine_.imitation;
    };
    if (rules.cmd20 == Rules::Cmd20::AfterRangeCheck && !sendPlain(kCmdBeforeRecords)) {
        status_.ShowFail(program_, StatusLabel::Device, kNoLinkText);
        return Outcome::NoLink;
    }
    // With AllRecords every date passes; 229/230/234/235 allow 2 hours; the other families keep
    // the tolerance that the date selection set.
    if (program_.AllRecords)
        program_.DateTolerance = kNoTolerance;
    else if (rules.toleranceTwo)
        program_.DateTolerance = 2;
    const int ringSize = tables.ringSize(kind);
    // The expected dates count back from the computer's clock, now(), not from the device's.
    store.ArhIndex = BuildArhIndex(kind, ringSize, daily ? store.CurDayNo : store.CurHourNo, now());
    if (rules.cmd20 == Rules::Cmd20::AfterIndex && !sendPlain(kCmdBeforeRecords)) {
        status_.ShowFail(program_, StatusLabel::Device, kNoLinkText);
        return Outcome::NoLink;
    }

    // The bar counts down from ringSize - 1 to 0 as the ring is walked.
    if (progressShown)
        progressShown(ringSize - 1);
    auto removeProgress = [&] {
        if (progressRemoved)
            progressRemoved();
    };
    std::vector<Record>& records = store.of(kind);
    records.clear();
    MissingCount = 0;
    BadDateRun = 0;
    const int span = program_.ArhEnd - program_.ArhBegin;
    // Until a request has been timed, one second per wanted record is assumed: span for daily,
    // span * 24 for hourly.
    RemainSeconds = daily ? span : span * 24;
    showProgress();

    // Only the daily read of 229/230/234/235 asks for a record again when its date is off.
    const bool retryRule = rules.badDateRetry && daily;
    const bool bytesLog = rules.log == Rules::Log::AllRecordsBytes && logging_;
    int requested = 0;
    for (int i = 0; i < ringSize; ++i) {
        if (progressMoved)
            progressMoved(ringSize - 1 - i);
        if (retryRule || (!daily && i % kHourlyProgressStep == 0))
            showProgress();
        const ArhIndexEntry& e = store.ArhIndex[static_cast<std::size_t>(i)];
        // Records expected outside the range are not requested at all.
        if (!arhDateWanted(program_, e.day))
            continue;
        bool again = true;
        bool leave = false;
        while (again && !leave) {
            again = false;
            // Checked before every request, retries included, so a stop takes effect at the next
            // request.
            if (!program_.ArhReading) {
                leave = true;
                break;
            }
            engine_.Pause(1);
            QElapsedTimer clock;
            clock.start();
            const Tab request = BuildFrame(program_, kCmdArchive, {e.b0, e.b1});
            if (rules.badDateRetry)
                logBytes(QStringLiteral("upo.SQ(upo.Q_Arhiv,ad):"), request);
            reply = request;
            if (!engine_.Exchange(request, reply)) {
                status_.ShowFail(program_, StatusLabel::Device, kNoLinkText);
                removeProgress();
                return Outcome::NoLink;
            }
            lastReply_ = reply;
            ++requested;
            // The estimate is the records still expected times the duration of the last exchange.
            // Hourly with span 3, 96 are wanted; after 10 requests of 0.5 s each, that gives 43 s.
            const double seconds = clock.nsecsElapsed() / 1e9;
            const int wanted = daily ? span + 1 : (span + 1) * 24;
            RemainSeconds = static_cast<int>(std::lround((wanted - requested) * seconds));

            Record work{};
            const QString failure = DecArh(program_, reply, work);
            // Only a reply of at least kReplyLength bytes supplies a date for the log line;
            // shorter ones log "б/д".
            const bool complete = reply.size() >= std::size_t(Record::kReplyLength);
            if (logging_ && !bytesLog) {
                QString when;
                if (daily)
                    when = complete ? QString::number(arhPart(work, 0).Day) : QStringLiteral("б/д");
                else
                    when = complete
                               ? QStringLiteral("%1:%2").arg(arhPart(work, 0).Day).arg(arhPart(work, 0).Hour)
                               : QStringLiteral("б/д:б/в");
                const QString pattern = daily ? QStringLiteral("Запрос(day %s):%d %d %d %s")
                                              : QStringLiteral("Запрос(day hour %s):%d %d %d %s");
                logBytes(
                    Format(pattern, {when, int(e.b0), int(e.b1), e.b0 + 256 * e.b1, QStringLiteral("\t")}),
                    reply);
            }
            // A reply that DecArh refuses becomes an empty record, which is then judged by its
            // date like any other.
            if (!failure.isEmpty()) {
                work = EmptyArhRecord<Record>();
                if (retryRule)
                    addMemo(QStringLiteral("\r\nархив есть, но устройство его не отдает"));
            }
            const auto& part = arhPart(work, 0);
            // Distance in hours between the record's own date and the expected one. Daily, only
            // whole days count, so with tolerance 2 the day must match exactly; hourly, a record
            // up to 2 hours off is kept.
            const qint64 distance =
                daily ? std::llabs(qint64(part.Day) - e.day) * 24
                      : std::llabs(qint64(part.Day) * 24 + part.Hour - (qint64(e.day) * 24 + e.hour));
            if (distance <= program_.DateTolerance) {
                BadDateRun = 0;
                records.push_back(work);
                if (bytesLog) {
                    addLog(Format(QStringLiteral("запрос=%d[1] %d[0]"), {int(e.b1), int(e.b0)}));
                    for (std::size_t b = 0; b < reply.size(); ++b)
                        addLog(Format(QStringLiteral("%.3d=%d hex=%s"),
                                      {int(b), int(reply[b]), hexByte(reply[b])}));
                }
                if (EnUpdate && recordAdded)
                    recordAdded();
            } else if (retryRule) {
                addMemo(QStringLiteral("\r\nпаленые даты ") + QString::number(distance));
                if (++BadDateRun >= kBadDateLimit) {
                    BadDateRun = 0;
                    leave = true;
                } else {
                    again = true;
                }
            } else {
                // Outside the retry rule an off-date record is only counted as missing.
                ++MissingCount;
            }
            if (daily)
                showProgress();
        }
        if (leave)
            break;
    }

    // When nothing was kept, the empty text stands and no closing command is sent.
    if (records.empty()) {
        showEmpty();
        removeProgress();
        return Outcome::Read;
    }
    SwappedCount = 0;
    // Without AllRecords the records are sorted newest day first, and the range shrinks to the
    // days actually read: the begin comes from the oldest record, the end from the newest.
    if (!program_.AllRecords) {
        SwappedCount = SortArh(records);
        program_.ArhBegin = arhPart(records.back(), 0).Day + kRecordDayOffset;
        program_.ArhEnd = arhPart(records.front(), 0).Day + kRecordDayOffset;
    }
    removeProgress();
    showSummary();

    const bool closingLog = rules.log == Rules::Log::Records || program_.AllRecords;
    // A failed closing command returns NoLink after the summary was shown; the records read stay
    // in the store.
    if (rules.closing254 && !sendPlain(kCmdAfterRecords)) {
        status_.ShowFail(program_, StatusLabel::Device, kNoLinkText);
        return Outcome::NoLink;
    }
    // Families that log records, and every family under AllRecords, with logToMemo set, copy the
    // whole log into the memo.
    if (closingLog && rules.logToMemo)
        addMemo(log_.join(QStringLiteral("\r\n")));
    if (rules.log == Rules::Log::AllRecordsBytes && logging_)
        saveLog();
    return Outcome::Read;
}

void ArchiveReader::startLog(const Rules& rules) {
    // Logging is on for families that log records, and for every family when AllRecords is set.
    logging_ = rules.log == Rules::Log::Records || program_.AllRecords;
    log_.clear();
    flushed_ = 0;
    if (!logging_)
        return;
    logPath_ = MakePath(program_, {}, rules.logName, QStringLiteral("txt"));
    // Writing no lines starts the file empty, so the later appends hold only this read.
    writeTextLines(logPath_, {});
}

void ArchiveReader::addLog(const QString& line) {
    if (logging_)
        log_.append(line);
}

void ArchiveReader::logBytes(const QString& caption, const Tab& frame) {
    if (!logging_)
        return;
    // Each frame line is flushed at once, together with any lines gathered before it.
    log_.append(logBytesLine(caption, frame));
    saveLog();
}

void ArchiveReader::saveLog() {
    // The log only grows during a read: appending the new lines leaves the file as a rewrite
    // of the whole log would, without rewriting it at every record.
    if (!logging_ || flushed_ >= log_.size())
        return;
    appendTextLines(logPath_, log_.mid(flushed_));
    flushed_ = log_.size();
}

void ArchiveReader::showProgress() {
    status_.show(StatusLabel::Device, StatusState::Busy, arhProgressText(RemainSeconds));
}

void ArchiveReader::showSummary() {
    status_.show(StatusLabel::Device, StatusState::Ok, arhSummaryText(program_, MissingCount, SwappedCount));
}

void ArchiveReader::showEmpty() {
    status_.show(StatusLabel::Device, StatusState::Busy, kArhEmptyText);
}

void ArchiveReader::addMemo(const QString& text) {
    // Text reaches the memo only while the memo is visible and a handler is set.
    if (memoVisible && memo)
        memo(text);
}

} // namespace fots
