/*
 * Runs the erase command. It runs the EraseArchives service operation over a Link built from the
 * options.
 */
#include "commands.h"
#include "link.h"
#include "servicecall.h"

namespace fots::cli {
namespace {

int erase(Program& program, const QCommandLineParser& parser, const QStringList& args) {
    // Both checks come before the Link is built, so no port is opened and no modem is dialled for
    // a refused erase.
    if (!args.isEmpty() || !parser.isSet(QStringLiteral("yes")))
        throw UsageError{QStringLiteral("erase требует --yes: стираются все архивы вычислителя")};
    Link link(program, parser);
    return runServiceCommand(program, link, ServiceOp::EraseArchives);
}

const RegisterCommand registered({QStringLiteral("erase"),
                                  QStringLiteral("--yes: erase every archive of the calculator"),
                                  addYesOption, erase});

} // namespace
} // namespace fots::cli
