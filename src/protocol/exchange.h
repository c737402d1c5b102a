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

// Whether a reply answers a request: the same command and, unless the request is a broadcast
// (type 0), the same device type and number. A reply to a command that gives the device a new
// number carries the new one, so its number is not compared.
bool ReplyAnswers(const Tab& request, const QByteArray& reply);

class ExchangeEngine {
public:
    static constexpr int kSerialAttempts = 4;
    static constexpr int kSettleMs = 10;
    static constexpr int kUdpAttempts = 5;
    // After a rejected reply the line must be quiet this long before the next request, so that
    // the rest of a noisy reply is not read as the answer to it.
    static constexpr int kQuietAfterRejectMs = 50;
    // Whole frames read in one serial attempt while they are no answer (echoes, stale frames).
    static constexpr int kFramesPerAttempt = 4;

    ExchangeEngine(Program& program, SerialPort& port, UdpLink& udp);

    // True when a reply was obtained: `reply` then holds it; otherwise `reply` is unchanged.
    // A call made while another exchange waits returns false at once.
    bool Exchange(const Tab& request, Tab& reply);
    // Waits `ms`, dispatching events; while a logger file answers, dispatches once only.
    void Pause(unsigned ms);

    bool busy() const { return busy_; }
    // A caller rejected the last reply: what is still arriving on the line is thrown away.
    void DiscardInput();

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
    // UDP: the last reply taken, and how many more answers to its request may still come.
    QByteArray lastDatagram_;
    int duplicatesDue_ = 0;
};

} // namespace fots
