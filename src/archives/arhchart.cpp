/*
 * Builds chart input from an archive table: it keeps the columns whose first header row names
 * heat, volume, temperature or pressure, and reads each record row's cell in those columns as a
 * number. Record rows start at table row 2 and match table.dates by index. The labels and every
 * series come from one shared list of rows, so they always have the same length.
 */
#include "archives/arhchart.h"

#include "base/dates.h"

namespace fots {

std::vector<int> arhChartColumns(const ArhTable& table) {
    // Headers are trimmed before the comparison, so "t°С " with its trailing space also matches.
    static const QStringList drawn = {QStringLiteral("ТЕПЛО"), QStringLiteral("объем"), QStringLiteral("t°С"),
                                      QStringLiteral("Давление")};
    std::vector<int> columns;
    if (table.rows.isEmpty())
        return columns;
    const QStringList& top = table.rows[0];
    for (int c = 0; c < top.size(); ++c)
        if (drawn.contains(top[c].trimmed()))
            columns.push_back(c);
    return columns;
}

ArhChartData arhChartData(const ArhTable& table, int kind, const std::vector<int>& columns) {
    ArhChartData data;
    data.bars = isDifferenceKind(kind);
    const bool hourly = arhTypeOfKind(kind) == TArhiveType::atHour;
    std::vector<int> rows; // table rows of the records, oldest first
    // Dates are walked from last to first so points run oldest first; a row is skipped when its
    // date is the empty day or the table has no such row.
    for (std::size_t i = table.dates.size(); i-- > 0;)
        if (table.dates[i].Day != kEmptyArhDay && 2 + qsizetype(i) < table.rows.size())
            rows.push_back(2 + int(i));
    for (int row : rows) {
        const ArhRowDate& d = table.dates[std::size_t(row - 2)];
        QString label = recordDayToDate(d.Day).toString(QStringLiteral("dd.MM"));
        if (hourly)
            label += QStringLiteral(" %1:00").arg(d.Hour, 2, 10, QLatin1Char('0'));
        data.labels << label;
    }
    for (int column : columns) {
        ArhChartSeries s;
        s.column = column;
        s.name = arhColumnName(table, column);
        s.values.reserve(rows.size());
        for (int row : rows) {
            QString cell = table.rows[row].value(column).trimmed();
            cell.replace(QLatin1Char(','), QLatin1Char('.'));
            s.values.push_back(cell.toDouble());
        }
        data.series.push_back(std::move(s));
    }
    return data;
}

} // namespace fots
