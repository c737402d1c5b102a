#pragma once
// Importing a logger file: the file's type and number become the current device's, and the
// ordinary archive reading runs in "все записи" mode while the exchange engine answers from
// the file.

#include "app/program.h"
#include "app/status.h"
#include "archives/arhread.h"
#include "logger/loggerfile.h"

#include <QDate>
#include <QString>

#include <functional>

namespace fots {

struct LoggerImport {
    bool ok = false;
    // A message box's text: a file that cannot be read, or one cut short (then read with
    // its whole records); empty when none.
    QString message;
    int tab = -1; // the archive tab the import selects
    ArchiveReader::Outcome outcome = ArchiveReader::Outcome::Read;
};

// The archive tab an import shows: the first tab for a daily file, the first hourly
// cumulative tab for an hourly one.
int loggerImportTab(int type, TArhiveType period);

// Analyses and loads `fileName` into `file`, reads its archive through `reader` (whose engine
// answers from `file` while FromLogger is set) and leaves the records newest first. Status
// texts and the memo report go through the reader's sinks; `progress` shows the loading.
LoggerImport importLoggerFile(Program& program, ExchangeEngine& engine, ArchiveReader& reader,
                              StatusSink& status, LoggerFile& file, const QString& fileName,
                              const QDate& today, const std::function<void(const QString&)>& progress = {});

} // namespace fots
