#pragma once
// The rules of the debug console that need no window: editing a command table by drops and
// row insertion, the lines the console shows for a request and a reply, the character lines of
// received text and of the ASCII table, and the history of frames of a run.

#include "base/gridfile.h"
#include "console/cmdtable.h"
#include "protocol/upo.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

namespace fots {

// The caption of the table list when a type has no tables.
inline const QString kNoTablesText = QStringLiteral("НЕТ ДЛЯ ЭТОГО ТИПА");
// The items of the format and predefined-value lists.
const QStringList& formatItems();
inline const QString kFormatsCaption = QStringLiteral("Форматы");
inline const QString kValuesCaption = QStringLiteral("Значения");

// The rows a drop fills after the row under the mouse: 0 for "B", 1 for "W", 3 for "L" and
// "S"; any other first character of the format list's text gives the column under the mouse.
int dropExtraRows(const QString& formatText, int column);

// A drop of the format or value list on cell (row, column): the row and the rows after it get
// the first character of the format text, "@" and the value index with two digits in column 2;
// rows are added as needed. A drop outside the byte rows (the title row, no cell) changes
// nothing and returns false.
bool DropOnTable(TextGrid& grid, int row, int column, const QString& formatText, int valueIndex);

// Double click without Ctrl: a new empty row just below `row` (rows below move down). With Ctrl:
// `row` is removed (rows below move up); the table keeps at least one byte row. Both renumber
// column 0. The title row cannot be deleted; a click outside the rows changes nothing. Return
// false when nothing changed.
bool InsertTableRow(TextGrid& grid, int row);
bool DeleteTableRow(TextGrid& grid, int row);
// Column 0 of rows 1.. gets the byte position (row - 1) with at least two digits.
void RenumberTable(TextGrid& grid);

// The name of a character code 0..32 ("NUL(Null char.)" ... "SP (Space)"); empty above.
QString controlCharName(int code);
// One line per byte: "%.3d=%.2d(%s) %s" with the position from 1, the code, the code in two hex
// digits and the name of a control code or the Windows-1251 character itself.
QStringList CharLines(const QByteArray& text);
// CharLines of the 256 codes in order.
QStringList asciiTableLines();

// "%d.=%d (0x%s)" per byte.
QStringList byteLines(const Tab& frame);

// What the console shows of a composed request: unless replyOnly, the report lines (unless
// valuesOnly), "запрос" and the byte lines (unless valuesOnly). An encoding error ends the
// lines with its message.
QStringList requestLines(const EncodedTable& encoded, bool valuesOnly, bool replyOnly);
// What the console shows of a reply: "ответ:", the byte lines (unless valuesOnly), then the
// lines of the reply table, or the error of loading it.
QStringList replyLines(const Tab& reply, const TextGrid& table, const QString& tableError, bool valuesOnly);

// Received bytes as the terminal memo shows them: Windows-1251 text in which control codes
// other than tab, line feed and carriage return show as "·".
QString terminalText(const QByteArray& bytes);

// Frames sent and received in this run, newest last.
class FrameHistory {
public:
    enum class Direction { Sent, Received };
    struct Entry {
        Direction direction;
        Tab frame;
        QDateTime time;
    };
    static constexpr int kMaxEntries = 500; // the oldest go first beyond this

    void add(Direction direction, const Tab& frame, const QDateTime& time);
    const std::vector<Entry>& entries() const { return entries_; }
    // "12:00:05 > 06 E1 16 00 01 02" (sent) or "12:00:05 < ..." (received).
    static QString text(const Entry& entry);

private:
    std::vector<Entry> entries_;
};

// "06 E1 16 00 01 02"
QString hexText(const Tab& frame);
// A hex byte string ("06 E1 16 00", "06e11600", blanks allowed); false when it is not one.
bool parseHex(const QString& text, Tab& frame);

} // namespace fots
