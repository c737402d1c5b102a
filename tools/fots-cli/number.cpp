/*
 * Writes a new serial number, 1..65535 from --set, to the device over the link, and prints the
 * device line when the write succeeds.
 */
#include "commands.h"
#include "link.h"
#include "servicecall.h"

namespace fots::cli {
namespace {

int setNumber(Program& program, const QCommandLineParser& parser, const QStringList& args) {
    if (!args.isEmpty() || !parser.isSet(QStringLiteral("set")))
        throw UsageError{QStringLiteral("number требует --set N, новый заводской номер 1..65535")};
    // The value is checked before the Link is built, so a bad value fails without dialling.
    const int number = numberOption(parser, QStringLiteral("set"), 1, 65535);
    Link link(program, parser);
    const int exit = runServiceCommand(program, link, ServiceOp::SetNumber, number);
    if (exit == kOk)
        print(deviceLine(program));
    return exit;
}

const RegisterCommand registered({QStringLiteral("number"),
                                  QStringLiteral("--set N: give the calculator a new serial number"),
                                  addSetOption, setNumber});

} // namespace
} // namespace fots::cli
