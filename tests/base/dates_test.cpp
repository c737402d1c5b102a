/*
 * Checks the two day-number schemes in base/dates against known calendar dates. Program days count
 * from 30.12.1899 as day 0, and record days count from 31.12.1999 as day 0. The tests also cover
 * rounding of date-times to whole days and the round trip between QDateTime and a fractional day
 * value.
 */
#include "base/dates.h"

#include <gtest/gtest.h>

namespace fots {
namespace {

TEST(Dates, RecordDaysAndProgramDays) {
    struct Case {
        QDate date;
        int programDays;
        int recordDay;
    } cases[] = {
        {QDate(1899, 12, 30), 0, -36525},
        {QDate(2000, 1, 1), 36526, 1},
        {QDate(1999, 12, 31), 36525, 0},
        {QDate(2011, 11, 25), 40872, 4347},
        {QDate(2026, 12, 11), 46367, 9842},
    };
    // Every case keeps programDays minus recordDay at 36525, for example 40872 − 4347 for
    // 25.11.2011. Each conversion is checked in both directions, so the inverse functions are
    // covered too.
    for (const auto& c : cases) {
        EXPECT_EQ(programDays(c.date), c.programDays) << c.date.toString().toStdString();
        EXPECT_EQ(programDaysToDate(c.programDays), c.date);
        EXPECT_EQ(dateToRecordDay(c.date), c.recordDay);
        EXPECT_EQ(recordDayToDate(c.recordDay), c.date);
    }
}

// Only the time of day changes the result: 00:00 and 11:59 stay on 40872, while 18:00 (fraction
// 0.75) and 23:59 round up to 40873.
TEST(Dates, DateTimeValuesRoundToWholeDays) {
    const QDate d(2011, 11, 25);
    struct Case {
        QTime time;
        int rounded;
    } cases[] = {{QTime(0, 0), 40872}, {QTime(11, 59), 40872}, {QTime(18, 0), 40873}, {QTime(23, 59), 40873}};
    for (const auto& c : cases)
        EXPECT_EQ(roundedProgramDays(QDateTime(d, c.time)), c.rounded) << c.time.toString().toStdString();
}

TEST(Dates, DateTimeValueRoundTrip) {
    const QDateTime dt(QDate(2011, 11, 25), QTime(18, 0));
    EXPECT_DOUBLE_EQ(programDateTime(dt), 40872.75);
    // The fraction 0.75 is taken back as exactly 18:00, and a whole number gives midnight of that
    // day.
    EXPECT_EQ(programDateTimeToQt(40872.75), dt);
    EXPECT_EQ(programDateTimeToQt(40872.0), QDateTime(QDate(2011, 11, 25), QTime(0, 0)));
}

} // namespace
} // namespace fots
