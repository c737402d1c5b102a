#pragma once
// Identification of the device on the line: command 0 to the device's own address when the
// current address is valid, the broadcast identity request otherwise. On a line that holds one
// device, a device that no longer answers at its address (another one was put in its place)
// is looked for by the broadcast.

#include "protocol/upo.h"

#include <QString>

namespace fots {

struct Program;
class ExchangeEngine;

// What the line holds: one calculator ("одно устройство"), or several told apart by their
// numbers ("система"), where a broadcast would be answered by all of them at once.
enum class LineMode { SingleDevice, System };

// The request identification sends for the current address.
Tab identityRequest(const Program& program);

// Whether an identification that finds no device at the current address asks the broadcast
// next: only when the request was addressed, and only on a line with one device.
bool broadcastsAfterFailure(const Program& program, LineMode mode);

// Identity requests sent in all while the replies are no identity replies (damaged on the
// line): the window and fots-cli identify alike.
constexpr int kIdentifyAttempts = 4;

// Sends the identity request and takes type and number from the reply (-1 each when no reply
// of kIdentifyAttempts was an identity reply); when that finds no device and
// broadcastsAfterFailure holds, the broadcast is asked the same way. False when the last
// request got no reply ("НЕТ СВЯЗИ"): on a line with one device the address is then forgotten
// (-1 each), in a system it stays as it was. Callers that know nothing of the line ask the
// address they hold and nothing else.
bool identifyDevice(Program& program, ExchangeEngine& engine, LineMode mode = LineMode::System);

// Said when replies came but none of them was an identity reply.
inline const QString kNoIdentityReplyText =
    QStringLiteral("ответ не является ответом на запрос идентификации");

} // namespace fots
