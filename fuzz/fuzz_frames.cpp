// Frame search and reply validation over arbitrary received bytes: nothing may read past the
// end of the input, and every accepted frame must be a complete frame of the input.
#include "app/program.h"
#include "protocol/upo.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3)
        return 0;
    fots::Program program;
    program.CurType = data[0];
    program.CurNo = data[1] | (data[2] << 8);
    const int command = size > 3 ? data[3] : 0;
    const QByteArray text(reinterpret_cast<const char*>(data + 4 > data + size ? data + size : data + 4),
                          static_cast<qsizetype>(size > 4 ? size - 4 : 0));

    const QByteArray found = fots::FindInGarbage(program, text, command);
    if (!found.isEmpty()) {
        const fots::Tab frame = fots::StrToTab(found);
        if (!fots::SumOk(frame) || frame[0] != frame.size() || !text.contains(found))
            std::abort();
        if (command != 0 && !fots::CheckAnswer(program, frame, frame[0], command).isEmpty())
            std::abort();
    }
    if (!text.isEmpty()) {
        const fots::Tab reply = fots::StrToTab(text);
        (void)fots::CheckAnswer(program, reply, command, command);
        const fots::IdentityReply id = fots::DecNoTu(reply);
        if (id.message.isEmpty() != (id.type >= 0))
            std::abort();
    }
    return 0;
}
