/*
 * Decodes the two-system reply of types 234 and 235 into ArhSys234 parts and builds their archive
 * tables. The layout follows 229's with extra per-system blocks (AuxA, AuxB) inserted, which
 * pushes the later offsets further out. Both types share one table builder that differs only in
 * how many systems get tabs.
 */
#include "archives/arh234.h"

#include "archives/arhcommon.h"

namespace fots {

QString DecArh(const Program& program, const Tab& reply, Tarh234& record) {
    // A rejected reply returns before any part is written.
    QString message = arh::checkTwoSystemReply(program, reply, Tarh234::kReplyLength);
    if (!message.isEmpty())
        return message;
    for (int s = 0; s < 2; ++s) {
        ArhSys234& p = record.Sys[s];
        p.WorkHours = GetWord(reply, 5);
        p.ErrHours = GetWord(reply, 7 + 2 * s);
        p.Heat = GetSingle(reply, 11 + 4 * s);
        // Each pass reads a volume and the matching AuxA value 24 bytes later: for s = 1 and i =
        // 2, these are at 19 + 12 + 8 = 39 and at 63.
        for (int i = 0; i < 3; ++i) {
            p.Volume[i] = GetSingle(reply, 19 + 12 * s + 4 * i);
            p.AuxA[i] = GetSingle(reply, 43 + 12 * s + 4 * i);
        }
        p.PeriodMinutes = GetWord(reply, 67);
        p.PeriodHeat = GetSingle(reply, 69 + 4 * s);
        for (int i = 0; i < 3; ++i) {
            p.PeriodVolume[i] = GetSingle(reply, 77 + 12 * s + 4 * i);
            p.AuxB[i] = GetSingle(reply, 101 + 12 * s + 4 * i);
        }
        // Supply and return of both systems come first, then the two additional temperatures.
        p.Temp[0] = GetSingle(reply, 125 + 8 * s);
        p.Temp[1] = GetSingle(reply, 129 + 8 * s);
        p.Temp[2] = GetSingle(reply, 141 + 4 * s);
        for (int i = 0; i < 2; ++i)
            p.Pressure[i] = GetSingle(reply, 149 + 8 * s + 4 * i);
        p.FatalErrMinutes = GetWord(reply, 165 + 2 * s);
        // The reply's error blocks: small flow (169/171, 173/177), large flow (181/183,
        // 185/189), small difference (193/195, 197/201).
        p.SmallFlowErrTime = GetWord(reply, 169 + 2 * s);
        p.SmallFlowErrHeat = GetSingle(reply, 173 + 4 * s);
        p.LargeFlowErrTime = GetWord(reply, 181 + 2 * s);
        p.LargeFlowErrHeat = GetSingle(reply, 185 + 4 * s);
        p.SmallDtErrTime = GetWord(reply, 193 + 2 * s);
        p.SmallDtErrHeat = GetSingle(reply, 197 + 4 * s);
        // AuxC is read only into the first part; the second part's AuxC keeps whatever it held
        // before the call.
        if (s == 0)
            p.AuxC = GetWord(reply, 205);
        // For s = 0, AuxD is at 207 and SysErr at 211; for s = 1 they are at 209 and 212. DevErr,
        // Hour and Day are device-wide.
        p.AuxD = GetWord(reply, 207 + 2 * s);
        p.SysErr = arh::byteAt(reply, 211 + s);
        p.DevErr = arh::byteAt(reply, 213);
        p.Hour = arh::byteAt(reply, 214);
        p.Day = GetWord(reply, 215);
    }
    return message;
}

QStringList ArhToStrings(const Program& program, const ArhSys234& part) {
    return arh::twoSystemTexts(program, part);
}

namespace {

ArhTables tables234(bool singleSystem) {
    ArhTables t;
    t.recordSize = sizeof(Tarh234);
    // A file record holds one system part, while the record in memory holds both.
    t.fileRecordSize = sizeof(ArhSys234);
    t.replyLength = Tarh234::kReplyLength;
    t.systems = 2;
    // Type 235 decodes both systems but gets tabs for the first only.
    t.shownSystems = singleSystem ? 1 : 2;
    // The hourly ring holds 1081 records (0..1080).
    t.dayRecords = 366;
    t.hourRecords = 1081;
    arh::setTabs(t, t.shownSystems);
    // The pressure headers use МПа here, where 229 uses бар.
    t.ArhHeads[0] = arh::twoSystemHeads(0, QStringLiteral("МПа"));
    t.ArhHeads[1] = arh::twoSystemHeads(1, QStringLiteral("МПа"));
    t.ArhOrder = arh::twoSystemOrder();
    return t;
}

} // namespace

const ArhTables& arhTables234() {
    static const ArhTables tables = tables234(false);
    return tables;
}

const ArhTables& arhTables235() {
    static const ArhTables tables = tables234(true);
    return tables;
}

} // namespace fots
