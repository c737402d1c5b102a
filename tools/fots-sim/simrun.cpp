/*
 * Drives a SimLine in real time over a pseudo-terminal or a loopback UDP socket. Both loops repeat
 * one cycle: advance the line to the current monotonic time and send what is due. They then poll
 * with a time-out no later than the line's next deadline, and feed received bytes with a fresh
 * timestamp. SIGINT or SIGTERM sets a flag checked on each pass, and an optional run length also
 * ends the loop.
 */
#include "simrun.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

namespace fots::sim {

namespace {

// A signal also interrupts poll, so the loop sees the flag without waiting out its time-out.
volatile std::sig_atomic_t g_stop = 0;

void onSignal(int) {
    g_stop = 1;
}

void installSignals() {
    // Reset so that a later run in the same process can start again.
    g_stop = 0;
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    // With SIGPIPE ignored, a write to a closed peer fails with an error instead of ending the
    // process.
    signal(SIGPIPE, SIG_IGN);
}

double monotonicMs() {
    using namespace std::chrono;
    // A steady clock, so changes to the wall clock do not move the line's deadlines.
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// Poll time-out up to the line's next deadline, the end of the run and a cap.
int waitMs(const SimLine& line, double now, double end, int cap) {
    double wait = cap;
    const double next = line.nextDeadline();
    if (next >= 0)
        wait = std::min(wait, std::max(0.0, next - now));
    if (end >= 0)
        wait = std::min(wait, std::max(0.0, end - now));
    // Rounded up so poll does not wake just before a deadline with nothing due: a deadline 12.3 ms
    // away gives 13, and one already past gives 0.
    return int(std::ceil(wait));
}

} // namespace

int runPty(SimLine& line, const RunOptions& options, std::FILE* out) {
    installSignals();
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        std::fprintf(stderr, "fots-sim: no pseudo-terminal: %s\n", std::strerror(errno));
        return 1;
    }
    const char* name = ptsname(master);
    if (!name) {
        std::fprintf(stderr, "fots-sim: no pseudo-terminal name: %s\n", std::strerror(errno));
        return 1;
    }
    const QByteArray path(name);
    // Raw mode on the slave side, so that a program opening it without settings of its own
    // gets the bytes unchanged (and no echo of our replies comes back to us).
    const int slave = open(path.constData(), O_RDWR | O_NOCTTY);
    if (slave < 0) {
        std::fprintf(stderr, "fots-sim: cannot open %s: %s\n", path.constData(), std::strerror(errno));
        return 1;
    }
    termios tio;
    if (tcgetattr(slave, &tio) == 0) {
        cfmakeraw(&tio);
        tcsetattr(slave, TCSANOW, &tio);
    }
    // With no program holding the slave, poll reports POLLHUP on the master, which the loop reads
    // as the terminal being absent.
    close(slave);
    // Non-blocking, so the read and write loops below stop when nothing is left instead of
    // hanging.
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);

    // Flushed at once, so whoever starts the simulator can read the path before any traffic.
    std::fprintf(out, "%s\n", path.constData());
    std::fflush(out);

