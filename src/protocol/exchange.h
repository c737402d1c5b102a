#pragma once
// One request and its reply over the source active at that moment: a loaded logger file,
// imitation, the serial line (COM and modem pages) or UDP (network page). The engine finds
// the end of a reply but does not judge it; validation is the decoders' work.

#include "protocol/upo.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace fots {

struct Program;
class SerialPort;
class UdpLink;

enum class LinkPage { Com, Modem, Net, Gprs };

// A loaded logger file, answering archive requests while program.FromLogger is set.
class LoggerSource {
public:
    virtual ~LoggerSource() = default;
    virtual int deviceType() const = 0;
    virtual int pointerWord() const = 0;  // the first two bytes of the file
    virtual int recordLength() const = 0; // bytes per record
    // The record of that number; empty when the number is beyond the last record.
    virtual QByteArray record(int number) const = 0;
};

// Simulated replies while imitation is on. `reply` holds what the caller passed; a command
// without an imitated reply leaves it so.
class ImitationSource {
public:
    virtual ~ImitationSource() = default;
    virtual void Imitate(const Tab& request, Tab& reply) = 0;
};

class ExchangeEngine {
public:
    static constexpr int kSerialAttempts = 4;
    static constexpr int kSettleMs = 10;
    static constexpr int kUdpAttempts = 5;

    ExchangeEngine(Program& program, SerialPort& port, UdpLink& udp);

    // True when a reply was obtained: `reply` then holds it; otherwise `reply` is unchanged.
    // A call made while another exchange waits returns false at once.
    bool Exchange(const Tab& request, Tab& reply);
    // Waits `ms`, dispatching events; while a logger file answers, dispatches once only.
    void Pause(unsigned ms);

    bool busy() const { return busy_; }

    // Read at every call.
    LinkPage linkPage = LinkPage::Com;
    bool imitation = false;
    QString ipAddress;
    int ipPort = 5001;
    bool logVisible = false; // the terminal memo is shown

    // The exchange log, appended at the memo's caret without separators of its own.
    std::function<void(const QString&)> log;
    // Runs the network page's activation when a UDP exchange finds no address.
    std::function<void()> activateNetPage;
    // True when the modem in front of the serial line has reported its connection lost:
    // no attempt can reach the device then, so none is made.
    std::function<bool()> serialLineLost;
    LoggerSource* logger = nullptr;
    ImitationSource* imitator = nullptr;

private:
    bool serialExchange(const Tab& request, Tab& reply);
    bool udpExchange(const Tab& request, Tab& reply);
    bool loggerExchange(const Tab& request, Tab& reply);
    // One frame from the port: a length byte 6..255 (0 counts as 256), then the rest.
    bool ReadAnswer(QByteArray& received);
    void append(const QString& text);

    Program& program_;
    SerialPort& port_;
    UdpLink& udp_;
    bool busy_ = false;
};

} // namespace fots
