#include "protocol/identify.h"

#include "app/program.h"
#include "protocol/commands.h"
#include "protocol/exchange.h"

namespace fots {

Tab identityRequest(const Program& program) {
    if (ValidNoTu(program.CurNo, program.CurType))
        return BuildFrame(program, kCmdIdentify);
    // Not DefaultFrame: it would address a positive but invalid pair such as type 127, and a
    // device that is not identified must be asked by the broadcast.
    return kBroadcastIdentity;
}

bool identifyDevice(Program& program, ExchangeEngine& engine) {
    const Tab request = identityRequest(program);
    Tab reply = request;
    if (!engine.Exchange(request, reply))
        return false;
    // Only the frame its first byte announces counts; bytes after it are dropped.
    if (!reply.empty() && reply[0] >= kMinFrameLength && reply.size() > reply[0])
        reply.resize(reply[0]);
    const IdentityReply id = reply.empty() ? IdentityReply{} : DecNoTu(reply);
    program.CurNo = id.number;
    program.CurType = id.type;
    return true;
}

} // namespace fots
