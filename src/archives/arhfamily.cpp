/*
 * Maps a device type number to its family's tables and record type, and passes decoding and row
 * texts through the ArhRecord variant to the per-family overloads. Tables are looked up by table
 * module, which has separate cases for 230 and 235. Records are looked up by family, where those
 * two types have no case of their own.
 */
#include "archives/arhfamily.h"

#include "devices/registry.h"

namespace fots {

QString arhKindTitle(int kind) {
    switch (kind) {
    case kArhDaily:
        return QStringLiteral("Архив суточный накопительный");
    case kArhDailyDiff:
        return QStringLiteral("Архив суточный разностный");
    case kArhHourly:
        return QStringLiteral("Архив часовой накопительный");
    case kArhHourlyDiff:
        return QStringLiteral("Архив часовой разностный");
    default:
        return {};
    }
}

const ArhTables* arhTablesOf(int type) {
    const auto module = tableModuleOf(type);
    if (!module)
        return nullptr;
    switch (*module) {
    case TableModule::U25:
        return &arhTables225();
    case TableModule::U27:
        return &arhTables227();
    case TableModule::U28:
        return &arhTables228();
    case TableModule::U29:
        return &arhTables229();
    case TableModule::U30:
        return &arhTables230();
    case TableModule::U34:
        return &arhTables234();
    case TableModule::U35:
        return &arhTables235();
    case TableModule::U128:
        return nullptr; // the pulse counter keeps no archives
    }
    // Reached only when the module value matches no case.
    return nullptr;
}

std::optional<ArhRecord> newArhRecord(int type) {
    const auto family = familyOf(type);
    if (!family)
        return std::nullopt;
    switch (*family) {
    case FamilyId::U25:
        return ArhRecord{Tarh225{}};
    case FamilyId::U27:
        return ArhRecord{Tarh227{}};
    case FamilyId::U28:
        return ArhRecord{Tarh228{}};
    case FamilyId::U29:
        return ArhRecord{Tarh229{}};
    case FamilyId::U34:
        return ArhRecord{Tarh234{}};
    case FamilyId::U128:
        break;
    }
    return std::nullopt;
}

std::optional<ArhRecord> emptyArhRecordOf(int type) {
    auto record = newArhRecord(type);
    if (record)
        std::visit([](auto& r) { r = EmptyArhRecord<std::decay_t<decltype(r)>>(); }, *record);
    return record;
}

QString DecArh(const Program& program, const Tab& reply, ArhRecord& record) {
    return std::visit([&](auto& r) { return DecArh(program, reply, r); }, record);
}

QStringList ArhToStrings(const Program& program, const ArhRecord& record, int system) {
    // arhPart throws std::out_of_range for a system the family lacks, for example system 1 of a
    // one-system record.
    return std::visit([&](const auto& r) { return ArhToStrings(program, arhPart(r, system)); }, record);
}

std::int32_t arhDay(const ArhRecord& record) {
    // In two-system records Day and Hour hold the same device value in both parts, so reading part
    // 0 is enough.
    return std::visit([](const auto& r) { return arhPart(r, 0).Day; }, record);
}

std::int32_t arhHour(const ArhRecord& record) {
    return std::visit([](const auto& r) { return arhPart(r, 0).Hour; }, record);
}

} // namespace fots
