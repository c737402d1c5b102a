#pragma once
// Identification of the device on the line: command 0 to the device's own address when the
// current address is valid, the broadcast identity request otherwise.

#include "protocol/upo.h"

namespace fots {

struct Program;
class ExchangeEngine;

// The request identification sends for the current address.
Tab identityRequest(const Program& program);

// Sends the identity request and takes type and number from the reply (-1 each when the reply
// is no identity reply). False when no reply came ("НЕТ СВЯЗИ"); the address is then unchanged.
bool identifyDevice(Program& program, ExchangeEngine& engine);

} // namespace fots
