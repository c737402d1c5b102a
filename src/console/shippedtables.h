#pragma once
// The command tables the program ships for every served type: requests and replies of the
// identity, the state, the configuration, the current archive numbers, one daily archive record
// and one change-journal entry, as far as the type has them. They are built from the frame
// layouts the device modules read, and written into ДАННЫЕ/ОТЛАДКА/NNN when that folder is
// missing, so that a new user's console can talk to a calculator at once.

#include "base/gridfile.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace fots {

struct Program;

struct ShippedTable {
    QString fileName; // without folder, e.g. "СОСТОЯНИЕ ответ.txt"
    TextGrid grid;
};

// The tables of a served type, requests before replies of each kind; none for other codes.
std::vector<ShippedTable> shippedTables(int type);

// Writes the shipped tables of every served type whose table folder does not exist yet.
// Folders that exist are left alone, even when empty: the user may have removed the tables.
// Returns the error texts (a folder or a file that could not be written), empty when all went.
QStringList InstallShippedTables(const Program& program);

// The column titles of row 0 of every table the program writes.
QStringList commandTableTitles();

} // namespace fots
