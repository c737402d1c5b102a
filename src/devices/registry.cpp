/*
 * A fixed table maps each served type code to its name, family, table module and features, and
 * every lookup here searches it by code. TuNames builds, once, a name for each code 128..235, with
 * kTypeMismatch for every code outside the table. TuName, manualTypeList and typeFromName read
 * that array, while familyOf, tableModuleOf and featuresOf return one column of the table, or
 * nothing for an unserved code.
 */
#include "devices/registry.h"

namespace fots {
namespace {

struct TypeEntry {
    int code;
    const char* name;
    FamilyId family;
    TableModule tables;
    TypeFeatures features;
};

using CS = ConfigSource;
using JS = JournalSupport;
using ED = ErrorDecoding;

// Features follow TypeFeatures order: heating systems, shown systems, configuration source,
// archives, calibration kinds, journal, error decoding. For example 230 carries two systems but
// shows one, which is what showsFirstSystemOnly tests.
const TypeEntry kTypes[] = {
    {128, "ЗУМР", FamilyId::U128, TableModule::U128, {0, 0, CS::StateReply, false, 0, JS::No, ED::None}},
    {225, "ФОЦ-1 К1(К2)М", FamilyId::U25, TableModule::U25, {1, 1, CS::Command5, true, 2, JS::No, ED::DeviceCode}},
    {227, "ФОЦ-1 К3", FamilyId::U27, TableModule::U27, {1, 1, CS::Command5, true, 2, JS::No, ED::DeviceCode}},
    {228, "ФОЦ-1 П12", FamilyId::U28, TableModule::U28, {2, 2, CS::Command5, true, 3, JS::No, ED::SystemAndDevice}},
    {229, "ФОЦ-1 П14", FamilyId::U29, TableModule::U29, {2, 2, CS::Command5, true, 3, JS::Yes, ED::SystemAndDevice}},
    {230, "ФОЦ-1 П15", FamilyId::U29, TableModule::U30,
     {2, 1, CS::Command5, true, 3, JS::Yes, ED::SystemAndDeviceSystem1}},
    {234, "ФОЦ-1 П14М", FamilyId::U34, TableModule::U34,
     {2, 2, CS::Command5, true, 3, JS::AfterIdentification, ED::SystemAndDevice}},
    {235, "ФОЦ-1 П15М", FamilyId::U34, TableModule::U35,
     {2, 1, CS::Command5, true, 3, JS::AfterIdentification, ED::SystemAndDeviceSystem1}},
};

// Linear search over kTypes; null for any code not in the table, which isServedType and the
// optional lookups test.
const TypeEntry* entryOf(int type) {
    for (const auto& e : kTypes)
        if (e.code == type)
            return &e;
    return nullptr;
}

} // namespace

const std::array<QString, kMaxTypeCode - kMinTypeCode + 1>& TuNames() {
    // Built on the first call and kept; the second loop gives kTypeMismatch to every slot the
    // table left empty, 226 included.
    static const auto names = [] {
        std::array<QString, kMaxTypeCode - kMinTypeCode + 1> n;
        n[226 - kMinTypeCode] = kTypeMismatch;
        for (const auto& e : kTypes)
            n[e.code - kMinTypeCode] = QString::fromUtf8(e.name);
        for (auto& name : n)
            if (name.isEmpty())
                name = kTypeMismatch;
        return n;
    }();
    return names;
}

QString TuName(int type) {
    if (type < kMinTypeCode || type > kMaxTypeCode)
        return {};
    return TuNames()[type - kMinTypeCode];
}

bool isServedType(int type) { return entryOf(type) != nullptr; }

// Lists only codes whose name differs from kTypeMismatch, so the result follows code order: 128,
// 225, 227, 228, 229, 230, 234, 235.
QStringList manualTypeList() {
    QStringList list;
    for (int code = kMinTypeCode; code <= kMaxTypeCode; ++code)
        if (TuName(code) != kTypeMismatch)
            list << TuName(code);
    return list;
}

int typeFromName(const QString& name) {
    const auto& names = TuNames();
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name && name != kTypeMismatch)
            return kMinTypeCode + static_cast<int>(i);
    return -1;
}

QString sysTypeText(int code) {
    // Codes index SysTypes from 1; code 5 yields "Тип системы=5 не определен".
    if (code >= 1 && code <= SysTypes.size())
        return SysTypes[code - 1];
    return QStringLiteral("Тип системы=%1 не определен").arg(code);
}

std::optional<FamilyId> familyOf(int type) {
    if (const auto* e = entryOf(type))
        return e->family;
    return std::nullopt;
}

std::optional<TableModule> tableModuleOf(int type) {
    if (const auto* e = entryOf(type))
        return e->tables;
    return std::nullopt;
}

std::optional<TypeFeatures> featuresOf(int type) {
    if (const auto* e = entryOf(type))
        return e->features;
    return std::nullopt;
}

bool showsFirstSystemOnly(int type) {
    const auto features = featuresOf(type);
    return features && features->heatingSystems == 2 && features->shownSystems == 1;
}

} // namespace fots
