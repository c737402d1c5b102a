// State decoders of every family over arbitrary replies: nothing may read past the end of a
// reply, a refused reply must leave the kept record and StateRead as they were, and an
// accepted one must be exactly as long as the family's layout.
//
// Input: type selector, number (2 bytes), mode, reply. With bit 7 of the mode set the reply
// gets its length, type, number, command and checksum made right, so that the values are
// decoded and shown.
#include "app/program.h"
#include "devices/devcommon.h"
#include "devices/family.h"

#include <cstdlib>

namespace {

constexpr int kTypes[] = {128, 225, 227, 228, 229, 230, 234, 235, 226};

int stateLength(int type) {
    switch (type) {
    case 128:
        return 31;
    case 225:
        return 41;
    case 227:
        return 33;
    case 228:
        return 97;
    case 229:
    case 230:
        return 105;
    case 234:
    case 235:
        return 129;
    }
    return -1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4)
        return 0;
    // One program for the run: records kept from earlier inputs are what a refusal must keep.
    static fots::Program program;
    const int type = kTypes[data[0] % std::size(kTypes)];
    program.CurType = type;
    program.CurNo = data[1] | (data[2] << 8);
    const int mode = data[3];
    program.NumFmt = fots::makeNumFmt(2 + (mode & 7));
    fots::Tab reply(data + 4, data + size);
    const int length = stateLength(type);
    if ((mode & 0x80) && length > 0) {
        reply.resize(static_cast<std::size_t>(length));
        reply[0] = static_cast<std::uint8_t>(length);
        reply[1] = static_cast<std::uint8_t>(type);
        reply[2] = static_cast<std::uint8_t>(program.CurNo & 0xFF);
        reply[3] = static_cast<std::uint8_t>(program.CurNo >> 8);
        reply[4] = 1;
        reply.back() = fots::FrameSum(reply.data(), reply.size() - 1);
    }
    (void)fots::stateDumpLines(reply);

    fots::Family* family = program.families.of(type);
    if (!family)
        return 0;
    const fots::FamilyTables& tables = family->tables(type);
    const int systems = family->systems();
    QStringList before[2];
    for (int s = 0; s < systems; ++s)
        before[s] = family->SLfromState(program, s);
    const bool stateRead = program.StateRead;

    const QString message = family->DecState(program, reply);
    if (message.isEmpty()) {
        if (reply.size() != static_cast<std::size_t>(length) || !program.StateRead)
            std::abort();
    } else if (program.StateRead != stateRead) {
        std::abort();
    }
    for (int s = 0; s < systems; ++s) {
        const QStringList shown = family->SLfromState(program, s);
        if (shown.size() != tables.StateNames.size())
            std::abort();
        if (!message.isEmpty() && shown != before[s])
            std::abort();
        for (int tag = 0; tag <= 2; ++tag)
            (void)family->ErrorCode(tag, s);
    }
    return 0;
}
