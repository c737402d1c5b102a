#pragma once
// Family U25: the calculator of type 225 (one heating system).

#include "devices/family.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace fots {

// State, reply to command 1 (41 bytes).
struct Tst225 {
    double heat;            // 5, single, Гкал
    double volume1;         // 15, single, m3
    double volume2;         // 19
    double volume3;         // 23
    double volumeLowT;      // 27, volume at a reduced temperature
    double energy1;         // 31, electricity by tariff 1
    double energy2;         // 35, electricity by tariff 2
    std::int32_t tSupply;   // 9, word, 0.01 °C
    std::int32_t tReturn;   // 11
    std::int32_t tHotWater; // 13
    std::int32_t error;     // 39, byte
};
static_assert(sizeof(Tst225) == 72);
static_assert(offsetof(Tst225, energy2) == 48 && offsetof(Tst225, tSupply) == 56 &&
              offsetof(Tst225, error) == 68);

// Configuration, reply to command 5 (23 bytes) and payload of command 4 (17 bytes).
struct Tpar225 {
    double weight1;            // 5, word, litres per pulse
    double weight2;            // 7
    double weightHotWater;     // 9
    double weightElectricity;  // 11
    std::int32_t twoTariffs;   // 13, byte: 0 no, otherwise yes
    std::int32_t tariff1Start; // 14, word, minutes after midnight
    std::int32_t tariff2Start; // 16, word
    std::int32_t kind;         // 18, byte: SysTypes code as stored
    std::int32_t coldWater;    // 19, byte, °C
    std::int32_t limitInUse;   // 20, byte: 0 no, otherwise yes
    std::int32_t limit;        // 21, byte, °C
    std::int32_t reserved;     // padding, zero
};
static_assert(sizeof(Tpar225) == 64);
static_assert(offsetof(Tpar225, twoTariffs) == 32 && offsetof(Tpar225, limit) == 56 &&
              offsetof(Tpar225, reserved) == 60);

constexpr int kState225Length = 41;
constexpr int kParam225Length = 23;
constexpr int kPayload225Length = kParam225Length - 6;

// The default configuration.
Tpar225 defaultPar225();

// The range table of the configuration: minimum and maximum, inclusive, and the name an
// out-of-range value is reported with.
struct Range225 {
    const char* name;
    int min;
    int max;
};
const std::vector<Range225>& rangeTable225();
// Every value outside its range, as its name followed by ";", in record order; empty when
// all are in range (the limit-in-use flag is not checked).
QString rangeCheck225(const Tpar225& par);

// The configuration payload of command 4.
ConfigWrite configPayload225(const Tpar225& par);

class U25 final : public Family {
public:
    FamilyId id() const override { return FamilyId::U25; }
    const FamilyTables& tables(int type) const override;
    int systems() const override { return 1; }

    QString DecState(Program& program, const Tab& reply) override;
    QStringList SLfromState(const Program& program, int system = 0) const override;
    std::optional<int> ErrorCode(int tag, int system = 0) const override;

    QString DecParam(Program& program, const Tab& reply) override;
    QStringList SLfromParam(const Program& program, int system = 0) const override;
    QStringList ParamGridRow(const Program& program, int system = 0) const override;
    void LoadDefaultConfig() override { config_ = defaultPar225(); }

    const std::vector<ConfigField>& configFields(int type) const override;
    PanelReading readPanel(Program& program, int system, PanelValues& values) override;

    ConfigWrite BuildConfigWrite(const Program& program) const override;
    // Type 225 answers with no result code: every reply counts as done.
    ResultCode ConfigWriteResult(const Tab&) const override { return ResultCode::Done; }
    ResultCode SetNumberResult(const Tab&, int) const override { return ResultCode::Done; }
    ResultCode ServiceResult(const Tab&) const override { return ResultCode::Done; }
    // A 225 with an open jumper stays silent.
    QString NoReplyText() const override;

    const Tst225& state() const { return state_; }
    const Tpar225& config() const { return config_; }
    Tpar225& config() { return config_; }

private:
    Tst225 state_{};
    Tpar225 config_{};
};

const FamilyTables& U25Tables();

} // namespace fots
