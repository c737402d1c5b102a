#pragma once
// Archive records of types 229 and 230: two heating-system parts of 176 bytes (230 shows only
// the first); reply to command 3 of 166 bytes. The part `ArhSys` is shared with type 228.

#include "archives/archive.h"
#include "protocol/upo.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>

namespace fots {

struct Program;

// One heating system's part of a 228/229 record. WorkHours, PeriodMinutes, DevErr, Hour and
// Day belong to the device and hold the same value in both parts.
struct ArhSys {
    std::int32_t WorkHours = 0;     // operating time, hours
    std::int32_t ErrHours = 0;      // operating time with error, hours
    double Heat = 0;                // Gcal
    double Volume[3] = {};          // m3
    std::int32_t PeriodMinutes = 0; // node operating time in the reporting period, minutes
    std::uint8_t Padding[4] = {};
    double PeriodHeat = 0;       // heat in the reporting period, Gcal
    double PeriodVolume[3] = {}; // V1..V3 in the reporting period, m3
    double Temp[3] = {};         // supply, return, additional, degrees
    double Pressure[2] = {};     // bar
    std::int32_t FatalErrMinutes = 0;
    std::int32_t LargeFlowErrTime = 0;
    std::int32_t SmallFlowErrTime = 0;
    std::int32_t SmallDtErrTime = 0;
    double SmallFlowErrHeat = 0;
    double LargeFlowErrHeat = 0;
    double SmallDtErrHeat = 0;
    std::int32_t SysErr = 0; // error byte of the heating system
    std::int32_t DevErr = 0; // error byte of the device
    std::int32_t Hour = 0;
    std::int32_t Day = 0; // 1 = 01.01.2000

    template <class R, class F> static void visit(R& r, F&& f) {
        f(r.WorkHours, 0);
        f(r.ErrHours, 4);
        f(r.Heat, 8);
        for (std::size_t i = 0; i < 3; ++i)
            f(r.Volume[i], 16 + 8 * i);
        f(r.PeriodMinutes, 40);
        f(r.Padding, 44);
        f(r.PeriodHeat, 48);
        for (std::size_t i = 0; i < 3; ++i)
            f(r.PeriodVolume[i], 56 + 8 * i);
        for (std::size_t i = 0; i < 3; ++i)
            f(r.Temp[i], 80 + 8 * i);
        for (std::size_t i = 0; i < 2; ++i)
            f(r.Pressure[i], 104 + 8 * i);
        f(r.FatalErrMinutes, 120);
        f(r.LargeFlowErrTime, 124);
        f(r.SmallFlowErrTime, 128);
        f(r.SmallDtErrTime, 132);
        f(r.SmallFlowErrHeat, 136);
        f(r.LargeFlowErrHeat, 144);
        f(r.SmallDtErrHeat, 152);
        f(r.SysErr, 160);
        f(r.DevErr, 164);
        f(r.Hour, 168);
        f(r.Day, 172);
    }
};

static_assert(sizeof(ArhSys) == 176);
static_assert(offsetof(ArhSys, WorkHours) == 0 && offsetof(ArhSys, ErrHours) == 4);
static_assert(offsetof(ArhSys, Heat) == 8 && offsetof(ArhSys, Volume) == 16);
static_assert(offsetof(ArhSys, PeriodMinutes) == 40 && offsetof(ArhSys, Padding) == 44);
static_assert(offsetof(ArhSys, PeriodHeat) == 48 && offsetof(ArhSys, PeriodVolume) == 56);
static_assert(offsetof(ArhSys, Temp) == 80 && offsetof(ArhSys, Pressure) == 104);
static_assert(offsetof(ArhSys, FatalErrMinutes) == 120 && offsetof(ArhSys, LargeFlowErrTime) == 124);
static_assert(offsetof(ArhSys, SmallFlowErrTime) == 128 && offsetof(ArhSys, SmallDtErrTime) == 132);
static_assert(offsetof(ArhSys, SmallFlowErrHeat) == 136 && offsetof(ArhSys, LargeFlowErrHeat) == 144);
static_assert(offsetof(ArhSys, SmallDtErrHeat) == 152 && offsetof(ArhSys, SysErr) == 160);
static_assert(offsetof(ArhSys, DevErr) == 164 && offsetof(ArhSys, Hour) == 168 &&
              offsetof(ArhSys, Day) == 172);

struct Tarh229 {
    static constexpr int kSystems = 2;
    static constexpr int kReplyLength = 166;

    ArhSys Sys[2];

    template <class R, class F> static void visit(R& r, F&& f) {
        for (std::size_t s = 0; s < 2; ++s)
            ArhSys::visit(r.Sys[s], [&f, s](auto& field, std::size_t offset) {
                f(field, s * sizeof(ArhSys) + offset);
            });
    }
};

static_assert(sizeof(Tarh229) == 352 && offsetof(Tarh229, Sys) == 0);

// The 166-byte reply shared by 228 and 229/230: checks it (length, command, checksum, serial
// number; not the device type) and fills both parts; the message, empty when accepted. A
// rejected reply leaves the parts as they were.
QString DecArhSysPair(const Program& program, const Tab& reply, ArhSys (&parts)[2]);

QString DecArh(const Program& program, const Tab& reply, Tarh229& record);

// The 28 cell texts of one table row from one system part, in source-column order.
QStringList ArhToStrings(const Program& program, const ArhSys& part);

const ArhTables& arhTables229();
const ArhTables& arhTables230();

} // namespace fots
