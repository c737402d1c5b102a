/*
 * Finds the logger files of a folder, summarises what one holds, builds its systematic new name
 * and copies files into place. listLoggerFiles matches names against loggerFileMasks and runs only
 * the name analysis on each. summarizeLoggerFile loads the whole file and decodes each record
 * through DecArh, as the archive reading would. copyLoggerFiles uses freeFileName and sameBytes
 * and reports through a LoggerCopyResult that fail fills when a step goes wrong.
 */
#include "logger/loggerfiles.h"

#include "app/program.h"
#include "archives/arhfamily.h"
#include "base/dates.h"
#include "base/format.h"
#include "base/paths.h"
#include "devices/registry.h"
#include "logger/loggerfile.h"
#include "protocol/commands.h"
#include "protocol/upo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <optional>

namespace fots {

const QStringList& loggerFileMasks() {
    // Built once on first use: seven types times two periods give 14 masks, each of the form
    // "*D.229" or "*H.229".
    static const QStringList masks = [] {
        QStringList m;
        for (const char* type : {"225", "227", "228", "229", "230", "234", "235"})
            for (const char* period : {"D", "H"})
                m << QStringLiteral("*%1.%2").arg(QLatin1String(period), QLatin1String(type));
        return m;
    }();
    return masks;
}

std::vector<LoggerFileEntry> listLoggerFiles(const QString& folder, const TextGrid& description) {
    std::vector<LoggerFileEntry> entries;
    if (folder.isEmpty())
        return entries;
    // Without QDir::Hidden and QDir::System those stay out; the masks match in any letter case,
    // so that a name with a small "d" lists with the reason it cannot be read.
    const QFileInfoList files =
        QDir(folder).entryInfoList(loggerFileMasks(), QDir::Files | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QFileInfo& info : files) {
        LoggerFileEntry entry;
        entry.fileName = info.fileName();
        entry.path = info.absoluteFilePath();
        LoggerFile file;
        // Only the name is analysed here, so listing does not read any file's records.
        const QString error = file.AnalyseLoggerFile(entry.path, description);
        entry.usable = error.isEmpty();
        entry.detail = entry.usable ? file.LoggerFileCaption() : error;
        // The pointer word and one record at least: a shorter file holds no archive.
        if (entry.usable && info.size() < 2 + file.length) {
            entry.usable = false;
            entry.detail = Format(QStringLiteral("файл поврежден: %d байт, а запись архива занимает %d"),
                                  {info.size(), file.length});
        }
        entry.type = file.type;
        entry.number = file.number;
        entry.period = file.period;
        entries.push_back(entry);
    }
    std::sort(entries.begin(), entries.end(), [](const LoggerFileEntry& a, const LoggerFileEntry& b) {
        // Case-insensitive order first. Equal folded names are broken by the case-sensitive
        // compare, so the order stays strict and repeatable.
        const int folded = QString::compare(a.path, b.path, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a.path < b.path;
    });
    return entries;
}

LoggerFileSummary summarizeLoggerFile(Program& program, const LoggerFileEntry& entry,
                                      const TextGrid& description) {
    LoggerFileSummary summary;
    LoggerFile file;
    summary.error = file.LoadLoggerFile(entry.path, description);
    if (!summary.error.isEmpty())
        return summary;
    summary.pointer = file.pointer;
    // The bytes after the pointer word that do not fill a record: with length 40 and total
    // 2+3*40+5, the remainder is 5.
    summary.remainder = file.length > 0 ? int((file.total - 2) % file.length) : 0;
    std::optional<ArhRecord> record = newArhRecord(file.type);
    // CurType and CurNo are set to the file's while DecArh runs and are restored after the loop.
    // No return happens inside the loop, so the restore always runs.
    const int savedType = program.CurType, savedNo = program.CurNo;
    program.CurType = file.type;
    program.CurNo = file.number;
    for (const QByteArray& payload : file.records) {
        // A record cut short is neither counted nor decoded.
        if (payload.size() != file.length)
            continue;
        ++summary.records;
        // With no record layout for this type, records are still counted, but first and last stay
        // invalid.
        if (!record)
            continue;
        // The reply the archive reading would get for this record.
        Tab reply{std::uint8_t((file.length + 6) & 0xFF), std::uint8_t(file.type),
                  std::uint8_t(file.number & 0xFF), std::uint8_t((file.number >> 8) & 0xFF),
                  std::uint8_t(kCmdArchive)};
        reply.insert(reply.end(), payload.begin(), payload.end());
        reply.push_back(FrameSum(reply));
        if (!DecArh(program, reply, *record).isEmpty())
            continue;
        const QDate date = programDaysToDate(arhDay(*record) + 36525);
        // Records whose day is zero or negative, or whose date does not convert, are left out of
        // first and last.
        if (!date.isValid() || arhDay(*record) <= 0)
            continue;
        if (!summary.first.isValid() || date < summary.first)
            summary.first = date;
        if (!summary.last.isValid() || date > summary.last)
            summary.last = date;
    }
    program.CurType = savedType;
    program.CurNo = savedNo;
    return summary;
}

QString periodWord(TArhiveType period) {
    return period == TArhiveType::atHour ? QStringLiteral("ЧАСОВОЙ") : QStringLiteral("СУТОЧНЫЙ");
}

QString loggerArchiveFolder(const QString& home) {
    return MakePath(home, {kDataFolder, QStringLiteral("АРХИВЫ"), QStringLiteral("TOLM-1")});
}

QString loggerNewName(const LoggerFileEntry& entry, const QDateTime& now) {
    // For example, number 2208, daily, at 14:00 on 5 March, gives "/<TuName>/02208/СУТОЧНЫЙ от
    // 030514_" followed by the file name; "%.5d" pads the number to five digits.
    return QLatin1Char('/') + TuName(entry.type) + Format(QStringLiteral("/%.5d"), {entry.number}) +
           Format(QStringLiteral("/%s от %.2d%.2d%.2d_%s"),
                  {periodWord(entry.period), now.date().month(), now.date().day(), now.time().hour(),
                   entry.fileName});
}

QString freeFileName(const QString& path) {
    const QFileInfo info(path);
    // completeBaseName stops at the last dot, so "a.b.229" becomes "a.b (2).229". A name without a
    // suffix gets no trailing dot.
    const QString base = info.completeBaseName();
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    // Counts up from 2 until a name is free; there is no upper bound.
    for (int n = 2;; ++n) {
        const QString candidate =
            info.dir().filePath(QStringLiteral("%1 (%2)%3").arg(base).arg(n).arg(suffix));
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

namespace {

bool sameBytes(const QString& a, const QString& b) {
    QFile fa(a), fb(b);
    // If either file fails to open, the two count as different, so the caller asks `existing` what
    // to do.
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly) || fa.size() != fb.size())
        return false;
    while (!fa.atEnd())
        if (fa.read(64 * 1024) != fb.read(64 * 1024))
            return false;
    return true;
}

QString describe(const QString& what, const QString& path, const QString& reason) {
    return what + QLatin1Char(' ') + QDir::toNativeSeparators(path) + QStringLiteral(": ") + reason;
}

} // namespace

LoggerCopyResult copyLoggerFiles(const std::vector<LoggerCopyJob>& jobs,
                                 const std::function<ExistingFile(const QString& destination)>& existing,
                                 const std::function<bool(qint64 done, qint64 total)>& progress,
                                 qint64 chunk) {
    LoggerCopyResult result;
    // The total is summed from the sources before any copying. Skipped and identical files add
    // their size to `done` as well, so `progress` can reach `total`.
    qint64 total = 0;
    for (const LoggerCopyJob& job : jobs)
        total += QFileInfo(job.source).size();
    qint64 done = 0;
    // Returns a copy of the result marked Failed. Copies already made stay listed in `written`,
    // and later jobs are not run.
    auto fail = [&result](const QString& error) {
        result.outcome = LoggerCopyResult::Outcome::Failed;
        result.error = error;
        return result;
    };
    for (const LoggerCopyJob& job : jobs) {
        const qint64 size = QFileInfo(job.source).size();
        QString target = job.destination;
        bool replacing = false;
        if (QFileInfo::exists(target)) {
            if (sameBytes(job.source, target)) {
                ++result.identical;
                done += size;
                continue;
            }
            switch (existing(target)) {
            case ExistingFile::Skip:
                ++result.skipped;
                done += size;
                continue;
            case ExistingFile::KeepBoth:
                target = freeFileName(target);
                break;
            case ExistingFile::Replace:
                replacing = true;
                break;
            }
        }
        if (!ensureFolder(QFileInfo(target).absolutePath()))
            return fail(describe(QStringLiteral("НЕ МОГУ СОЗДАТЬ ДИР"), QFileInfo(target).absolutePath(),
                                 QStringLiteral("нет доступа")));
        QFile in(job.source);
        if (!in.open(QIODevice::ReadOnly))
            return fail(describe(QStringLiteral("не могу прочитать"), job.source, in.errorString()));
        // QSaveFile writes beside the target under a temporary name and renames on commit: a
        // stop or a failure leaves no part of the copy behind.
        QSaveFile out(target);
        if (!out.open(QIODevice::WriteOnly))
            return fail(describe(QStringLiteral("не могу записать"), target, out.errorString()));
        while (!in.atEnd()) {
            const QByteArray bytes = in.read(chunk);
            // An empty read counts as a failure only when the file reports an error.
            if (bytes.isEmpty() && in.error() != QFileDevice::NoError)
                return fail(describe(QStringLiteral("не могу прочитать"), job.source, in.errorString()));
            if (out.write(bytes) != bytes.size())
                return fail(describe(QStringLiteral("не могу записать"), target, out.errorString()));
            done += bytes.size();
            // On stop, cancelWriting and the QSaveFile destructor leave the target untouched.
            if (progress && !progress(done, total)) {
                out.cancelWriting();
                result.outcome = LoggerCopyResult::Outcome::Aborted;
                return result;
            }
        }
        // The old file is moved aside before commit renames the temporary copy onto the target
        // name. If that move fails, `out` is never committed and its temporary file is discarded.
        if (replacing) {
            const QString kept = freeFileName(target);
            if (!QFile::rename(target, kept))
                return fail(
                    describe(QStringLiteral("не могу переименовать"), target, QStringLiteral("файл занят")));
            result.moved << QDir::toNativeSeparators(target) + QStringLiteral(" -> ") +
                                QDir::toNativeSeparators(kept);
        }
        if (!out.commit())
            return fail(describe(QStringLiteral("не могу записать"), target, out.errorString()));
        result.written << target;
    }
    return result;
}

} // namespace fots
