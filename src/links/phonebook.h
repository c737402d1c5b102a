#pragma once
// The phone book of modem connections: ДАННЫЕ/МОДЕМ/СОЕДИНЕНИЯ.TXT, a grid file (TAB after
// every cell) whose first row is the header and every further row one connection, kept
// sorted by name.

#include "base/gridfile.h"
#include "links/modem.h"

#include <QString>
#include <QStringList>

namespace fots {

struct Program;

// Columns of the book.
enum PhoneBookColumn : int {
    kBookName,
    kBookPhone,
    kBookPort,
    kBookDialling, // "T" tone, "P" pulse
    kBookCityCode,
    kBookOutsideCode,
    kBookLongDistanceCode,
    kBookColumns
};

const QStringList& phoneBookHeader();
QString phoneBookFolder(const Program& program);
QString phoneBookPath(const Program& program);

// One connection: its name (the key), the port it is dialled on, and the dial plan. The codes
// of a box that is not ticked are not stored.
struct Connection {
    QString name;
    QString port;
    DialPlan plan;
};

// Sorts the rows below the header by the text of one column without regard to case, keeping
// rows of equal text in their order; descending is the exact reverse of ascending.
void SortGrid(TextGrid& grid, int column, bool ascending);

class PhoneBook {
public:
    // Loads the book from `path`. A missing file is created with the header and the sample
    // row "ОБРАЗЕЦ" (a save failure throws std::runtime_error naming the file). A file that
    // cannot be read gives its error text and leaves the book as it was.
    QString load(const QString& path);

    const TextGrid& grid() const { return grid_; }
    // Names of every connection, in the book's order.
    QStringList names() const;
    int count() const { return grid_.rowCount() - 1; }
    // The row of a name, -1 when there is none.
    int rowOf(const QString& name) const;
    Connection connection(int row) const;

    // Changes the connection of that name, or adds it; sorts by name and saves. Throws
    // std::runtime_error (the file and the reason) when the file cannot be written, and
    // std::invalid_argument for an empty name.
    void put(const Connection& connection);
    // Deletes every row of that name, keeps the book sorted and saves. The last connection
    // cannot be deleted: false then, and when no row has the name.
    bool remove(const QString& name);

private:
    void save() const;

    TextGrid grid_;
    QString path_;
};

} // namespace fots
