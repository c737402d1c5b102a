/*
 * Keeps the phone book of modem connections in a TextGrid and mirrors it to a tab-separated file;
 * row 0 is the header and each later row is one connection. load sets the path and the grid, and
 * creates a file with a sample row when none exists. put and remove change the grid, sort it by
 * name again and write the whole file back through save. connection turns a row into a Connection,
 * deriving the dial plan's check boxes from which codes are filled.
 */
#include "links/phonebook.h"

#include "app/program.h"
#include "base/paths.h"

#include <QFileInfo>

#include <algorithm>
#include <stdexcept>

namespace fots {
namespace {

const QChar kTab = QLatin1Char('\t');

} // namespace

const QStringList& phoneBookHeader() {
    // Built once; its order is that of PhoneBookColumn.
    static const QStringList header = {QStringLiteral("НАИМЕНОВАНИЕ"), QStringLiteral("ТЕЛЕФОН"),
                                       QStringLiteral("ПОРТ"),         QStringLiteral("ТОН/ИМП"),
                                       QStringLiteral("КОД ГОР"),      QStringLiteral("КОД В ГОР"),
                                       QStringLiteral("КОД МЕЖГОР")};
    return header;
}

QString phoneBookFolder(const Program& program) {
    return MakePath(program, {kDataFolder, QStringLiteral("МОДЕМ")});
}

QString phoneBookPath(const Program& program) {
    return MakePath(program, {kDataFolder, QStringLiteral("МОДЕМ")}, QStringLiteral("СОЕДИНЕНИЯ"),
                    QStringLiteral("TXT"));
}

void SortGrid(TextGrid& grid, int column, bool ascending) {
    // Under three rows there is at most one connection, so there is nothing to sort.
    if (grid.rowCount() < 3)
        return;
    std::vector<QStringList> rows;
    for (int r = 1; r < grid.rowCount(); ++r)
        rows.push_back(grid.row(r));
    std::stable_sort(rows.begin(), rows.end(), [column](const QStringList& a, const QStringList& b) {
        // A missing cell compares as empty and sorts first; the header row is never moved.
        return QString::compare(a.value(column), b.value(column), Qt::CaseInsensitive) < 0;
    });
    // Reversing the stable ascending order also reverses the order of rows with equal text.
    if (!ascending)
        std::reverse(rows.begin(), rows.end());
    for (int r = 1; r < grid.rowCount(); ++r)
        for (int c = 0; c < grid.columnCount(); ++c)
            grid.setCell(r, c, rows[std::size_t(r - 1)].value(c));
}

QString PhoneBook::load(const QString& path) {
    if (!QFileInfo::exists(path)) {
        // A missing file becomes a header and one sample row with name, phone, port and tone
        // filled, and it is saved before it is used.
        TextGrid book(2, kBookColumns);
        for (int c = 0; c < kBookColumns; ++c)
            book.setCell(0, c, phoneBookHeader()[c]);
        const QStringList sample = {QStringLiteral("ОБРАЗЕЦ"), QStringLiteral("525"), QStringLiteral("COM5"),
                                    QStringLiteral("T")};
        for (int c = 0; c < sample.size(); ++c)
            book.setCell(1, c, sample[c]);
        ensureFolder(QFileInfo(path).absolutePath());
        SaveGridFile(book, path, kTab);
        grid_ = book;
        path_ = path;
        return {};
    }
    TextGrid book;
    const QString error = LoadGridFile(book, path, kTab);
    if (!error.isEmpty())
        return error;
    // A file with fewer columns is widened to seven, so every kBook index reads a cell.
    book.setColumnCount(std::max(book.columnCount(), int(kBookColumns)));
    grid_ = book;
    path_ = path;
    return {};
}

QStringList PhoneBook::names() const {
    QStringList out;
    for (int r = 1; r < grid_.rowCount(); ++r)
        if (!grid_.cell(r, kBookName).isEmpty())
            out << grid_.cell(r, kBookName);
    return out;
}

int PhoneBook::rowOf(const QString& name) const {
    // The first row with the name wins; the header in row 0 is never searched.
    for (int r = 1; r < grid_.rowCount(); ++r)
        if (grid_.cell(r, kBookName) == name)
            return r;
    return -1;
}

Connection PhoneBook::connection(int row) const {
    Connection c;
    c.name = grid_.cell(row, kBookName);
    c.port = grid_.cell(row, kBookPort);
    DialPlan& p = c.plan;
    p.phone = grid_.cell(row, kBookPhone);
    // Only exactly "T" means tone; an empty cell or any other text dials pulse.
    p.tone = grid_.cell(row, kBookDialling) == QLatin1String("T");
    p.cityCode = grid_.cell(row, kBookCityCode);
    p.longDistanceCode = grid_.cell(row, kBookLongDistanceCode);
    // A box counts as ticked when one of its codes is filled. A city code alone sets long
    // distance, which puts "W" and the city code into the dial string.
    p.longDistance = !p.cityCode.isEmpty() || !p.longDistanceCode.isEmpty();
    p.outsideCode = grid_.cell(row, kBookOutsideCode);
    p.outsideLine = !p.outsideCode.isEmpty();
    return c;
}

void PhoneBook::put(const Connection& c) {
    if (c.name.isEmpty())
        throw std::invalid_argument("empty connection name");
    int row = rowOf(c.name);
    if (row < 0) {
        // A new name goes into a new last row, and the sort then moves it into place.
        row = grid_.rowCount();
        // Loading leaves an empty row under a lone header: fill it rather than add one more.
        if (row == 2 && grid_.row(1).join(QString()).isEmpty())
            row = 1;
        else
            grid_.setRowCount(row + 1);
    }
    const DialPlan& p = c.plan;
    // The cells follow the column order, and the codes of unticked boxes are written empty.
    const QStringList cells = {c.name,
                               p.phone,
                               c.port,
                               p.tone ? QStringLiteral("T") : QStringLiteral("P"),
                               p.longDistance ? p.cityCode : QString(),
                               p.outsideLine ? p.outsideCode : QString(),
                               p.longDistance ? p.longDistanceCode : QString()};
    for (int col = 0; col < kBookColumns; ++col)
        grid_.setCell(row, col, cells[col]);
    SortGrid(grid_, kBookName, true);
    save();
}

bool PhoneBook::remove(const QString& name) {
    // Nothing is deleted while only one connection is left.
    if (count() <= 1 || rowOf(name) < 0)
        return false;
    // The kept grid starts with the header and takes every row except those with the name, so
    // duplicates are removed together.
    TextGrid kept(1, grid_.columnCount());
    for (int c = 0; c < grid_.columnCount(); ++c)
        kept.setCell(0, c, grid_.cell(0, c));
    for (int r = 1; r < grid_.rowCount(); ++r) {
        if (grid_.cell(r, kBookName) == name)
            continue;
        kept.setRowCount(kept.rowCount() + 1);
        for (int c = 0; c < grid_.columnCount(); ++c)
            kept.setCell(kept.rowCount() - 1, c, grid_.cell(r, c));
    }
    if (kept.rowCount() < 2)
        return false; // every row had that name: the book keeps one connection
    SortGrid(kept, kBookName, true);
    grid_ = kept;
    save();
    return true;
}

void PhoneBook::save() const {
    // The folder is made first, so the book can still be written after its folder was removed.
    ensureFolder(QFileInfo(path_).absolutePath());
    SaveGridFile(grid_, path_, kTab);
}

} // namespace fots
