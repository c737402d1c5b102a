/*
 * Sends one ICMP echo request to an IPv4 address and reports a single EchoReply, trying the
 * methods in `methods` in order: a datagram ICMP socket, a raw ICMP socket, or an external ping
 * program whose output is parsed. A method that cannot send passes to the next one and leaves its
 * reason in tried_. Once a request is out, a matching reply, an ICMP error or the timer ends it
 * through finish, which tears everything down before echoDone. generation_ lets cancel silence
 * outcomes queued by finishLater. ReachabilityCheck drives all this for the status labels: it
 * resolves the name, echoes the first IPv4 address, retries once after a time-out and shows the
 * result.
 */
#include "links/ping.h"

#include "app/program.h"
#include "app/status.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QRegularExpression>

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace fots {
namespace {

constexpr int kIcmpHeader = 8;
constexpr quint8 kEchoRequestType = 8;
constexpr quint8 kEchoReplyType = 0;
constexpr quint8 kUnreachableType = 3;
constexpr quint8 kTimeExceededType = 11;
// The ping program gets its own time-out; this covers a program that hangs.
constexpr int kProgramGraceMs = 2000;

// The standard Internet checksum. Big-endian 16-bit words are summed, an odd last byte counts as
// the high byte of a word padded with zero, and the carries are folded back before the result is
// inverted. Example: bytes 08 00 00 01 sum to 0x0801, which gives 0xF7FE.
quint16 internetChecksum(const QByteArray& bytes) {
    quint32 sum = 0;
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        sum += quint32(quint8(bytes[i])) << 8 | quint8(bytes[i + 1]);
    if (bytes.size() % 2)
        sum += quint32(quint8(bytes.back())) << 8;
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return quint16(~sum);
}

// Reads a big-endian 16-bit field; callers check first that both bytes exist.
quint16 word(const QByteArray& b, qsizetype at) {
    return quint16(quint8(b[at]) << 8 | quint8(b[at + 1]));
}

QByteArray echoRequest(quint16 id, quint16 sequence) {
    // Zero-filled, so the code and checksum start at 0. The checksum is taken over the whole
    // packet while its field is still zero, then stored in bytes 2 and 3.
    QByteArray packet(kIcmpHeader + IcmpEcho::kDataSize, '\0');
    packet[0] = char(kEchoRequestType);
    // The identifier goes in bytes 4-5 and the sequence in bytes 6-7, high byte first, which is
    // how replies are matched.
    packet[4] = char(id >> 8);
    packet[5] = char(id);
    packet[6] = char(sequence >> 8);
    packet[7] = char(sequence);
    // The payload bytes count up 0, 1, 2 and so on.
    for (int i = 0; i < IcmpEcho::kDataSize; ++i)
        packet[kIcmpHeader + i] = char(i);
    const quint16 sum = internetChecksum(packet);
    packet[2] = char(sum >> 8);
    packet[3] = char(sum);
    return packet;
}

// The status of an ICMP error that answers our request.
EchoReply icmpError(quint8 type, quint8 code) {
    EchoReply r;
    // Time exceeded maps to TTL expired whatever its code. For unreachable, only code 0 means a
    // network, and every other code is reported as host unreachable.
    if (type == kTimeExceededType) {
        r.status = kEchoTtlExpired;
        r.statusText = QStringLiteral("время жизни пакета истекло в пути");
    } else if (code == 0) {
        r.status = kEchoNetUnreachable;
        r.statusText = QStringLiteral("сеть назначения недоступна");
    } else {
        r.status = kEchoHostUnreachable;
        r.statusText = QStringLiteral("узел назначения недоступен");
    }
    return r;
}

EchoReply timedOut() {
    EchoReply r;
    r.status = kEchoTimedOut;
    r.statusText = QStringLiteral("превышен интервал ожидания для запроса");
    return r;
}

} // namespace

QString echoMethodName(EchoMethod method) {
    switch (method) {
    case EchoMethod::DatagramSocket:
        return QStringLiteral("ICMP-сокет");
    case EchoMethod::RawSocket:
        return QStringLiteral("raw-сокет ICMP");
    case EchoMethod::PingProgram:
        return QStringLiteral("программа ping");
    }
    return {};
}

IcmpEcho::IcmpEcho(QObject* parent) : QObject(parent) {
    timeout_.setSingleShot(true);
    // The timer ends whichever request is running: the ping program while a process exists,
    // otherwise the socket method in use.
    connect(&timeout_, &QTimer::timeout, this, [this] {
        EchoReply r = timedOut();
        r.method = process_ ? EchoMethod::PingProgram : method_;
        finish(r);
    });
    // The low 16 bits of the process id mark our requests on a raw socket, which sees every ICMP
    // message of the host.
    id_ = quint16(::getpid() & 0xFFFF);
}

IcmpEcho::~IcmpEcho() {
    cancel();
}

void IcmpEcho::cancel() {
    // Bumping the generation silences outcomes queued by finishLater, and an unfinished lookup is
    // aborted.
    ++generation_;
    if (lookupId_ >= 0)
        QHostInfo::abortHostLookup(lookupId_);
    lookupId_ = -1;
    stopRequest();
}

void IcmpEcho::stopRequest() {
    timeout_.stop();
    notifier_.reset();
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    if (process_) {
        // The process is disconnected before the kill, so its finished and error signals no longer
        // reach this object; the kill is waited on for up to one second.
        process_->disconnect(this);
        process_->kill();
        process_->waitForFinished(1000);
        process_.reset();
    }
}

void IcmpEcho::lookup(const QString& host) {
    cancel();
    // Results of a lookup that is no longer current are ignored by comparing ids.
    lookupId_ = QHostInfo::lookupHost(host.trimmed(), this, [this](const QHostInfo& info) {
        if (info.lookupId() != lookupId_)
            return;
        lookupId_ = -1;
        // The first IPv4 address wins. A lookup that succeeded without one is reported as
        // HostNotFound, so error 0 always comes with an address.
        if (info.error() == QHostInfo::NoError)
            for (const QHostAddress& a : info.addresses())
                if (a.protocol() == QAbstractSocket::IPv4Protocol) {
                    emit lookupDone(0, a.toString());
                    return;
                }
        emit lookupDone(info.error() == QHostInfo::NoError ? int(QHostInfo::HostNotFound) : int(info.error()),
                        QString());
    });
}

void IcmpEcho::echo(const QString& address) {
    cancel();
    target_ = address;
    tried_.clear();
    // A new sequence for each echo keeps a late reply to an earlier request from matching.
    ++sequence_;
    sendFrom(0);
}

void IcmpEcho::sendFrom(int next) {
    // Methods are tried in the order of `methods`. A socket method that cannot send adds its
    // reason and the loop goes on, while the ping program runs by itself and calls sendFrom(next +
    // 1) if it fails.
    for (int i = next; i < methods.size(); ++i) {
        const EchoMethod m = methods[i];
        if (m == EchoMethod::PingProgram) {
            startProgram(i);
            return;
        }
        QString reason;
        if (sendOverSocket(m, reason))
            return;
        tried_ << echoMethodName(m) + QStringLiteral(": ") + reason;
    }
    // Every method failed to send, so one general failure lists all their reasons, each as the
    // method name, a colon and the reason.
    EchoReply r;
    r.status = kEchoGeneralFailure;
    r.statusText =
        QStringLiteral("эхо-запрос не отправлен (") + tried_.join(QStringLiteral("; ")) + QLatin1Char(')');
    finishLater(r);
}

// Returns false only when the method itself cannot be used: the target is not IPv4, the socket
// cannot be made, or sending is not permitted. True means the request now has an outcome, either
// sent or already known.
bool IcmpEcho::sendOverSocket(EchoMethod method, QString& reason) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    if (::inet_pton(AF_INET, target_.toLatin1().constData(), &to.sin_addr) != 1) {
        reason = QStringLiteral("не адрес IPv4: ") + target_;
        return false;
    }
    const int type = method == EchoMethod::DatagramSocket ? SOCK_DGRAM : SOCK_RAW;
    // The socket is non-blocking, so the read loop stops when no datagram is left instead of
    // waiting.
    const int fd = ::socket(AF_INET, type | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (fd < 0) {
        reason = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    const int ttl = kTtl;
    ::setsockopt(fd, IPPROTO_IP, IP_TTL, &ttl, sizeof ttl);
    const QByteArray packet = echoRequest(id_, sequence_);
    // Timing starts just before sending, so the round trip includes the send call.
    sent_.start();
    if (::sendto(fd, packet.constData(), size_t(packet.size()), 0, reinterpret_cast<sockaddr*>(&to),
                 sizeof to) != packet.size()) {
        const int error = errno;
        ::close(fd);
        if (error == EPERM || error == EACCES) {
            reason = QString::fromLocal8Bit(std::strerror(error));
            return false;
        }
        // The request could not leave: the network says why.
        EchoReply r = error == ENETUNREACH ? icmpError(kUnreachableType, 0) : icmpError(kUnreachableType, 1);
        // Only network and host unreachable keep an unreachable status; any other errno becomes a
        // general failure with the system's text.
        if (error != ENETUNREACH && error != EHOSTUNREACH) {
            r.status = kEchoGeneralFailure;
            r.statusText = QString::fromLocal8Bit(std::strerror(error));
        }
        r.method = method;
        finishLater(r);
        return true;
    }
    fd_ = fd;
    method_ = method;
    // The answer is read when the socket becomes readable; the timer covers the case of no answer.
    notifier_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &IcmpEcho::socketReadable);
    timeout_.start(kTimeoutMs);
    return true;
}

void IcmpEcho::socketReadable() {
    // Drains every waiting datagram, because one readable event can cover several and unrelated
    // ones are skipped.
    for (;;) {
        char buffer[2048];
        sockaddr_in from{};
        socklen_t fromLength = sizeof from;
        const ssize_t n =
            ::recvfrom(fd_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
        // This also covers the non-blocking socket running dry.
        if (n <= 0)
            return;
        const double roundTrip = sent_.nsecsElapsed() / 1e6;
        QByteArray packet(buffer, int(n));
        // A raw socket hands over the IP header too, and sees every ICMP message of the host.
        if (method_ == EchoMethod::RawSocket) {
            // The low four bits of the first byte give the header length in 32-bit words, so 0x45
            // means a 20-byte IP header.
            const int headerLength = (quint8(packet[0]) & 0x0F) * 4;
            packet = packet.mid(headerLength);
        }
        if (packet.size() < kIcmpHeader)
            continue;
        const quint8 type = quint8(packet[0]);
        // On a datagram socket the identifier is not compared, and only the sequence must match.
        const bool ours = method_ == EchoMethod::DatagramSocket || word(packet, 4) == id_;
        if (type == kEchoReplyType && ours && word(packet, 6) == sequence_) {
            EchoReply r;
            r.replies = 1;
            char text[INET_ADDRSTRLEN] = {};
            ::inet_ntop(AF_INET, &from.sin_addr, text, sizeof text);
            r.address = QString::fromLatin1(text);
            // The payload size, without the reply's ICMP header.
            r.dataSize = int(packet.size()) - kIcmpHeader;
            r.roundTripMs = roundTrip;
            r.method = method_;
            finish(r);
            return;
        }
        // Only a raw socket sees errors here, and an error counts only when the request it quotes
        // is ours.
        if ((type == kUnreachableType || type == kTimeExceededType) && method_ == EchoMethod::RawSocket) {
            // The error quotes our request: its IP header, then its first eight bytes.
            const QByteArray quoted = packet.mid(kIcmpHeader);
            if (quoted.isEmpty())
                continue;
            const QByteArray request = quoted.mid((quint8(quoted[0]) & 0x0F) * 4);
            if (request.size() >= kIcmpHeader && word(request, 4) == id_ && word(request, 6) == sequence_) {
                // packet[1] is the ICMP code, which tells a network from a host unreachable.
                EchoReply r = icmpError(type, quint8(packet[1]));
                r.method = method_;
                finish(r);
                return;
            }
        }
    }
}

void IcmpEcho::startProgram(int next) {
    // The options ask for numeric output, one request, the payload size, the TTL, and a wait in
    // whole seconds (kTimeoutMs / 1000, rounded down).
    process_ = std::make_unique<QProcess>();
    QProcess* p = process_.get();
    connect(p, &QProcess::errorOccurred, this, [this, next](QProcess::ProcessError error) {
        // Only a failure to start moves on to the next method; errors after starting end in
        // finished or in the timer.
        if (error != QProcess::FailedToStart || !process_)
            return;
        tried_ << echoMethodName(EchoMethod::PingProgram) + QStringLiteral(": ") + process_->errorString();
        // The process is released and deleted later, because this handler runs inside the
        // process's own signal.
        process_.release()->deleteLater();
        sendFrom(next + 1);
    });
    connect(p, &QProcess::finished, this, [this, next] { programFinished(next); });
    p->start(pingProgram,
             {QStringLiteral("-n"), QStringLiteral("-c"), QStringLiteral("1"), QStringLiteral("-s"),
              QString::number(kDataSize), QStringLiteral("-t"), QString::number(kTtl), QStringLiteral("-W"),
              QString::number(kTimeoutMs / 1000), target_});
    // The program's own wait plus two seconds of grace.
    timeout_.start(kTimeoutMs + kProgramGraceMs);
}

void IcmpEcho::programFinished(int next) {
    // The output is read before the process goes to deleteLater, and the timer is stopped so it
    // cannot report a second outcome.
    const QString out = QString::fromLocal8Bit(process_->readAllStandardOutput());
    const QString errors = QString::fromLocal8Bit(process_->readAllStandardError()).trimmed();
    const int exitCode = process_->exitCode();
    const bool crashed = process_->exitStatus() != QProcess::NormalExit;
    process_.release()->deleteLater();
    timeout_.stop();

    // Matches a reply line such as "64 bytes from ...: icmp_seq=1 ttl=64 time=0.045 ms", or one
    // with "time<1 ms".
    static const QRegularExpression reply(
        QStringLiteral("(\\d+) bytes from ([0-9.]+)[^\\n]*time[=<]([0-9.]+) ?ms"));
    const QRegularExpressionMatch m = reply.match(out);
    EchoReply r;
    r.method = EchoMethod::PingProgram;
    if (m.hasMatch()) {
        r.replies = 1;
        // The byte count includes the 8-byte ICMP header, so 64 bytes give a data size of 56.
        r.dataSize = m.captured(1).toInt() - kIcmpHeader;
        r.address = m.captured(2);
        r.roundTripMs = m.captured(3).toDouble();
        finish(r);
        return;
    }
    const bool answered =
        out.contains(QLatin1String("Unreachable")) || out.contains(QLatin1String("Time to live"));
    // An error text in the output means an error reply came back. A normal exit with code 1 and no
    // reply line is read as a time-out.
    if (answered || (!crashed && exitCode == 1)) { // sent: an error came back, or nothing
        r = !answered                                        ? timedOut()
            : out.contains(QLatin1String("Time to live"))    ? icmpError(kTimeExceededType, 0)
            : out.contains(QLatin1String("Net Unreachable")) ? icmpError(kUnreachableType, 0)
                                                             : icmpError(kUnreachableType, 1);
        r.method = EchoMethod::PingProgram;
        finish(r);
        return;
    }
    // Any other result means the program could not ping. Its first error line, or else its exit
    // code, is kept and the next method is tried.
    tried_ << echoMethodName(EchoMethod::PingProgram) + QStringLiteral(": ") +
                  (errors.isEmpty() ? QStringLiteral("код завершения %1").arg(exitCode)
                                    : errors.section('\n', 0, 0));
    sendFrom(next + 1);
}

void IcmpEcho::finishLater(const EchoReply& reply) {
    // Reported from the event loop, as every other outcome is; a request cancelled meanwhile
    // reports nothing.
    const int generation = generation_;
    QTimer::singleShot(0, this, [this, reply, generation] {
        if (generation == generation_)
            finish(reply);
    });
}

void IcmpEcho::finish(const EchoReply& reply) {
    // Everything is torn down before the signal, so a slot may start a new echo at once.
    stopRequest();
    emit echoDone(reply);
}

// --- The check ---------------------------------------------------------------------------

ReachabilityCheck::ReachabilityCheck(Program& program, StatusSink& status, IcmpEcho& echo, QObject* parent)
    : QObject(parent), program_(program), status_(status), echo_(echo) {
    retry_.setSingleShot(true);
    // A retry echoes the resolved address again without a new lookup.
    connect(&retry_, &QTimer::timeout, this, [this] { echo_.echo(resolved_); });
    connect(&echo_, &IcmpEcho::lookupDone, this, &ReachabilityCheck::PingDnsLookupDone);
    connect(&echo_, &IcmpEcho::echoDone, this, &ReachabilityCheck::PingEchoReply);
}

QString ReachabilityCheck::speedText(int dataSize, double roundTripMs) {
    // Loopback answers within microseconds; a time too small to measure counts as one.
    const double ms = std::max(roundTripMs, 0.001);
    // Example: 56 bytes in 0.5 ms give 112000, and 56 bytes in 0 ms give 56000000.
    return QStringLiteral("скорость ответа %1 Kb/ceк").arg(std::llround(dataSize * 1000.0 / ms));
}

void ReachabilityCheck::ApingExecute(const QString& address) {
    // A new check first cancels any running echo and any pending retry.
    echo_.cancel();
    retry_.stop();
    address_ = address;
    if (address.isEmpty()) {
        status_.ShowFail(program_, StatusLabel::Device, QStringLiteral("ВВЕДИТЕ АДРЕС"));
        status_.ShowFail(program_, StatusLabel::Net, QStringLiteral("НЕТ АДРЕСА"));
        return;
    }
    status_.ShowBusy(program_, StatusLabel::Device, QStringLiteral("ПРОВЕРКА АДРЕСА"));
    status_.ShowBusy(program_, StatusLabel::Net, QStringLiteral("ПРОВЕРКА СЕТИ"));
    retries_ = 0;
    // Without Program::Prepared no lookup starts, and only the busy texts remain.
    if (program_.Prepared)
        echo_.lookup(address);
}

void ReachabilityCheck::PingDnsLookupDone(int error, const QString& resolved) {
    // When the currentAddress hook is set and returns empty, the result is dropped and the status
    // is left as it is.
    if (currentAddress && currentAddress().isEmpty())
        return;
    if (error != 0) {
        status_.ShowFail(program_, StatusLabel::Device,
                         QStringLiteral("АДРЕС ") + address_ + QStringLiteral(" НЕ СУЩЕСТВУЕТ"));
        status_.ShowFail(program_, StatusLabel::Net, QStringLiteral("НЕТ ТАКОГО АДРЕСА"));
        return;
    }
    resolved_ = resolved;
    status_.ShowBusy(program_, StatusLabel::Device,
                     QStringLiteral("АДРЕС ") + address_ + QLatin1Char('=') + resolved_ +
                         QStringLiteral(": ПРОВЕРКА СВЯЗИ..."));
    status_.ShowBusy(program_, StatusLabel::Net, QStringLiteral("ждем ответа..."));
    echo_.echo(resolved_);
}

void ReachabilityCheck::showAnswered(const EchoReply& reply) {
    status_.ShowOk(program_, StatusLabel::Net, speedText(reply.dataSize, reply.roundTripMs));
    status_.ShowOk(program_, StatusLabel::Device,
                   QStringLiteral("IP-АДРЕС ") + reply.address + QStringLiteral(" НА СВЯЗИ"));
}

void ReachabilityCheck::PingEchoReply(const EchoReply& reply) {
    if (reply.replies > 0) {
        showAnswered(reply);
        return;
    }
    // The Device failure shown here is overwritten when status 0 or a first time-out follows.
    status_.ShowFail(program_, StatusLabel::Device,
                     QStringLiteral("АДРЕС ") + address_ + QStringLiteral(" НЕ ОТВЕТИЛ"));
    // A status of 0 without a reply is still shown as answered.
    if (reply.status == 0) {
        showAnswered(reply);
        return;
    }
    if (reply.status == kEchoTimedOut) {
        // Only ApingExecute resets retries_. The first time-out waits kRetryPauseMs and echoes
        // again, and the second reports the time-out.
        ++retries_;
        if (retries_ == 1) {
            status_.ShowBusy(program_, StatusLabel::Device,
                             QStringLiteral("АДРЕС ") + address_ + QLatin1Char('=') + resolved_ +
                                 QStringLiteral(": ПРОВЕРКА СВЯЗИ..."));
            retry_.start(kRetryPauseMs);
        } else {
            status_.ShowFail(program_, StatusLabel::Net, QStringLiteral("Превышено время ожидания"));
        }
        return;
    }
    // Any other status is shown with its number and its text.
    status_.ShowFail(program_, StatusLabel::Net,
                     QString::number(reply.status) + QStringLiteral(": ") + reply.statusText);
}

} // namespace fots
