#pragma once
// Archive record of type 225: one heating system, 96 bytes; reply to command 3 of 49 bytes.

#include "archives/archive.h"
#include "protocol/upo.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>

namespace fots {

struct Program;

struct Tarh225 {
    static constexpr int kSystems = 1;
    static constexpr int kReplyLength = 49;

    std::int32_t WorkHours = 0; // operating time, hours
    std::int32_t ErrHours = 0;  // operating time with error, hours
    double Heat = 0;            // Gcal
    double Volume[3] = {};      // volumes 1st..3rd, m3
    double Volume4 = 0;         // volume above the set temperature, m3
    double ElEnergy[2] = {};    // electric energy, tariffs 1 and 2
    std::int32_t Temp[3] = {};  // supply, return, hot water, hundredths of a degree
    std::int32_t ErrCode = 0;   // device error code
    std::int32_t ErrPeriod = 0; // time with error: minutes (hourly), hours (daily)
    std::int32_t Hour = 0;
    std::int32_t Day = 0; // 1 = 01.01.2000
    std::uint8_t Padding[4] = {};

    template <class R, class F> static void visit(R& r, F&& f) {
        f(r.WorkHours, 0);
        f(r.ErrHours, 4);
        f(r.Heat, 8);
        for (std::size_t i = 0; i < 3; ++i)
            f(r.Volume[i], 16 + 8 * i);
        f(r.Volume4, 40);
        for (std::size_t i = 0; i < 2; ++i)
            f(r.ElEnergy[i], 48 + 8 * i);
        for (std::size_t i = 0; i < 3; ++i)
            f(r.Temp[i], 64 + 4 * i);
        f(r.ErrCode, 76);
        f(r.ErrPeriod, 80);
        f(r.Hour, 84);
        f(r.Day, 88);
        f(r.Padding, 92);
    }
};

static_assert(sizeof(Tarh225) == 96);
static_assert(offsetof(Tarh225, WorkHours) == 0 && offsetof(Tarh225, ErrHours) == 4);
static_assert(offsetof(Tarh225, Heat) == 8 && offsetof(Tarh225, Volume) == 16);
static_assert(offsetof(Tarh225, Volume4) == 40 && offsetof(Tarh225, ElEnergy) == 48);
static_assert(offsetof(Tarh225, Temp) == 64 && offsetof(Tarh225, ErrCode) == 76);
static_assert(offsetof(Tarh225, ErrPeriod) == 80 && offsetof(Tarh225, Hour) == 84);
static_assert(offsetof(Tarh225, Day) == 88 && offsetof(Tarh225, Padding) == 92);

// Checks the reply (CheckAnswer: length 49, command 3) and fills the record from it; the
// message, empty when accepted. A rejected reply leaves the record as it was.
QString DecArh(const Program& program, const Tab& reply, Tarh225& record);

// The 17 cell texts of one table row, in source-column order.
QStringList ArhToStrings(const Program& program, const Tarh225& record);

const ArhTables& arhTables225();

} // namespace fots
