#pragma once
// What the chart under the archive table draws: the columns that can be drawn (heat, volumes,
// temperatures, pressures), their values as the table shows them, oldest record first, and
// the labels of the time axis (days, or days and hours).

#include "archives/arhview.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace fots {

// The table columns a chart can draw, by their first header row.
std::vector<int> arhChartColumns(const ArhTable& table);

struct ArhChartSeries {
    int column = 0;
    QString name;
    std::vector<double> values; // one per point; a cell that is no number counts as 0
};

struct ArhChartData {
    QStringList labels; // of each point: "dd.mm" (daily) or "dd.mm hh:00" (hourly)
    std::vector<ArhChartSeries> series;
    bool bars = false; // difference kinds: bars; cumulative kinds: lines
};

// The points of the chosen columns: the table's record rows (not the totals) from the oldest
// to the newest.
ArhChartData arhChartData(const ArhTable& table, int kind, const std::vector<int>& columns);

} // namespace fots
