#pragma once
// The UDP client of the network link: one datagram out, one datagram in within a time limit.
// Datagrams that arrive late stay queued for the next receive.

#include <QByteArray>
#include <QString>
#include <QUdpSocket>

namespace fots {

class UdpLink {
public:
    UdpLink();
    // Sends one datagram; false (with lastError()) when it could not be sent.
    bool send(const QString& host, int port, const QByteArray& datagram);
    // The next queued datagram, waiting at most `ms` (0: only looks). Empty when none came.
    QByteArray receive(int ms);
    QString lastError() const { return lastError_; }

private:
    bool ensureBound();

    QUdpSocket socket_;
    QString lastError_;
};

} // namespace fots
