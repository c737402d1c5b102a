#pragma once
// The template language of archive reports: variable marks "@NN" replaced by values formatted
// with the entries of the variable list, and tab-stop lines.

#include "archives/arhfamily.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>
#include <stdexcept>
#include <variant>
#include <vector>

namespace fots {

// An error that ends a report run; the message says what happened.
class ReportError : public std::runtime_error {
public:
    explicit ReportError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

// The record a report line is substituted with: a whole record for 225 and 227, one system
// part for the others.
using ReportRecord = std::variant<Tarh225, Tarh227, ArhSys, ArhSys234>;

// The all-zero record of a type's layout (day 0, 31.12.1999). Throws ReportError for a type
// without reports.
ReportRecord zeroReportRecord(int type);

// What the record-independent variables draw on.
struct ReportContext {
    QString typeText;      // the device type as the device page shows it
    QString numberText;    // the serial number as the device page shows it
    bool fromFile = false; // the archive shown was read from a file
    QDate begin, end;      // the archive range chosen on the archive page
    QString tabName;       // the selected archive tab
    int system = 0;        // heating-system index of that tab, 0 or 1
    QString filePath;      // the archive file last opened
    QDate today = QDate::currentDate();
    // Means of the supply, return and additional temperatures over the shown records, per
    // heating system (types 229, 230, 234, 235).
    std::array<std::array<double, 3>, 2> ArhMeans{};
};

// The line with every variable mark replaced. A mark is "@" and the two characters after it,
// read as a whole number; a mark that is no number is removed with nothing inserted. The scan
// goes on after each inserted text, so a value holding "@" is never read as a mark. Throws
// ReportError for a number without an entry in the list and for an entry's format that does
// not fit the variable's values.
QString SubstituteVariables(const QString& line, int type, const ReportRecord& record,
                            const ReportContext& context, const QStringList& variables);

// The stops of a tab-stop line in millimetres from the left margin: every number followed by
// ">" (spaces ignored, a number that is none counts as 0, 255 or more stands for 194 minus the
// right margin). Throws ReportError for a stop that comes out negative.
std::vector<int> ParseTabStops(const QString& line, int rightMargin);

// A whole number as the template language reads it: blanks first, then an optional sign and
// decimal digits, or "$" and hexadecimal digits, to the end of the text.
bool readWholeNumber(const QString& text, int& value);

} // namespace fots
