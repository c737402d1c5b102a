#pragma once
// The layout of an archive report on pages: the header once, the body's column heads, one row
// per shown record, the totals section of a difference archive, and the footer.

#include "archives/arhfamily.h"
#include "reports/canvas.h"
#include "reports/substitute.h"
#include "reports/templates.h"

#include <QPageSize>
#include <QPointF>
#include <QString>

#include <array>
#include <functional>
#include <vector>

namespace fots {

struct Program;

// The page settings of reports, whole millimetres.
struct ReportPage {
    int left = 15;
    int top = 5;
    int right = 5;
    int bottom = 5;
    bool margins = true; // the margins are printed as a dotted red frame
    int spacing = 0;     // extra space after every body line
};

// What one report prints.
struct ReportJob {
    int type = -1;
    int kind = 0;        // archive kind of the tab: the template period
    bool totals = false; // a difference archive: the totals section follows the rows
    ReportContext context;
    ReportPage page;
};

// The corners of the area inside the margins: top left, top right, bottom left, bottom right.
std::array<QPointF, 4> PageCorners(const ReportPage& page, double width, double height);

// Lays the report of the shown records `view` (in the order the archive table holds them) out
// on the canvas. Creates ДАННЫЕ/ПЕЧАТЬ and saves the templates first. `message` shows the
// messages that do not end the run (a folder that cannot be created, a type without
// reports). False, with nothing drawn, for a type without reports. Throws ReportError when a
// line cannot be substituted or a tab stop is out of range; what was drawn until then stays
// on the canvas. Program::UiReady is false meanwhile.
bool ReportRun(Program& program, const ReportTemplates& templates, const ReportJob& job,
               const std::vector<ArhRecord>& view, ReportCanvas& canvas,
               const std::function<void(const QString&)>& message);

// The report of the records with the templates of the program's folder (the defaults where
// there are none) written to a PDF file of A4 pages. Returns an error text, empty on success;
// the file is only replaced when the whole report was laid out. Needs a QGuiApplication.
QString RenderReportPdf(Program& program, const ReportJob& job, const std::vector<ArhRecord>& view,
                        const QString& fileName, const std::function<void(const QString&)>& message);
// The same with the given templates on pages of the given size.
QString RenderReportPdf(Program& program, const ReportTemplates& templates, const ReportJob& job,
                        const std::vector<ArhRecord>& view, const QString& fileName,
                        const QPageSize& pageSize, const std::function<void(const QString&)>& message);

// The records of a family's view as a list of records of any family.
template <class Record> std::vector<ArhRecord> toArhRecords(const std::vector<Record>& records) {
    return std::vector<ArhRecord>(records.begin(), records.end());
}

} // namespace fots
