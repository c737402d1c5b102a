#pragma once
// The template set of archive reports: the header, body and footer texts with their fonts and
// the variable list, their built-in defaults, and the files under ДАННЫЕ/ПЕЧАТЬ that keep
// them (one set per device family and archive period, Windows-1251).

#include <QString>
#include <QStringList>

namespace fots {

struct Program;

struct ReportFont {
    QString name = QStringLiteral("MS Sans Serif");
    int size = 8; // points
    bool bold = false;
    bool italic = false;

    friend bool operator==(const ReportFont& a, const ReportFont& b) {
        return a.name == b.name && a.size == b.size && a.bold == b.bold && a.italic == b.italic;
    }
    friend bool operator!=(const ReportFont& a, const ReportFont& b) { return !(a == b); }
};

// One of the three texts: its lines (without the font line) and its font.
struct ReportText {
    QStringList lines;
    ReportFont font;

    friend bool operator==(const ReportText& a, const ReportText& b) {
        return a.lines == b.lines && a.font == b.font;
    }
    friend bool operator!=(const ReportText& a, const ReportText& b) { return !(a == b); }
};

struct ReportTemplates {
    QStringList variables; // entry n is variable @n: "NN.format~caption"
    ReportText header;
    ReportText body;
    ReportText footer;
};

// The texts before any file was loaded (those of 225), with an empty variable list.
ReportTemplates defaultReportTemplates();

// The suffix NN of a type's file set ("25", "27", "28", "29", "30", "34"; 230 and 235 share
// "30"); empty for a type without reports.
QString reportSuffix(int type);
// The type's default variable list; empty for a type without reports.
QStringList defaultVariableList(int type);

// The file of a set: prefix "ФОРМАТЫ", or "ВЕРХ", "ОСНОВА", "НИЗ" with the period of the
// archive kind (0, 1 daily "СУТ"; 2, 3 hourly "ЧАС").
QString reportTemplatePath(const Program& program, int type, int kind, const QString& prefix);

// Fills the templates from the type's file set for the archive kind. A missing variable list
// file, or one whose number of entries is not the type's default number, gives the default
// list; a missing text file leaves that text as it is, except that a text still holding a
// built-in text takes the one made for the type and period (defaulttexts.h).
// Nothing is done for a type without reports.
void LoadReportTemplates(const Program& program, int type, int kind, ReportTemplates& templates);

// Writes the variable list and the three texts (each after its font line) to the type's file
// set for the archive kind. Returns the first error, empty on success; the folders are the
// caller's (the report run creates them).
QString SaveReportTemplates(const Program& program, int type, int kind, const ReportTemplates& templates);

// "Name=face\tSize=8\t" followed by "Bold\t" and "Italic\t" when set.
QString FontToLine(const ReportFont& font);
// Reads a font line from the first line of the text into its font and removes it; a first
// line that is not a font line stays. Bold and italic are only ever switched on here.
void LineToFont(ReportText& text);

// The format of a variable entry: the text between its first "." and its first "~".
QString variableFormat(const QString& entry);

} // namespace fots
