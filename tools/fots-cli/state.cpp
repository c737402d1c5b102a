#include "app/devicereading.h"
#include "app/statelog.h"
#include "commands.h"
#include "devices/devcommon.h"
#include "devices/registry.h"
#include "link.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace fots::cli {
namespace {

int number(const QCommandLineParser& parser, const char* name, int low, int high) {
    bool ok = false;
    const int v = parser.value(QString::fromLatin1(name)).toInt(&ok);
    if (!ok || v < low || v > high)
        throw UsageError{QStringLiteral("--%1 wants a number from %2 to %3")
                             .arg(QString::fromLatin1(name))
                             .arg(low)
                             .arg(high)};
    return v;
}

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
    addOptionOnce(parser,
                  {QStringLiteral("prec"), QStringLiteral("Decimals of floating values, 2..9 (default 2)."),
                   QStringLiteral("N")});
    addOptionOnce(parser, {QStringLiteral("json"), QStringLiteral("Machine-readable output.")});
}

QString deviceLine(const Program& program) {
    return QStringLiteral("%1 %2 № %3").arg(program.CurType).arg(TuName(program.CurType)).arg(program.CurNo);
}

int state(Program& program, const QCommandLineParser& parser, const QStringList& args) {
    if (!args.isEmpty())
        throw UsageError{QStringLiteral("state takes no arguments")};
    const int count = number(parser, "count", 1, 1000000);
    const int interval = number(parser, "interval", 1, 60);
    if (parser.isSet(QStringLiteral("prec")))
        program.NumFmt = makeNumFmt(number(parser, "prec", 2, 9));
    const bool json = parser.isSet(QStringLiteral("json"));
    Link link(program, parser);
    if (!link.ensureDevice())
        return kLinkFailed;
    StateLog log;
    for (int reading = 0; reading < count; ++reading) {
        if (reading > 0)
            link.engine().Pause(unsigned(interval) * 1000);
        if (!readState(program, link.engine(), link.status()).ok())
            return kLinkFailed;
        const QStringList tabs = stateTabCaptions(program, program.CurType);
        if (parser.isSet(QStringLiteral("log"))) {
            const StateRows rows = stateRows(program, tabSystem(program, program.CurType, 0));
            const StateLog::Result logged =
                log.add(parser.value(QStringLiteral("log")), rows.heads, rows.values);
            if (!logged.error.isEmpty())
                std::fprintf(stderr, "%s\n", qPrintable(logged.error));
        }
        if (json) {
            QJsonArray systems;
            for (int tab = 0; tab < tabs.size(); ++tab) {
                const StateRows rows = stateRows(program, tabSystem(program, program.CurType, tab));
                QJsonArray values;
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

int config(Program& program, const QCommandLineParser& parser, const QStringList& args) {
    if (!args.isEmpty())
        throw UsageError{QStringLiteral("config takes no arguments")};
    if (parser.isSet(QStringLiteral("prec")))
        program.NumFmt = makeNumFmt(number(parser, "prec", 2, 9));
    Link link(program, parser);
    if (!link.ensureDevice())
        return kLinkFailed;
    if (!readConfig(program, link.engine(), link.status()).ok())
        return kLinkFailed;
    const TextGrid grid = configGrid(program);
    const Family* family = program.families.of(program.CurType);
    const int systems = family && family->systems() > 1 ? 2 : 1;
    if (parser.isSet(QStringLiteral("json"))) {
        QJsonArray list;
        for (int s = 0; s < systems; ++s) {
            QJsonArray values;
            for (int c = 0; c < grid.columnCount(); ++c)
                values.append(
                    QJsonObject{{QStringLiteral("head"), QJsonArray{grid.cell(0, c), grid.cell(1, c)}},
                                {QStringLiteral("value"), grid.cell(2 + s, c)}});
            list.append(QJsonObject{{QStringLiteral("system"), s + 1}, {QStringLiteral("values"), values}});
        }
        const QJsonObject o{{QStringLiteral("type"), program.CurType},
                            {QStringLiteral("name"), TuName(program.CurType)},
                            {QStringLiteral("number"), program.CurNo},
                            {QStringLiteral("systems"), list}};
        print(QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)));
        return kOk;
    }
    print(deviceLine(program));
    for (int s = 0; s < systems; ++s) {
        if (systems > 1)
            print(QStringLiteral("[система %1]").arg(s + 1));
        for (int c = 0; c < grid.columnCount(); ++c)
            print(QStringLiteral("  %1 %2 = %3")
                      .arg(grid.cell(0, c).trimmed(), grid.cell(1, c).trimmed(), grid.cell(2 + s, c)));
    }
    return kOk;
}

const RegisterCommand registeredState(
    {QStringLiteral("state"),
     QStringLiteral("read the device state: the names and values of every state tab [--count N --interval S "
                    "--log FILE --prec N]"),
     addOptions, state});
const RegisterCommand registeredConfig(
    {QStringLiteral("config"),
     QStringLiteral("read the device configuration: its two header rows and the values of each system"),
     addOptions, config});

} // namespace
} // namespace fots::cli
