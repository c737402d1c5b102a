#pragma once
// The links of one front, wired once: the serial port, the UDP client, imitation and the
// exchange engine that chooses among them (and a loaded logger file, when one is set). The
// window and fots-cli each hold one, through their Session.

#include "links/imitation.h"
#include "links/serialport.h"
#include "links/udplink.h"
#include "protocol/exchange.h"

namespace fots {

struct Program;

class LinkStack {
public:
    explicit LinkStack(Program& program);
    LinkStack(const LinkStack&) = delete;
    LinkStack& operator=(const LinkStack&) = delete;

    SerialPort& port() { return port_; }
    UdpLink& udp() { return udp_; }
    Imitation& imitation() { return imitation_; }
    ExchangeEngine& engine() { return engine_; }
    const ExchangeEngine& engine() const { return engine_; }
    // A loaded logger file answers archive requests while Program::FromLogger is set; null
    // takes it away.
    void setLogger(LoggerSource* logger) { engine_.logger = logger; }

private:
    SerialPort port_;
    UdpLink udp_;
    Imitation imitation_;
    ExchangeEngine engine_;
};

} // namespace fots
