/*
 * Keeps a text grid whose rows store only their written cells, and moves it to and from separator
 * files. parseGridLines splits lines and fills the rows directly through its friend access.
 * gridLines writes every cell followed by the separator. LoadGridFile and SaveGridFile wrap the
 * line reading and atomic writing of textfile. The comma-text functions read and write the item
 * lists of column orders; columnOrderSources turns such an order into a per-column source map, and
 * copyGrid applies it cell by cell.
 */
#include "base/gridfile.h"

#include "base/textfile.h"

#include <QFileInfo>

#include <algorithm>
#include <stdexcept>

namespace fots {

TextGrid::TextGrid(int rows, int columns) {
    resize(rows, columns);
}

// Negative sizes count as 0. Shrinking the column count trims every longer row. Growing it touches
// no row, since cells past a row's stored end already read as empty. rows_.resize adds empty rows
// or drops the last ones.
void TextGrid::resize(int rows, int columns) {
    rows = std::max(rows, 0);
    columns = std::max(columns, 0);
    rows_.resize(rows);
    if (columns < columns_)
        for (QStringList& row : rows_)
            if (row.size() > columns)
                row.resize(columns);
    columns_ = columns;
}

void TextGrid::clearCells() {
    // Each row becomes an empty list, which reads as empty cells of the unchanged size.
    for (QStringList& row : rows_)
        row.clear();
}

QString TextGrid::cell(int row, int column) const {
    if (row < 0 || row >= rowCount() || column < 0 || column >= columns_)
        return {};
    const QStringList& cells = rows_[row];
    // A row stored shorter than columns_ reads empty past its end: with columns_ 5 and a row
    // {"a","b"}, cell(r, 3) is empty.
    return column < cells.size() ? cells[column] : QString();
}

void TextGrid::setCell(int row, int column, const QString& text) {
    if (row < 0 || row >= rowCount() || column < 0 || column >= columns_)
        return;
    QStringList& cells = rows_[row];
    if (column >= cells.size()) {
        // Writing empty text past the stored end changes nothing readable, so the row is not
        // grown; only non-empty text extends it to column + 1 cells.
        if (text.isEmpty())
            return;
        cells.resize(column + 1);
    }
    cells[column] = text;
}

QStringList TextGrid::row(int row) const {
    if (row < 0 || row >= rowCount())
        return {};
    QStringList out = rows_[row];
    // Padded to the full width, so every returned row has columnCount() items.
    out.resize(columns_);
    return out;
}

QStringList TextGrid::column(int column) const {
    QStringList out;
    if (column < 0 || column >= columns_)
        return out;
    out.reserve(rows_.size());
    for (int r = 0; r < rowCount(); ++r)
        out << cell(r, column);
    return out;
}

bool operator==(const TextGrid& a, const TextGrid& b) {
    if (a.rowCount() != b.rowCount() || a.columns_ != b.columns_ || a.fixedRows_ != b.fixedRows_ ||
        a.fixedColumns_ != b.fixedColumns_)
        return false;
    for (int r = 0; r < a.rowCount(); ++r) {
        // Cells are compared up to the longer stored row, since a stored empty cell and a missing
        // one both read as empty: rows {"a",""} and {"a"} compare equal.
        const int n = int(std::max(a.rows_[r].size(), b.rows_[r].size()));
        for (int c = 0; c < n; ++c)
            if (a.cell(r, c) != b.cell(r, c))
                return false;
    }
    return true;
}

QString parseGridLines(const QStringList& lines, QChar separator, TextGrid& grid) {
    // Split every line first so that the grid is sized once.
    QVector<QStringList> rows;
    rows.reserve(lines.size());
    // Width starts at 1 and height at 2, so even no lines give a 2 by 1 grid. Example: lines
    // "a\tb\t" and "c" split into 2 and 1 cells, giving 2 rows and 2 columns.
    qint64 width = 1;
    for (const QString& line : lines) {
        QStringList cells = line.split(separator);
        // "a\tb\t" splits into a, b and an empty tail that the final separator ends; a line
        // without its final separator ("a\tb") gives no tail and loads the same.
        if (line.endsWith(separator))
            cells.removeLast();
        width = std::max(width, qint64(cells.size()));
        rows << std::move(cells);
    }
    const qint64 height = std::max(qint64(2), qint64(rows.size()));
    // The size check comes before the grid is touched, so a refused file leaves the grid as it
    // was; qint64 keeps the product from overflowing int.
    if (height * width > kMaxGridCells)
        return QStringLiteral("слишком большая таблица");
    // Resizing to 0 by 0 first drops every old row, so the second resize yields only empty rows.
    // The split rows then replace them whole, none longer than width, and rows beyond the lines
    // stay empty.
    grid.resize(0, 0);
    grid.resize(int(height), int(width));
    for (int r = 0; r < rows.size(); ++r)
        grid.rows_[r] = std::move(rows[r]);
    return {};
}

QString parseGridText(const QByteArray& bytes, QChar separator, TextGrid& grid) {
    return parseGridLines(splitTextLines(bytes), separator, grid);
}

QStringList gridLines(const TextGrid& grid, QChar separator) {
    QStringList lines;
    lines.reserve(grid.rowCount());
    for (int r = 0; r < grid.rowCount(); ++r) {
        QString line;
        for (int c = 0; c < grid.columnCount(); ++c) {
            QString cell = grid.cell(r, c);
            // Cells are written unquoted, so a separator or line feed inside one becomes a space.
            // The separator after the last cell is written too; parseGridLines removes it on
            // reading.
            if (cell.contains(separator) || cell.contains(QLatin1Char('\n'))) {
                cell.replace(separator, QLatin1Char(' '));
                cell.replace(QLatin1Char('\n'), QLatin1Char(' '));
            }
            line += cell;
            line += separator;
        }
        lines << line;
    }
    return lines;
}

QByteArray gridText(const TextGrid& grid, QChar separator) {
    return joinTextLines(gridLines(grid, separator));
}

QString LoadGridFile(TextGrid& grid, const QString& fileName, QChar separator) {
    // The existence check comes first so a missing file gets its own message rather than the read
    // error.
    if (!QFileInfo(fileName).isFile())
        return QStringLiteral("не найден файл:\r") + fileName;
    const TextReadResult read = readTextLines(fileName);
    if (!read.ok)
        return fileName + QStringLiteral(": ") + read.error;
    // The parse error text is replaced by one that names the file.
    if (!parseGridLines(read.lines, separator, grid).isEmpty())
        return QStringLiteral("слишком большая таблица:\r") + fileName;
    return {};
}

void SaveGridFile(const TextGrid& grid, const QString& fileName, QChar separator) {
    // toStdString gives UTF-8 for the exception message.
    const QString error = writeTextLines(fileName, gridLines(grid, separator));
    if (!error.isEmpty())
        throw std::runtime_error((fileName + QStringLiteral(": ") + error).toStdString());
}

namespace {

bool isBlank(QChar ch) {
    // Space and every code below it, the C0 control characters, count as blank.
    return ch.unicode() <= 0x20;
}

bool needsQuotes(const QString& item) {
    // An empty item is written as nothing, so "a,,b" carries an empty middle item.
    if (item.isEmpty())
        return false;
    for (QChar ch : item)
        if (isBlank(ch) || ch == QLatin1Char(',') || ch == QLatin1Char('"'))
            return true;
    return false;
}

} // namespace

QString joinCommaText(const QStringList& items) {
    // A lone empty item would otherwise join to empty text, which splitCommaText reads back as no
    // items at all; "" reads back as one empty item.
    if (items.size() == 1 && items.front().isEmpty())
        return QStringLiteral("\"\"");
    QString out;
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (i > 0)
            out += QLatin1Char(',');
        const QString& item = items[i];
        // Example: {"a b", "x"} joins to "a b" in quotes, a comma and x; a quote inside an item
        // becomes two.
        if (needsQuotes(item)) {
            QString quoted = item;
            quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
            out += QLatin1Char('"') + quoted + QLatin1Char('"');
        } else {
            out += item;
        }
    }
    return out;
}

