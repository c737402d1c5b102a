#pragma once
// The event-driven receive path of the modem dialogue and the debug console: while
// PortEventsOff is false, every received byte is collected, and a 200 ms timer decides when
// an answer is complete.

#include <QByteArray>
#include <QObject>
#include <QTimer>

namespace fots {

struct Program;
class SerialPort;
class StatusSink;

class RawReceiver : public QObject {
    Q_OBJECT
public:
    static constexpr int kTickMs = 200;

    RawReceiver(Program& program, SerialPort& port, StatusSink& status, QObject* parent = nullptr);

    // Starts a new answer (before a command is sent).
    void clear();
    void PortReceiveData(const QByteArray& bytes);
    void TrxTimer();

    QByteArray RxText;
    int RxLastLen = 0;
    bool debugPageShown = false; // a complete answer goes to the console, else to the modem
    QTimer Trx;

signals:
    void debugAnswer(const QByteArray& text);
    void modemAnswer(const QByteArray& text);

private:
    Program& program_;
    StatusSink& status_;
};

} // namespace fots
