/*
 * Decodes the 166-byte two-system reply shared by types 228, 229 and 230 into two ArhSys parts,
 * and builds the archive tables of 229 and 230 from one function. Both parts are filled from one
 * reply in one pass, and the device-wide values land in each part from the same offset.
 */
#include "archives/arh229.h"

#include "archives/arhcommon.h"

namespace fots {

QString DecArhSysPair(const Program& program, const Tab& reply, ArhSys (&parts)[2]) {
    // The reply is checked once for both parts; on failure neither part is touched.
    QString message = arh::checkTwoSystemReply(program, reply, Tarh229::kReplyLength);
    if (!message.isEmpty())
        return message;
    // Offsets of the values that each system has of its own: {system 1, system 2}.
    for (int s = 0; s < 2; ++s) {
        ArhSys& p = parts[s];
        // WorkHours, PeriodMinutes, DevErr, Hour and Day are read from fixed offsets. The other
        // values step by the system index: for s = 1, ErrHours is at 9, Heat at 15 and the volumes
        // at 31, 35 and 39.
        p.WorkHours = GetWord(reply, 5);
        p.ErrHours = GetWord(reply, 7 + 2 * s);
        p.Heat = GetSingle(reply, 11 + 4 * s);
        for (int i = 0; i < 3; ++i)
            p.Volume[i] = GetSingle(reply, 19 + 12 * s + 4 * i);
        p.PeriodMinutes = GetWord(reply, 43);
        p.PeriodHeat = GetSingle(reply, 45 + 4 * s);
        for (int i = 0; i < 3; ++i)
            p.PeriodVolume[i] = GetSingle(reply, 53 + 12 * s + 4 * i);
        // Supply and return of both systems come first, then the two additional temperatures.
        p.Temp[0] = GetSingle(reply, 77 + 8 * s);
        p.Temp[1] = GetSingle(reply, 81 + 8 * s);
        p.Temp[2] = GetSingle(reply, 93 + 4 * s);
        // For s = 0 the pressures are read at 101 and 105; for s = 1 they are read at 109 and 113.
        for (int i = 0; i < 2; ++i)
            p.Pressure[i] = GetSingle(reply, 101 + 8 * s + 4 * i);
        p.FatalErrMinutes = GetWord(reply, 117 + 2 * s);
        // The reply's error blocks: small flow (121/123, 125/129), large flow (133/135,
        // 137/141), small difference (145/147, 149/153).
        p.SmallFlowErrTime = GetWord(reply, 121 + 2 * s);
        p.SmallFlowErrHeat = GetSingle(reply, 125 + 4 * s);
        p.LargeFlowErrTime = GetWord(reply, 133 + 2 * s);
        p.LargeFlowErrHeat = GetSingle(reply, 137 + 4 * s);
        p.SmallDtErrTime = GetWord(reply, 145 + 2 * s);
        p.SmallDtErrHeat = GetSingle(reply, 149 + 4 * s);
        p.SysErr = arh::byteAt(reply, 157 + s);
        p.DevErr = arh::byteAt(reply, 159);
        p.Hour = arh::byteAt(reply, 160);
        p.Day = GetWord(reply, 161);
    }
    return message;
}

QString DecArh(const Program& program, const Tab& reply, Tarh229& record) {
    return DecArhSysPair(program, reply, record.Sys);
}

QStringList ArhToStrings(const Program& program, const ArhSys& part) {
    return arh::twoSystemTexts(program, part);
}

namespace {

ArhTables tables229(bool singleSystem) {
    ArhTables t;
    t.recordSize = sizeof(Tarh229);
    // The file keeps one 176-byte system part per record, while a record in memory holds both
    // parts, 352 bytes.
    t.fileRecordSize = sizeof(ArhSys);
    t.replyLength = Tarh229::kReplyLength;
    t.systems = 2;
    // Type 230 still decodes and stores two systems but gets tabs for the first only.
    t.shownSystems = singleSystem ? 1 : 2;
    t.dayRecords = 62;
    t.hourRecords = 960;
    arh::setTabs(t, t.shownSystems);
    t.ArhHeads[0] = arh::twoSystemHeads(0, QStringLiteral("бар"));
    t.ArhHeads[1] = arh::twoSystemHeads(1, QStringLiteral("бар"));
    t.ArhOrder = arh::twoSystemOrder();
    return t;
}

} // namespace

const ArhTables& arhTables229() {
    static const ArhTables tables = tables229(false);
    return tables;
}

const ArhTables& arhTables230() {
    static const ArhTables tables = tables229(true);
    return tables;
}

} // namespace fots
