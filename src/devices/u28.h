/*
 * Declares the per-system state record of type 228, its reply length, and the U28 family, which
 * keeps a pair of state records and a pair of Tpar229 configuration records.
 */
#pragma once
// Family U28: the calculator of type 228 (two heating systems). Its configuration has the
// layout of 229 (record Tpar229).

#include "devices/family.h"
#include "devices/u29.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace fots {

// State of one heating system, reply to command 1 (97 bytes; offsets system 1 / system 2).
struct Tst228 {
    double heat;              // 5 / 9, single, Гкал
    double volume1;           // 53 / 65, m3
    double volume2;           // 57 / 69
    double volume3;           // 61 / 73
    double tSupply;           // 13 / 21, °C
    double tReturn;           // 17 / 25
    double tExtra;            // 29 / 33
    double pressure1;         // 37 / 45, бар
    double pressure2;         // 41 / 49
    double flow1;             // 80 / 88, instantaneous, m3/h
    double flow2;             // 84 / 92
    std::int32_t systemError; // 77 / 78, byte
    std::int32_t deviceError; // 79 for both systems
};
// Eleven doubles and two 32-bit integers make 96 bytes per system.
static_assert(sizeof(Tst228) == 96);
static_assert(offsetof(Tst228, flow2) == 80 && offsetof(Tst228, systemError) == 88 &&
              offsetof(Tst228, deviceError) == 92);

// The last flow value ends at byte 95, leaving one final byte of the 97.
constexpr int kState228Length = 97;

class U28 final : public Family {
public:
    FamilyId id() const override { return FamilyId::U28; }
    const FamilyTables& tables(int type) const override;
    // Two systems; the system argument of the overrides and accessors selects index 0 or 1.
    int systems() const override { return 2; }

    QString DecState(Program& program, const Tab& reply) override;
    QStringList SLfromState(const Program& program, int system = 0) const override;
    std::optional<int> ErrorCode(int tag, int system = 0) const override;

    QString DecParam(Program& program, const Tab& reply) override;
    QStringList SLfromParam(const Program& program, int system = 0) const override;
    QStringList ParamGridRow(const Program& program, int system = 0) const override;
    // Loads the defaults into both systems without setting ConfigRead.
    void LoadDefaultConfig() override { config_ = {defaultPar229(), defaultPar229()}; }

    const std::vector<ConfigField>& configFields(int type) const override;
    PanelReading readPanel(Program& program, int system, PanelValues& values) override;

    ConfigWrite BuildConfigWrite(const Program& program) const override;

    const Tst228& state(int system) const { return state_.at(system); }
    const Tpar229& config(int system) const { return config_.at(system); }
    Tpar229& config(int system) { return config_.at(system); }
    // Gives write access to both records at once, so common values can be kept equal in both, as
    // commonMismatches229 requires for a write.
    Par229Pair& configs() { return config_; }

private:
    // Index 0 is system 1 and index 1 system 2; both hold the shared device error.
    std::array<Tst228, 2> state_{};
    Par229Pair config_{};
};

const FamilyTables& U28Tables();

} // namespace fots
