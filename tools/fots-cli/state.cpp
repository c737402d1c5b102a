/*
 * Reads the device state a given number of times and prints every state tab, either as name =
 * value lines or as one compact JSON object per reading. A device must be addressed before the
 * first reading, and each later reading waits the interval through the engine's Pause. With --log,
 * the rows of tab 0 are appended to a state file through one StateLog kept across all readings.
 */
#include "app/devicereading.h"
#include "app/statelog.h"
#include "commands.h"
#include "devices/registry.h"
#include "link.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace fots::cli {
namespace {

// count and interval both default to 1 through their option defaults, so numberOption gets a value
// even when they are not given.
void addOptions(QCommandLineParser& parser) {
    addLinkOptions(parser);
    addOptionOnce(parser, {QStringLiteral("count"), QStringLiteral("state: readings to take (default 1)."),
                           QStringLiteral("N"), QStringLiteral("1")});
    addOptionOnce(parser, {QStringLiteral("interval"),
                           QStringLiteral("state: seconds between readings, 1..60 (default 1)."),
                           QStringLiteral("S"), QStringLiteral("1")});
    addOptionOnce(parser, {QStringLiteral("log"),
                           QStringLiteral("state: append every reading of system 1 to this state file."),
                           QStringLiteral("FILE")});
    addPrecisionOption(parser);
    addOptionOnce(parser, {QStringLiteral("json"), QStringLiteral("Machine-readable output.")});
}

int state(Program& program, const QCommandLineParser& parser, const QStringList& args) {
    expectNoArguments(QStringLiteral("state"), args);
    // The ranges are checked before the link is set up, so a bad option fails without dialling.
    const int count = numberOption(parser, QStringLiteral("count"), 1, 1000000);
    const int interval = numberOption(parser, QStringLiteral("interval"), 1, 60);
    applyPrecisionOption(program, parser);
    const bool json = parser.isSet(QStringLiteral("json"));
    Link link(program, parser);
    if (!link.ensureDevice())
        return kLinkFailed;
    StateLog log(knownStateHeads(program));
    for (int reading = 0; reading < count; ++reading) {
        // There is no pause before the first reading; for example, --count 3 --interval 2 waits
        // 2000 ms twice.
        if (reading > 0)
            link.engine().Pause(unsigned(interval) * 1000);
        // A failed reading ends the run with kLinkFailed, after the earlier readings have already
        // been printed.
        if (!readState(program, link.engine(), link.status()).ok())
            return kLinkFailed;
        // The captions are fetched again for each reading and depend on program.CurType.
        const QStringList tabs = stateTabCaptions(program, program.CurType);
        if (parser.isSet(QStringLiteral("log"))) {
            const StateRows rows = stateRows(program, tabSystem(program, program.CurType, 0));
            const StateLog::Result logged =
                log.add(parser.value(QStringLiteral("log")), rows.heads, rows.values);
            // The state file is the output the user asked for: a reading it misses is a failure.
            if (!logged.error.isEmpty()) {
                std::fprintf(stderr, "%s\n", qPrintable(logged.error));
                return kLinkFailed;
            }
        }
        if (json) {
            QJsonArray systems;
            for (int tab = 0; tab < tabs.size(); ++tab) {
                const StateRows rows = stateRows(program, tabSystem(program, program.CurType, tab));
                QJsonArray values;
                // heads has two rows indexed like values, and each value's pair of heads goes into
                // the JSON together.
                for (int i = 0; i < rows.values.size(); ++i)
                    values.append(
                        QJsonObject{{QStringLiteral("name"), rows.names[i]},
                                    {QStringLiteral("head"), QJsonArray{rows.heads[0][i], rows.heads[1][i]}},
                                    {QStringLiteral("value"), rows.values[i]}});
                systems.append(
                    QJsonObject{{QStringLiteral("tab"), tabs[tab]}, {QStringLiteral("values"), values}});
            }
            const QJsonObject o{{QStringLiteral("type"), program.CurType},
                                {QStringLiteral("name"), TuName(program.CurType)},
                                {QStringLiteral("number"), program.CurNo},
                                {QStringLiteral("time"), QDateTime::currentDateTime().toString(Qt::ISODate)},
                                {QStringLiteral("systems"), systems}};
            print(QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)));
            // In JSON mode the text lines for this reading are skipped.
            continue;
        }
        print(deviceLine(program) + QStringLiteral("  ") +
              QDateTime::currentDateTime().toString(Qt::ISODate));
        for (int tab = 0; tab < tabs.size(); ++tab) {
            const StateRows rows = stateRows(program, tabSystem(program, program.CurType, tab));
            print(QStringLiteral("[%1]").arg(tabs[tab]));
            for (int i = 0; i < rows.values.size(); ++i)
                print(QStringLiteral("  %1 = %2").arg(rows.names[i].trimmed(), rows.values[i]));
        }
    }
    return kOk;
}

const RegisterCommand registeredState(
    {QStringLiteral("state"),
     QStringLiteral("read the device state: the names and values of every state tab [--count N --interval S "
                    "--log FILE --precision N]"),
     addOptions, state});
} // namespace
} // namespace fots::cli
