#pragma once
// The calculator's side of the line: collecting request frames from the received bytes,
// putting the line's faults on the replies, pacing the bytes at a baud rate and, in front
// of it all, an optional modem. Transport-free: the pty and UDP runners feed it bytes with a
// monotonic time in milliseconds and take out what is due, so tests run it in-process with
// a virtual clock.

#include "simdevice.h"
#include "simmodem.h"
#include "simrandom.h"

#include <QByteArray>
#include <QString>

#include <deque>
#include <functional>
#include <vector>

namespace fots::sim {

// Collects frames from a byte stream: a frame starts with a length byte 6..255 and passes
// when its checksum does; bytes that cannot start one are dropped, and an incomplete frame
// is given up after a gap of silence.
class FrameReceiver {
public:
    explicit FrameReceiver(double gapMs = 50) : gapMs_(gapMs) {}
    void push(const QByteArray& bytes, double nowMs);
    // The next complete frame, empty when there is none yet.
    Tab take(double nowMs);
    void clear() { buffer_.clear(); }
    bool pending() const { return !buffer_.isEmpty(); }
    double deadline() const { return buffer_.isEmpty() ? -1 : lastMs_ + gapMs_; }

private:
    QByteArray buffer_;
    double lastMs_ = 0;
    double gapMs_;
};

struct LineOptions {
    double dropProb = 0;    // a reply is not sent
    double corruptProb = 0; // one byte of a reply is changed
    double cutProb = 0;     // a reply loses its last bytes (at least one, never the length byte)
    int strayBytes = 0;     // random bytes before a reply ...
    double strayProb = 1;   // ... with this probability
    bool echo = false;      // every received byte comes back at once (two-wire line)
    int delayMs = 0;        // every reply waits this long
    double lateProb = 0;    // a reply comes late ...
    int lateMs = 1500;      // ... by this much
    int baud = 0;           // pacing: each byte takes 10 bit times; 0 sends at once
    double frameGapMs = 50; // an incomplete request is dropped after this silence
    bool datagrams = false; // UDP: every receive is one request; replies leave whole
    bool modem = false;
    ModemOptions modemOptions;
};

class SimLine {
public:
    SimLine(SimDevice& device, LineOptions options, std::uint64_t seed);

    // Bytes from the program's side.
    void receive(const QByteArray& bytes, double nowMs);
    // The program closed its port: a modem hangs up, pending output is dropped.
    void terminalClosed(double nowMs);
    // Runs what became due by now (frame gap, modem timers).
    void advance(double nowMs);
    // The earliest moment something becomes due, -1 when nothing is pending.
    double nextDeadline() const;
    // Stream lines: every byte due by now.
    QByteArray takeBytes(double nowMs);
    // Datagram lines: every reply whose last byte is due by now.
    std::vector<QByteArray> takeChunks(double nowMs);

    SimModem* modem() { return options_.modem ? &modem_ : nullptr; }
    const LineOptions& options() const { return options_; }
    // A trace of requests and replies (for --trace); unset means none.
    std::function<void(const QString&)> trace;

private:
    struct Chunk {
        QByteArray data;
        double startMs; // moment the first byte starts
        int taken = 0;  // bytes already handed out
    };
    void enqueue(const QByteArray& bytes, double atMs);
    double byteMs() const { return options_.baud > 0 ? 10000.0 / options_.baud : 0; }
    double dueOf(const Chunk& c, int index) const { return c.startMs + (index + 1) * byteMs(); }
    void toDevice(const QByteArray& bytes, double nowMs);
    void handleFrames(double nowMs);
    void log(const char* what, const QByteArray& bytes) const;

    SimDevice& device_;
    LineOptions options_;
    Rng rng_;
    FrameReceiver receiver_;
    SimModem modem_;
    std::deque<Chunk> queue_;
};

} // namespace fots::sim
