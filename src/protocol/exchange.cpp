#include "protocol/exchange.h"

#include "app/program.h"
#include "links/serialport.h"
#include "links/udplink.h"
#include "links/waiting.h"
#include "protocol/commands.h"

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

} // namespace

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
        if (logVisible)
            append(QStringLiteral("ЗАПРОС=") + TabToDecStr(request));
        const int accepted = port_.send(text);
        Pause(kSettleMs);
        QByteArray r;
        const bool complete = ReadAnswer(r);
        append(QStringLiteral("length(r)=") + QString::number(r.size()) + QLatin1Char(';'));
        if (logVisible)
            append(QStringLiteral(" ОТВЕТ=") + TabToPaddedDecStr(StrToTab(r)) + QStringLiteral("\r\n"));
        // The echo of the program's own broadcast on a two-wire line is never a reply.
        if (complete && accepted == text.size() && r != kBroadcast) {
            reply = StrToTab(r);
            return true;
        }
        r = FindInGarbage(program_, r, command);
        if (r.size() >= kMinFrameLength && r != kBroadcast) {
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
    const int step = std::max(port_.inputTimeout(), 1000);
    for (int k = 0; k < kUdpAttempts; ++k) {
        Pause(1);
        if (!udp_.send(ipAddress.trimmed(), ipPort, datagram))
            return false;
        const QByteArray answer = udp_.receive(k * step);
        if (!answer.isEmpty()) {
            reply = StrToTab(answer);
            return true;
        }
    }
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
