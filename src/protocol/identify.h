#pragma once
// Identification of the device on the line: command 0 to the device's own address when the
// current address is valid, the broadcast identity request otherwise.

#include "protocol/upo.h"

#include <QString>

namespace fots {

struct Program;
class ExchangeEngine;

// The request identification sends for the current address.
Tab identityRequest(const Program& program);

// Identity requests sent in all while the replies are no identity replies (damaged on the
// line): the window and fots-cli identify alike.
constexpr int kIdentifyAttempts = 4;

// Sends the identity request and takes type and number from the reply (-1 each when no reply
// of kIdentifyAttempts was an identity reply). False when no reply came ("НЕТ СВЯЗИ"); the
// address is then unchanged.
bool identifyDevice(Program& program, ExchangeEngine& engine);

// Said when replies came but none of them was an identity reply.
inline const QString kNoIdentityReplyText =
    QStringLiteral("ответ не является ответом на запрос идентификации");

} // namespace fots
