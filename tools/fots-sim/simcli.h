#pragma once
// The command line of fots-sim: options into a configuration, and the run itself.

#include "simdevice.h"
#include "simline.h"
#include "simrun.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace fots::sim {

struct SimConfig {
    DeviceOptions device;
    LineOptions line;
    RunOptions run;
    bool describe = false;
    QString loggerTarget; // --write-logger
    ArchiveKind loggerKind = ArchiveKind::Day;
    bool trace = false;
};

struct ParseResult {
    std::optional<SimConfig> config; // set when the run can go ahead
    int exitCode = 0;                // otherwise: 0 after --help/--version, 2 on wrong usage
    QString output;                  // text for stdout (help, version)
    QString error;                   // text for stderr
};

// `arguments` includes the program name first, as QCoreApplication::arguments().
ParseResult parseArguments(const QStringList& arguments);

// A duration: a signed number with an optional unit s, m, h or d (seconds by default).
std::optional<qint64> parseDurationMs(const QString& text);
// "day:3,hour:10": record ages by archive kind.
std::optional<std::vector<RecordRef>> parseRecordList(const QString& text);

// Parses, then describes, writes a logger file or runs the line; returns the exit status.
int runMain(const QStringList& arguments);

} // namespace fots::sim
