/*
 * Sends and receives single UDP datagrams over one socket, bound to a system-chosen IPv4 port on
 * first use. send() binds, checks the port range, resolves the host through a per-link cache and
 * writes the whole datagram. receive() polls the queue in short slices, dispatching UI events
 * between waits, until a datagram comes or the time runs out. Each failing path sets lastError_
 * before returning false or an empty result.
 */
#include "links/udplink.h"

#include "links/waiting.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QHostInfo>
#include <QNetworkDatagram>
#include <QTimer>

#include <algorithm>
#include <optional>

namespace fots {

UdpLink::UdpLink() = default;

bool UdpLink::ensureBound() {
    // Binding happens once; every later call sees BoundState and returns at once.
    if (socket_.state() == QAbstractSocket::BoundState)
        return true;
    if (!socket_.bind(QHostAddress::AnyIPv4, 0)) {
        lastError_ = socket_.errorString();
        return false;
    }
    return true;
}

QHostAddress UdpLink::resolve(const QString& host) {
    const QHostAddress literal(host);
    // Address text is used directly, skipping both the cache and the lookup.
    if (!literal.isNull())
        return literal;
    if (const auto known = resolved_.constFind(host); known != resolved_.constEnd())
        return *known;
    // The lookup runs on Qt's resolver thread; the window keeps working while it waits.
    std::optional<QHostInfo> result;
    QEventLoop loop;
    const int id = QHostInfo::lookupHost(host, &loop, [&](const QHostInfo& info) {
        result = info;
        loop.quit();
    });
    // The timer ends the nested loop after kLookupMs even if the resolver never answers.
    QTimer::singleShot(kLookupMs, &loop, &QEventLoop::quit);
    // exec() is skipped when the callback has already filled result, so the loop is never entered
    // with nothing left to stop it.
    if (!result.has_value())
        loop.exec();
    if (!result.has_value()) {
        QHostInfo::abortHostLookup(id);
        // The time-out message gives the limit in whole seconds: 10 for kLookupMs = 10000.
        lastError_ = QStringLiteral("%1: имя не найдено за %2 с").arg(host).arg(kLookupMs / 1000);
        return {};
    }
    const auto found = result->addresses();
    // Only an IPv4 address fits the socket bound to AnyIPv4; a name with only IPv6 addresses
    // fails.
    const auto v4 = std::find_if(found.begin(), found.end(), [](const QHostAddress& a) {
        return a.protocol() == QAbstractSocket::IPv4Protocol;
    });
    if (v4 == found.end()) {
        lastError_ = host + QStringLiteral(": ") + result->errorString();
        return {};
    }
    // Only successful lookups are cached, so a failed name is looked up again on the next send.
    resolved_.insert(host, *v4);
    return *v4;
}

bool UdpLink::send(const QString& host, int port, const QByteArray& datagram) {
    if (!ensureBound())
        return false;
    if (port < 1 || port > 65535) {
        lastError_ = QStringLiteral("invalid port %1").arg(port);
        return false;
    }
    const QHostAddress address = resolve(host);
    if (address.isNull())
        return false;
    // A short write counts as a failure, and so does the -1 returned on error.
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
        // Waits are cut into slices of at most kWaitSliceMs so events are dispatched often; ms =
        // 12 waits 5, 5, then 2.
        socket_.waitForReadyRead(static_cast<int>(std::min<qint64>(left, kWaitSliceMs)));
        dispatchEvents();
    }
}

QList<QByteArray> UdpLink::discardPending() {
    QList<QByteArray> discarded;
    if (socket_.state() != QAbstractSocket::BoundState)
        return discarded;
    while (socket_.hasPendingDatagrams())
        discarded << socket_.receiveDatagram().data();
    return discarded;
}

} // namespace fots
