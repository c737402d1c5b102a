#pragma once
// Running one of the operations that change the calculator from fots-cli.

#include "app/serviceops.h"
#include "commands.h"

namespace fots::cli {

class Link;

// Options the changing commands share: --set VALUE (config: NAME[@SYSTEM]=VALUE; number:
// the new number; time: alone) and --yes.
void addSetOption(QCommandLineParser& parser);
void addYesOption(QCommandLineParser& parser);

// The operation on the device of the link, answering its question with "ДА" (the command
// line is the confirmation). Prints the question with --verbose. Exit: 0 done, 1 when no
// device answered, it refused, or nothing was sent.
int runServiceCommand(Program& program, Link& link, ServiceOp op, int newNumber = 0);

} // namespace fots::cli
