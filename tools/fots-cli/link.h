#pragma once
// The link options shared by the commands of fots-cli and the objects they set up.

#include "app/program.h"
#include "app/session.h"
#include "app/status.h"
#include "links/modem.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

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
// Throws UsageError naming the arguments given to a command that takes none.
void expectNoArguments(const QString& command, const QStringList& args);
// The value of a numeric option; throws UsageError when it is not a number from low to high.
int numberOption(const QCommandLineParser& parser, const QString& name, int low, int high);
// --precision N: the decimals of floating values (NumFmt), 2..9, in every command that shows
// them; --prec, its older name, is still taken but not shown by --help.
void addPrecisionOption(QCommandLineParser& parser);
void applyPrecisionOption(Program& program, const QCommandLineParser& parser);
// "229 ФОЦ-1 П14 № 2208"
QString deviceLine(const Program& program);

// The program's Session (with its link stack: port, UDP client, modem, imitation, exchange
// engine), set up from the link options. With --modem the modem dials first and hangs up when
// the link ends.
class Link {
public:
    // The longest a modem may take to answer a dial.
    static constexpr int kDialTimeoutMs = 90000;

    // Throws UsageError for options that do not fit together or cannot be parsed, and
    // std::runtime_error (the modem's answer) when a dial fails.
    Link(Program& program, const QCommandLineParser& parser);
    ~Link();
    Session& session() { return session_; }
    ExchangeEngine& engine() { return session_.engine(); }
    // Makes sure a device is addressed: identifies it unless --address or --imitate gave one.
    // False (with the reason on stderr) when no device answered as one.
    bool ensureDevice();
    // Identifies the device (at its address when one is known), retrying damaged replies as the
    // window does. False, with what failed on stderr, when no device answered as one.
    bool identify();
    StderrStatus& status() { return status_; }
    // A description of the link for messages: the port path or the UDP address.
    QString describe() const;

private:
    void dial(const DialPlan& plan);

    Program& program_;
    StderrStatus status_;
    Session session_;
    QString description_;
};

} // namespace fots::cli
