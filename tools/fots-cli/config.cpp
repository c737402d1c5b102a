#include "app/devicereading.h"
#include "commands.h"
#include "devices/family.h"
#include "devices/registry.h"
#include "link.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace fots::cli {
namespace {

void addOptions(QCommandLineParser& parser) {
    addLinkOptions(parser);
    addPrecisionOption(parser);
    addOptionOnce(parser, {QStringLiteral("json"), QStringLiteral("Machine-readable output.")});
}

int config(Program& program, const QCommandLineParser& parser, const QStringList& args) {
    if (!args.isEmpty())
        throw UsageError{QStringLiteral("config takes no arguments")};
    applyPrecisionOption(program, parser);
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

const RegisterCommand registered(
    {QStringLiteral("config"),
     QStringLiteral("read the device configuration: its two header rows and the values of each system"),
     addOptions, config});

} // namespace
} // namespace fots::cli