    const double start = monotonicMs();
    const double end = options.seconds > 0 ? start + options.seconds * 1000 : -1;
    bool present = false; // a program holds the slave open
    QByteArray backlog;
    while (!g_stop) {
        double now = monotonicMs();
        if (end >= 0 && now >= end)
            break;
        line.advance(now);
        // Output is taken on every pass; while no program is present it is thrown away rather than
        // saved for the next one.
        const QByteArray due = line.takeBytes(now);
        if (present)
            backlog += due;
        // Writes until the pty stops accepting; the rest stays in backlog, and POLLOUT wakes the
        // loop when there is room again.
        while (!backlog.isEmpty()) {
            const ssize_t n = write(master, backlog.constData(), size_t(backlog.size()));
            if (n <= 0)
                break;
            backlog.remove(0, int(n));
        }
        pollfd p{master, short(POLLIN | (backlog.isEmpty() ? 0 : POLLOUT)), 0};
        const int rc = poll(&p, 1, waitMs(line, now, end, 200));
        if (rc < 0 && errno != EINTR) {
            std::fprintf(stderr, "fots-sim: poll: %s\n", std::strerror(errno));
            return 1;
        }
        // On a time-out or an interrupted poll, loop again to check the stop flag and the
        // deadlines.
        if (rc <= 0)
            continue;
        // Received bytes get their arrival time, which the frame gap is measured from.
        now = monotonicMs();
        if (p.revents & POLLIN) {
            char buf[4096];
            for (;;) {
                const ssize_t n = read(master, buf, sizeof buf);
                if (n <= 0)
                    break;
                // The first data also marks the terminal present.
                if (!present) {
                    present = true;
                    if (line.trace)
                        line.trace(QStringLiteral("terminal opened"));
                }
                line.receive(QByteArray(buf, int(n)), now);
            }
        }
        if (p.revents & POLLHUP) {
            // Nobody holds the slave open: the program closed its port (a modem sees its
            // terminal drop off the line). Wait for the next open without spinning.
            if (present) {
                present = false;
                backlog.clear();
                line.terminalClosed(now);
                if (line.trace)
                    line.trace(QStringLiteral("terminal closed"));
            }
            // POLLHUP stays set while the slave is closed, so each pass sleeps up to 10 ms instead
            // of returning at once.
            poll(nullptr, 0, std::min(10, waitMs(line, now, end, 10)));
        } else if (!present) {
            present = true;
            if (line.trace)
                line.trace(QStringLiteral("terminal opened"));
        }
    }
    close(master);
    return 0;
}

int runUdp(SimLine& line, const RunOptions& options, std::FILE* out) {
    installSignals();
    const int sock = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
    if (sock < 0) {
        std::fprintf(stderr, "fots-sim: socket: %s\n", std::strerror(errno));
        return 1;
    }
    sockaddr_in addr;
    std::memset(&addr, 0, sizeof addr);
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(std::uint16_t(options.udpPort));
    if (bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        std::fprintf(stderr, "fots-sim: cannot bind 127.0.0.1:%d: %s\n", options.udpPort,
                     std::strerror(errno));
        close(sock);
        return 1;
    }
    // With port 0 the system picks a free port, and getsockname reads it back for the printed
    // address.
    socklen_t len = sizeof addr;
    getsockname(sock, reinterpret_cast<sockaddr*>(&addr), &len);
    std::fprintf(out, "127.0.0.1:%d\n", ntohs(addr.sin_port));
    std::fflush(out);

    sockaddr_in peer;
    std::memset(&peer, 0, sizeof peer);
    // Replies go to the sender of the latest datagram; until one arrives, due chunks are taken and
    // dropped.
    bool havePeer = false;
    const double start = monotonicMs();
    const double end = options.seconds > 0 ? start + options.seconds * 1000 : -1;
    while (!g_stop) {
        double now = monotonicMs();
        if (end >= 0 && now >= end)
            break;
        line.advance(now);
        for (const QByteArray& d : line.takeChunks(now))
            if (havePeer)
                sendto(sock, d.constData(), size_t(d.size()), 0, reinterpret_cast<sockaddr*>(&peer),
                       sizeof peer);
        pollfd p{sock, POLLIN, 0};
        const int rc = poll(&p, 1, waitMs(line, now, end, 200));
        if (rc < 0 && errno != EINTR) {
            std::fprintf(stderr, "fots-sim: poll: %s\n", std::strerror(errno));
            close(sock);
            return 1;
        }
        if (rc <= 0 || !(p.revents & POLLIN))
            continue;
        now = monotonicMs();
        for (;;) {
            char buf[2048];
            sockaddr_in from;
            socklen_t fromLen = sizeof from;
            const ssize_t n =
                recvfrom(sock, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &fromLen);
            if (n < 0)
                break;
            // Each datagram becomes one receive call, which a datagram line treats as one request.
            peer = from;
            havePeer = true;
            line.receive(QByteArray(buf, int(n)), now);
        }
    }
    close(sock);
    return 0;
}

} // namespace fots::sim
