// What the chart draws: the columns it offers, their values oldest first, the time labels,
// bars for differences and no point for the totals row.

#include "base/dates.h"
#include "archives/arhchart.h"
#include "testsupport.h"

namespace fots {
namespace {

class ArhChartTest : public test::FotsTest {
protected:
    // The program's day number of 15 March 2024 minus kRecordDayOffset, the numbering that record
    // Day fields use; ArhEnd adds the offset back.
    int today = programDays(QDate(2024, 3, 15)) - kRecordDayOffset;
};

TEST_F(ArhChartTest, ColumnsOfEveryFamilyAreHeatVolumesTemperaturesAndPressures) {
    const struct {
        int type;
        std::vector<int> columns;
    } cases[] = {{225, {2, 3, 4, 5, 6, 7, 8, 9}},
                 {227, {2, 3, 4, 5, 6, 7, 8, 9}},
                 {229, {2, 3, 4, 5, 6, 7, 8, 9, 10}},
                 {234, {2, 3, 4, 5, 6, 7, 8, 9, 10}}};
    // Types 229 and 234 offer column 10 on top of the columns 2 to 9 that 225 and 227 offer.
    for (const auto& c : cases) {
        program.CurType = c.type;
        // Tab 0 of the current type; a table is built for each type in turn.
        const ArhTable t = TCaChange(program, 0);
        EXPECT_EQ(arhChartColumns(t), c.columns) << c.type;
    }
    program.CurType = 234;
    // For type 234, column 9 is the first pressure.
    EXPECT_EQ(arhColumnName(TCaChange(program, 0), 9), QStringLiteral("Давление 1-й, МПа"));
}

TEST_F(ArhChartTest, DailyDifferencesAreBarsOldestFirstWithoutTheTotals) {
    program.CurType = 229;
    program.ArhEnd = today + kRecordDayOffset;
    // A 100-day range ending today, so all four records fall inside it.
    program.ArhBegin = program.ArhEnd - 100;
    std::vector<Tarh229> r(4);
    const double heat[] = {20.5, 12, 7.25, 1};
    // Record i is dated i days before today, so record 0 is the newest; both systems of a record
    // get the same values.
    for (std::size_t i = 0; i < r.size(); ++i)
        for (auto& p : r[i].Sys) {
            p.Day = today - int(i);
            p.Heat = heat[i];
            p.Temp[0] = 70 + double(i);
        }
    program.archives.U29.ArhDay = r;
    // Tab 1 with the heat (2) and supply temperature (6) columns asked for.
    const ArhChartData d = arhChartData(TCaChange(program, 1), kArhDailyDiff, {2, 6});
    EXPECT_TRUE(d.bars);
    // Four records: three difference rows, the oldest replaced by the totals.
    EXPECT_EQ(d.labels, QStringList({"13.03", "14.03", "15.03"}));
    ASSERT_EQ(d.series.size(), 2u);
    EXPECT_EQ(d.series[0].name, QStringLiteral("ТЕПЛО Гкал"));
    // Newest first, the differences are 20.5−12=8.5 (15.03), 12−7.25=4.75 (14.03) and 7.25−1=6.25
    // (13.03); reversed to oldest first, they read 6.25, 4.75, 8.5.
    EXPECT_EQ(d.series[0].values, (std::vector<double>{6.25, 4.75, 8.5}));
    EXPECT_EQ(d.series[1].name, QStringLiteral("t°С подача"));
    // Record i carries temperature 70+i, so 13.03 (i=2) shows 72 and 15.03 shows 70.
    EXPECT_EQ(d.series[1].values, (std::vector<double>{72, 71, 70}));
}

TEST_F(ArhChartTest, HourlyCumulativeIsLinesLabelledWithHours) {
    program.CurType = 225;
    // No ArhBegin or ArhEnd is set in this test; AllRecords is set instead.
    program.AllRecords = true;
    std::vector<Tarh225> r(2);
    r[0].Day = today;
    r[0].Hour = 9;
    r[0].Heat = 3.125;
    r[1].Day = today;
    // The records are stored newest first (hour 9, then 8); the chart puts hour 8 first.
    r[1].Hour = 8;
    r[1].Heat = 2;
    program.archives.U25.ArhHour = r;
    program.NumFmt = QStringLiteral("%.3f");
    const ArhChartData d = arhChartData(TCaChange(program, 2), kArhHourly, {2});
    EXPECT_FALSE(d.bars);
    EXPECT_EQ(d.labels, QStringList({"15.03 08:00", "15.03 09:00"}));
    EXPECT_EQ(d.series[0].values, (std::vector<double>{2, 3.125}));
    // No records: no points.
    program.archives.U25.ArhHour.clear();
    // An empty hourly archive gives no labels at all.
    EXPECT_TRUE(arhChartData(TCaChange(program, 2), kArhHourly, {2}).labels.isEmpty());
}

} // namespace
} // namespace fots
