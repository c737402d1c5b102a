/*
 * Writes an archive table as semicolon-separated text: one header line of column names, then one
 * line for each row from table row 2 on. Each cell is trimmed, its decimal point becomes a comma,
 * and it is quoted when it holds a separator, a quote or a line break. The date column is found
 * through the type's ArhOrder and rewritten from table.dates.
 */
#include "archives/arhcsv.h"

#include "base/dates.h"

#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>
#include <stdexcept>

namespace fots {

namespace {

// A number as the table shows it, with a decimal point or comma.
bool isDecimal(const QString& cell) {
    static const QRegularExpression number(QStringLiteral("^\\s*-?\\d+[.,]\\d+\\s*$"));
    return number.match(cell).hasMatch();
}

// Quoting doubles each inner quote, so a;b"c becomes "a;b""c".
QString csvCell(QString cell) {
    cell = cell.trimmed();
    if (isDecimal(cell))
        cell.replace(QLatin1Char('.'), QLatin1Char(','));
    if (cell.contains(QLatin1Char(';')) || cell.contains(QLatin1Char('"')) ||
        cell.contains(QLatin1Char('\n')) || cell.contains(QLatin1Char('\r'))) {
        cell.replace(QStringLiteral("\""), QStringLiteral("\"\""));
        cell = QLatin1Char('"') + cell + QLatin1Char('"');
    }
    return cell;
}

QString csvLine(const QStringList& cells) {
    QStringList out;
    out.reserve(cells.size());
    for (const QString& c : cells)
        out << csvCell(c);
    return out.join(QLatin1Char(';')) + QStringLiteral("\r\n");
}

} // namespace

QByteArray arhCsv(const Program& program, const ArhTable& table) {
    QString text;
    // A header line is written only when both header rows exist; its column count comes from the
    // first row.
    if (table.rows.size() >= 2) {
        QStringList heads;
        for (int c = 0; c < table.rows[0].size(); ++c)
            heads << arhColumnName(table, c);
        text += csvLine(heads);
    }
    // The date column (source column 1) is written as dd.mm.yyyy, which spreadsheets read as
    // a date; the other cells as shown.
    const ArhTables* tables = arhTablesOf(program.CurType);
    // This is the display position of source column 1, or -1 when the type has no tables.
    const auto dateColumn =
        tables ? std::find(tables->ArhOrder.begin(), tables->ArhOrder.end(), 1) - tables->ArhOrder.begin()
               : -1;
    for (qsizetype r = 2; r < table.rows.size(); ++r) {
        QStringList cells = table.rows[r];
        const auto record = std::size_t(r - 2);
        if (record < table.dates.size() && table.dates[record].Day != kEmptyArhDay && dateColumn >= 0 &&
            dateColumn < cells.size())
            cells[dateColumn] =
                recordDayToDate(table.dates[record].Day).toString(QStringLiteral("dd.MM.yyyy"));
        text += csvLine(cells);
    }
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

void SaveArhCsv(const Program& program, const QString& fileName, const ArhTable& table) {
    const QByteArray bytes = arhCsv(program, table);
    QSaveFile file(fileName);
    // QSaveFile replaces the target only on commit, so a failed open, a short write or a failed
    // commit leaves the old file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw std::runtime_error((fileName + QStringLiteral(": ") + file.errorString()).toStdString());
}

} // namespace fots
