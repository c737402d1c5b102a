/*
 * Declares the decoded state and configuration records of type 227, their reply lengths, and the
 * U27 family that reads, shows and writes them.
 */
#pragma once
// Family U27: the calculator of type 227 (one heating system).

#include "devices/family.h"

#include <cstddef>
#include <cstdint>

namespace fots {

// State, reply to command 1 (33 bytes).
struct Tst227 {
    double heat;            // 5, single, Гкал
    double volume1;         // 15, single, m3
    double volume2;         // 19
    double volumeHotWater;  // 23
    double volume3;         // 27
    std::int32_t tSupply;   // 9, word, 0.01 °C
    std::int32_t tReturn;   // 11
    std::int32_t tHotWater; // 13
    std::int32_t error;     // 31, byte
};
// Five doubles and four 32-bit integers give 56 bytes; the asserts pin the field layout so it
// cannot drift unnoticed.
static_assert(sizeof(Tst227) == 56);
static_assert(offsetof(Tst227, volume3) == 32 && offsetof(Tst227, tSupply) == 40 &&
              offsetof(Tst227, error) == 52);

// Configuration, reply to command 5 (16 bytes) and payload of command 4 (10 bytes).
struct Tpar227 {
    double weight1;         // 5, word, litres per pulse
    double weight2;         // 7
    double weightHotWater;  // 9
    double weight3;         // 11
    std::int32_t kind;      // 13, byte: SysTypes code as stored
    std::int32_t coldWater; // 14, byte, °C
};
static_assert(sizeof(Tpar227) == 40);
static_assert(offsetof(Tpar227, weight3) == 24 && offsetof(Tpar227, kind) == 32 &&
              offsetof(Tpar227, coldWater) == 36);

// The command 4 payload is six bytes shorter than the command 5 reply: 16 − 6 = 10, exactly the
// offsets 0 to 9 that configPayload227 writes.
constexpr int kState227Length = 33;
constexpr int kParam227Length = 16;
constexpr int kPayload227Length = kParam227Length - 6;

Tpar227 defaultPar227();
ConfigWrite configPayload227(const Tpar227& par);

class U27 final : public Family {
public:
    FamilyId id() const override { return FamilyId::U27; }
    const FamilyTables& tables(int type) const override;
    // One heating system, so the system arguments of the overrides are ignored.
    int systems() const override { return 1; }

    QString DecState(Program& program, const Tab& reply) override;
    QStringList SLfromState(const Program& program, int system = 0) const override;
    std::optional<int> ErrorCode(int tag, int system = 0) const override;

    QString DecParam(Program& program, const Tab& reply) override;
    QStringList SLfromParam(const Program& program, int system = 0) const override;
    QStringList ParamGridRow(const Program& program, int system = 0) const override;
    // Replaces config_ but leaves ConfigRead as it is, so BuildConfigWrite still sends its own
    // defaults until a read succeeds.
    void LoadDefaultConfig() override { config_ = defaultPar227(); }

    const std::vector<ConfigField>& configFields(int type) const override;
    PanelReading readPanel(Program& program, int system, PanelValues& values) override;

    ConfigWrite BuildConfigWrite(const Program& program) const override;

    const Tst227& state() const { return state_; }
    const Tpar227& config() const { return config_; }
    // Edits through this accessor reach a write only once ConfigRead is set.
    Tpar227& config() { return config_; }

private:
    Tst227 state_{};
    Tpar227 config_{};
};

const FamilyTables& U27Tables();

} // namespace fots
