#pragma once
// Day numbers. The program's date is a day count from 30.12.1899 with the time of day as a
// fraction; a record's `Day` counts from 01.01.2000 = day 1, so program date = Day + 36525.

#include <QDate>
#include <QDateTime>

namespace fots {

constexpr int kRecordDayOffset = 36525;

// Whole days since 30.12.1899 and back.
int programDays(const QDate& date);
QDate programDaysToDate(int days);

// Date and time as days since 30.12.1899 with the time of day as a fraction, and back.
double programDateTime(const QDateTime& dateTime);
QDateTime programDateTimeToQt(double value);

// The date-time value rounded to the nearest whole day, as the settings file keeps date
// pickers: 2011-11-25 00:00 -> 40872, 2011-11-25 18:00 -> 40873.
int roundedProgramDays(const QDateTime& dateTime);

// A record's `Day` and back.
QDate recordDayToDate(int day);
int dateToRecordDay(const QDate& date);

} // namespace fots
