/*
 * Simulates the modem's state machine. Bytes from the terminal go through feed: in the command
 * states it builds "AT" lines for execute, and online it passes them to the device while watching
 * for the "+++" escape. Timed events happen only when the caller runs advance, and nextDeadline
 * says when that is due. These events are the dial's answer, carrier loss and the escape's closing
 * guard time. Result codes and echo collect in one buffer and device data in another, both emptied
 * by the take methods.
 */
#include "simmodem.h"

#include <algorithm>

namespace fots::sim {

namespace {
// A command line that grows past 80 characters is dropped and answered with ERROR.
constexpr int kMaxCommandLine = 80;
}

// Each result code is framed by CR LF on both sides, e.g. "\r\nOK\r\n".
void SimModem::say(const char* text) {
    toTerminal_ += "\r\n";
    toTerminal_ += text;
    toTerminal_ += "\r\n";
}

void SimModem::feed(const QByteArray& bytes, double nowMs) {
    for (const char c : bytes) {
        switch (mode_) {
        case Mode::Command:
        case Mode::OnlineCommand:
            commandByte(c, nowMs);
            break;
        case Mode::Dialling:
            break; // the modem is busy dialling
        case Mode::Online:
            toDevice_ += c;
            // The pluses still reach the device. The first one counts only after guardMs of
            // silence, and a fourth resets the count. With guardMs 1000: data at 0, then '+' at
            // 1200, 1210 and 1220, gives a count of 3 and plusDoneMs_ 2220, when advance switches
            // to OnlineCommand.
            if (c == '+') {
                if (plusCount_ == 0)
                    plusCount_ = nowMs - lastDataMs_ >= options_.guardMs ? 1 : 0;
                else if (plusCount_ < 3)
                    ++plusCount_;
                else
                    plusCount_ = 0;
                plusDoneMs_ = plusCount_ == 3 ? nowMs + options_.guardMs : -1;
            } else {
                // Any other byte cancels the sequence, including a complete "+++" still waiting
                // out its guard time.
                plusCount_ = 0;
                plusDoneMs_ = -1;
            }
            lastDataMs_ = nowMs;
            break;
        }
    }
}

void SimModem::commandByte(char c, double nowMs) {
    // Outside a line, every byte but 'A' is dropped without echo.
    if (!collecting_) {
        if (c == 'A' || c == 'a') {
            collecting_ = true;
            line_ = QByteArray(1, c);
            if (echo_)
                toTerminal_ += c;
        }
        return;
    }
    // A LF (usually after the CR) is neither stored nor echoed.
    if (c == '\n')
        return;
    if (echo_)
        toTerminal_ += c;
    if (c == '\r') {
        collecting_ = false;
        // The buffer is emptied before execute runs, so the next command starts from nothing.
        const QByteArray line = line_;
        line_.clear();
        execute(line, nowMs);
        return;
    }
    // Backspace or DEL removes the last character but never the leading 'A'; the erasing byte
    // itself was already echoed.
    if (c == '\b' || c == 127) {
        if (line_.size() > 1)
            line_.chop(1);
        return;
    }
    line_ += c;
    // Checked whenever the line reaches two characters, also after a backspace took it back to
    // "A"; the rejected character has already been echoed.
    if (line_.size() == 2 && !(c == 'T' || c == 't')) {
        collecting_ = false; // "A" not followed by "T": not a command
        line_.clear();
    } else if (line_.size() > kMaxCommandLine) {
        collecting_ = false;
        line_.clear();
        say("ERROR");
    }
}

void SimModem::execute(const QByteArray& line, double nowMs) {
    // Case and spaces are ignored, so "at d 1" becomes "ATD1"; a bare "A" ends here with no
    // answer.
    QByteArray cmd = line.toUpper();
    cmd.replace(' ', QByteArray());
    if (!cmd.startsWith("AT"))
        return;
    const QByteArray body = cmd.mid(2);
    // Only the first letter after AT selects D, H or O, so "ATDT123" dials. A dial gets no answer
    // now: advance gives it after dialMs.
    if (body.startsWith('D')) {
        if (mode_ == Mode::OnlineCommand) {
            say("ERROR");
            return;
        }
        mode_ = Mode::Dialling;
        dialDoneMs_ = nowMs + options_.dialMs;
        return;
    }
    if (body.startsWith('H')) {
        mode_ = Mode::Command;
        say("OK");
        return;
    }
    // ATO returns online only from the escape state; in plain command state it answers NO CARRIER.
    if (body.startsWith('O')) {
        if (mode_ == Mode::OnlineCommand) {
            say(QByteArray("CONNECT " + QByteArray::number(options_.connectSpeed)).constData());
            mode_ = Mode::Online;
            lastDataMs_ = nowMs;
        } else {
            say("NO CARRIER");
        }
        return;
    }
    // Any other line answers OK. Every E0 or E1 in it is applied, the last one winning, and a Z or
    // &F then forces echo on, so "ATE0Z" leaves echo on.
    for (int i = 0; i + 1 < body.size(); ++i)
        if (body[i] == 'E' && (body[i + 1] == '0' || body[i + 1] == '1'))
            echo_ = body[i + 1] == '1';
    if (body.contains('Z') || body.contains("&F"))
        echo_ = true;
    say("OK");
}

void SimModem::advance(double nowMs) {
    // The outcome comes from the options, not from the number dialled. With carrierMs 0, a Connect
    // here is dropped again by the carrier check in the same call.
    if (mode_ == Mode::Dialling && nowMs >= dialDoneMs_) {
        dialDoneMs_ = -1;
        switch (options_.dial) {
        case ModemOptions::Dial::Connect:
            say(QByteArray("CONNECT " + QByteArray::number(options_.connectSpeed)).constData());
            mode_ = Mode::Online;
            lastDataMs_ = nowMs;
            plusCount_ = 0;
            plusDoneMs_ = -1;
            carrierLostMs_ = options_.carrierMs >= 0 ? nowMs + options_.carrierMs : -1;
            break;
        case ModemOptions::Dial::Busy:
            say("BUSY");
            mode_ = Mode::Command;
            break;
        case ModemOptions::Dial::NoCarrier:
            say("NO CARRIER");
            mode_ = Mode::Command;
            break;
        case ModemOptions::Dial::NoDialtone:
            say("NO DIALTONE");
            mode_ = Mode::Command;
            break;
        }
    }
    // Carrier loss also applies in OnlineCommand, and it clears any pending escape.
    if (connected() && carrierLostMs_ >= 0 && nowMs >= carrierLostMs_) {
        carrierLostMs_ = -1;
        plusCount_ = 0;
        plusDoneMs_ = -1;
        mode_ = Mode::Command;
        say("NO CARRIER");
    }
    // The escape completes only if no byte arrived after the third '+', because feed resets
    // plusDoneMs_ on any byte.
    if (mode_ == Mode::Online && plusDoneMs_ >= 0 && nowMs >= plusDoneMs_) {
        plusCount_ = 0;
        plusDoneMs_ = -1;
        mode_ = Mode::OnlineCommand;
        say("OK");
    }
}

// Follows the same conditions as advance and returns the earliest active timer, or -1.
double SimModem::nextDeadline() const {
    double d = -1;
    if (mode_ == Mode::Dialling)
        d = dialDoneMs_;
    if (mode_ == Mode::Online && plusDoneMs_ >= 0)
        d = d < 0 ? plusDoneMs_ : std::min(d, plusDoneMs_);
    if (connected() && carrierLostMs_ >= 0)
        d = d < 0 ? carrierLostMs_ : std::min(d, carrierLostMs_);
    return d;
}

// Pending output in both directions is discarded; echo_ keeps its setting.
void SimModem::hangUp() {
    mode_ = Mode::Command;
    collecting_ = false;
    line_.clear();
    toTerminal_.clear();
    toDevice_.clear();
    dialDoneMs_ = -1;
    plusCount_ = 0;
    plusDoneMs_ = -1;
    carrierLostMs_ = -1;
}

// Swapping hands the buffer over and leaves it empty in one step.
QByteArray SimModem::takeTerminalOutput() {
    QByteArray out;
    out.swap(toTerminal_);
    return out;
}

QByteArray SimModem::takeDeviceInput() {
    QByteArray out;
    out.swap(toDevice_);
    return out;
}

} // namespace fots::sim
