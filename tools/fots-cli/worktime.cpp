/*
 * Implements the worktime command. It accepts only --reset with no positional arguments, then
 * opens a Link and runs the RestartWorkTime service operation, returning that operation's status.
 */
#include "commands.h"
#include "link.h"
#include "servicecall.h"

namespace fots::cli {
namespace {

// The link options are added alongside --reset because the command opens a connection to the
// device.
void addOptions(QCommandLineParser& parser) {
    addLinkOptions(parser);
    addOptionOnce(parser,
                  {QStringLiteral("reset"), QStringLiteral("worktime: restart the operating-time count.")});
}

int worktime(Program& program, const QCommandLineParser& parser, const QStringList& args) {
    if (!args.isEmpty() || !parser.isSet(QStringLiteral("reset")))
        throw UsageError{QStringLiteral("worktime требует --reset")};
    Link link(program, parser);
    return runServiceCommand(program, link, ServiceOp::RestartWorkTime);
}

const RegisterCommand registered({QStringLiteral("worktime"),
                                  QStringLiteral("--reset: restart the calculator's operating-time count"),
                                  addOptions, worktime});

} // namespace
} // namespace fots::cli
