/*
 * Helpers shared by the archive modules: reply checks, texts of record fields as table cells, and
 * the fixed header rows, column order and tab lists of the families. checkOneSystemReply defers to
 * CheckAnswer, while checkTwoSystemReply builds its own message, with one line for each failed
 * test. The tab lists run in parallel: entry i of the captions, kinds and systems lists describes
 * the same tab.
 */
#include "archives/arhcommon.h"

#include "base/dates.h"
#include "base/format.h"

#include <QDateTime>

#include <limits>

namespace fots::arh {

QString checkOneSystemReply(const Program& program, const Tab& reply, int length) {
    // An empty reply gets all three mismatch lines without calling CheckAnswer.
    if (reply.empty())
        return QStringLiteral(
            "НЕСООТВЕТСТВИЕ ФОРМАТА ОТВЕТА 3\rНЕСОВПАДЕНИЕ ТИПА УСТРОЙСТВА\rНЕСОВПАДЕНИЕ НОМЕРА "
            "УСТРОЙСТВА");
    return CheckAnswer(program, reply, length, 3);
}

QString checkTwoSystemReply(const Program& program, const Tab& reply, int length) {
    QString message;
    // The short-circuit order keeps indexing in range: reply[0] is read only when the reply is not
    // empty, and reply[4] only when it has at least 5 bytes. The first byte must equal both the
    // expected length and the reply's own size.
    if (reply.empty() || reply[0] != length || reply.size() != reply[0] || reply.size() < 5 || reply[4] != 3)
        message = QStringLiteral("unit Upo:function DecArh: erundec ");
    // The checksum is still tested after a format error, and its line is appended to that message.
    if (!reply.empty() && !SumOk(reply))
        message += QStringLiteral("\rНЕСОВПАДЕНИЕ КОНТРОЛЬНОЙ СУММЫ");
    // GetWord at offset 2 needs at least 4 bytes, so a shorter reply counts as a serial-number
    // mismatch.
    if (reply.size() < 4 || GetWord(reply, 2) != program.CurNo)
        message += QStringLiteral("\rНЕСОВПАДЕНИЕ НОМЕРА УСТРОЙСТВА");
    return message;
}

QString dateText(std::int32_t day) {
    // Day + 36525 overflows for the largest values a file may hold; such a date is reached
    // in two steps.
    const QDate date = day > std::numeric_limits<std::int32_t>::max() - kRecordDayOffset
                           ? recordDayToDate(day - kRecordDayOffset).addDays(kRecordDayOffset)
                           : recordDayToDate(day);
    return FormatDateTime(QStringLiteral("dd mmmm yyyyг."), QDateTime(date, QTime(0, 0), Qt::UTC));
}

QString intText(std::int32_t value) {
    return QString::number(value);
}

QString numText(const Program& program, double value) {
    return Format(program.NumFmt, {value});
}

QString hoursMinutesText(std::int32_t minutes) {
    // Integer division and remainder: 125 minutes give 2 and 5, shown as 02:05.
    return Format(QStringLiteral("%.2d:%.2d"), {minutes / 60, minutes % 60});
}

// Row 0 gives the first header line, and any other row number gives the line with units, where the
// pressure unit is added to both pressure columns. Each list holds 28 cells, one for each source
// column of twoSystemTexts.
QStringList twoSystemHeads(int row, const QString& pressureUnit) {
    if (row == 0)
        return {QStringLiteral("ДАТА"),      QStringLiteral("Время"),     QStringLiteral("ТЕПЛО"),
                QStringLiteral("объем"),     QStringLiteral("объем"),     QStringLiteral("объем"),
                QStringLiteral("t°С "),      QStringLiteral("t°С"),       QStringLiteral("t°С"),
                QStringLiteral("Давление"),  QStringLiteral("Давление"),  QStringLiteral("Ошибка"),
                QStringLiteral("Ошибка"),    QStringLiteral("наработка"), QStringLiteral("наработка"),
                QStringLiteral("день"),      QStringLiteral("От пер"),    QStringLiteral("От пер"),
                QStringLiteral("От пер"),    QStringLiteral("От пер"),    QStringLiteral("От пер"),
                QStringLiteral("с ошибкой"), QStringLiteral("Ош малого"), QStringLiteral("Ош большого"),
                QStringLiteral("Ош дельты"), QStringLiteral("Энергия"),   QStringLiteral("Энергия"),
                QStringLiteral("Энергия")};
    return {QStringLiteral("дд.мм.гггг"),
            QString(),
            QStringLiteral(" Гкал"),
            QStringLiteral("   1-й м3"),
            QStringLiteral("   2-й м3"),
            QStringLiteral("   3-й м3"),
            QStringLiteral("подача"),
            QStringLiteral("обратка"),
            QStringLiteral("доп."),
            QStringLiteral("  1-й, ") + pressureUnit,
            QStringLiteral("   2-й, ") + pressureUnit,
            QStringLiteral("системы"),
            QStringLiteral("уст-ва"),
            QStringLiteral("час"),
            QStringLiteral(" с ош. час"),
            QStringLiteral("от 1.1.00"),
            QStringLiteral("раб"),
            QStringLiteral("тепло"),
            QStringLiteral("расх 1"),
            QStringLiteral("расх 2"),
            QStringLiteral("расх 3"),
            QStringLiteral("чч:мм"),
            QStringLiteral("расх"),
            QStringLiteral("расх"),
            QStringLiteral("t°С"),
            QStringLiteral("малого"),
            QStringLiteral("большого"),
            QStringLiteral("dt°С")};
}

// Each entry is a 1-based source column number, and display position k shows source column
// order[k]. Each of 1..28 appears exactly once.
std::vector<int> twoSystemOrder() {
    // The fatal-error time (source column 22) moves behind the two error columns.
    return {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 22,
            14, 15, 16, 17, 18, 19, 20, 21, 23, 24, 25, 26, 27, 28};
}

QStringList twoSystemTabCaptions() {
    return {QStringLiteral("СУТ 1-Я"), QStringLiteral("СУТ 1-Я  РАЗНОСТЬ"),
            QStringLiteral("СУТ 2-Я"), QStringLiteral("СУТ 2-Я  РАЗНОСТЬ"),
            QStringLiteral("ЧАС 1-Я"), QStringLiteral("ЧАС 1-Я  РАЗНОСТЬ"),
            QStringLiteral("ЧАС 2-Я"), QStringLiteral("ЧАС 2-Я  РАЗНОСТЬ")};
}

std::vector<int> twoSystemTabKinds() {
    return {kArhDaily,  kArhDailyDiff,  kArhDaily,  kArhDailyDiff,
            kArhHourly, kArhHourlyDiff, kArhHourly, kArhHourlyDiff};
}

// The system of each tab, matched by position to the captions and kinds: system 0 and then system
// 1, each cumulative then difference, daily tabs before hourly ones.
std::vector<int> twoSystemTabSystems() {
    return {0, 0, 1, 1, 0, 0, 1, 1};
}

QStringList oneSystemTabCaptions() {
    return {QStringLiteral("СУТОЧНЫЙ"), QStringLiteral("СУТ РАЗНОСТЬ"), QStringLiteral("ЧАСОВОЙ"),
            QStringLiteral("ЧАС РАЗНОСТЬ")};
}

std::vector<int> oneSystemTabKinds() {
    return {kArhDaily, kArhDailyDiff, kArhHourly, kArhHourlyDiff};
}

// The identity order 1..count, for columns shown in source order; a count of 0 gives an empty
// order.
std::vector<int> sequentialOrder(int count) {
    std::vector<int> order(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        order[static_cast<std::size_t>(i)] = i + 1;
    return order;
}

} // namespace fots::arh
