#pragma once
// Helpers shared by the archive modules of the families: reply checks, cell texts, and the
// 28 cell texts of a two-system part (228, 229/230, 234/235).

#include "app/program.h"
#include "archives/archive.h"
#include "protocol/upo.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace fots::arh {

// CheckAnswer for the one-system families, also for an empty reply (which CheckAnswer
// treats as a programming error).
QString checkOneSystemReply(const Program& program, const Tab& reply, int length);

// The check of the two-system families: length, size and command, then checksum, then
// serial number; the device type is not checked.
QString checkTwoSystemReply(const Program& program, const Tab& reply, int length);

// Byte of a reply whose size has been checked.
inline int byteAt(const Tab& reply, std::size_t offset) {
    return reply.at(offset);
}

// "dd mmmm yyyyг." of a record's day number.
QString dateText(std::int32_t day);
QString intText(std::int32_t value);
QString numText(const Program& program, double value);
// "%.2d:%.2d" of minutes as hours and minutes.
QString hoursMinutesText(std::int32_t minutes);

// The 28 cell texts of a system part of the two-system families.
template <class Part> QStringList twoSystemTexts(const Program& program, const Part& p) {
    QStringList t;
    t.reserve(28);
    t << dateText(p.Day) << intText(p.Hour) << numText(program, p.Heat);
    for (double v : p.Volume)
        t << numText(program, v);
    for (double v : p.Temp)
        t << numText(program, v);
    for (double v : p.Pressure)
        t << numText(program, v);
    t << intText(p.SysErr) << intText(p.DevErr) << intText(p.WorkHours) << intText(p.ErrHours)
      << intText(p.Day);
    t << intText(p.PeriodMinutes) << numText(program, p.PeriodHeat);
    for (double v : p.PeriodVolume)
        t << numText(program, v);
    t << hoursMinutesText(p.FatalErrMinutes) << intText(p.LargeFlowErrTime) << intText(p.SmallFlowErrTime)
      << intText(p.SmallDtErrTime);
    t << numText(program, p.SmallFlowErrHeat) << numText(program, p.LargeFlowErrHeat)
      << numText(program, p.SmallDtErrHeat);
    return t;
}

// Header rows of the two-system families; the pressure unit differs (бар, МПа).
QStringList twoSystemHeads(int row, const QString& pressureUnit);
std::vector<int> twoSystemOrder();
// The archive tabs of a type whose tabs show one or two heating systems: captions, kinds,
// systems, report titles and hint words.
void setTabs(ArhTables& t, int tabSystems);
std::vector<int> sequentialOrder(int count);

} // namespace fots::arh
