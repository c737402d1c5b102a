#pragma once
// The reachability check of the network page: the host name is looked up without blocking
// the window, then one ICMP echo request goes to the address. The echo is sent over an
// unprivileged ICMP datagram socket, else a raw ICMP socket, else by the system's ping
// program; when none of them can send, the reply's status text says what each one answered.

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QProcess>
#include <QSocketNotifier>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

namespace fots {

struct Program;
class StatusSink;

enum class EchoMethod { DatagramSocket, RawSocket, PingProgram };
QString echoMethodName(EchoMethod method);

// The outcome of one echo request.
struct EchoReply {
    int replies = 0;        // 1 when the address answered
    QString address;        // the answering address
    int dataSize = 0;       // data bytes of the reply
    double roundTripMs = 0; // from the request to the reply
    int status = 0;         // 0, or one of the kEcho* codes
    QString statusText;
    EchoMethod method = EchoMethod::DatagramSocket; // what carried the request
};

// Status codes of a failed echo, as the operators know them.
constexpr int kEchoNetUnreachable = 11002;
constexpr int kEchoHostUnreachable = 11003;
constexpr int kEchoTimedOut = 11010;
constexpr int kEchoTtlExpired = 11013;
constexpr int kEchoGeneralFailure = 11050;

class IcmpEcho : public QObject {
    Q_OBJECT
public:
    static constexpr int kDataSize = 56;
    static constexpr int kTimeoutMs = 4000;
    static constexpr int kTtl = 64;

    explicit IcmpEcho(QObject* parent = nullptr);
    ~IcmpEcho() override;

    // Resolves a host name (or takes an address as it is); reports through lookupDone with
    // error 0 and the first IPv4 address, or a nonzero error and an empty address.
    void lookup(const QString& host);
    // Sends one echo request to an IPv4 address; reports through echoDone.
    void echo(const QString& address);
    // Forgets a lookup or echo under way: it reports nothing.
    void cancel();

    // The ways tried in order for each request, and the name of the ping program.
    QList<EchoMethod> methods = {EchoMethod::DatagramSocket, EchoMethod::RawSocket, EchoMethod::PingProgram};
    QString pingProgram = QStringLiteral("ping");

signals:
    void lookupDone(int error, const QString& address);
    void echoDone(const EchoReply& reply);

private:
    // Tries the methods from `next` on; each that cannot send adds its reason to `tried_`.
    void sendFrom(int next);
    bool sendOverSocket(EchoMethod method, QString& reason);
    void startProgram(int next);
    void socketReadable();
    void programFinished(int next);
    void finish(const EchoReply& reply);
    void finishLater(const EchoReply& reply);
    // Closes the socket or stops the program of the request under way.
    void stopRequest();

    QString target_;
    QStringList tried_;
    int lookupId_ = -1;
    int generation_ = 0; // counts cancellations
    int fd_ = -1;
    EchoMethod method_ = EchoMethod::DatagramSocket;
    quint16 id_ = 0;
    quint16 sequence_ = 0;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::unique_ptr<QProcess> process_;
    QTimer timeout_;
    QElapsedTimer sent_;
};

// The check itself (ApingExecute): its texts on the device state label and LNstate, and one
// more echo request one second after a first time-out.
class ReachabilityCheck : public QObject {
    Q_OBJECT
public:
    static constexpr int kRetryPauseMs = 1000;

    ReachabilityCheck(Program& program, StatusSink& status, IcmpEcho& echo, QObject* parent = nullptr);

    void ApingExecute(const QString& address);
    void PingDnsLookupDone(int error, const QString& resolved);
    void PingEchoReply(const EchoReply& reply);

    // The text of the address field now: a lookup that ends after it was emptied is ignored.
    std::function<QString()> currentAddress;
    int retries() const { return retries_; }

    // "скорость ответа %d Kb/ceк": data bytes × 1000 / round trip in ms, rounded.
    static QString speedText(int dataSize, double roundTripMs);

private:
    void showAnswered(const EchoReply& reply);

    Program& program_;
    StatusSink& status_;
    IcmpEcho& echo_;
    QString address_;
    QString resolved_;
    int retries_ = 0;
    QTimer retry_;
};

} // namespace fots

Q_DECLARE_METATYPE(fots::EchoReply)
