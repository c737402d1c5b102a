/*
 * Opens a pseudo-terminal pair and gives the slave's path to the code under test. A socket
 * notifier on the test's event loop reads the master, and each framed request is answered through
 * the Responder.
 */
#include "ptypeer.h"

#include <fcntl.h>
#include <stdexcept>
#include <termios.h>
#include <unistd.h>

namespace fots::test {

PtyPeer::PtyPeer(Responder responder) : responder_(std::move(responder)) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0)
        throw std::runtime_error("no pseudo-terminal");
    slavePath_ = QString::fromLocal8Bit(ptsname(master_));
    // Holding the slave open keeps the master readable between the port's opens.
    slave_ = ::open(ptsname(master_), O_RDWR | O_NOCTTY);
    // Raw mode keeps the bytes unchanged in both directions.
    termios t{};
    tcgetattr(slave_, &t);
    cfmakeraw(&t);
    tcsetattr(slave_, TCSANOW, &t);
    notifier_ = std::make_unique<QSocketNotifier>(master_, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { onReadable(); });
}

PtyPeer::~PtyPeer() { hangUp(); }

void PtyPeer::hangUp() {
    notifier_.reset();
    if (slave_ >= 0)
        ::close(slave_);
    if (master_ >= 0)
        ::close(master_);
    // Reset to -1 so that the destructor, after an explicit hangUp, closes nothing twice.
    slave_ = master_ = -1;
}

void PtyPeer::onReadable() {
    char buf[512];
    const ssize_t n = ::read(master_, buf, sizeof buf);
    if (n <= 0)
        return;
    pending_.append(buf, n);
    while (!pending_.isEmpty()) {
        // The first byte is the whole request's length, and a byte under 6 cannot start a request,
        // so it is dropped to resync; for example, pending 02 06 E1 10 27 00 E2 drops 02 and then
        // hands over six bytes.
        const int length = static_cast<unsigned char>(pending_[0]);
        if (length < 6) {
            pending_.remove(0, 1);
            continue;
        }
        if (pending_.size() < length)
            return;
        const QByteArray request = pending_.left(length);
        pending_.remove(0, length);
        ++requests_;
        const QByteArray answer = responder_(request);
        // An empty answer sends nothing, so the far end stays silent.
        if (!answer.isEmpty() && ::write(master_, answer.constData(), answer.size()) != answer.size())
            throw std::runtime_error("pty write failed");
    }
}

} // namespace fots::test
