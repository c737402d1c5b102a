/*
 * Decodes a type 227 archive reply, turns a record into the 15 texts of one table row, and builds
 * the type's archive tables on first use. The reply follows type 225's without the fourth-volume
 * and electric-energy values, so every later offset moves down.
 */
#include "archives/arh227.h"

#include "archives/arhcommon.h"

namespace fots {

QString DecArh(const Program& program, const Tab& reply, Tarh227& record) {
    // A rejected reply returns here before any field is written, so the record stays unchanged.
    QString message = arh::checkOneSystemReply(program, reply, Tarh227::kReplyLength);
    if (!message.isEmpty())
        return message;
    Tarh227& r = record;
    r.WorkHours = GetWord(reply, 5);
    r.ErrHours = GetWord(reply, 7);
    r.Heat = GetSingle(reply, 9);
    // There are four volumes at 13, 17, 21 and 25, then three two-byte temperatures at 29, 31 and
    // 33. The one-byte fields follow at 35 to 37, and Day is at 38.
    for (int i = 0; i < 4; ++i)
        r.Volume[i] = GetSingle(reply, 13 + 4 * i);
    for (int i = 0; i < 3; ++i)
        r.Temp[i] = GetWord(reply, 29 + 2 * i);
    r.ErrCode = arh::byteAt(reply, 35);
    r.ErrPeriod = arh::byteAt(reply, 36);
    r.Hour = arh::byteAt(reply, 37);
    r.Day = GetWord(reply, 38);
    return message;
}

QStringList ArhToStrings(const Program& program, const Tarh227& r) {
    QStringList t;
    t.reserve(15);
    t << arh::dateText(r.Day) << arh::intText(r.Hour) << arh::numText(program, r.Heat);
    for (double v : r.Volume)
        t << arh::numText(program, v);
    // Temperatures are in hundredths of a degree, so 4012 is formatted as 40.12.
    for (std::int32_t v : r.Temp)
        t << arh::numText(program, v / 100.0);
    // Unlike type 225, operating hours come before the error code here, matching the header row.
    // Day ends the row again as a raw number.
    t << arh::intText(r.WorkHours) << arh::intText(r.ErrCode) << arh::intText(r.ErrHours)
      << arh::intText(r.ErrPeriod) << arh::intText(r.Day);
    return t;
}

const ArhTables& arhTables227() {
    // Built once on the first call; with one system, a file record is the whole 80-byte record.
    static const ArhTables tables = [] {
        ArhTables t;
        t.recordSize = sizeof(Tarh227);
        t.fileRecordSize = sizeof(Tarh227);
        t.replyLength = Tarh227::kReplyLength;
        t.systems = 1;
        t.shownSystems = 1;
        t.dayRecords = 128;
        t.hourRecords = 1024;
        arh::setTabs(t, 1);
        t.ArhHeads[0] = {
            QStringLiteral("ДАТА"),      QStringLiteral("Время"),        QStringLiteral("ТЕПЛО"),
            QStringLiteral("объем"),     QStringLiteral("объем"),        QStringLiteral("объем"),
            QStringLiteral("объем"),     QStringLiteral("t°С"),          QStringLiteral("t°С"),
            QStringLiteral("t°С "),      QStringLiteral("наработка"),    QStringLiteral("Ошибка"),
            QStringLiteral("наработка"), QStringLiteral("Период с ош."), QStringLiteral("день")};
        t.ArhHeads[1] = {QStringLiteral("дд.мм.гггг"), QStringLiteral("час"),
                         QStringLiteral(" Гкал"),      QStringLiteral("1д,м3"),
                         QStringLiteral("2д,м3"),      QStringLiteral("ГВС м3"),
                         QStringLiteral("3д м3"),      QStringLiteral("подача"),
                         QStringLiteral("обратка"),    QStringLiteral("ГВС"),
                         QStringLiteral("час"),        QStringLiteral("код"),
                         QStringLiteral(" с ош. час"), QStringLiteral("мин/час(час/сут)"),
                         QStringLiteral("от 1.1.00")};
        t.ArhOrder = arh::sequentialOrder(15);
        return t;
    }();
    return tables;
}

} // namespace fots
