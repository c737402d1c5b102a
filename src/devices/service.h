#pragma once
// The frames of the service commands every calculator shares: set date and time,
// initialise, restart the operating-time count and erase the archives.

#include "protocol/upo.h"

#include <QDateTime>

namespace fots {

struct Program;

constexpr int kCmdState = 1;
constexpr int kCmdEraseArchives = 2;
constexpr int kCmdWriteConfig = 4;
constexpr int kCmdConfig = 5;
constexpr int kCmdRestartWorkTime = 6;
constexpr int kCmdInitialise = 9;
constexpr int kCmdSetDateTime = 11;
// Archive reading: one record, the commands sent before and after the records, the newest
// record numbers.
constexpr int kCmdArchive = 3;
constexpr int kCmdBeforeRecords = 20;
constexpr int kCmdNumbers = 21;
constexpr int kCmdAfterRecords = 254;
constexpr int kCmdSetNumber = 240;

// Command 11: minute of the day (word), day of month, month, year minus 2000 as one byte
// (the year plus 48 modulo 256).
Tab SetDateTimeFrame(const Program& program, const QDateTime& now);
Tab InitialiseFrame(const Program& program);
Tab RestartWorkTimeFrame(const Program& program);
// Command 2 with the erase unlock pattern of the program.
Tab EraseArchivesFrame(const Program& program);

} // namespace fots
