/*
 * Imports one logger file and prints its archive as if it had been read from the device, without
 * opening a line. A LinkStack supplies the exchange engine, and an ArchiveReader counts the
 * missing, swapped and lost records. The file is analysed first, so the current type and the
 * whole-archive range are set before importLoggerFile runs. The chosen tab and any date options
 * then shape what outputArchive prints.
 */
#include "archives/arhread.h"
#include "archives/arhview.h"
#include "arhoutput.h"
#include "commands.h"
#include "link.h"
#include "links/linkstack.h"
#include "logger/loggerimport.h"

#include <QDate>

#include <cstdio>

namespace fots::cli {
namespace {

// Exits with kLinkFailed when the import fails, and otherwise returns what outputArchive returns.
// Precision and report options are applied before any reading takes place.
int logger(Program& program, const QCommandLineParser& parser, const QStringList& args) {
    if (args.size() != 1)
        throw UsageError{QStringLiteral("logger принимает один файл логгера")};
    applyPrecisionOption(program, parser);
    ReportPage checkedOnly;
    applyReportOptions(parser, checkedOnly);
    // Nothing goes on a line: the engine answers from the file.
    StderrStatus stderrStatus;
    stderrStatus.verbose = parser.isSet(QStringLiteral("verbose"));
    LinkStack links(program, stderrStatus);
    ExchangeEngine& engine = links.engine();
    ProgressStatus status(stderrStatus);
    ArchiveReader reader(program, engine, status);
    reader.message = [](const QString& text) { std::fprintf(stderr, "%s\n", qPrintable(text)); };
    LoggerFile file;
    // The archive page shows "весь архив" before the import switches to "все записи": the
    // range the reading's time estimate starts from.
    if (file.AnalyseLoggerFile(args[0], archiveDescription(program)).isEmpty()) {
        // file.type and file.period are used only when AnalyseLoggerFile returns an empty text.
        program.CurType = file.type;
        RGdtpClick(program, status, kPresetWholeArchive, file.period, QDate::currentDate());
    }
    const bool verbose = parser.isSet(QStringLiteral("verbose"));
    // The import's progress texts reach stderr only with --verbose, but its final message is
    // printed either way.
    const LoggerImport import = importLoggerFile(program, engine, reader, status, file, args[0],
                                                 QDate::currentDate(), [verbose](const QString& text) {
                                                     if (verbose)
                                                         std::fprintf(stderr, "%s\n", qPrintable(text));
                                                 });
    if (!import.message.isEmpty())
        std::fprintf(stderr, "%s\n", qPrintable(import.message));
    if (!import.ok)
        return kLinkFailed;
    if (verbose)
        std::fprintf(stderr, "%s\n", qPrintable(file.LoggerFileReport(QLatin1Char('\n'))));
    // With --difference or --system, the tab comes from the options and the file's period. Without
    // them, the tab the import chose is kept.
    const bool chosen = parser.isSet(QStringLiteral("difference")) || parser.isSet(QStringLiteral("system"));
    const int tab = chosen ? archiveTab(program, parser, file.period) : import.tab;
    // A date range given on the command line narrows the imported records.
    applyDateOptions(program, parser);
    return outputArchive(program, parser, reader.MissingCount, reader.SwappedCount, reader.LostRecords, tab,
                         args[0]);
}

const RegisterCommand registered({QStringLiteral("logger"),
                                  QStringLiteral("import a logger file (…2208D.229) and print its archive"),
                                  addArchiveOutputOptions, logger});

} // namespace
} // namespace fots::cli
