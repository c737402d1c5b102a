#pragma once
// Archive records of types 234 and 235: two heating-system parts of 232 bytes (235 shows only
// the first); reply to command 3 of 222 bytes.

#include "archives/archive.h"
#include "protocol/upo.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>

namespace fots {

struct Program;

// One heating system's part of a 234 record. WorkHours, PeriodMinutes, DevErr, Hour and Day
// belong to the device and hold the same value in both parts. AuxA..AuxD are carried but
// neither shown nor used; AuxC has no value for the second system.
struct ArhSys234 {
    std::int32_t WorkHours = 0; // operating time, hours
    std::int32_t ErrHours = 0;  // operating time with error, hours
    double Heat = 0;            // Gcal
    double Volume[3] = {};      // m3
    double AuxA[3] = {};
    std::int32_t PeriodMinutes = 0; // node operating time in the reporting period, minutes
    std::uint8_t Padding[4] = {};
    double PeriodHeat = 0;       // heat in the reporting period, Gcal
    double PeriodVolume[3] = {}; // V1..V3 in the reporting period, m3
    double AuxB[3] = {};
    double Temp[3] = {};     // supply, return, additional, degrees
    double Pressure[2] = {}; // MPa
    std::int32_t FatalErrMinutes = 0;
    std::int32_t LargeFlowErrTime = 0;
    std::int32_t SmallFlowErrTime = 0;
    std::int32_t SmallDtErrTime = 0;
    std::int32_t AuxC = 0;
    std::int32_t AuxD = 0;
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
        for (std::size_t i = 0; i < 3; ++i)
            f(r.AuxA[i], 40 + 8 * i);
        f(r.PeriodMinutes, 64);
        f(r.Padding, 68);
        f(r.PeriodHeat, 72);
        for (std::size_t i = 0; i < 3; ++i)
            f(r.PeriodVolume[i], 80 + 8 * i);
        for (std::size_t i = 0; i < 3; ++i)
            f(r.AuxB[i], 104 + 8 * i);
        for (std::size_t i = 0; i < 3; ++i)
            f(r.Temp[i], 128 + 8 * i);
        for (std::size_t i = 0; i < 2; ++i)
            f(r.Pressure[i], 152 + 8 * i);
        f(r.FatalErrMinutes, 168);
        f(r.LargeFlowErrTime, 172);
        f(r.SmallFlowErrTime, 176);
        f(r.SmallDtErrTime, 180);
        f(r.AuxC, 184);
        f(r.AuxD, 188);
        f(r.SmallFlowErrHeat, 192);
        f(r.LargeFlowErrHeat, 200);
        f(r.SmallDtErrHeat, 208);
        f(r.SysErr, 216);
        f(r.DevErr, 220);
        f(r.Hour, 224);
        f(r.Day, 228);
    }
};

static_assert(sizeof(ArhSys234) == 232);
static_assert(offsetof(ArhSys234, WorkHours) == 0 && offsetof(ArhSys234, ErrHours) == 4);
static_assert(offsetof(ArhSys234, Heat) == 8 && offsetof(ArhSys234, Volume) == 16);
static_assert(offsetof(ArhSys234, AuxA) == 40 && offsetof(ArhSys234, PeriodMinutes) == 64);
static_assert(offsetof(ArhSys234, Padding) == 68 && offsetof(ArhSys234, PeriodHeat) == 72);
static_assert(offsetof(ArhSys234, PeriodVolume) == 80 && offsetof(ArhSys234, AuxB) == 104);
static_assert(offsetof(ArhSys234, Temp) == 128 && offsetof(ArhSys234, Pressure) == 152);
static_assert(offsetof(ArhSys234, FatalErrMinutes) == 168 && offsetof(ArhSys234, LargeFlowErrTime) == 172);
static_assert(offsetof(ArhSys234, SmallFlowErrTime) == 176 && offsetof(ArhSys234, SmallDtErrTime) == 180);
static_assert(offsetof(ArhSys234, AuxC) == 184 && offsetof(ArhSys234, AuxD) == 188);
static_assert(offsetof(ArhSys234, SmallFlowErrHeat) == 192 && offsetof(ArhSys234, LargeFlowErrHeat) == 200);
static_assert(offsetof(ArhSys234, SmallDtErrHeat) == 208 && offsetof(ArhSys234, SysErr) == 216);
static_assert(offsetof(ArhSys234, DevErr) == 220 && offsetof(ArhSys234, Hour) == 224);
static_assert(offsetof(ArhSys234, Day) == 228);

struct Tarh234 {
    static constexpr int kSystems = 2;
    static constexpr int kReplyLength = 222;

    ArhSys234 Sys[2];

    template <class R, class F> static void visit(R& r, F&& f) {
        for (std::size_t s = 0; s < 2; ++s)
            ArhSys234::visit(r.Sys[s], [&f, s](auto& field, std::size_t offset) {
                f(field, s * sizeof(ArhSys234) + offset);
            });
    }
};

static_assert(sizeof(Tarh234) == 464 && offsetof(Tarh234, Sys) == 0);

// Checks the 222-byte reply (length, command, checksum, serial number; not the device type)
// and fills both parts; the message, empty when accepted. A rejected reply leaves the record
// as it was; an accepted one leaves the second part's AuxC as it was.
QString DecArh(const Program& program, const Tab& reply, Tarh234& record);

// The 28 cell texts of one table row from one system part, in source-column order.
QStringList ArhToStrings(const Program& program, const ArhSys234& part);

const ArhTables& arhTables234();
const ArhTables& arhTables235();

} // namespace fots
