#pragma once
// Finding logger files in a folder, their systematic new names below the working folder and
// copying them there. A copy never leaves half a file behind: it is written under a temporary
// name and renamed when complete; a file it would replace is kept under a free name.

#include "archives/archive.h"
#include "base/gridfile.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace fots {

// The 14 masks of logger file names, daily and hourly for each type.
const QStringList& loggerFileMasks();

// One file of a folder that matches a mask.
struct LoggerFileEntry {
    QString fileName; // the name within the folder
    QString path;     // the full path
    QString detail;   // LoggerFileCaption, or the analysis error
    bool usable = false;
    int type = -1;
    int number = -1;
    TArhiveType period = TArhiveType::atDay;
};

// The files of `folder` that match a mask, hidden ones left out, sorted by full name; each
// analysed against the description table.
std::vector<LoggerFileEntry> listLoggerFiles(const QString& folder, const TextGrid& description);

// "СУТОЧНЫЙ" or "ЧАСОВОЙ".
QString periodWord(TArhiveType period);

// ДАННЫЕ/АРХИВЫ/TOLM-1 below the program's folder.
QString loggerArchiveFolder(const QString& home);

// The new name relative to the TOLM-1 folder: "/type name/NNNNN/СУТОЧНЫЙ от MMDDHH_file"
// (five-digit number; month, day and hour of `now`).
QString loggerNewName(const LoggerFileEntry& entry, const QDateTime& now);

struct Program;

// What a usable logger file holds: its whole records and the dates of the oldest and the
// newest record that decode (invalid dates when none does).
struct LoggerFileSummary {
    int records = 0;
    int remainder = 0; // bytes after the last whole record
    int pointer = 0;
    QDate first, last;
    QString error; // the file cannot be read
};
// Decodes each record as the archive reading would; CurType and CurNo are kept.
LoggerFileSummary summarizeLoggerFile(Program& program, const LoggerFileEntry& entry,
                                      const TextGrid& description);

// --- Copying --------------------------------------------------------------------------------

struct LoggerCopyJob {
    QString source;
    QString destination;
};

// What to do when the destination exists with other content.
enum class ExistingFile {
    Replace,  // the new copy takes the name; the old file moves to a free name
    KeepBoth, // the new copy goes under a free name
    Skip,     // this file is not copied
};

struct LoggerCopyResult {
    enum class Outcome { Done, Aborted, Failed };
    Outcome outcome = Outcome::Done;
    QString error;       // when Failed: what went wrong and with which file
    QStringList written; // the paths of the copies made, in order
    QStringList moved;   // "old -> new" for each replaced file kept under a free name
    int identical = 0;   // destinations that already held the same bytes
    int skipped = 0;
};

// A name beside `path` that does not exist: "name (2).ext", "name (3).ext", ...
QString freeFileName(const QString& path);

// Copies each job in order, creating the destination folders. `existing` decides about a
// destination that holds other bytes (an identical one counts as done); `progress` gets the
// bytes copied so far and the total, and returns false to stop: the file being copied is then
// discarded and the outcome is Aborted. `chunk`: bytes per step.
LoggerCopyResult copyLoggerFiles(const std::vector<LoggerCopyJob>& jobs,
                                 const std::function<ExistingFile(const QString& destination)>& existing,
                                 const std::function<bool(qint64 done, qint64 total)>& progress,
                                 qint64 chunk = 16 * 1024);

} // namespace fots
