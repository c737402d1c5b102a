#pragma once
// A modem in front of the calculator: a command interpreter (echo, "OK" to AT, a dial
// answered with CONNECT or a failure, "+++" with guard times, ATH, ATO) and, once
// connected, a transparent data path to the device.
//
// Like an autobauding modem it looks for "AT" in command state: bytes before an "A" (a
// frame sent while no connection is up, a lone CR) are neither echoed nor answered.

#include <QByteArray>

namespace fots::sim {

struct ModemOptions {
    enum class Dial { Connect, Busy, NoCarrier, NoDialtone };
    Dial dial = Dial::Connect;
    int connectSpeed = 9600; // "CONNECT 9600"
    int guardMs = 1000;      // silence around "+++"
    int dialMs = 300;        // from the dial command to its answer
    int carrierMs = -1;      // the carrier drops this long after CONNECT (-1: never)
};

class SimModem {
public:
    enum class Mode { Command, Dialling, Online, OnlineCommand };

    explicit SimModem(ModemOptions options = {}) : options_(options) {}

    // Bytes from the terminal.
    void feed(const QByteArray& bytes, double nowMs);
    // Timers: the dial's answer, the guard time after "+++".
    void advance(double nowMs);
    double nextDeadline() const;
    // The terminal dropped off the line: hang up.
    void hangUp();

    // What the modem says to the terminal (echo, result codes), and the data for the device.
    QByteArray takeTerminalOutput();
    QByteArray takeDeviceInput();

    Mode mode() const { return mode_; }
    bool connected() const { return mode_ == Mode::Online || mode_ == Mode::OnlineCommand; }

private:
    void commandByte(char c, double nowMs);
    void execute(const QByteArray& line, double nowMs);
    void say(const char* text);

    ModemOptions options_;
    Mode mode_ = Mode::Command;
    bool echo_ = true;
    bool collecting_ = false; // inside a command line that began with "A"
    QByteArray line_;
    QByteArray toTerminal_;
    QByteArray toDevice_;
    double dialDoneMs_ = -1;
    // Escape detection while online.
    double lastDataMs_ = -1e18;
    int plusCount_ = 0;
    double plusDoneMs_ = -1; // moment "+++" becomes an escape unless more bytes come
    double carrierLostMs_ = -1;
};

} // namespace fots::sim
