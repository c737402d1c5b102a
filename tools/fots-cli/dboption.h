#pragma once
// The archive database option shared by the commands that use the database.

#include "app/program.h"
#include "store/arhdb.h"

#include <QCommandLineParser>

namespace fots::cli {

void addDbOption(QCommandLineParser& parser);
// --db as a database target, the program's own SQLite file when it is not given; throws
// UsageError for an address that cannot be read.
DbTarget dbTargetOf(const Program& program, const QCommandLineParser& parser);

} // namespace fots::cli
