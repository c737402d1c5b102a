#pragma once
// Family U128: the four-channel pulse counter of type 128. Its state reply is also its
// configuration; it is written with two 8-byte frames of its own.

#include "devices/family.h"

#include <cstddef>
#include <cstdint>

namespace fots {

// State and configuration, reply to command 1 (31 bytes).
struct Tst128 {
    double total[4];              // derived: pulses (unsigned) x weight, litres
    std::int32_t modification;    // 27, byte: number of channels
    std::int32_t pulses[4];       // 7, 11, 15, 19, long (signed)
    std::int32_t weightNumber[4]; // 23, 24, 25, 26, byte: n
    std::int32_t weight[4];       // derived: 10 to the power (3 - n), rounded
    std::int32_t reserved;        // padding, zero
};
static_assert(sizeof(Tst128) == 88);
static_assert(offsetof(Tst128, modification) == 32 && offsetof(Tst128, pulses) == 36 &&
              offsetof(Tst128, weightNumber) == 52 && offsetof(Tst128, weight) == 68 &&
              offsetof(Tst128, reserved) == 84);

constexpr int kState128Length = 31;
constexpr int kFrame128Length = 8;
constexpr int kCmd128SetNumber = 2;
constexpr int kCmd128WriteConfig = 255;

// Litres per pulse of a weight number: 1000, 100, 10, 1 for n = 0..3, 0 above.
int weightOf128(int weightNumber);
// Recomputes the derived weights and totals from the pulses and weight numbers.
void updateDerived128(Tst128& record);
// Whether state field 1..17 is shown for a modification: field 1 always; with m = 4 every
// channel; otherwise channel c only when c <= 3 and c <= m.
bool stateFieldShown128(int field, int modification);

// The 8-byte frames: length 8, type 128, number, command, two data bytes, checksum.
Tab frame128(int number, int command, std::uint8_t data1, std::uint8_t data2);

class U128 final : public Family {
public:
    FamilyId id() const override { return FamilyId::U128; }
    const FamilyTables& tables(int type) const override;
    int systems() const override { return 1; }

    QString DecState(Program& program, const Tab& reply) override;
    QStringList SLfromState(const Program& program, int system = 0) const override;
    std::optional<int> ErrorCode(int, int = 0) const override { return std::nullopt; }

    // Command 1: the state reply is the configuration.
    Tab ParamRequest(const Program& program) const override;
    QString DecParam(Program& program, const Tab& reply) override;
    QStringList SLfromParam(const Program& program, int system = 0) const override;
    QStringList ParamGridRow(const Program& program, int system = 0) const override;
    bool HasDefaultConfig() const override { return false; }
    void LoadDefaultConfig() override {}

    const std::vector<ConfigField>& configFields(int type) const override;
    PanelReading readPanel(Program& program, int system, PanelValues& values) override;

    // Command 255: modification, and the weight numbers two bits each (w1 + 4 w2 + 16 w3 +
    // 64 w4), always from the current record; a weight number outside 0..3 is refused.
    ConfigWrite BuildConfigWrite(const Program& program) const override;
    // Done when reply bytes 23..26 hold the weight numbers and byte 27 the modification.
    ResultCode ConfigWriteResult(const Tab& reply) const override;
    // Command 2 with the new number in the data bytes.
    Tab SetNumberFrame(const Program& program, int newNumber) const override;
    // Done when the reply's number word is the new number.
    ResultCode SetNumberResult(const Tab& reply, int newNumber) const override;

    const Tst128& record() const { return record_; }
    Tst128& record() { return record_; }

private:
    Tst128 record_{};
};

const FamilyTables& U128Tables();

} // namespace fots
