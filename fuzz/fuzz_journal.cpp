// Journal replies of any length and content: the decoder reads nothing past the end of the
// reply, a refused reply leaves the entry as it was, and an accepted one gives a well-formed
// configuration image and two complete grid rows.
#include "app/program.h"
#include "devices/journal.h"

#include <QString>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kTypes[] = {229, 230, 234, 235};

// Makes the frame fields right so that the decoding behind the checks is reached too.
void fixUp(const fots::Program& program, fots::Tab& reply) {
    if (reply.size() < 6 || reply.size() > 255)
        return;
    reply[0] = static_cast<std::uint8_t>(reply.size());
    reply[1] = static_cast<std::uint8_t>(program.CurType);
    reply[2] = static_cast<std::uint8_t>(program.CurNo & 0xFF);
    reply[3] = static_cast<std::uint8_t>(program.CurNo >> 8);
    reply[4] = fots::kJournalCommand;
    reply.back() = fots::FrameSum(reply.data(), reply.size() - 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3)
        return 0;
    static fots::Program program;
    program.CurType = kTypes[data[0] & 3];
    program.CurNo = 20560;
    const bool fix = data[0] & 4;
    const int block = data[1] % fots::kJournalBlocks;
    const int entry = data[2] % fots::kJournalEntries;
    fots::Tab reply(data + 3, data + size);
    if (fix)
        fixUp(program, reply);

    const fots::Tab image = fots::JournalImage(reply);
    if (image.size() != fots::kConfigImageLength || !fots::SumOk(image) || image[0] != 46 || image[4] != 5)
        std::abort();

    fots::JournalEntry e;
    e.block = -7;
    const QString message = fots::DecJournal(program, block, entry, reply, e);
    if (!message.isEmpty()) {
        if (e.block != -7 || !e.image.empty())
            std::abort();
        return 0;
    }
    if (reply.size() < fots::kJournalMinReplyLength || e.block != block || e.entry != entry ||
        e.image != image)
        std::abort();
    const std::size_t carried = std::min<std::size_t>(reply.size() - 10, fots::kConfigPayloadLength);
    if (!std::equal(reply.begin() + 9, reply.begin() + 9 + carried, image.begin() + 5))
        std::abort();
    for (int system = 0; system < 2; ++system) {
        const QStringList row = fots::journalRow(program, e, system);
        if (row.size() != fots::kJournalColumns)
            std::abort();
    }
    if (fots::journalErrorRow(block, entry, 0, message).size() != fots::kJournalColumns)
        std::abort();
    return 0;
}
