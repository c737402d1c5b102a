// Calibration replies of any length and content for every type, kind and channel: nothing
// is read past the end of a reply, a refused reply changes no field, and an accepted one
// carries the result code of its byte 5 and a status text.
#include "app/program.h"
#include "devices/calibration.h"

#include <QString>

#include <cstdlib>

namespace {

// Eight entries, so the low three bits of the first input byte index it directly, with 226 as the
// last.
constexpr int kTypes[] = {225, 227, 228, 229, 230, 234, 235, 226};

// Only replies of 6 to 255 bytes are fixed, as byte 0 holds the length in one byte; e.g. a 12-byte
// reply gets 12 in byte 0 and the sum of bytes 0–10 in byte 11.
void fixUp(const fots::Program& program, fots::Tab& reply) {
    if (reply.size() < 6 || reply.size() > 255)
        return;
    reply[0] = static_cast<std::uint8_t>(reply.size());
    reply[1] = static_cast<std::uint8_t>(program.CurType);
    reply[2] = static_cast<std::uint8_t>(program.CurNo & 0xFF);
    reply[3] = static_cast<std::uint8_t>(program.CurNo >> 8);
    reply[4] = fots::kCalibCommand;
    reply.back() = fots::FrameSum(reply.data(), reply.size() - 1);
}

// A refused reply must leave all four fields and measured values zero, success false and code -1;
// an accepted one must be a whole frame of at least 11 bytes.
void check(const fots::CalibResult& r, const fots::Tab& reply, bool hasCode) {
    if (r.status.isEmpty())
        std::abort();
    if (!r.accepted) {
        for (int i = 0; i < 4; ++i)
            if (r.fields[i] || r.measured[i])
                std::abort();
        if (r.success || r.code != -1)
            std::abort();
        return;
    }
    if (reply.size() < 11 || reply[0] != reply.size() || !fots::SumOk(reply))
        std::abort();
    if (hasCode ? r.code != reply[5] : r.code != -1)
        std::abort();
    // Without a result code this compares success with itself, so only coded types are checked.
    if (r.success != (hasCode ? r.code == 0 : r.success))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    // Kept across runs, so every field the checks rely on is set again below.
    static fots::Program program;
    program.CurType = kTypes[data[0] & 7];
    program.CurNo = 20560;
    const bool fix = data[0] & 8;
    // E.g. data[0] = 0x9A gives type 227, fixing on, kind 9 % 3 = 0 and channel 2 + 2 = 4.
    const int kind = (data[0] >> 4) % 3;
    const int channel = 2 + ((data[0] >> 6) & 3);
    fots::CalibReferences refs;
    refs.temperature[0] = {fots::CalibPair{data[1], 30}, fots::CalibPair{33, data[1]}};
    refs.temperature[1] = {fots::CalibPair{150, data[1]}, fots::CalibPair{data[1], 150}};
    fots::Tab reply(data + 2, data + size);
    if (fix)
        fixUp(program, reply);

    const int type = program.CurType;
    const bool pressure = kind == fots::kCalibPressure;
    // Type 226 must always be refused, still with a status text.
    if (type == 226) {
        const fots::CalibResult r = pressure ? fots::DecCalibPressure(program, channel, reply)
                                             : fots::DecCalibTemperature(program, kind, refs, reply);
        if (r.accepted || r.status.isEmpty())
            std::abort();
        return 0;
    }
    if (pressure && fots::pressureChannels(type, true, 255).empty())
        return 0; // 225 and 227 have no pressure calibration
    // Types 230 and 235 take pressure channels up to 3, the others up to 5.
    if (pressure && channel > (type == 230 || type == 235 ? 3 : 5))
        return 0;
    const fots::CalibResult r = pressure ? fots::DecCalibPressure(program, channel, reply)
                                         : fots::DecCalibTemperature(program, kind, refs, reply);
    // Only type 225 carries no result code in byte 5.
    check(r, reply, type != 225);
    return 0;
}
