#pragma once
// The simulated device as JSON, so that tests can compare what the program shows with what
// the device holds, and the logger files the portable data logger would write of it.

#include "simdevice.h"

#include <QJsonObject>
#include <QString>

namespace fots::sim {

// Identity, clock, state, configuration, both archives (every ring position, newest first,
// with its number, age, the day and hour its bytes carry and the day and hour the reader
// expects there) and the change journal.
QJsonObject describeDevice(const SimDevice& device);

// The logger's name for a device's archive file: serial number, "D" or "H", "." type,
// for example "2208D.229".
QString loggerFileName(const SimDevice& device, ArchiveKind kind);

struct LoggerWriteResult {
    QString path;  // the file written
    QString error; // empty on success
};
// Writes the whole ring of one archive as a logger file: the pointer word (the number the
// device reports for that archive with command 21), then the payload of every record's
// archive reply, record 0 first. `target` is the file, or an existing folder to put the
// file into under the logger's name.
LoggerWriteResult writeLoggerFile(const SimDevice& device, ArchiveKind kind, const QString& target);

} // namespace fots::sim
