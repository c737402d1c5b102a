#pragma once
// Archive records by device type: the record of each family, the empty record, decoding and
// row texts behind one type-erased record, and the archives each family keeps for the run.

#include "archives/arh225.h"
#include "archives/arh227.h"
#include "archives/arh228.h"
#include "archives/arh229.h"
#include "archives/arh234.h"
#include "devices/registry.h"

#include <optional>
#include <stdexcept>
#include <variant>
#include <vector>

namespace fots {

// A record with every byte zero but `Day` (in each system part) = -36525: it stands for a
// reply that could not be decoded and starts the totals row of a difference view.
template <class Record> Record EmptyArhRecord() {
    Record r{};
    if constexpr (Record::kSystems == 1)
        r.Day = kEmptyArhDay;
    else
        for (auto& part : r.Sys)
            part.Day = kEmptyArhDay;
    return r;
}

// The part of a record that holds a system's values: the record itself for the one-system
// families, Sys[system] for the others. std::out_of_range for a system the record lacks.
template <class Record> decltype(auto) arhPart(Record& r, int system) {
    if constexpr (std::remove_const_t<Record>::kSystems == 1) {
        if (system != 0)
            throw std::out_of_range("arhPart: a one-system record has no system " + std::to_string(system));
        return (r);
    } else {
        if (system < 0 || system > 1)
            throw std::out_of_range("arhPart: no system " + std::to_string(system));
        return (r.Sys[system]);
    }
}

// One record of any family.
using ArhRecord = std::variant<Tarh225, Tarh227, Tarh228, Tarh229, Tarh234>;

// A zero record of the type's family (230 and 235: those of 229 and 234); nullopt for a type
// without archives.
std::optional<ArhRecord> newArhRecord(int type);
std::optional<ArhRecord> emptyArhRecordOf(int type);

QString DecArh(const Program& program, const Tab& reply, ArhRecord& record);
QStringList ArhToStrings(const Program& program, const ArhRecord& record, int system);
// Day and hour of a record, from its first system part.
std::int32_t arhDay(const ArhRecord& record);
std::int32_t arhHour(const ArhRecord& record);

// One entry of the reading order of a ring: the request bytes of a record number (hourly:
// the number as a word; daily: plus 8000 hex) and the day (record day count) and hour the
// record is expected to hold.
struct ArhIndexEntry {
    std::uint8_t b0 = 0;
    std::uint8_t b1 = 0;
    std::int32_t day = 0;
    int hour = 0;
};

// The archives a family keeps: what was read of each kind, and what the archive tab shows.
// Newest record first after a normal read.
template <class Record> struct ArhStore {
    std::vector<Record> ArhDay;
    std::vector<Record> ArhHour;
    std::vector<Record> ArhView;
    // 229/230 and 234/235: the mean of each temperature per system over the rows of the
    // last difference view, for the reports.
    double ArhMeans[2][3] = {};
    // The newest record numbers of the last read (-1: an empty ring read whole) and its
    // reading order.
    int CurHourNo = -1;
    int CurDayNo = -1;
    std::vector<ArhIndexEntry> ArhIndex;

    std::vector<Record>& of(TArhiveType type) { return type == TArhiveType::atDay ? ArhDay : ArhHour; }
    const std::vector<Record>& of(TArhiveType type) const {
        return type == TArhiveType::atDay ? ArhDay : ArhHour;
    }
};

// One store per family for the whole run.
struct Archives {
    ArhStore<Tarh225> U25;
    ArhStore<Tarh227> U27;
    ArhStore<Tarh228> U28;
    ArhStore<Tarh229> U29; // 229 and 230
    ArhStore<Tarh234> U34; // 234 and 235

    template <class Record> ArhStore<Record>& store() {
        if constexpr (std::is_same_v<Record, Tarh225>)
            return U25;
        else if constexpr (std::is_same_v<Record, Tarh227>)
            return U27;
        else if constexpr (std::is_same_v<Record, Tarh228>)
            return U28;
        else if constexpr (std::is_same_v<Record, Tarh229>)
            return U29;
        else
            return U34;
    }
};

// Calls f(store) with the archive store of the type's family (230 and 235: those of 229 and
// 234); false for a type without archives.
template <class A, class F> bool withArhStore(A& archives, int type, F&& f) {
    const auto family = familyOf(type);
    if (!family)
        return false;
    switch (*family) {
    case FamilyId::U25:
        f(archives.U25);
        return true;
    case FamilyId::U27:
        f(archives.U27);
        return true;
    case FamilyId::U28:
        f(archives.U28);
        return true;
    case FamilyId::U29:
        f(archives.U29);
        return true;
    case FamilyId::U34:
        f(archives.U34);
        return true;
    case FamilyId::U128:
        return false; // the pulse counter keeps no archives
    }
    return false;
}

} // namespace fots
