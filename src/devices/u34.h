#pragma once
// Family U34: the calculators of types 234 and 235 (two heating systems; 235 shows only
// system 1, its tables are those of U35).

#include "devices/family.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace fots {

// State of one heating system, reply to command 1 (129 bytes; offsets system 1 / system 2).
struct Tst234 {
    double heat;              // 5 / 9, single, Гкал
    double volume1;           // 53 / 65, m3
    double volume2;           // 57 / 69
    double volume3;           // 61 / 73
    double tSupply;           // 13 / 21, °C
    double tReturn;           // 17 / 25
    double tExtra;            // 29 / 33
    double pressure1;         // 37 / 45, МПа
    double pressure2;         // 41 / 49
    double flow1;             // 80 / 92, instantaneous, m3/h
    double flow2;             // 84 / 96
    double flow3;             // 88 / 100
    double mass1;             // 104 / 116, т
    double mass2;             // 108 / 120
    double mass3;             // 112 / 124
    std::int32_t systemError; // 77 / 78, byte
    std::int32_t deviceError; // 79 for both systems
};
static_assert(sizeof(Tst234) == 128);
static_assert(offsetof(Tst234, mass3) == 112 && offsetof(Tst234, systemError) == 120 &&
              offsetof(Tst234, deviceError) == 124);

// Configuration of one heating system: reply to command 5 (100 bytes), payload of command 4
// (94 bytes).
struct Tpar234 {
    double weight1;             // 5 / 11, word: litres per pulse x 10, or (bit 15) pulses per litre x 100
    double weight2;             // 7 / 13
    double weight3;             // 9 / 15
    double minFlow;             // 25 / 29, single
    double maxFlow;             // 33 / 37, single
    double contractT[3];        // Tп, Tо, Tх: 43, 47, 51 / 55, 59, 63, single
    double contractP[3];        // Pп, Pо, Pх: 67, 71, 75 / 79, 83, 87, single
    std::int32_t kind;          // 17 / 18, byte: SysTypes code minus 1 in the device, code here
    std::int32_t coldWater1;    // 19, common
    std::int32_t coldWater2;    // 20, common
    std::int32_t startDay;      // 21, system 1 only: system 2 keeps its value
    std::int32_t startMonth;    // 22
    std::int32_t endDay;        // 23
    std::int32_t endMonth;      // 24
    std::int32_t contractMask;  // 41, word, common
    std::int32_t kept1;         // 91, word, common: stored and written back
    std::int32_t kept2;         // 93, word, common: stored and written back
    std::int32_t reportDay;     // 95, common
    std::int32_t sumWithErrors; // 96, common: 0 yes
    std::int32_t useSecond;     // 97, common: 1 yes
    std::int32_t reserved;      // padding, zero
};
static_assert(sizeof(Tpar234) == 144);
static_assert(offsetof(Tpar234, contractP) == 64 && offsetof(Tpar234, kind) == 88 &&
              offsetof(Tpar234, contractMask) == 116 && offsetof(Tpar234, useSecond) == 136 &&
              offsetof(Tpar234, reserved) == 140);

using Par234Pair = std::array<Tpar234, 2>;

constexpr int kState234Length = 129;
constexpr int kParam234Length = 100;
constexpr int kPayload234Length = kParam234Length - 6;

// The contract values: Tп, Tо, Tх, Pп, Pо, Pх (index 0..5).
constexpr int kContractValues = 6;
// The bit of the contract mask that marks a value of a system (0 or 1) as used: system 1
// Tп, Tо, Tх bits 0-2, Pп, Pо, Pх bits 8-10; system 2 bits 3-5 and 11-13.
constexpr int contractBit(int system, int value) {
    return value < 3 ? 3 * system + value : 8 + 3 * system + (value - 3);
}

// A pulse weight word in the form the configuration page shows it.
struct Weight234 {
    double value;        // litres per pulse, or pulses per litre
    bool pulsesPerLitre; // bit 15 set
};
Weight234 decodeWeight234(double stored);
// The stored word of a shown weight: value x 10 (litres per pulse), or round(value x 100)
// with bit 15 (pulses per litre); none when a pulses-per-litre value does not fit 15 bits.
std::optional<double> encodeWeight234(double value, bool pulsesPerLitre);
// The stored word with bit 15 switched (the other form of the same digits).
double toggleWeightForm234(double stored);

Tpar234 defaultPar234();
// The common values of one system copied into the other (as 229, plus the two kept words);
// the other system's contract mask gets this one's bits added.
void copyCommon234(const Tpar234& from, Tpar234& to);
QStringList commonMismatches234(const Tpar234& system1, const Tpar234& system2);
// The configuration payload of command 4: common values from system 2, the contract mask
// (system 1 mask AND 0x0707) OR (system 2 mask AND 0x3838).
ConfigWrite configPayload234(const Par234Pair& records);
// 22 strings: weights, kind, fields 5-10, minimum, maximum, mask, Tп, Tо, Tх, Pп, Pо, Pх,
// report day, summing flag, second-temperature flag.
QStringList paramStrings234(const Program& program, const Tpar234& par);

class U34 final : public Family {
public:
    FamilyId id() const override { return FamilyId::U34; }
    const FamilyTables& tables(int type) const override;
    int systems() const override { return 2; }

    QString DecState(Program& program, const Tab& reply) override;
    QStringList SLfromState(const Program& program, int system = 0) const override;
    std::optional<int> ErrorCode(int tag, int system = 0) const override;

    QString DecParam(Program& program, const Tab& reply) override;
    QStringList SLfromParam(const Program& program, int system = 0) const override;
    // The 15 values under the headers: fields 1-12, report day, summing flag,
    // second-temperature flag.
    QStringList ParamGridRow(const Program& program, int system = 0) const override;
    void LoadDefaultConfig() override { config_ = {defaultPar234(), defaultPar234()}; }

    const std::vector<ConfigField>& configFields(int type) const override;
    PanelReading readPanel(Program& program, int system, PanelValues& values) override;
    void toggleWeightForm(int system, int weight) override;

    ConfigWrite BuildConfigWrite(const Program& program) const override;

    const Tst234& state(int system) const { return state_.at(system); }
    const Tpar234& config(int system) const { return config_.at(system); }
    Tpar234& config(int system) { return config_.at(system); }
    Par234Pair& configs() { return config_; }

private:
    std::array<Tst234, 2> state_{};
    Par234Pair config_{};
};

const FamilyTables& U34Tables();

} // namespace fots
