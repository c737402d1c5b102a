#pragma once
// The modem dialogue: AT commands typed by the operator, dialling with the codes of a
// connection, the modem's answers collected by the raw receive path and read as the result of
// the command, and hang-up. Once the modem reports CONNECT the line is transparent: the
// exchange engine reads the port itself, exactly as on a direct line.

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>

namespace fots {

struct Program;
class RawReceiver;
class SerialPort;
class StatusSink;

// Values of Program::ModemState.
enum ModemStateCode : int { kModemConnected = 0, kModemIdle = 1, kModemDialling = 2 };

// What a dial needs: the number and the codes of the connection's check boxes.
struct DialPlan {
    QString phone;
    bool tone = true;          // "тоновый набор", else pulse
    bool outsideLine = false;  // "выход в город"
    QString outsideCode;       // Esta
    bool longDistance = false; // "межгород"
    QString longDistanceCode;  // Ekmg
    QString cityCode;          // Etru
};

// "ATDT" or "ATDP", the outside-line code and "W", the long-distance code, "W" and the city
// code, the number, then a carriage return. "W" makes the modem wait for a dial tone.
QString DialString(const DialPlan& plan);

// The modem's answer as the dialogue reads it: the first echo of the command removed, then
// every character that is not a Latin capital letter dropped ("\r\nCONNECT 9600\r\n" gives
// "CONNECT").
QByteArray CleanModemAnswer(const QByteArray& received, const QByteArray& command);

// The question of a port check while a connection is up; only "Yes" lets the check go on.
inline const QString kBreakSessionQuestion = QStringLiteral("Идет сеанс связи...\rПрервать его ?");

// The explanation shown after a failed dial's cleaned answer: " (нет гудка)", " (нет несущей)",
// " (занято)", or nothing.
QString DialFailureNote(const QByteArray& cleaned);

class ModemDialogue : public QObject {
    Q_OBJECT
public:
    static constexpr int kHangUpPauseMs = 200;

    // `pause` waits while dispatching events (the exchange engine's Pause).
    ModemDialogue(Program& program, SerialPort& port, RawReceiver& receiver, StatusSink& status,
                  std::function<void(unsigned)> pause, QObject* parent = nullptr);

    // Sends the text and a carriage return to the modem ("послать..."); the answer arrives
    // through the raw receive path. False when the port cannot be opened.
    bool AcommandExecute(const QString& text);
    // Wakes the modem with a lone carriage return, then dials.
    void AcallExecute(const DialPlan& plan);
    // Hangs up a connection: "+++", then the port is closed. Nothing happens unless connected.
    void AdisconExecute();
    // A complete answer of the raw receive path.
    void ModemAnswer(const QByteArray& received);

    int state() const;
    QString ModemCmd; // the last text sent, with its carriage return
    QString phone;    // the number of the last call
    bool discEnabled() const { return discEnabled_; }
    // While set, every answer is also handed to `showAnswer` (the terminal memo is shown).
    bool memoShown = false;
    std::function<void(const QByteArray& received)> showAnswer;
    // Set when the connection broke by itself (the modem vanished or reported NO CARRIER)
    // until the next command or dial: the exchange engine stops its attempts then.
    bool lineLost() const { return lineLost_; }

signals:
    void stateChanged(int state);
    // "отсоединить" is offered or not.
    void discEnabledChanged(bool enabled);

private:
    void setState(int state);
    void setDiscEnabled(bool enabled);
    void portVanished();
    void watchData(const QByteArray& bytes);
    void connectionLost(const QString& cause);
    bool openPort();

    Program& program_;
    SerialPort& port_;
    RawReceiver& receiver_;
    StatusSink& status_;
    std::function<void(unsigned)> pause_;
    bool discEnabled_ = true;
    bool lineLost_ = false;
    QByteArray dataTail_; // the end of the data read while connected, for NO CARRIER
};

} // namespace fots
