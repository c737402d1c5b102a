#pragma once
// The far end of a pseudo-terminal, answering in the test's own thread while the exchange
// under test dispatches events.

#include <QByteArray>
#include <QSocketNotifier>
#include <QString>

#include <functional>
#include <memory>

namespace fots::test {

class PtyPeer {
public:
    // Gets every complete request (by its length byte) and returns the bytes to send back.
    using Responder = std::function<QByteArray(const QByteArray& request)>;

    explicit PtyPeer(Responder responder);
    ~PtyPeer();
    QString slavePath() const { return slavePath_; }
    int requests() const { return requests_; }
    // Closes the far end, as when a cable is pulled.
    void hangUp();

private:
    void onReadable();

    Responder responder_;
    int master_ = -1;
    int slave_ = -1;
    QString slavePath_;
    QByteArray pending_;
    int requests_ = 0;
    std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace fots::test
