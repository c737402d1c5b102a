/*
 * Decodes the type-128 state reply into the single Tst128 record held by U128, derives weights and
 * totals from it, and serves that record as both state and configuration. Writes use the counter's
 * own 8-byte frames from frame128. The configuration write packs the record's modification and
 * weight numbers, and its result is judged by comparing a later reply's bytes with the record. A
 * decode must therefore precede BuildConfigWrite and ConfigWriteResult, which read only record_.
 */
#include "devices/u128.h"

#include "app/program.h"
#include "devices/devcommon.h"
#include "devices/service.h"

#include <string>

namespace fots {
namespace {

// State reply offsets: four longs at 7, 11, 15 and 19, four weight-number bytes at 23..26, and the
// modification byte at 27.
constexpr int kPulseOffset = 7;
constexpr int kWeightNumberOffset = 23;
constexpr int kModificationOffset = 27;
// Keeps the modification byte inside the reply, ahead of its last byte.
static_assert(kModificationOffset < kState128Length - 1);

} // namespace

const FamilyTables& U128Tables() {
    static const FamilyTables tables = [] {
        FamilyTables t;
        t.StateNames << "модификация ЗУМР (кол-во каналов) ";
        t.StateHeads[0] << "модиф";
        t.StateHeads[1] << "ЗУМР";
        t.StateLeft.push_back(300);
        t.StateTop.push_back(10);
        // Fields after the modification go group by group, with channels 1..4 in each group, the
        // same order SLfromState emits; each group takes a column and each channel takes a row at
        // 10 + 30 c.
        const char* names[] = {"Импульсы,%1 кан", "№ веса,%1 кан", "вес,%1 кан", "итого,%1 кан"};
        const char* heads[] = {"Импульс", "№ веса", "вес", "итого"};
        const int lefts[] = {300, 500, 700, 900};
        for (int group = 0; group < 4; ++group)
            for (int c = 1; c <= 4; ++c) {
                t.StateNames << QString::fromUtf8(names[group]).arg(c);
                t.StateHeads[0] << QString::fromUtf8(heads[group]);
                t.StateHeads[1] << QStringLiteral("%1 кан").arg(c);
                t.StateLeft.push_back(lefts[group]);
                t.StateTop.push_back(10 + 30 * c);
            }
        t.StateTabs = {"состояние"};
        finishTables(t);
        return t;
    }();
    return tables;
}

const FamilyTables& U128::tables(int) const {
    return U128Tables();
}

int weightOf128(int n) {
    switch (n) {
    case 0:
        return 1000;
    case 1:
        return 100;
    case 2:
        return 10;
    case 3:
        return 1;
    default:
        // 10 to a negative power rounds to 0; a negative number is no weight number of a
        // byte and gets 0 as well.
        return 0;
    }
}

void updateDerived128(Tst128& r) {
    for (int c = 0; c < 4; ++c) {
        r.weight[c] = weightOf128(r.weightNumber[c]);
        // The signed long is taken as unsigned and multiplied in 64 bits: pulses of -1 become
        // 4294967295, and times 1000 that gives 4294967295000, which still fits.
        const long long total = static_cast<long long>(static_cast<std::uint32_t>(r.pulses[c])) * r.weight[c];
        r.total[c] = static_cast<double>(total);
    }
}

bool stateFieldShown128(int field, int m) {
    if (field <= 1)
        return true;
    // Fields 2..17 cycle through channels 1..4 within each group: field 2 is channel 1, field 5 is
    // channel 4, and field 6 is channel 1 again. With m = 2, field 4 (channel 3) is hidden;
    // channel 4 shows only for m = 4.
    const int channel = (field - 2) % 4 + 1;
    return m == 4 || (channel <= 3 && channel <= m);
}

Tab frame128(int number, int command, std::uint8_t data1, std::uint8_t data2) {
    if (number < 0 || number > 65535)
        throw FrameError("frame128: serial number " + std::to_string(number) + " does not fit a word");
    Tab f(kFrame128Length);
    f[0] = kFrame128Length;
    f[1] = 128;
    f[2] = static_cast<std::uint8_t>(number & 0xFF);
    f[3] = static_cast<std::uint8_t>(number >> 8);
    f[4] = static_cast<std::uint8_t>(command);
    f[5] = data1;
    f[6] = data2;
    // Checksum over the first seven bytes.
    f[7] = FrameSum(f.data(), kFrame128Length - 1);
    return f;
}

QString U128::DecState(Program& program, const Tab& reply) {
    const QString message = checkReply(program, reply, kState128Length, kCmdState);
    // On a failed check the message is returned, and record_ and StateRead stay as they were.
    if (!message.isEmpty())
        return message;
    Tst128 r{};
    r.modification = reply.at(kModificationOffset);
    for (int c = 0; c < 4; ++c) {
        r.pulses[c] = GetLong(reply, kPulseOffset + 4 * c);
        r.weightNumber[c] = reply.at(kWeightNumberOffset + c);
    }
    updateDerived128(r);
    record_ = r;
    program.StateRead = true;
    return {};
}

// Seventeen strings in the order of the state names; the system argument is ignored.
QStringList U128::SLfromState(const Program& program, int) const {
    const Tst128& r = record_;
    QStringList list;
    list << intText(r.modification);
    for (int c = 0; c < 4; ++c)
        list << intText(r.pulses[c]);
    for (int c = 0; c < 4; ++c)
        list << intText(r.weightNumber[c]);
    for (int c = 0; c < 4; ++c)
        list << intText(r.weight[c]);
    for (int c = 0; c < 4; ++c)
        list << floatText(program, r.total[c]);
    return list;
}

Tab U128::ParamRequest(const Program& program) const {
    return BuildFrame(program, kCmdState);
}

QString U128::DecParam(Program& program, const Tab& reply) {
    const QString message = DecState(program, reply);
    // ConfigRead is set only on a successful decode, after DecState has already set StateRead.
    if (message.isEmpty())
        program.ConfigRead = true;
    return message;
}

QStringList U128::SLfromParam(const Program& program, int system) const {
    return SLfromState(program, system);
}

QStringList U128::ParamGridRow(const Program& program, int system) const {
    return SLfromState(program, system);
}

ConfigWrite U128::BuildConfigWrite(const Program& program) const {
    const Tst128& r = record_;
    ConfigWrite out;
    PayloadWriter w(2);
    w.byte(0, r.modification, QString::fromUtf8("модификация ЗУМР"));
    int packed = 0;
    for (int c = 0; c < 4; ++c) {
        const int n = r.weightNumber[c];
        // A refused number adds no bits and is handed to the writer's refuse. Example: weight
        // numbers 3, 0, 1, 2 pack to 3 + 0 + 16 + 128 = 147.
        if (n < 0 || n > 3)
            w.refuse(QStringLiteral("№ веса,%1 кан").arg(c + 1), n, 0, 3);
        else
            packed |= n << (2 * c);
    }
    w.byte(1, packed, QString());
    out.error = w.error();
    // Payload and frame are filled only when the writer reports no error; the frame is addressed
    // to the current number CurNo.
    if (out.error.isEmpty()) {
        out.payload = w.bytes();
        out.frame = frame128(program.CurNo, kCmd128WriteConfig, out.payload[0], out.payload[1]);
    }
    return out;
}

ResultCode U128::ConfigWriteResult(const Tab& reply) const {
    // A reply too short to hold byte 27 counts as not applied.
    if (reply.size() <= static_cast<std::size_t>(kModificationOffset))
        return ResultCode::JumperOpen;
    for (int c = 0; c < 4; ++c)
        if (reply[kWeightNumberOffset + c] != record_.weightNumber[c])
            return ResultCode::JumperOpen;
    return reply[kModificationOffset] == record_.modification ? ResultCode::Done : ResultCode::JumperOpen;
}

Tab U128::SetNumberFrame(const Program& program, int newNumber) const {
    // A number outside a word throws FrameError instead of being truncated. The frame is still
    // addressed to the current number, and carries the new number low byte first.
    if (newNumber < 0 || newNumber > 65535)
        throw FrameError("SetNumberFrame: serial number " + std::to_string(newNumber) +
                         " does not fit a word");
    return frame128(program.CurNo, kCmd128SetNumber, static_cast<std::uint8_t>(newNumber & 0xFF),
                    static_cast<std::uint8_t>(newNumber >> 8));
}

ResultCode U128::SetNumberResult(const Tab& reply, int newNumber) const {
    // At least four bytes are needed for the word at offset 2, where frame128 puts the number.
    if (reply.size() >= 4 && GetWord(reply, 2) == newNumber)
        return ResultCode::Done;
    return ResultCode::JumperOpen;
}

} // namespace fots
