/*
 * Implements the window-free rules of the debug console: edits of a command-table grid, where row
 * 0 holds the titles, row k holds byte k - 1 and column 2 the format cell; the text lines shown
 * for requests, replies and single characters; and the frame history. Row insertion and deletion
 * both end with RenumberTable, so column 0 follows the new row order. requestLines and replyLines
 * build their output from byteLines plus either the EncodedTable lines or the DecodeReply lines
 * from cmdtable.
 */
#include "console/debugconsole.h"

#include "base/format.h"
#include "base/textfile.h"

#include <QRegularExpression>

#include <array>

namespace fots {
namespace {

// Column of a table row that holds the format and value cell, such as "W@04".
constexpr int kCellColumn = 2;

// Copies every column of row `from` over row `to`; the source row keeps its cells.
void moveRow(TextGrid& grid, int from, int to) {
    for (int c = 0; c < grid.columnCount(); ++c)
        grid.setCell(to, c, grid.cell(from, c));
}

void clearRow(TextGrid& grid, int row) {
    for (int c = 0; c < grid.columnCount(); ++c)
        grid.setCell(row, c, QString());
}

} // namespace

// DropOnTable and dropExtraRows read only the first character of each item (B, W, L, S).
const QStringList& formatItems() {
    static const QStringList items = {QStringLiteral("B-byte (один байт)"),
                                      QStringLiteral("W-word (2 байта, слово)"),
                                      QStringLiteral("L-Long (4 байта, длинное слово)"),
                                      QStringLiteral("S-Single (4 байта, с плавающей точкой)")};
    return items;
}

// Example: "W-word ..." dropped on row 3 gives 1, so rows 3 and 4 receive the cell. An empty text
// compares as a null character and falls through to `column`.
int dropExtraRows(const QString& formatText, int column) {
    const QChar ch = formatText.isEmpty() ? QChar() : formatText[0];
    if (ch == QLatin1Char('B'))
        return 0;
    if (ch == QLatin1Char('W'))
        return 1;
    if (ch == QLatin1Char('L') || ch == QLatin1Char('S'))
        return 3;
    return column;
}

bool DropOnTable(TextGrid& grid, int row, int column, const QString& formatText, int valueIndex) {
    if (row < 1 || row >= grid.rowCount() || column < 0)
        return false;
    // The field's last row: for "L" dropped on row 5 it is 8, and the grid grows to 9 rows when it
    // is shorter.
    const int last = row + dropExtraRows(formatText, column);
    if (grid.rowCount() <= last)
        grid.setRowCount(last + 1);
    if (grid.columnCount() <= kCellColumn)
        grid.setColumnCount(kCellColumn + 1);
    // Gives a cell such as "L@02" for format L and value index 2; every row the field spans gets
    // the same cell.
    const QString cell = formatText.left(1) + QLatin1Char('@') + Format(QStringLiteral("%.2d"), {valueIndex});
    for (int r = row; r <= last; ++r)
        grid.setCell(r, kCellColumn, cell);
    return true;
}

// Row 0 is accepted so that a row can be inserted directly below the title.
bool InsertTableRow(TextGrid& grid, int row) {
    if (row < 0 || row >= grid.rowCount())
        return false;
    grid.setRowCount(grid.rowCount() + 1);
    // Shifting from the bottom up copies each row before it is overwritten. With 4 rows and row 1,
    // the grid grows to 5, row 3 moves to 4, row 2 moves to 3, and row 2 is then cleared.
    for (int r = grid.rowCount() - 1; r > row + 1; --r)
        moveRow(grid, r - 1, r);
    clearRow(grid, row + 1);
    RenumberTable(grid);
    return true;
}

bool DeleteTableRow(TextGrid& grid, int row) {
    if (row < 1 || row >= grid.rowCount())
        return false;
    // Each later row moves up one, and the last row, now a duplicate, is cleared.
    for (int r = row; r + 1 < grid.rowCount(); ++r)
        moveRow(grid, r + 1, r);
    clearRow(grid, grid.rowCount() - 1);
    // When only the title and one byte row are left, that row stays, emptied, instead of being
    // removed.
    if (grid.rowCount() > 2)
        grid.setRowCount(grid.rowCount() - 1);
    RenumberTable(grid);
    return true;
}

void RenumberTable(TextGrid& grid) {
    // Row 11 gets "10"; single-digit positions get a leading zero.
    for (int r = 1; r < grid.rowCount(); ++r)
        grid.setCell(r, 0, Format(QStringLiteral("%.2d"), {r - 1}));
}

QString controlCharName(int code) {
    static const std::array<const char*, 33> names = {
        "NUL(Null char.)",
        "SOH(Start of Header)",
        "STX(Start of Text)",
        "ETX(End of Text)",
        "EOT(End of Transmission)",
        "ENQ(Enquiry)",
        "ACK(Acknowledgment)",
        "BEL(Bell)",
        "BS(Backspace)",
        "HT(Horizontal Tab)",
        "LF(Line Feed)",
        "VT(Vertical Tab)",
        "FF(Form Feed)",
        "CR(Carriage Return)",
        "SO(Shift Out)",
        "SI(Shift In)",
        "DLE(Data Link Escape)",
        "DC1 (XON) (Device Control 1)",
        "DC2 (Device Control 2)",
        "DC3 (XOFF)(Device Control 3)",
        "DC4 (Device Control 4)",
        "NAK (Negative Acknowledgement)",
        "SYN (Synchronous Idle)",
        "ETB (End of Trans. Block)",
        "CAN (Cancel)",
        "EM (End of Medium)",
        "SUB (Substitute)",
        "ESC (Escape)",
        "FS (File Separator)",
        "GS (Group Separator)",
        "RS (Request to Send)(Record Separator)",
        "US (Unit Separator)",
        "SP (Space)",
    };
    // Codes outside 0..32 have no name; CharLines asks only for codes up to 32.
    if (code < 0 || code >= int(names.size()))
        return {};
    return QString::fromLatin1(names[std::size_t(code)]);
}

QStringList CharLines(const QByteArray& text) {
    QStringList lines;
    lines.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        // Read as unsigned so that bytes from 128 up give 128..255 rather than negative codes.
        const int code = static_cast<unsigned char>(text[i]);
        // Codes up to 32 show their name; other codes show the single byte decoded as
        // Windows-1251.
        const QString name = code <= 32 ? controlCharName(code) : cp1251ToUnicode(text.mid(i, 1));
        // Positions count from 1, so a line feed at the start of the text gives "001=10(0A)
        // LF(Line Feed)".
        lines << Format(
            QStringLiteral("%.3d=%.2d(%s) %s"),
            {i + 1, code, QStringLiteral("%1").arg(code, 2, 16, QLatin1Char('0')).toUpper(), name});
    }
    return lines;
}

