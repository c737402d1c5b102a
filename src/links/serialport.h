#pragma once
// The program's one serial port, over QSerialPort, with exactly the operations the exchange
// engine, the port page, the modem dialogue and the debug console need. Reads wait at most
// the input time-out for each next byte and keep the user interface alive while they wait.

#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QString>

namespace fots {

struct Program;

class SerialPort : public QObject {
    Q_OBJECT
public:
    // Baud rates by code: the index into this list; code 0 is a rate given by number.
    static const QList<int>& baudRates();
    static constexpr int kDiscardLimitMs = 1000;

    explicit SerialPort(const Program& program, QObject* parent = nullptr);
    ~SerialPort() override;

    // Settings take effect at once on an open port.
    void setPortName(const QString& path);
    QString portName() const { return name_; }
    void setBaudRate(int bitsPerSecond);
    void setBaudCode(int code); // index into baudRates(); 0 keeps the rate given by number
    int baudRate() const { return baud_; }
    void setDataBits(int bits); // 5..8
    int dataBits() const { return dataBits_; }
    void setParity(QSerialPort::Parity parity);
    QSerialPort::Parity parity() const { return parity_; }
    void setStopBits(QSerialPort::StopBits stopBits);
    QSerialPort::StopBits stopBits() const { return stopBits_; }
    void setInputTimeout(int ms) { inputTimeout_ = ms; }
    int inputTimeout() const { return inputTimeout_; }
    void setOutputTimeout(int ms) { outputTimeout_ = ms; }
    int outputTimeout() const { return outputTimeout_; }

    // Opens the named port with the current settings; true when it is open afterwards.
    bool open();
    void close();
    bool isOpen() const;
    // Why the last open failed, in words that name the port: a port that is not there is told
    // apart from one that is there and cannot be opened.
    QString lastError() const { return lastError_; }

    // Hands the bytes over; returns how many were written within the output time-out.
    int send(const QByteArray& bytes);
    bool sendText(const QString& text);
    // Reads up to n bytes, waiting at most the input time-out for each next byte.
    QByteArray read(int n);
    // Throws away what the line delivered and nobody read: first everything received so far,
    // then what keeps arriving until the line has been quiet for `quietMs` (0: no waiting), at
    // most kDiscardLimitMs in all. Returns the number of bytes discarded.
    int discardInput(int quietMs);

    // Discards what was received and not read yet and what waits to be sent.
    void clearBuffers();

    // While an exchange holds the port, received bytes wait for its reads.
    void setHeld(bool held) { held_ = held; }

signals:
    // Bytes that arrived while no exchange held the port and PortEventsOff was false.
    void received(const QByteArray& bytes);
    // Bytes taken by read(): the modem dialogue watches a connection's data for its end.
    void dataRead(const QByteArray& bytes);
    // The port failed while open (the device vanished, the far end closed) and was closed.
    void vanished();

private:
    void applySettings();
    QString openFailureText(QSerialPort::SerialPortError error, const QString& systemText) const;
    void onReadyRead();
    void onError(QSerialPort::SerialPortError error);

    const Program& program_;
    QSerialPort port_;
    QString name_;
    int baud_ = 9600;
    int dataBits_ = 8;
    QSerialPort::Parity parity_ = QSerialPort::NoParity;
    QSerialPort::StopBits stopBits_ = QSerialPort::OneStop;
    int inputTimeout_ = 1000;
    int outputTimeout_ = 1000;
    bool held_ = false;
    bool reading_ = false;
    QString lastError_;
};

} // namespace fots
