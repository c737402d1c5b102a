/*
 * Lists the logger files of one folder and, on request, copies the usable ones into the program's
 * logger archive folder under new names. Each entry from listLoggerFiles becomes one JSON object.
 * An unusable entry carries only its error. A usable one is summarised (type, number, hour or day
 * kind, record count, first and last date) and queued as a copy job. Output is tab-separated
 * lines, or with --json one compact object printed at the end, with the copy results added to it.
 */
#include "logger/loggerfiles.h"
#include "base/paths.h"
#include "commands.h"
#include "link.h"
#include "logger/loggerfile.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

namespace fots::cli {
namespace {

void addOptions(QCommandLineParser& parser) {
    addOptionOnce(parser, QCommandLineOption(QStringLiteral("copy"),
                                             QStringLiteral("logger-files: copy the usable files into "
                                                            "ДАННЫЕ/АРХИВЫ/TOLM-1 under their new names")));
    addOptionOnce(parser,
                  QCommandLineOption(QStringLiteral("json"), QStringLiteral("machine-readable output")));
}

// Invalid dates become an empty string in the JSON rather than whatever toString would give for
// them.
QString isoDate(const QDate& date) {
    return date.isValid() ? date.toString(Qt::ISODate) : QString();
}

// Exits with kOk, or kLinkFailed when copying did not end in Done. A missing argument, or one that
// is not a folder, is a usage error.
int loggerFiles(Program& program, const QCommandLineParser& parser, const QStringList& args) {
    if (args.size() != 1)
        throw UsageError{QStringLiteral("logger-files принимает одну папку")};
    const QString folder = args[0];
    if (!QFileInfo(folder).isDir())
        throw UsageError{QStringLiteral("нет такой папки: ") + folder};
    const TextGrid description = archiveDescription(program);
    const std::vector<LoggerFileEntry> entries = listLoggerFiles(folder, description);
    const bool json = parser.isSet(QStringLiteral("json"));
    const bool copy = parser.isSet(QStringLiteral("copy"));
    const QString target = loggerArchiveFolder(program.home);
    // One timestamp is taken for the whole run, so every new name is derived from the same moment.
    const QDateTime now = QDateTime::currentDateTime();

    QJsonArray files;
    std::vector<LoggerCopyJob> jobs;
    for (const LoggerFileEntry& entry : entries) {
        QJsonObject o{{QStringLiteral("file"), entry.fileName}, {QStringLiteral("usable"), entry.usable}};
        if (!entry.usable) {
            o.insert(QStringLiteral("error"), entry.detail);
            if (!json)
                print(entry.fileName + QStringLiteral("\tне файл ТОЛМ: ") + entry.detail);
            files.append(o);
            continue;
        }
        const LoggerFileSummary summary = summarizeLoggerFile(program, entry, description);
        const QString newName = target + loggerNewName(entry, now);
        o.insert(QStringLiteral("type"), entry.type);
        o.insert(QStringLiteral("number"), entry.number);
        // Any period other than atHour is reported as day.
        o.insert(QStringLiteral("kind"),
                 entry.period == TArhiveType::atHour ? QStringLiteral("hour") : QStringLiteral("day"));
        o.insert(QStringLiteral("records"), summary.records);
        o.insert(QStringLiteral("first"), isoDate(summary.first));
        o.insert(QStringLiteral("last"), isoDate(summary.last));
        // The planned name appears in the JSON only with --copy, although a job is queued for
        // every usable file.
        if (copy)
            o.insert(QStringLiteral("copy"), newName);
        files.append(o);
        if (!json)
            print(QStringLiteral("%1\t%2\tзаписей %3\t%4 – %5")
                      .arg(entry.fileName, entry.detail)
                      .arg(summary.records)
                      .arg(summary.first.toString(QStringLiteral("dd.MM.yyyy")),
                           summary.last.toString(QStringLiteral("dd.MM.yyyy"))));
        jobs.push_back({entry.path, newName});
    }
    // An empty folder prints a note in text mode; in JSON it is just an empty files array.
    if (entries.empty() && !json)
        print(QStringLiteral("ТОЛМ: файлов не найдено"));

    int exit = kOk;
    QJsonObject out{{QStringLiteral("folder"), QDir(folder).absolutePath()},
                    {QStringLiteral("files"), files}};
    if (copy) {
        // No one to ask: a different file under the same name is kept and the copy gets a free name.
        const LoggerCopyResult result =
            copyLoggerFiles(jobs, [](const QString&) { return ExistingFile::KeepBoth; }, {});
        // written holds the paths actually created; identical counts the files reported as already
        // copied earlier.
        out.insert(QStringLiteral("written"), QJsonArray::fromStringList(result.written));
        out.insert(QStringLiteral("identical"), result.identical);
        for (const QString& path : result.written)
            if (!json)
                print(QStringLiteral("скопирован ") + QDir::toNativeSeparators(path));
        if (result.identical > 0 && !json)
            print(QStringLiteral("уже скопированы ранее: %1").arg(result.identical));
        // Any outcome other than Done is printed to stderr even with --json and sets the exit to
        // kLinkFailed. The paths written so far are still reported.
        if (result.outcome != LoggerCopyResult::Outcome::Done) {
            out.insert(QStringLiteral("error"), result.error);
            std::fprintf(stderr, "%s\n",
                         qPrintable(QStringLiteral("Ошибка выполнения операции: ") + result.error));
            exit = kLinkFailed;
        }
    }
    if (json)
        print(QString::fromUtf8(QJsonDocument(out).toJson(QJsonDocument::Compact)));
    return exit;
}

const RegisterCommand
    registered({QStringLiteral("logger-files"),
                QStringLiteral("list the logger files of a folder (type, number, kind, records, "
                               "dates); --copy copies them under their new names"),
                addOptions, loggerFiles});

} // namespace
} // namespace fots::cli
