/*
 * Converts between Qt dates and the program's day numbers, all counted from kEpoch, with a
 * record's days shifted by kRecordDayOffset.
 */
#include "base/dates.h"

#include <cmath>

namespace fots {
namespace {
const QDate kEpoch(1899, 12, 30);
constexpr double kMsPerDay = 86400000.0;
} // namespace

int programDays(const QDate& date) { return static_cast<int>(kEpoch.daysTo(date)); }

QDate programDaysToDate(int days) { return kEpoch.addDays(days); }

double programDateTime(const QDateTime& dateTime) {
    const QDate d = dateTime.date();
    return programDays(d) + dateTime.time().msecsSinceStartOfDay() / kMsPerDay;
}

QDateTime programDateTimeToQt(double value) {
    // floor rather than truncation keeps the fraction positive for times before the epoch: -0.25
    // gives day -1 and fraction 0.75, which is 29.12.1899 18:00.
    const double whole = std::floor(value);
    // Rounding to whole milliseconds absorbs the float error in the fraction.
    const auto ms = static_cast<int>(std::llround((value - whole) * kMsPerDay));
    QDateTime dt(programDaysToDate(static_cast<int>(whole)), QTime(0, 0));
    return dt.addMSecs(ms);
}

int roundedProgramDays(const QDateTime& dateTime) {
    return static_cast<int>(std::lround(programDateTime(dateTime)));
}

QDate recordDayToDate(int day) { return programDaysToDate(day + kRecordDayOffset); }

int dateToRecordDay(const QDate& date) { return programDays(date) - kRecordDayOffset; }

} // namespace fots
