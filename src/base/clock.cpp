/*
 * Builds the indicator strip's clock texts through FormatDateTime, and the value for the seconds
 * gauge.
 */
#include "base/clock.h"

#include "base/format.h"

namespace fots {

QString dateTimeText(const QDateTime& now) {
    return FormatDateTime(QStringLiteral("dd mmmm yyyy  hh:nn"), now);
}

QString clockText(const QDateTime& now) {
    // At 12:00:01, s = 43201 is odd, so the colon shows.
    const int s = now.time().msecsSinceStartOfDay() / 1000;
    return FormatDateTime(
        s % 2 ? QStringLiteral("dd mmmm yyyy  hh:nn") : QStringLiteral("dd mmmm yyyy  hh nn"), now);
}

int clockSeconds(const QDateTime& now) {
    return (now.time().msecsSinceStartOfDay() / 1000) % 60;
}

} // namespace fots
