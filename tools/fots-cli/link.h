#pragma once
// The link options shared by the commands of fots-cli and the objects they set up.

#include "app/program.h"
#include "app/session.h"
#include "app/status.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

namespace fots::cli {

// Status texts go to stderr, one line each.
class StderrStatus : public StatusSink {
public:
    void show(StatusLabel label, StatusState state, const QString& text) override;
    bool verbose = false;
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

// The program's Session (with its link stack: port, UDP client, imitation, exchange engine),
// set up from the link options.
class Link {
public:
    // Throws UsageError for options that do not fit together or cannot be parsed.
    Link(Program& program, const QCommandLineParser& parser);
    Session& session() { return session_; }
    ExchangeEngine& engine() { return session_.engine(); }
    // Makes sure a device is addressed: identifies it unless --address or --imitate gave one.
    // False (with the reason on stderr) when no device answered as one.
    bool ensureDevice();
    StderrStatus& status() { return status_; }
    // A description of the link for messages: the port path or the UDP address.
    QString describe() const;

private:
    Program& program_;
    StderrStatus status_;
    Session session_;
    QString description_;
};

} // namespace fots::cli
