#pragma once
// The links of one front, wired once: the serial port with its raw receive path and the modem
// dialogue on it, the UDP client, imitation and the exchange engine that chooses among them
// (and a loaded logger file, when one is set). The window and fots-cli each hold one, through
// their Session.

#include "links/imitation.h"
#include "links/modem.h"
#include "links/rawreceiver.h"
#include "links/serialport.h"
#include "links/udplink.h"
#include "protocol/exchange.h"

namespace fots {

struct Program;
class StatusSink;

class LinkStack {
public:
    // `status` receives the texts of the modem dialogue and the raw receive path.
    LinkStack(Program& program, StatusSink& status);
    LinkStack(const LinkStack&) = delete;
    LinkStack& operator=(const LinkStack&) = delete;

    SerialPort& port() { return port_; }
    RawReceiver& receiver() { return receiver_; }
    ModemDialogue& modem() { return modem_; }
    UdpLink& udp() { return udp_; }
    Imitation& imitation() { return imitation_; }
    ExchangeEngine& engine() { return engine_; }
    const ExchangeEngine& engine() const { return engine_; }
    // A loaded logger file answers archive requests while Program::FromLogger is set; null
    // takes it away.
    void setLogger(LoggerSource* logger) { engine_.logger = logger; }

    // Dials through the modem and waits, dispatching events, until the call is answered, fails
    // (the modem's answer went to the status) or `timeoutMs` passes (the call still dialling is
    // given up by closing the port).
    enum class DialOutcome { Connected, Failed, NoAnswer };
    DialOutcome dial(const DialPlan& plan, int timeoutMs);

private:
    Program& program_;
    SerialPort port_;
    UdpLink udp_;
    Imitation imitation_;
    ExchangeEngine engine_;
    RawReceiver receiver_;
    ModemDialogue modem_;
};

} // namespace fots
