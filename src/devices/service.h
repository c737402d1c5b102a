#pragma once
// The frames of the service commands every calculator shares: set date and time,
// initialise, restart the operating-time count and erase the archives.

#include "protocol/commands.h"
#include "protocol/upo.h"

#include <QDateTime>

namespace fots {

struct Program;

// Command 11: minute of the day (word), day of month, month, year minus 2000 as one byte
// (the year plus 48 modulo 256).
Tab SetDateTimeFrame(const Program& program, const QDateTime& now);
Tab InitialiseFrame(const Program& program);
Tab RestartWorkTimeFrame(const Program& program);
// Command 2 with the erase unlock pattern of the program.
Tab EraseArchivesFrame(const Program& program);

} // namespace fots
