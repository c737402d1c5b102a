/*
 * Implements the time command. It requires --set with an empty value and no positional arguments,
 * then opens a Link and runs the SetDateTime service operation, which sets the device clock from
 * the computer's clock and whose status becomes the exit code.
 */
#include "commands.h"
#include "link.h"
#include "servicecall.h"

namespace fots::cli {
namespace {

int setTime(Program& program, const QCommandLineParser& parser, const QStringList& args) {
    if (!args.isEmpty() || !parser.isSet(QStringLiteral("set")) ||
        !parser.value(QStringLiteral("set")).isEmpty())
        throw UsageError{
            QStringLiteral("time принимает только --set без значения: часы ставятся по часам компьютера")};
    Link link(program, parser);
    return runServiceCommand(program, link, ServiceOp::SetDateTime);
}

const RegisterCommand registered(
    {QStringLiteral("time"), QStringLiteral("--set: set the calculator's clock from the computer's clock"),
     addSetOption, setTime});

} // namespace
} // namespace fots::cli
