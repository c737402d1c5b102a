/*
 * Carries bytes between a terminal and a SimDevice. Incoming bytes go, through the modem when one
 * is configured, into a FrameReceiver that cuts out checksummed frames. Each device reply may then
 * be dropped, corrupted, cut, prefixed with stray bytes or delayed, and is queued as a timed
 * chunk. The caller drives time: receive() on input, advance() when nextDeadline() comes due, and
 * takeBytes() (or takeChunks() for datagrams) to collect what is due. All random faults come from
 * one generator seeded from the given seed.
 */
#include "simline.h"

#include <algorithm>

namespace fots::sim {

namespace {
constexpr int kMaxPending = 1024; // received bytes kept while looking for a frame

QByteArray bytesOf(const Tab& t) {
    return QByteArray(reinterpret_cast<const char*>(t.data()), int(t.size()));
}
} // namespace

void FrameReceiver::push(const QByteArray& bytes, double nowMs) {
    if (bytes.isEmpty())
        return;
    buffer_ += bytes;
    // Only the newest kMaxPending bytes are kept, so a line fed garbage cannot grow the buffer
    // without limit.
    if (buffer_.size() > kMaxPending)
        buffer_.remove(0, buffer_.size() - kMaxPending);
    // take() measures the silence since this moment to decide when to give up on an incomplete
    // frame.
    lastMs_ = nowMs;
}

Tab FrameReceiver::take(double nowMs) {
    while (!buffer_.isEmpty()) {
        // The first byte is the whole frame's length, counting itself and the trailing checksum
        // byte.
        const int length = std::uint8_t(buffer_[0]);
        if (length < kMinFrameLength) {
            buffer_.remove(0, 1);
            continue;
        }
        if (buffer_.size() < length) {
            // If the rest has not arrived within gapMs_ of the last byte, the length byte is
            // treated as noise.
            if (nowMs - lastMs_ >= gapMs_) {
                buffer_.remove(0, 1); // given up: look for a frame further on
                continue;
            }
            return {};
        }
        Tab frame(buffer_.begin(), buffer_.begin() + length);
        // On a checksum mismatch only one byte is dropped. A stray byte before a good frame is
        // therefore skipped, and the frame is found on the next pass.
        if (FrameSum(frame.data(), frame.size() - 1) == frame.back()) {
            buffer_.remove(0, length);
            return frame;
        }
        buffer_.remove(0, 1);
    }
    return {};
}

SimLine::SimLine(SimDevice& device, LineOptions options, std::uint64_t seed)
    : device_(device), options_(options), rng_(splitmix64(seed ^ 0x11E0000000000000ull)),
      receiver_(options.frameGapMs), modem_(options.modemOptions) {}

void SimLine::log(const char* what, const QByteArray& bytes) const {
    if (trace)
        trace(QStringLiteral("%1 %2").arg(QString::fromLatin1(what),
                                          QString::fromLatin1(bytes.toHex(' ').toUpper())));
}

void SimLine::enqueue(const QByteArray& bytes, double atMs) {
    if (bytes.isEmpty())
        return;
    double start = atMs;
    if (!queue_.empty()) {
        const Chunk& last = queue_.back();
        // A chunk never starts before the previous chunk's last byte is due, so replies leave in
        // order without overlapping.
        start = std::max(start, dueOf(last, int(last.data.size()) - 1));
    }
    queue_.push_back(Chunk{bytes, start, 0});
}

void SimLine::receive(const QByteArray& bytes, double nowMs) {
    if (bytes.isEmpty())
        return;
    log("rx", bytes);
    if (!options_.modem) {
        toDevice(bytes, nowMs);
        return;
    }
    modem_.feed(bytes, nowMs);
    enqueue(modem_.takeTerminalOutput(), nowMs);
    const QByteArray data = modem_.takeDeviceInput();
    if (!data.isEmpty())
        toDevice(data, nowMs);
}

void SimLine::toDevice(const QByteArray& bytes, double nowMs) {
    // The echo is queued before the reply, as a line that echoes would return it.
    if (options_.echo)
        enqueue(bytes, nowMs);
    receiver_.push(bytes, nowMs);
    handleFrames(nowMs);
    // In datagram mode each datagram stands alone, so a partial frame left over is discarded.
    if (options_.datagrams)
        receiver_.clear();
}

void SimLine::handleFrames(double nowMs) {
    for (Tab request = receiver_.take(nowMs); !request.empty(); request = receiver_.take(nowMs)) {
        const Tab reply = device_.answer(request);
        if (reply.empty()) {
            log("silent", bytesOf(request));
            continue;
        }
        if (rng_.chance(options_.dropProb)) {
            log("dropped", bytesOf(reply));
            continue;
        }
        QByteArray out = bytesOf(reply);
        if (rng_.chance(options_.corruptProb)) {
            const int at = rng_.below(out.size());
            // XOR with a value from 1 to 255 always changes the byte.
            out[at] = char(std::uint8_t(out[at]) ^ std::uint8_t(1 + rng_.below(255)));
            log("corrupted", out);
        }
        if (out.size() > 1 && rng_.chance(options_.cutProb)) {
            // Between 1 and size - 1 bytes are kept, so the reply is never left whole.
            out.truncate(1 + rng_.below(out.size() - 1));
            log("cut", out);
        }
        if (options_.strayBytes > 0 && rng_.chance(options_.strayProb)) {
            QByteArray stray;
            for (int i = 0; i < options_.strayBytes; ++i)
                stray += char(rng_.below(256));
            out.prepend(stray);
        }
        double delay = options_.delayMs;
        if (rng_.chance(options_.lateProb))
            delay += options_.lateMs;
        log("tx", out);
        enqueue(out, nowMs + delay);
    }
}

// Pending input and queued output are both discarded.
void SimLine::terminalClosed(double) {
    if (options_.modem)
        modem_.hangUp();
    receiver_.clear();
    queue_.clear();
}

void SimLine::advance(double nowMs) {
    if (options_.modem) {
        modem_.advance(nowMs);
        enqueue(modem_.takeTerminalOutput(), nowMs);
    }
    // This lets take() give up an incomplete frame once the gap has passed, even when no new bytes
    // arrive.
    if (receiver_.pending() && nowMs >= receiver_.deadline())
        handleFrames(nowMs);
}

double SimLine::nextDeadline() const {
    // -1 means nothing is pending. consider() keeps the smallest non-negative time.
    double d = -1;
    auto consider = [&d](double t) {
        if (t >= 0 && (d < 0 || t < d))
            d = t;
    };
    consider(receiver_.deadline());
    if (options_.modem)
        consider(modem_.nextDeadline());
    if (!queue_.empty()) {
        const Chunk& c = queue_.front();
        // Datagrams go out whole, so the deadline is the due time of the chunk's last byte.
        consider(options_.datagrams ? dueOf(c, int(c.data.size()) - 1) : dueOf(c, c.taken));
    }
    return d;
}

QByteArray SimLine::takeBytes(double nowMs) {
    QByteArray out;
    while (!queue_.empty()) {
        Chunk& c = queue_.front();
        while (c.taken < c.data.size() && dueOf(c, c.taken) <= nowMs)
            out += c.data[c.taken++];
        // A partly due chunk stops the loop so that bytes from later chunks cannot overtake it.
        if (c.taken < c.data.size())
            break;
        queue_.pop_front();
    }
    return out;
}

std::vector<QByteArray> SimLine::takeChunks(double nowMs) {
    std::vector<QByteArray> out;
    while (!queue_.empty() && dueOf(queue_.front(), int(queue_.front().data.size()) - 1) <= nowMs) {
        out.push_back(queue_.front().data);
        queue_.pop_front();
    }
    return out;
}

} // namespace fots::sim
