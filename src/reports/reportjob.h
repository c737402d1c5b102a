#pragma once
// What a report of the archive tab on view prints: the job of the tab (kind, totals, context,
// page settings), the shown records, the record a row is printed from, and the values the
// variables take in the first row (the print-settings page lists them beside the entries).

#include "reports/reportrun.h"

namespace fots {

struct Program;

// Where the shown archive comes from and how the device page names the device.
struct ReportSource {
    int tab = -1;          // the archive tab of the current type
    bool fromFile = false; // an archive file was opened
    QString filePath;      // that file
    QString typeText;      // the device type as the device page shows it
    QString numberText;    // the serial number as the device page shows it
};

// The job of the current type's tab: period, totals, report title, system, date range, the
// temperature means of the view. Type -1 when the type keeps no archives or the tab is none
// of it.
ReportJob archiveReportJob(const Program& program, const ReportSource& source, const ReportPage& page);

// The shown records (ArhView) of the current type's family; none for a type without archives.
std::vector<ArhRecord> shownArchive(const Program& program);

// The record a row is printed from: the element itself (225, 227), its first system part
// (230, 235), the part of the tab's system (228, 229, 234). Throws ReportError when the
// element is not of the type's family or lacks the system.
ReportRecord printedRecord(const ArhRecord& element, int type, int system);

// The text each variable of the list gives in the first printed row of the view ("" for an
// empty view); a variable that cannot be formatted gives its error message.
QStringList firstRowValues(const QStringList& variables, const ReportJob& job,
                           const std::vector<ArhRecord>& view);

// The line spacing after the spacing button: one more, and 3 becomes -1.
int nextLineSpacing(int spacing);

} // namespace fots
