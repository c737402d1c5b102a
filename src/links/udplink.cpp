#include "links/udplink.h"

#include "links/waiting.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkDatagram>

#include <algorithm>

namespace fots {

UdpLink::UdpLink() = default;

bool UdpLink::ensureBound() {
    if (socket_.state() == QAbstractSocket::BoundState)
        return true;
    if (!socket_.bind(QHostAddress::AnyIPv4, 0)) {
        lastError_ = socket_.errorString();
        return false;
    }
    return true;
}

bool UdpLink::send(const QString& host, int port, const QByteArray& datagram) {
    if (!ensureBound())
        return false;
    QHostAddress address(host);
    if (address.isNull()) {
        const QHostInfo info = QHostInfo::fromName(host);
        const auto found = info.addresses();
        const auto v4 = std::find_if(found.begin(), found.end(), [](const QHostAddress& a) {
            return a.protocol() == QAbstractSocket::IPv4Protocol;
        });
        if (v4 == found.end()) {
            lastError_ = info.errorString();
            return false;
        }
        address = *v4;
    }
    if (port < 1 || port > 65535) {
        lastError_ = QStringLiteral("invalid port %1").arg(port);
        return false;
    }
    if (socket_.writeDatagram(datagram, address, static_cast<quint16>(port)) != datagram.size()) {
        lastError_ = socket_.errorString();
        return false;
    }
    return true;
}

QByteArray UdpLink::receive(int ms) {
    if (!ensureBound())
        return {};
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        if (socket_.hasPendingDatagrams())
            return socket_.receiveDatagram().data();
        const qint64 left = ms - clock.elapsed();
        if (left <= 0)
            return {};
        socket_.waitForReadyRead(static_cast<int>(std::min<qint64>(left, kWaitSliceMs)));
        dispatchEvents();
    }
}

} // namespace fots
