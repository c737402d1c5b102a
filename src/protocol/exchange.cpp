#include "protocol/exchange.h"

#include "app/program.h"
#include "links/serialport.h"
#include "links/udplink.h"
#include "links/waiting.h"
#include "protocol/commands.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>

namespace fots {
namespace {

const QByteArray kBroadcast = TabToStr(kBroadcastIdentity);

struct BusyGuard {
    bool& flag;
    explicit BusyGuard(bool& f) : flag(f) { flag = true; }
    ~BusyGuard() { flag = false; }
};

struct PortHold {
    SerialPort& port;
    explicit PortHold(SerialPort& p) : port(p) { port.setHeld(true); }
    ~PortHold() { port.setHeld(false); }
};

// The commands that give a device a new serial number: its reply comes from the new number.
constexpr int kNewNumberCommand = 240;
constexpr int kNewNumberCommand128 = 2;
constexpr int kPulseCounterType = 128;

bool changesNumber(const Tab& request) {
    const int command = request[4];
    return command == (request[1] == kPulseCounterType ? kNewNumberCommand128 : kNewNumberCommand);
}

} // namespace

bool ReplyAnswers(const Tab& request, const QByteArray& reply) {
    if (request.size() < 5 || reply.size() < kMinFrameLength)
        return false;
    const auto at = [&reply](int i) { return static_cast<std::uint8_t>(reply[i]); };
    if (at(4) != request[4])
        return false;
    if (request[1] == 0) // the broadcast identity request: any device may answer
        return true;
    if (at(1) != request[1])
        return false;
    return changesNumber(request) || (at(2) == request[2] && at(3) == request[3]);
}

ExchangeEngine::ExchangeEngine(Program& program, SerialPort& port, UdpLink& udp)
    : program_(program), port_(port), udp_(udp) {}

void ExchangeEngine::append(const QString& text) {
    if (log)
        log(text);
}

void ExchangeEngine::Pause(unsigned ms) {
    if (program_.FromLogger || ms == 0) {
        dispatchEvents();
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(std::chrono::milliseconds(ms), Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

bool ExchangeEngine::Exchange(const Tab& request, Tab& reply) {
    if (busy_ || request.size() < 5)
        return false;
    BusyGuard guard(busy_);
    if (program_.FromLogger)
        return logger && loggerExchange(request, reply);
    if (imitation) {
        if (!imitator)
            return false;
        imitator->Imitate(request, reply);
        return true;
    }
    if (linkPage != LinkPage::Net)
        return serialExchange(request, reply);
    return udpExchange(request, reply);
}

void ExchangeEngine::DiscardInput() {
    if (program_.FromLogger || imitation)
        return;
    if (linkPage == LinkPage::Net)
        udp_.discardPending();
    else
        port_.discardInput(kQuietAfterRejectMs);
}

bool ExchangeEngine::ReadAnswer(QByteArray& received) {
    received = port_.read(1);
    if (received.isEmpty())
        return false;
    int length = static_cast<unsigned char>(received[0]);
    if (length >= 1 && length <= 5)
        return false;
    if (length == 0)
        length = 256;
    const QByteArray rest = port_.read(length - 1);
    received += rest;
    return rest.size() == length - 1;
}

bool ExchangeEngine::serialExchange(const Tab& request, Tab& reply) {
    const QByteArray text = TabToStr(request);
    if (!port_.open())
        return false;
    PortHold hold(port_);
    const int command = request[4];
    for (int attempt = 1; attempt <= kSerialAttempts; ++attempt) {
        // Bytes left by an earlier noisy or late reply would be read as this one's answer.
        port_.discardInput(0);
        if (serialLineLost && serialLineLost())
            return false;
        if (logVisible)
            append(QStringLiteral("ЗАПРОС=") + TabToDecStr(request));
        const int accepted = port_.send(text);
        Pause(kSettleMs);
        QByteArray r;
        bool complete = false;
        // The echo of the program's own broadcast on a two-wire line is never a reply, nor is a
        // frame that answers another request; the answer may follow them in the same attempt. (A
        // reply may equal its request byte for byte, as to commands 20 and 254: only the
        // broadcast's echo is known for one.)
        for (int frame = 0; frame < kFramesPerAttempt; ++frame) {
            complete = ReadAnswer(r);
            append(QStringLiteral("length(r)=") + QString::number(r.size()) + QLatin1Char(';'));
            if (logVisible)
                append(QStringLiteral(" ОТВЕТ=") + TabToPaddedDecStr(StrToTab(r)) + QStringLiteral("\r\n"));
            if (complete && accepted == text.size() && r != kBroadcast && ReplyAnswers(request, r)) {
                reply = StrToTab(r);
                return true;
            }
            if (!complete)
                break;
        }
        r = FindInGarbage(program_, r, command);
        if (r.size() >= kMinFrameLength && r != kBroadcast && ReplyAnswers(request, r)) {
            if (logVisible)
                append(QStringLiteral("ЕСТЬ ") + TabToPaddedDecStr(StrToTab(r)));
            reply = StrToTab(r);
            return true;
        }
        if (logVisible)
            append(QStringLiteral("НЕТ В мУСОРЕ\r\n"));
        if (!port_.isOpen() && !port_.open())
            return false;
    }
    return false;
}

bool ExchangeEngine::udpExchange(const Tab& request, Tab& reply) {
    if (ipAddress.trimmed().isEmpty()) {
        if (activateNetPage)
            activateNetPage();
        return false;
    }
    const QByteArray datagram = TabToStr(request);
    // A request sent k times and answered once may still get k more answers, byte for byte
    // the one taken. Such a late answer to a record request would look like the answer to
    // the next one (same command and address), so it is recognised and dropped.
    auto lateDuplicate = [this](const QByteArray& d) {
        if (duplicatesDue_ == 0 || d != lastDatagram_)
            return false;
        --duplicatesDue_;
        return true;
    };
    // Datagrams still queued answer earlier requests.
    for (const QByteArray& stale : udp_.discardPending())
        lateDuplicate(stale);
    const int step = std::max(port_.inputTimeout(), 1000);
    for (int k = 0; k < kUdpAttempts; ++k) {
        Pause(1);
        if (!udp_.send(ipAddress.trimmed(), ipPort, datagram))
            return false;
        // Every attempt waits at least one step: a request sent again before its first reply
        // could arrive would leave a second reply queued.
        const int waitMs = std::max(k, 1) * step;
        QElapsedTimer clock;
        clock.start();
        for (qint64 left = waitMs; left > 0; left = waitMs - clock.elapsed()) {
            const QByteArray answer = udp_.receive(int(left));
            if (answer.isEmpty())
                break;
            if (!lateDuplicate(answer) && ReplyAnswers(request, answer)) {
                reply = StrToTab(answer);
                lastDatagram_ = answer;
                duplicatesDue_ = k;
                return true;
            }
        }
    }
    duplicatesDue_ = 0;
    return false;
}

bool ExchangeEngine::loggerExchange(const Tab& request, Tab& reply) {
    const int command = request[4];
    const auto type = static_cast<std::uint8_t>(logger->deviceType());
    const auto lo = static_cast<std::uint8_t>(program_.CurNo & 0xFF);
    const auto hi = static_cast<std::uint8_t>((program_.CurNo >> 8) & 0xFF);
    const int pointer = logger->pointerWord();
    const auto plo = static_cast<std::uint8_t>(pointer & 0xFF);
    const auto phi = static_cast<std::uint8_t>((pointer >> 8) & 0xFF);
    switch (command) {
    case kCmdArchive: {
        const int number = request.size() >= 7 ? (GetWord(request, 5) & 0x7FFF) : 0;
        const QByteArray record = logger->record(number);
        Tab r{static_cast<std::uint8_t>((logger->recordLength() + 6) & 0xFF), type, lo, hi, kCmdArchive};
        r.insert(r.end(), record.begin(), record.end());
        r.push_back(FrameSum(r));
        reply = r;
        return true;
    }
    case kCmdBeforeRecords:
    case kCmdAfterRecords:
        reply = {6, type, lo, hi, static_cast<std::uint8_t>(command), 255};
        return true;
    case kCmdNumbers:
        if (type == 225)
            reply = {9, type, lo, hi, kCmdNumbers, plo, phi, plo, 255};
        else
            reply = {10, type, lo, hi, kCmdNumbers, plo, phi, plo, 60, 255};
        return true;
    default:
        return true;
    }
}

} // namespace fots
