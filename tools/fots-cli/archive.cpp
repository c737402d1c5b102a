/*
 * Implements the archive command: it checks the kind, preset and date options, then takes the
 * daily or hourly archive either from a device over the link or, with --from-db, from the archive
 * database. The result goes to outputArchive for printing and files. Options are checked before
 * the device is contacted, and the date range comes from --from/--to or else from a preset.
 */
#include "archives/arhread.h"
#include "archives/arhview.h"
#include "arhoutput.h"
#include "base/dates.h"
#include "commands.h"
#include "dboption.h"
#include "devices/registry.h"
#include "link.h"
#include "protocol/identify.h"
#include "store/arhdb.h"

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
    addOptionOnce(parser,
                  {QStringLiteral("from-db"),
                   QStringLiteral("Take the archive of --address TYPE:NUMBER from the archive database "
                                  "(see collect) instead of a device.")});
    addDbOption(parser);
    addArchiveOutputOptions(parser);
}

// The stored records of --address for the chosen range, shown as a read archive.
int archiveFromDb(Program& program, const QCommandLineParser& parser, TArhiveType kind, int preset) {
    // "229:2208" gives type 229 and number 2208; "229", "229:0" or a third part are usage errors.
    const QStringList address = parser.value(QStringLiteral("address")).split(QLatin1Char(':'));
    bool typeOk = false, numberOk = false;
    const int type = address.value(0).toInt(&typeOk);
    const int number = address.value(1).toInt(&numberOk);
    if (address.size() != 2 || !typeOk || !numberOk || number < 1 || number > 65535)
        throw UsageError{QStringLiteral("--from-db требует --address ТИП:НОМЕР, например 229:2208")};
    if (!isServedType(type))
        throw UsageError{QStringLiteral("--address: тип %1 не обслуживается").arg(type)};
    // Reading from the database uses no link, so any link option is refused rather than ignored.
    for (const char* link : {"port", "udp", "imitate"})
        if (parser.isSet(QString::fromLatin1(link)))
            throw UsageError{
                QStringLiteral("--from-db не читает связь: уберите --%1").arg(QString::fromLatin1(link))};
    // archiveTab reads program.CurType, so the address is stored first.
    program.CurType = type;
    program.CurNo = number;
    const int tab = archiveTab(program, parser, kind);
    StderrStatus status;
    // Without --from/--to the preset sets the range; a non-empty text from RGdtpClick is a message
    // and stops the command.
    if (!applyDateOptions(program, parser)) {
        const QString box = RGdtpClick(program, status, preset, kind, QDate::currentDate());
        if (!box.isEmpty())
            throw UsageError{box};
    }
    const auto [begin, end] = shownDays(program);
    ArhDatabase db(dbTargetOf(program, parser));
    QString error = db.open();
    // The load runs only when the database opened; either error ends the command with kLinkFailed.
    if (error.isEmpty())
        error = LoadArhFromDb(program, db, type, number, kind, begin, end);
    if (!error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return kLinkFailed;
    }
    // Stored records report no missing, swapped or lost ones.
    return outputArchive(program, parser, 0, 0, {}, tab);
}

int archive(Program& program, const QCommandLineParser& parser, const QStringList& args) {
    expectNoArguments(QStringLiteral("archive"), args);
    const QString kindText = parser.value(QStringLiteral("kind"));
    if (kindText != QLatin1String("day") && kindText != QLatin1String("hour"))
        throw UsageError{QStringLiteral("archive требует --kind day или --kind hour")};
    const TArhiveType kind = kindText == QLatin1String("day") ? TArhiveType::atDay : TArhiveType::atHour;
    const QString presetName = parser.value(QStringLiteral("preset"));
    // No --preset means the whole archive; arhPresetOf gives a negative number for an unknown
    // name.
    const int preset = presetName.isEmpty() ? kPresetWholeArchive : arhPresetOf(presetName);
    if (preset < 0)
        throw UsageError{QStringLiteral("--preset: нет такого интервала: ") + presetName};
    if (parser.isSet(QStringLiteral("preset")) &&
        (parser.isSet(QStringLiteral("from")) || parser.isSet(QStringLiteral("to"))))
        throw UsageError{QStringLiteral("--preset и --from/--to не даются вместе")};

    applyPrecisionOption(program, parser);
    // The report options are applied to a throwaway page only to reject bad values before any
    // device is contacted.
    ReportPage checkedOnly;
    applyReportOptions(parser, checkedOnly);
    if (parser.isSet(QStringLiteral("from-db")))
        return archiveFromDb(program, parser, kind, preset);
    Link link(program, parser);
    // The presets depend on the device type: identify first.
    if (!link.ensureDevice())
        return kLinkFailed;
    // The tab depends on program.CurType, so it is chosen once the device is known.
    const int tab = archiveTab(program, parser, kind);
    if (!applyDateOptions(program, parser)) {
        const QString box = RGdtpClick(program, link.status(), preset, kind, QDate::currentDate());
        if (!box.isEmpty())
            throw UsageError{box};
    }

    // Wraps the link's status so that archive-reading progress is printed at most once a second.
    ProgressStatus status(link.status());
    ArchiveReader reader(program, link.engine(), status);
    reader.message = [](const QString& text) { std::fprintf(stderr, "%s\n", qPrintable(text)); };
    // Any outcome other than Read fails the command without output.
    if (reader.AreadArhExecute(kind) != ArchiveReader::Outcome::Read)
        return kLinkFailed;
    return outputArchive(program, parser, reader.MissingCount, reader.SwappedCount, reader.LostRecords, tab);
}

// Registers the command at program start through a static object.
const RegisterCommand registered(
    {QStringLiteral("archive"), QStringLiteral("read the daily or hourly archive and print the shown table"),
     addOptions, archive});

} // namespace
} // namespace fots::cli
