/*
 * Parts shared by the commands that change the calculator: their option sets, and a runner that
 * makes sure a device is addressed, answers the operation's confirmation itself and turns the
 * result into an exit status.
 */
#include "servicecall.h"

#include "link.h"

#include <cstdio>

namespace fots::cli {

void addSetOption(QCommandLineParser& parser) {
    addLinkOptions(parser);
    // --set allows an empty value, so a bare --set, as the time command takes it, parses.
    addOptionOnce(parser,
                  {QStringLiteral("set"),
                   QStringLiteral("config: NAME[@SYSTEM]=VALUE to write (repeatable); number: the new "
                                  "serial number; time: given alone, sets the clock from the computer."),
                   QStringLiteral("VALUE")},
                  true);
}

void addYesOption(QCommandLineParser& parser) {
    addLinkOptions(parser);
    addOptionOnce(parser, {QStringLiteral("yes"), QStringLiteral("erase, config --set: do write.")});
}

int runServiceCommand(Program& program, Link& link, ServiceOp op, int newNumber) {
    if (!link.ensureDevice())
        return kLinkFailed;
    ServiceCall call;
    // Every question is approved. It is shown only with --verbose, with its carriage returns
    // turned into line breaks.
    call.confirm = [&link](const QString& question) {
        if (link.status().verbose)
            std::fprintf(stderr, "%s\n",
                         qPrintable(QString(question).replace(QLatin1Char('\r'), QLatin1Char('\n'))));
        return true;
    };
    call.messageBox = [](const QString& text) { std::fprintf(stderr, "%s\n", qPrintable(text)); };
    const ServiceResult result = runService(program, link.engine(), link.status(), call, op, newNumber);
    // A backup path is printed whenever one was made, even if the operation then failed.
    if (!result.backupPath.isEmpty())
        print(QStringLiteral("резервная копия: ") + result.backupPath);
    return result.done() ? kOk : kLinkFailed;
}

} // namespace fots::cli