QStringList asciiTableLines() {
    QByteArray all(256, 0);
    for (int c = 0; c < 256; ++c)
        all[c] = char(c);
    return CharLines(all);
}

QStringList byteLines(const Tab& frame) {
    QStringList lines;
    lines.reserve(int(frame.size()));
    // Positions here count from 0, unlike CharLines: a byte 30 at index 2 gives "2.=30 (0x1E)".
    for (std::size_t i = 0; i < frame.size(); ++i)
        lines << Format(
            QStringLiteral("%d.=%d (0x%s)"),
            {int(i), int(frame[i]), QStringLiteral("%1").arg(frame[i], 2, 16, QLatin1Char('0')).toUpper()});
    return lines;
}

QStringList requestLines(const EncodedTable& encoded, bool valuesOnly, bool replyOnly) {
    QStringList lines;
    // The error is shown even in valuesOnly and replyOnly modes, which drop only the report lines;
    // without an error, replyOnly shows nothing of the request.
    if (!encoded.error.isEmpty()) {
        // The composing ended: what was reported up to the error, then the error.
        if (!replyOnly && !valuesOnly)
            lines << encoded.lines;
        lines << encoded.error;
        return lines;
    }
    if (replyOnly)
        return lines;
    if (!valuesOnly)
        lines << encoded.lines;
    // The caption stays in valuesOnly mode, which drops only the report and byte lines.
    lines << QStringLiteral("запрос");
    if (!valuesOnly)
        lines << byteLines(encoded.frame);
    return lines;
}

QStringList replyLines(const Tab& reply, const TextGrid& table, const QString& tableError, bool valuesOnly) {
    QStringList lines{QStringLiteral("ответ:")};
    if (!valuesOnly)
        lines << byteLines(reply);
    // A table that failed to load replaces the decoded lines, while the raw bytes are still listed
    // above it.
    if (!tableError.isEmpty())
        lines << tableError;
    else
        lines << DecodeReply(table, reply);
    return lines;
}

QString terminalText(const QByteArray& bytes) {
    QString text = cp1251ToUnicode(bytes);
    // Replacement runs after decoding, on characters below U+0020, so tab, line feed and carriage
    // return pass through unchanged.
    for (QChar& c : text)
        if (c.unicode() < 32 && c != QLatin1Char('\t') && c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            c = QChar(0x00B7);
    return text;
}

void FrameHistory::add(Direction direction, const Tab& frame, const QDateTime& time) {
    entries_.push_back({direction, frame, time});
    // Holds at most kMaxEntries entries by dropping the oldest from the front.
    if (entries_.size() > std::size_t(kMaxEntries))
        entries_.erase(entries_.begin());
}

QString FrameHistory::text(const Entry& entry) {
    return entry.time.toString(QStringLiteral("HH:mm:ss")) +
           (entry.direction == Direction::Sent ? QStringLiteral(" > ") : QStringLiteral(" < ")) +
           hexText(entry.frame);
}

QString hexText(const Tab& frame) {
    // Bytes as uppercase hex pairs separated by single spaces.
    return QString::fromLatin1(TabToStr(frame).toHex(' ').toUpper());
}

bool parseHex(const QString& text, Tab& frame) {
    QString hex = text;
    // All whitespace is removed first, so "06 e1" and "06e1" both become the bytes 0x06 0xE1.
    hex.remove(QRegularExpression(QStringLiteral("\\s")));
    static const QRegularExpression valid(QStringLiteral("^([0-9A-Fa-f]{2})+$"));
    // The pattern needs at least one full pair, so empty input or an odd digit count fails and
    // leaves `frame` unchanged.
    if (!valid.match(hex).hasMatch())
        return false;
    frame = StrToTab(QByteArray::fromHex(hex.toLatin1()));
    return true;
}

} // namespace fots
