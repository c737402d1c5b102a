#include "protocol/identify.h"

#include "app/program.h"
#include "protocol/commands.h"
#include "protocol/exchange.h"

#include <optional>

namespace fots {
namespace {

// One identification with one request: no value when no reply came, otherwise what the
// replies said (type and number -1 when none of them was an identity reply).
std::optional<IdentityReply> askIdentity(ExchangeEngine& engine, const Tab& request) {
    IdentityReply id;
    for (int attempt = 1; attempt <= kIdentifyAttempts; ++attempt) {
        Tab reply = request;
        if (!engine.Exchange(request, reply))
            return std::nullopt;
        // Only the frame its first byte announces counts; bytes after it are dropped.
        if (!reply.empty() && reply[0] >= kMinFrameLength && reply.size() > reply[0])
            reply.resize(reply[0]);
        id = reply.empty() ? IdentityReply{} : DecNoTu(reply);
        if (id.message.isEmpty())
            break;
        engine.DiscardInput();
    }
    return id;
}

} // namespace

Tab identityRequest(const Program& program) {
    if (ValidNoTu(program.CurNo, program.CurType))
        return BuildFrame(program, kCmdIdentify);
    // Not DefaultFrame: it would address a positive but invalid pair such as type 127, and a
    // device that is not identified must be asked by the broadcast.
    return kBroadcastIdentity;
}

bool broadcastsAfterFailure(const Program& program, LineMode mode) {
    return mode == LineMode::SingleDevice && ValidNoTu(program.CurNo, program.CurType);
}

bool identifyDevice(Program& program, ExchangeEngine& engine, LineMode mode) {
    std::optional<IdentityReply> id = askIdentity(engine, identityRequest(program));
    const bool found = id && ValidNoTu(id->number, id->type);
    if (!found && broadcastsAfterFailure(program, mode))
        id = askIdentity(engine, kBroadcastIdentity);
    if (!id) {
        if (mode == LineMode::SingleDevice)
            program.CurNo = program.CurType = -1;
        return false;
    }
    program.CurNo = id->number;
    program.CurType = id->type;
    return true;
}

} // namespace fots
