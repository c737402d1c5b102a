/*
 * Decodes a type 225 archive reply into a Tarh225 record, turns a record into the 17 texts of one
 * table row, and builds the type's archive tables on first use. DecArh fills records from device
 * replies; ArhToStrings then gives one row per record, in the order that ArhHeads labels and
 * ArhOrder maps to table columns.
 */
#include "archives/arh225.h"

#include "archives/arhcommon.h"

namespace fots {

QString DecArh(const Program& program, const Tab& reply, Tarh225& record) {
    // Every field is written only after this check passes, so a rejected reply returns here and
    // leaves the record as it was.
    QString message = arh::checkOneSystemReply(program, reply, Tarh225::kReplyLength);
    if (!message.isEmpty())
        return message;
    Tarh225& r = record;
    // The offsets advance by 2 after each GetWord and by 4 after each GetSingle, so the values lie
    // back to back from byte 5 to byte 47: Heat at 9, volumes at 13, 17 and 21, Volume4 at 25, and
    // so on.
    r.WorkHours = GetWord(reply, 5);
    r.ErrHours = GetWord(reply, 7);
    r.Heat = GetSingle(reply, 9);
    for (int i = 0; i < 3; ++i)
        r.Volume[i] = GetSingle(reply, 13 + 4 * i);
    r.Volume4 = GetSingle(reply, 25);
    for (int i = 0; i < 2; ++i)
        r.ElEnergy[i] = GetSingle(reply, 29 + 4 * i);
    for (int i = 0; i < 3; ++i)
        r.Temp[i] = GetWord(reply, 37 + 2 * i);
    r.ErrCode = arh::byteAt(reply, 43);
    r.ErrPeriod = arh::byteAt(reply, 44);
    r.Hour = arh::byteAt(reply, 45);
    r.Day = GetWord(reply, 46);
    return message;
}

QStringList ArhToStrings(const Program& program, const Tarh225& r) {
    QStringList t;
    t.reserve(17);
    // The row order is not the record's: electric energy follows the temperatures, and Day appears
    // twice, as a date first and as the raw day number last.
    t << arh::dateText(r.Day) << arh::intText(r.Hour) << arh::numText(program, r.Heat);
    for (double v : r.Volume)
        t << arh::numText(program, v);
    t << arh::numText(program, r.Volume4);
    // Temperatures are kept in hundredths, so 6543 is formatted as 65.43.
    for (std::int32_t v : r.Temp)
        t << arh::numText(program, v / 100.0);
    for (double v : r.ElEnergy)
        t << arh::numText(program, v);
    t << arh::intText(r.ErrCode) << arh::intText(r.WorkHours) << arh::intText(r.ErrHours)
      << arh::intText(r.ErrPeriod) << arh::intText(r.Day);
    return t;
}

const ArhTables& arhTables225() {
    // Built once on the first call; with a single system, a file record is the whole 96-byte
    // record.
    static const ArhTables tables = [] {
        ArhTables t;
        t.recordSize = sizeof(Tarh225);
        t.fileRecordSize = sizeof(Tarh225);
        t.replyLength = Tarh225::kReplyLength;
        t.systems = 1;
        t.shownSystems = 1;
        t.dayRecords = 128;
        t.hourRecords = 1024;
        arh::setTabs(t, 1);
        t.ArhHeads[0] = {
            QStringLiteral("ДАТА"),         QStringLiteral("Время"),      QStringLiteral("ТЕПЛО"),
            QStringLiteral("объем"),        QStringLiteral("объем"),      QStringLiteral("объем"),
            QStringLiteral("объем"),        QStringLiteral("t°С"),        QStringLiteral("t°С"),
            QStringLiteral("t°С "),         QStringLiteral("Эл.энергия"), QStringLiteral("Эл.энергия"),
            QStringLiteral("Ошибка"),       QStringLiteral("наработка"),  QStringLiteral("наработка"),
            QStringLiteral("Период с ош."), QStringLiteral("день")};
        t.ArhHeads[1] = {QStringLiteral("дд.мм.гггг"), QStringLiteral("час"),
                         QStringLiteral(" Гкал"),      QStringLiteral("1-й, м3"),
                         QStringLiteral("2-й, м3"),    QStringLiteral("3-й м3"),
                         QStringLiteral(">уст t°С"),   QStringLiteral("подача"),
                         QStringLiteral("обратка"),    QStringLiteral("ГВС"),
                         QStringLiteral("тариф 1"),    QStringLiteral("тариф 2"),
                         QStringLiteral("код"),        QStringLiteral("час"),
                         QStringLiteral(" с ош. час"), QStringLiteral("мин/час(час/сут)"),
                         QStringLiteral("от 1.1.00")};
        t.ArhOrder = arh::sequentialOrder(17);
        return t;
    }();
    return tables;
}

} // namespace fots
