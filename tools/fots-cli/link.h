#pragma once
// The link options shared by the commands of fots-cli and the objects they set up.

#include "app/program.h"
#include "app/status.h"
#include "links/imitation.h"
#include "links/modem.h"
#include "links/rawreceiver.h"
#include "links/serialport.h"
#include "links/udplink.h"
#include "protocol/exchange.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

#include <memory>

namespace fots::cli {

// Status texts go to stderr, one line each.
class StderrStatus : public StatusSink {
public:
    void show(StatusLabel label, StatusState state, const QString& text) override;
    bool verbose = false;
    QString modemText; // the last text of the modem's state label
};

struct UsageError {
    QString message;
};

void addLinkOptions(QCommandLineParser& parser);
// The value of a numeric option; throws UsageError when it is not a number from low to high.
int numberOption(const QCommandLineParser& parser, const QString& name, int low, int high);
// --prec N: the decimals of floating values (NumFmt), 2..9.
void addPrecisionOption(QCommandLineParser& parser);
void applyPrecisionOption(Program& program, const QCommandLineParser& parser);
// "229 ФОЦ-1 П14 № 2208"
QString deviceLine(const Program& program);

// A program with its port, UDP client and exchange engine, set up from the link options. With
// --modem the modem dials first and hangs up when the link ends.
class Link {
public:
    // The longest a modem may take to answer a dial.
    static constexpr int kDialTimeoutMs = 90000;

    // Throws UsageError for options that do not fit together or cannot be parsed, and
    // std::runtime_error (the modem's answer) when a dial fails.
    Link(Program& program, const QCommandLineParser& parser);
    ~Link();
    ExchangeEngine& engine() { return *engine_; }
    // Makes sure a device is addressed: identifies it unless --address or --imitate gave one.
    // False (with the reason on stderr) when no device answered as one.
    bool ensureDevice();
    StderrStatus& status() { return status_; }
    // A description of the link for messages: the port path or the UDP address.
    QString describe() const;

private:
    void dial(const DialPlan& plan);

    Program& program_;
    SerialPort port_;
    UdpLink udp_;
    std::unique_ptr<ExchangeEngine> engine_;
    std::unique_ptr<Imitation> imitation_;
    std::unique_ptr<RawReceiver> receiver_;
    std::unique_ptr<ModemDialogue> modem_;
    StderrStatus status_;
    QString description_;
};

} // namespace fots::cli
