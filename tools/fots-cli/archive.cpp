#include "archives/arhread.h"
#include "archives/arhview.h"
#include "arhoutput.h"
#include "base/dates.h"
#include "commands.h"
#include "link.h"
#include "protocol/identify.h"

#include <QDate>

#include <cstdio>

namespace fots::cli {
namespace {

void addOptions(QCommandLineParser& parser) {
    addOptionOnce(parser, {QStringLiteral("kind"), QStringLiteral("Archive to read: day or hour."),
                           QStringLiteral("day|hour")});
    addOptionOnce(parser,
                  {QStringLiteral("preset"),
                   QStringLiteral("Date range preset: день, неделя, раб неделя, декада, месяц, пред месяц, "
                                  "весь архив (default), все записи."),
                   QStringLiteral("NAME")});
    addArchiveOutputOptions(parser);
}

int archive(Program& program, const QCommandLineParser& parser, const QStringList& args) {
    if (!args.isEmpty())
        throw UsageError{QStringLiteral("archive takes no arguments")};
    const QString kindText = parser.value(QStringLiteral("kind"));
    if (kindText != QLatin1String("day") && kindText != QLatin1String("hour"))
        throw UsageError{QStringLiteral("archive needs --kind day or --kind hour")};
    const TArhiveType kind = kindText == QLatin1String("day") ? TArhiveType::atDay : TArhiveType::atHour;
    const QString presetName = parser.value(QStringLiteral("preset"));
    const int preset = presetName.isEmpty() ? kPresetWholeArchive : arhPresetOf(presetName);
    if (preset < 0)
        throw UsageError{QStringLiteral("--preset: no preset ") + presetName};
    if (parser.isSet(QStringLiteral("preset")) &&
        (parser.isSet(QStringLiteral("from")) || parser.isSet(QStringLiteral("to"))))
        throw UsageError{QStringLiteral("--preset and --from/--to exclude each other")};

    applyPrecision(program, parser);
    Link link(program, parser);
    // The presets depend on the device type: identify first.
    if (program.CurType < 0 || program.CurNo < 0) {
        if (!identifyDevice(program, link.engine()) || program.CurType < 0) {
            std::fprintf(stderr, "%s (%s)\n", qPrintable(QStringLiteral("НЕТ СВЯЗИ")),
                         qPrintable(link.describe()));
            return kLinkFailed;
        }
    }
    const int tab = archiveTab(program, parser, kind);
    if (!applyDateOptions(program, parser)) {
        const QString box = RGdtpClick(program, link.status(), preset, kind, QDate::currentDate());
        if (!box.isEmpty())
            throw UsageError{box};
    }

    ProgressStatus status(link.status());
    ArchiveReader reader(program, link.engine(), status);
    reader.message = [](const QString& text) { std::fprintf(stderr, "%s\n", qPrintable(text)); };
    if (reader.AreadArhExecute(kind) != ArchiveReader::Outcome::Read)
        return kLinkFailed;
    return outputArchive(program, parser, reader, tab);
}

const RegisterCommand registered(
    {QStringLiteral("archive"), QStringLiteral("read the daily or hourly archive and print the shown table"),
     addOptions, archive});

} // namespace
} // namespace fots::cli
