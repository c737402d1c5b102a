#pragma once
// What the archive and logger commands share: the choice of the archive tab, the date
// options, progress on stderr, and the output of the shown table (text, JSON, archive files).

#include "app/program.h"
#include "app/status.h"
#include "archives/archive.h"
#include "archives/arhread.h"
#include "reports/reportrun.h"

#include <QCommandLineParser>
#include <QElapsedTimer>

namespace fots::cli {

void addArchiveOutputOptions(QCommandLineParser& parser);

// The tab of the current type for a kind, --difference and --system; throws UsageError when
// the type has no such tab.
int archiveTab(const Program& program, const QCommandLineParser& parser, TArhiveType kind);

// --from and --to as a manual date range; false when neither is given.
bool applyDateOptions(Program& program, const QCommandLineParser& parser);

// --margins and --line-spacing applied to the report's page settings; throws UsageError when
// they are not whole numbers. Checked before the link is opened, applied when printing.
void applyReportOptions(const QCommandLineParser& parser, ReportPage& page);

// Forwards status texts, printing the reading's progress texts at most once a second.
class ProgressStatus : public StatusSink {
public:
    explicit ProgressStatus(StatusSink& next) : next_(next) { clock_.start(); }
    void show(StatusLabel label, StatusState state, const QString& text) override;

private:
    StatusSink& next_;
    QElapsedTimer clock_;
    qint64 last_ = -1000;
};

// Builds the tab's view, prints it (with the missing and swapped records of the reading) (or its JSON),
// writes the archive files of --out and the report of --pdf. `sourceFile` names the file the archive came
// from (a logger file), empty when it was read from a device. Returns the exit code.
int outputArchive(Program& program, const QCommandLineParser& parser, int missing, int swapped,
                  const std::vector<LostRecord>& lostRecords, int tab, const QString& sourceFile = {});

} // namespace fots::cli
