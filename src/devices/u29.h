#pragma once
// Family U29: the calculators of types 229 and 230 (two heating systems; 230 shows only
// system 1, its tables are those of U30). The configuration layout and record Tpar229 are
// shared with type 228 (U28) and read by the change journal.

#include "devices/family.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace fots {

// State of one heating system, reply to command 1 (105 bytes; offsets system 1 / system 2).
struct Tst229 {
    double heat;              // 5 / 9, single, Гкал
    double volume1;           // 53 / 65, m3
    double volume2;           // 57 / 69
    double volume3;           // 61 / 73
    double tSupply;           // 13 / 21, °C
    double tReturn;           // 17 / 25
    double tExtra;            // 29 / 33
    double pressure1;         // 37 / 45, бар
    double pressure2;         // 41 / 49
    double flow1;             // 80 / 92, instantaneous, m3/h
    double flow2;             // 84 / 96
    double flow3;             // 88 / 100
    std::int32_t systemError; // 77 / 78, byte
    std::int32_t deviceError; // 79 for both systems
};
static_assert(sizeof(Tst229) == 104);
static_assert(offsetof(Tst229, flow3) == 88 && offsetof(Tst229, systemError) == 96 &&
              offsetof(Tst229, deviceError) == 100);

// Configuration of one heating system of types 228, 229 and 230: reply to command 5
// (46 bytes), payload of command 4 (40 bytes).
struct Tpar229 {
    double weight1;             // 5 / 11, word: litres per pulse times 10
    double weight2;             // 7 / 13
    double weight3;             // 9 / 15
    double minFlow;             // 25 / 29, single
    double maxFlow;             // 33 / 37, single
    std::int32_t kind;          // 17 / 18, byte: SysTypes code minus 1 in the device, code here
    std::int32_t coldWater1;    // 19, common
    std::int32_t coldWater2;    // 20, common
    std::int32_t startDay;      // 21, system 1 only: system 2 keeps its value
    std::int32_t startMonth;    // 22
    std::int32_t endDay;        // 23
    std::int32_t endMonth;      // 24
    std::int32_t reportDay;     // 41, common
    std::int32_t sumWithErrors; // 42, common: 0 yes, otherwise no
    std::int32_t useSecond;     // 43, common: 1 yes
};
static_assert(sizeof(Tpar229) == 80);
static_assert(offsetof(Tpar229, kind) == 40 && offsetof(Tpar229, endMonth) == 64 &&
              offsetof(Tpar229, useSecond) == 76);

using Par229Pair = std::array<Tpar229, 2>;

constexpr int kState229Length = 105;
constexpr int kParam229Length = 46;
constexpr int kPayload229Length = kParam229Length - 6;

// Decodes a 46-byte configuration reply into the two records (system 2 keeps its day and
// month bytes); the records are changed only when the text is empty. This decoder does not
// compare the type byte.
QString decodePar229(const Program& program, const Tab& reply, Par229Pair& records);
// The 15 display strings of one system's configuration.
QStringList paramStrings229(const Program& program, const Tpar229& par);
// A pulse weight word of 228, 229 and 230 in litres per pulse.
inline double litresPerPulse229(double stored) {
    return stored / 10.0;
}

Tpar229 defaultPar229();
// The common values of one system copied into the other (the two cold-water temperatures,
// the four day and month bytes, report day, both flags).
void copyCommon229(const Tpar229& from, Tpar229& to);
// The mismatch texts of the common values of system 2 against system 1, in order.
QStringList commonMismatches229(const Tpar229& system1, const Tpar229& system2);
// The configuration payload of command 4; the common values come from system 2.
ConfigWrite configPayload229(const Par229Pair& records);

class U29 final : public Family {
public:
    FamilyId id() const override { return FamilyId::U29; }
    const FamilyTables& tables(int type) const override;
    int systems() const override { return 2; }

    QString DecState(Program& program, const Tab& reply) override;
    QStringList SLfromState(const Program& program, int system = 0) const override;
    std::optional<int> ErrorCode(int tag, int system = 0) const override;

    QString DecParam(Program& program, const Tab& reply) override;
    QStringList SLfromParam(const Program& program, int system = 0) const override;
    QStringList ParamGridRow(const Program& program, int system = 0) const override;
    void LoadDefaultConfig() override { config_ = {defaultPar229(), defaultPar229()}; }

    const std::vector<ConfigField>& configFields(int type) const override;
    PanelReading readPanel(Program& program, int system, PanelValues& values) override;

    ConfigWrite BuildConfigWrite(const Program& program) const override;

    const Tst229& state(int system) const { return state_.at(system); }
    const Tpar229& config(int system) const { return config_.at(system); }
    Tpar229& config(int system) { return config_.at(system); }
    Par229Pair& configs() { return config_; }

private:
    std::array<Tst229, 2> state_{};
    Par229Pair config_{};
};

const FamilyTables& U29Tables();

} // namespace fots
