/*
 * Runs the init command. It opens a Link from the options, takes no positional arguments, and
 * returns the exit code of the Initialise service operation.
 */
#include "commands.h"
#include "link.h"
#include "servicecall.h"

namespace fots::cli {
namespace {

int initialise(Program& program, const QCommandLineParser& parser, const QStringList& args) {
    expectNoArguments(QStringLiteral("init"), args);
    Link link(program, parser);
    return runServiceCommand(program, link, ServiceOp::Initialise);
}

const RegisterCommand registered(
    {QStringLiteral("init"), QStringLiteral("initialise the calculator (its accumulated counters and more)"),
     addLinkOptions, initialise});

} // namespace
} // namespace fots::cli
