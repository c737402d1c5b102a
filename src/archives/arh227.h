#pragma once
// Archive record of type 227: one heating system, 80 bytes; reply to command 3 of 41 bytes.

#include "archives/archive.h"
#include "protocol/upo.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>

namespace fots {

struct Program;

struct Tarh227 {
    static constexpr int kSystems = 1;
    static constexpr int kReplyLength = 41;

    std::int32_t WorkHours = 0; // operating time, hours
    std::int32_t ErrHours = 0;  // operating time with error, hours
    double Heat = 0;            // Gcal
    double Volume[4] = {};      // volumes "1д", "2д", hot water ("ГВС"), "3д", m3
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
        for (std::size_t i = 0; i < 4; ++i)
            f(r.Volume[i], 16 + 8 * i);
        for (std::size_t i = 0; i < 3; ++i)
            f(r.Temp[i], 48 + 4 * i);
        f(r.ErrCode, 60);
        f(r.ErrPeriod, 64);
        f(r.Hour, 68);
        f(r.Day, 72);
        f(r.Padding, 76);
    }
};

static_assert(sizeof(Tarh227) == 80);
static_assert(offsetof(Tarh227, WorkHours) == 0 && offsetof(Tarh227, ErrHours) == 4);
static_assert(offsetof(Tarh227, Heat) == 8 && offsetof(Tarh227, Volume) == 16);
static_assert(offsetof(Tarh227, Temp) == 48 && offsetof(Tarh227, ErrCode) == 60);
static_assert(offsetof(Tarh227, ErrPeriod) == 64 && offsetof(Tarh227, Hour) == 68);
static_assert(offsetof(Tarh227, Day) == 72 && offsetof(Tarh227, Padding) == 76);

// Checks the reply (CheckAnswer: length 41, command 3) and fills the record from it; the
// message, empty when accepted. A rejected reply leaves the record as it was.
QString DecArh(const Program& program, const Tab& reply, Tarh227& record);

// The 15 cell texts of one table row, in source-column order.
QStringList ArhToStrings(const Program& program, const Tarh227& record);

const ArhTables& arhTables227();

} // namespace fots
