#pragma once
// The UDP client of the network link: one datagram out, one datagram in within a time limit.
// Datagrams that arrive late stay queued until the next receive or discard.

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QString>
#include <QUdpSocket>

namespace fots {

class UdpLink {
public:
    // How long a host name may take to resolve.
    static constexpr int kLookupMs = 10000;

    UdpLink();
    // Sends one datagram; false (with lastError()) when it could not be sent. A host name is
    // resolved once, without blocking the user interface, and the address kept.
    bool send(const QString& host, int port, const QByteArray& datagram);
    // The next queued datagram, waiting at most `ms` (0: only looks). Empty when none came.
    QByteArray receive(int ms);
    // Takes every datagram queued so far out of the way; returns them.
    QList<QByteArray> discardPending();
    QString lastError() const { return lastError_; }

private:
    bool ensureBound();
    // The IPv4 address of a host name or address text; null (with lastError_) when none.
    QHostAddress resolve(const QString& host);

    QUdpSocket socket_;
    QString lastError_;
    QHash<QString, QHostAddress> resolved_;
};

} // namespace fots
