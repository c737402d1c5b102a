/*
 * Checks the device-type registry against fixed case tables: type codes to names and back, the
 * system-kind texts, the family and table module of each code, the per-type feature record, and
 * which types show only the first of two systems. Each row's code is streamed into the failure
 * message, so a failing row names itself. Codes 226 and -1 are the unknown probes throughout and
 * must yield no family, no tables, no features and a null family object.
 */
#include "devices/family.h"
#include "devices/registry.h"

#include <gtest/gtest.h>

namespace fots {
namespace {

// The sampled codes inside 128..235 that are not device types (129, 200, 226) give the
// kTypeMismatch marker, while codes outside that span (127, 236, -1, 0) give an empty string.
TEST(Registry, TuNameCoversTheRangeAndOnlyIt) {
    struct Case {
        int code;
        QString name;
    } cases[] = {
        {128, "ЗУМР"},        {225, "ФОЦ-1 К1(К2)М"}, {226, kTypeMismatch}, {227, "ФОЦ-1 К3"},
        {228, "ФОЦ-1 П12"},   {229, "ФОЦ-1 П14"},     {230, "ФОЦ-1 П15"},   {234, "ФОЦ-1 П14М"},
        {235, "ФОЦ-1 П15М"},  {200, kTypeMismatch},   {129, kTypeMismatch}, {127, ""},
        {236, ""},            {-1, ""},               {0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TuName(c.code), c.name) << c.code;
    // No entry of TuNames may be empty, so the name list never carries an out-of-range slot.
    for (const QString& name : TuNames())
        EXPECT_FALSE(name.isEmpty());
}

TEST(Registry, ManualTypeListAndLookup) {
    const QStringList expected = {"ЗУМР",      "ФОЦ-1 К1(К2)М", "ФОЦ-1 К3",   "ФОЦ-1 П12",
                                  "ФОЦ-1 П14", "ФОЦ-1 П15",     "ФОЦ-1 П14М", "ФОЦ-1 П15М"};
    EXPECT_EQ(manualTypeList(), expected);
    // Parallel to expected: expected[i] must map back to codes[i], so both arrays must keep the
    // same order and length.
    const int codes[] = {128, 225, 227, 228, 229, 230, 234, 235};
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(typeFromName(expected[i]), codes[i]);
    // Lookup is by whole name: the mismatch marker itself and the bare prefix "ФОЦ-1" both give
    // -1.
    EXPECT_EQ(typeFromName(kTypeMismatch), -1);
    EXPECT_EQ(typeFromName("ФОЦ-1"), -1);
}

TEST(Registry, SystemKinds) {
    EXPECT_EQ(sysTypeText(1), "Закрытая, расходомер на подаче");
    EXPECT_EQ(sysTypeText(4), "Открытая тупиковая");
    // Undefined kinds, including zero and negatives, put the number itself into the text.
    EXPECT_EQ(sysTypeText(0), "Тип системы=0 не определен");
    EXPECT_EQ(sysTypeText(5), "Тип системы=5 не определен");
    EXPECT_EQ(sysTypeText(-3), "Тип системы=-3 не определен");
}

// 230 shares family U29 with 229 but has its own table module U30; 235 likewise shares U34 with
// 234 and uses U35.
TEST(Registry, FamiliesAndTableModules) {
    struct Case {
        int code;
        std::optional<FamilyId> family;
        std::optional<TableModule> tables;
    } cases[] = {
        {128, FamilyId::U128, TableModule::U128}, {225, FamilyId::U25, TableModule::U25},
        {227, FamilyId::U27, TableModule::U27},   {228, FamilyId::U28, TableModule::U28},
        {229, FamilyId::U29, TableModule::U29},   {230, FamilyId::U29, TableModule::U30},
        {234, FamilyId::U34, TableModule::U34},   {235, FamilyId::U34, TableModule::U35},
        {226, std::nullopt, std::nullopt},        {-1, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(familyOf(c.code), c.family) << c.code;
        EXPECT_EQ(tableModuleOf(c.code), c.tables) << c.code;
    }
    Families families;
    EXPECT_EQ(families.of(226), nullptr);
    EXPECT_EQ(families.of(-1), nullptr);
}

TEST(Registry, FeaturesByType) {
    // featuresOf returns an optional that is empty for an unknown code, so the known codes below
    // are dereferenced directly.
    EXPECT_FALSE(featuresOf(226));
    const auto f128 = *featuresOf(128);
    EXPECT_EQ(f128.config, ConfigSource::StateReply);
    EXPECT_FALSE(f128.archives);
    EXPECT_EQ(f128.errors, ErrorDecoding::None);
    const auto f230 = *featuresOf(230);
    EXPECT_EQ(f230.heatingSystems, 2);
    EXPECT_EQ(f230.shownSystems, 1);
    EXPECT_EQ(f230.calibrationKinds, 3);
    EXPECT_EQ(featuresOf(225)->calibrationKinds, 2);
    EXPECT_EQ(featuresOf(234)->journal, JournalSupport::AfterIdentification);
    EXPECT_EQ(featuresOf(229)->journal, JournalSupport::Yes);
    EXPECT_EQ(featuresOf(228)->journal, JournalSupport::No);
}

TEST(Registry, OnlyTheFirstOfTwoSystemsIsShownBy230And235) {
    for (int type : {128, 225, 226, 227, 228, 229, 230, 234, 235, -1})
        EXPECT_EQ(showsFirstSystemOnly(type), type == 230 || type == 235) << type;
}

TEST(Registry, CountShown) {
    // Negative entries are not counted, and an empty list gives zero.
    EXPECT_EQ(countShown({1, 2, 3}), 3);
    EXPECT_EQ(countShown({1, -2, 3, -4}), 2);
    EXPECT_EQ(countShown({}), 0);
}

} // namespace
} // namespace fots
