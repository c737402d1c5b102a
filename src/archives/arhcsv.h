#pragma once
// The shown archive table as a CSV file for spreadsheets: UTF-8 with a byte-order mark, ";"
// between cells, decimal commas, the two header rows joined into one, dates as dd.mm.yyyy.

#include "app/program.h"
#include "archives/arhview.h"

#include <QByteArray>
#include <QString>

namespace fots {

// The CSV text of a table of the current type as TCaChange, ArhTableBuilder or LoadArhFile
// gave it.
QByteArray arhCsv(const Program& program, const ArhTable& table);

// Writes arhCsv to `fileName`, replacing it atomically. Throws std::runtime_error with the
// file and the reason when it cannot be written.
void SaveArhCsv(const Program& program, const QString& fileName, const ArhTable& table);

} // namespace fots