QStringList splitCommaText(const QString& text) {
    QStringList items;
    const qsizetype n = text.size();
    qsizetype i = 0;
    // Blanks around items are skipped, and an unquoted item also ends at a blank, so a b without
    // quotes reads as two items.
    auto skipBlanks = [&] {
        while (i < n && isBlank(text[i]))
            ++i;
    };
    skipBlanks();
    while (i < n) {
        QString item;
        if (text[i] == QLatin1Char('"')) {
            // Quoted: up to the closing quote, a doubled quote standing for one. An
            // unterminated quote takes the rest of the text.
            ++i;
            while (i < n) {
                if (text[i] == QLatin1Char('"')) {
                    if (i + 1 < n && text[i + 1] == QLatin1Char('"')) {
                        item += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text[i++];
            }
        } else {
            // An unquoted item ends at a blank or comma. It may be empty, which gives an empty
            // item for each comma that directly follows a comma, as in "a,,b".
            const qsizetype start = i;
            while (i < n && !isBlank(text[i]) && text[i] != QLatin1Char(','))
                ++i;
            item = text.mid(start, i - start);
        }
        items << item;
        skipBlanks();
        // Example: the text a, "b ""c""", reads as a, then b "c", then a final empty item.
        if (i < n && text[i] == QLatin1Char(',')) {
            ++i;
            if (i == n)
                items << QString(); // a final comma ends an empty last item
            skipBlanks();
        }
    }
    return items;
}

int wholeNumber(const QString& text, bool* ok) {
    bool good = false;
    // Surrounding blanks are dropped before the decimal conversion. Text outside the int range
    // fails like any non-number, and a failure returns 0.
    const int value = text.trimmed().toInt(&good, 10);
    if (ok)
        *ok = good;
    return good ? value : 0;
}

QVector<int> columnOrderSources(const QString& order, int columnCount) {
    columnCount = std::max(columnCount, 0);
    QVector<int> sources(columnCount, -1);
    const QStringList items = splitCommaText(order);
    // An empty or all-blank order copies every column to itself.
    if (items.isEmpty()) {
        for (int c = 0; c < columnCount; ++c)
            sources[c] = c;
        return sources;
    }
    // Example with 3 columns and order "2,0,1": position 0 fills target 2, position 1 fills target
    // 0 and position 2 fills target 1, so sources is {1, 2, 0}. Positions at or past columnCount
    // are ignored.
    for (int a = 0; a < items.size() && a < columnCount; ++a) {
        bool ok = false;
        int m = wholeNumber(items[a], &ok);
        // A non-number keeps its column in place. Order "x,0" with 2 columns fills target 0 from
        // source 0, then skips position 1 because target 0 is taken, leaving target 1 empty.
        if (!ok)
            m = a;
        // The check sources[m] < 0 makes the first position naming a target win.
        if (m >= 0 && m < columnCount && sources[m] < 0)
            sources[m] = a;
    }
    return sources;
}

void copyGrid(const TextGrid& source, TextGrid& target, const QString& order) {
    // clearCells after resize empties cells left from the target's earlier content, so unmapped
    // columns read as empty.
    target.resize(source.rowCount(), source.columnCount());
    target.clearCells();
    const QVector<int> sources = columnOrderSources(order, source.columnCount());
    for (int m = 0; m < sources.size(); ++m) {
        if (sources[m] < 0)
            continue;
        for (int r = 0; r < source.rowCount(); ++r)
            target.setCell(r, m, source.cell(r, sources[m]));
    }
}

} // namespace fots
