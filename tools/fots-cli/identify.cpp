/*
 * Runs the identify command. It asks the device on the link for its identity and prints the type
 * code, type name and serial number as text or compact JSON. It registers no options of its own.
 */
#include "commands.h"
#include "devices/registry.h"
#include "link.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

namespace fots::cli {
namespace {

int identify(Program& program, const QCommandLineParser& parser, const QStringList& args) {
    expectNoArguments(QStringLiteral("identify"), args);
    Link link(program, parser);
    // This calls identify rather than ensureDevice, so the device is asked even when --address or
    // --imitate has already set type and number.
    if (!link.identify())
        return kLinkFailed;
    const QString name = TuName(program.CurType);
    if (parser.isSet(QStringLiteral("json"))) {
        const QJsonObject o{{QStringLiteral("type"), program.CurType},
                            {QStringLiteral("name"), name},
                            {QStringLiteral("number"), program.CurNo}};
        print(QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)));
    } else {
        print(QStringLiteral("%1 %2 № %3").arg(program.CurType).arg(name).arg(program.CurNo));
    }
    return kOk;
}

const RegisterCommand
    registered({QStringLiteral("identify"),
                QStringLiteral("identify the device on the link: type code, type name, serial number"),
                nullptr, identify});

} // namespace
} // namespace fots::cli
