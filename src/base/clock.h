#pragma once
// The clock of the indicator strip: the date and time with a colon that blinks every second,
// and the seconds of the current minute.

#include <QDateTime>
#include <QString>

namespace fots {

// "dd mmmm yyyy  hh:nn" when the seconds since midnight are odd, "dd mmmm yyyy  hh nn" when
// they are even.
QString clockText(const QDateTime& now);
// The date and time as the preparation shows it first: always with the colon.
QString dateTimeText(const QDateTime& now);
// Seconds since midnight modulo 60, for the seconds gauge.
int clockSeconds(const QDateTime& now);

} // namespace fots
