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
    // After a command is sent: when no byte arrives within `ms`, the answer ends as missing
    // ("НЕТ ОТВЕТА") instead of being waited for without end.
    void expectAnswer(int ms);
    void PortReceiveData(const QByteArray& bytes);
    void TrxTimer();

    QByteArray RxText;
    int RxLastLen = 0;
    bool debugPageShown = false; // a complete answer goes to the console, else to the modem
    QTimer Trx;
    QTimer firstByte; // the deadline of expectAnswer

signals:
    void debugAnswer(const QByteArray& text);
    void modemAnswer(const QByteArray& text);
    void noAnswer();

private:
    void showNoAnswer();

    Program& program_;
    StatusSink& status_;
};

} // namespace fots
