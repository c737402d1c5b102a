// Configuration decoders and payload builders of every family over arbitrary replies:
// nothing may read past the end of a reply, a refused reply must leave the kept records,
// and an accepted reply written back (after the page's copy of the common values) must give
// the reply's own payload bytes, except the spare byte and the contract-mask bits no system
// owns.
//
// Input: type selector, number (2 bytes), mode, reply. With bit 7 of the mode set the reply
// gets its length, type, number, command and checksum made right.
#include "app/program.h"
#include "devices/devcommon.h"
#include "devices/family.h"
#include "devices/u128.h"
#include "devices/u25.h"
#include "devices/u28.h"
#include "devices/u29.h"
#include "devices/u34.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

namespace {

constexpr int kTypes[] = {128, 225, 227, 228, 229, 230, 234, 235, 226};

int configLength(int type) {
    switch (type) {
    case 128:
        return 31;
    case 225:
        return 23;
    case 227:
        return 16;
    case 228:
    case 229:
    case 230:
        return 46;
    case 234:
    case 235:
        return 100;
    }
    return -1;
}

bool isNan(const fots::Tab& bytes, std::size_t offset) {
    std::uint32_t bits = 0;
    for (int i = 0; i < 4; ++i)
        bits |= std::uint32_t(bytes[offset + i]) << (8 * i);
    return (bits & 0x7F800000u) == 0x7F800000u && (bits & 0x007FFFFFu) != 0;
}

// Singles are kept as doubles: a signalling NaN comes back quiet, any NaN stays a NaN.
void acceptNanSingles(fots::Tab& expected, const fots::Tab& written, std::initializer_list<int> offsets) {
    if (written.size() != expected.size())
        return;
    for (int o : offsets)
        if (isNan(expected, o) && isNan(written, o))
            std::copy(written.begin() + o, written.begin() + o + 4, expected.begin() + o);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4)
        return 0;
    static fots::Program program;
    const int type = kTypes[data[0] % std::size(kTypes)];
    program.CurType = type;
    program.CurNo = data[1] | (data[2] << 8);
    const int mode = data[3];
    program.NumFmt = fots::makeNumFmt(2 + (mode & 7));
    fots::Tab reply(data + 4, data + size);
    const int length = configLength(type);
    if ((mode & 0x80) && length > 0) {
        reply.resize(static_cast<std::size_t>(length));
        reply[0] = static_cast<std::uint8_t>(length);
        reply[1] = static_cast<std::uint8_t>(type);
        reply[2] = static_cast<std::uint8_t>(program.CurNo & 0xFF);
        reply[3] = static_cast<std::uint8_t>(program.CurNo >> 8);
        reply[4] = type == 128 ? 1 : 5;
        reply.back() = fots::FrameSum(reply.data(), reply.size() - 1);
    }
    (void)fots::paramDumpLines(reply);

    fots::Family* family = program.families.of(type);
    if (!family)
        return 0;
    const int systems = family->systems();
    QStringList before[2];
    for (int s = 0; s < systems; ++s)
        before[s] = family->SLfromParam(program, s);

    const QString message = family->DecParam(program, reply);
    for (int s = 0; s < systems; ++s) {
        (void)family->ParamGridRow(program, s);
        if (!message.isEmpty() && family->SLfromParam(program, s) != before[s])
            std::abort();
    }
    // Result codes and the other service frames read any reply safely.
    (void)family->ConfigWriteResult(reply);
    (void)family->SetNumberResult(reply, program.CurNo);
    (void)family->ServiceResult(reply);
    if (!message.isEmpty()) {
        program.ConfigRead = (mode & 0x40) != 0;
        (void)family->BuildConfigWrite(program).message();
        return 0;
    }
    if (reply.size() != static_cast<std::size_t>(length) || !program.ConfigRead)
        std::abort();

    // Write the decoded configuration back.
    fots::Tab expected(reply.begin() + 5, reply.end() - 1);
    switch (family->id()) {
    case fots::FamilyId::U25:
        (void)fots::rangeCheck225(static_cast<fots::U25*>(family)->config());
        break;
    case fots::FamilyId::U28: {
        auto& r = static_cast<fots::U28*>(family)->configs();
        fots::copyCommon229(r[0], r[1]);
        expected[39] = 0;
        break;
    }
    case fots::FamilyId::U29: {
        auto& r = static_cast<fots::U29*>(family)->configs();
        fots::copyCommon229(r[0], r[1]);
        expected[39] = 0;
        break;
    }
    case fots::FamilyId::U34: {
        auto& r = static_cast<fots::U34*>(family)->configs();
        fots::copyCommon234(r[0], r[1]);
        for (int s = 0; s < 2; ++s)
            for (double w : {r[s].weight1, r[s].weight2, r[s].weight3}) {
                const fots::Weight234 shown = fots::decodeWeight234(w);
                (void)fots::encodeWeight234(shown.value, shown.pulsesPerLitre);
                if (fots::toggleWeightForm234(fots::toggleWeightForm234(w)) != w)
                    std::abort();
            }
        expected[36] &= 0x3F;
        expected[37] &= 0x3F;
        expected[93] = 0;
        break;
    }
    case fots::FamilyId::U128: {
        const fots::Tst128& r = static_cast<fots::U128*>(family)->record();
        bool fits = true;
        for (int n : r.weightNumber)
            fits = fits && n >= 0 && n <= 3;
        const fots::ConfigWrite w = family->BuildConfigWrite(program);
        if (w.frame.empty() == fits || (fits && family->ConfigWriteResult(reply) != fots::ResultCode::Done))
            std::abort();
        return 0;
    }
    case fots::FamilyId::U27:
        break;
    }
    const fots::ConfigWrite w = family->BuildConfigWrite(program);
    if (family->id() == fots::FamilyId::U34)
        acceptNanSingles(expected, w.payload,
                         {20, 24, 28, 32, 38, 42, 46, 50, 54, 58, 62, 66, 70, 74, 78, 82});
    else if (family->systems() == 2)
        acceptNanSingles(expected, w.payload, {20, 24, 28, 32});
    if (!w.message().isEmpty() || w.payload != expected || w.frame.size() != reply.size()) {
        std::fprintf(stderr, "write-back of type %d differs: %s\n", type, qPrintable(w.message()));
        for (std::size_t i = 0; i < expected.size() && i < w.payload.size(); ++i)
            if (expected[i] != w.payload[i])
                std::fprintf(stderr, "  payload byte %zu: read %02X, written %02X\n", i, expected[i],
                             w.payload[i]);
        std::abort();
    }
    return 0;
}
