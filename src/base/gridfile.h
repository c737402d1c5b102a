#pragma once
// Grid text files: one line per grid row, every cell followed by a separator (a tab in
// every use of the program), Windows-1251, CR LF. No quoting: a cell cannot hold the
// separator. Also the comma text of column orders and the column rule of copying a grid.

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>
#include <QVector>

namespace fots {

// A plain grid of text cells with the numbers of its fixed (header) rows and columns. The
// fixed numbers are carried for the widgets; loading leaves them alone. Rows store only the
// cells up to their last written one, so a ragged file costs memory by its content, not by
// its rows times its widest line.
class TextGrid {
public:
    TextGrid() = default;
    TextGrid(int rows, int columns);

    int rowCount() const { return int(rows_.size()); }
    int columnCount() const { return columns_; }
    // Resizes keeping the cells inside both sizes; new cells are empty.
    void resize(int rows, int columns);
    void setRowCount(int rows) { resize(rows, columns_); }
    void setColumnCount(int columns) { resize(rowCount(), columns); }
    // Empties every cell, keeping the sizes.
    void clearCells();

    // Cells outside the grid read as empty; writing outside the grid is ignored.
    QString cell(int row, int column) const;
    void setCell(int row, int column, const QString& text);
    QStringList row(int row) const;
    QStringList column(int column) const;

    int fixedRows() const { return fixedRows_; }
    int fixedColumns() const { return fixedColumns_; }
    void setFixedRows(int n) { fixedRows_ = n < 0 ? 0 : n; }
    void setFixedColumns(int n) { fixedColumns_ = n < 0 ? 0 : n; }

    friend bool operator==(const TextGrid& a, const TextGrid& b);
    friend bool operator!=(const TextGrid& a, const TextGrid& b) { return !(a == b); }
    friend QString parseGridLines(const QStringList& lines, QChar separator, TextGrid& grid);

private:
    int columns_ = 0;
    int fixedRows_ = 0;
    int fixedColumns_ = 0;
    QVector<QStringList> rows_; // each at most columns_ long; missing cells are empty
};

// The most cells (rows times columns) a loaded grid may have. Every table of the program
// stays far below; a file that would give more (ten thousand lines, one of them holding ten
// thousand separators, already does) is refused rather than exhausting the memory of
// the grids that show it.
constexpr qint64 kMaxGridCells = qint64(1) << 25;

// The grid that lines of a grid file give: at least 2 rows (loading starts from 2 rows and
// 1 column), line r is row r, a line without a final separator loads as if it had one, the
// grid is as wide as the widest line and shorter rows keep empty cells. The grid's fixed
// numbers are kept; every cell is replaced. Returns an error text, empty on success; when
// the grid would exceed kMaxGridCells the text is "слишком большая таблица" and the grid
// keeps its content.
QString parseGridLines(const QStringList& lines, QChar separator, TextGrid& grid);
// The same from the bytes of a file (Windows-1251, CR LF or LF alone).
QString parseGridText(const QByteArray& bytes, QChar separator, TextGrid& grid);

// One line per row, every cell followed by the separator. A separator or a line feed inside
// a cell would shift the cells of the file when it is read back, so each becomes a blank.
QStringList gridLines(const TextGrid& grid, QChar separator);
QByteArray gridText(const TextGrid& grid, QChar separator);

// Loads a grid file. Returns an error text, empty on success: a missing file gives
// "не найден файл:\r" + the file name; a file that cannot be read gives the file name and
// the system's reason; a file too large for a grid "слишком большая таблица:\r" + the file
// name. On an error the grid keeps its content.
QString LoadGridFile(TextGrid& grid, const QString& fileName, QChar separator);

// Saves a grid file, replacing it atomically. A file that cannot be written ends the
// operation: throws std::runtime_error whose message (UTF-8) is the file name and the
// system's reason.
void SaveGridFile(const TextGrid& grid, const QString& fileName, QChar separator);

// Comma text, the list form of column orders and of combo-box items in settings: items
// separated by commas; an item holding a blank, a control character, a comma or a double
// quote is written in double quotes with inner quotes doubled; a list of one empty item is
// written as "". When reading, unquoted blanks and control characters also separate items.
QString joinCommaText(const QStringList& items);
QStringList splitCommaText(const QString& text);

// An item of a column order read as a whole number (decimal, optional sign, surrounding
// blanks allowed). ok is false when the text is not one.
int wholeNumber(const QString& text, bool* ok);

// The copy rule of a column order: for every target column m (0 .. columnCount-1) the
// source column that fills it, or -1 for a column that stays empty. An order without items
// (empty or blank) copies every column to itself. Otherwise position a of the order names the target column m
// = its item as a whole number (a when the item is not a number); when 0 <= m < columnCount and a <
// columnCount, source column a goes to target column m. When several positions name the same target column,
// the first of them fills it.
QVector<int> columnOrderSources(const QString& order, int columnCount);

// Copies source into target: the target takes the source's row and column counts, is
// emptied, and its columns are filled as columnOrderSources says. The target keeps its fixed
// numbers.
void copyGrid(const TextGrid& source, TextGrid& target, const QString& order);

} // namespace fots
