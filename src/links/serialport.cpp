/*
 * Wraps a QSerialPort that keeps its line settings while closed and applies them on open, so the
 * port page can set them in any order. Blocking calls wait in short slices while dispatching
 * events; in between, readyRead would emit received, so reading_, held_ and Program::PortEventsOff
 * keep that event path from taking bytes a blocking read expects. A read or resource error closes
 * the port and emits vanished.
 */
#include "links/serialport.h"

#include "app/program.h"
#include "links/waiting.h"

#include <QElapsedTimer>

#include <algorithm>

namespace fots {

// The index is the code that setBaudCode takes; code 0 holds 0, which it never applies.
const QList<int>& SerialPort::baudRates() {
    static const QList<int> rates = {0,     110,   300,   600,   1200,  2400,   4800,   9600,
                                     14400, 19200, 38400, 56000, 57600, 115200, 128000, 256000};
    return rates;
}

SerialPort::SerialPort(const Program& program, QObject* parent) : QObject(parent), program_(program) {
    connect(&port_, &QSerialPort::readyRead, this, &SerialPort::onReadyRead);
    connect(&port_, &QSerialPort::errorOccurred, this, &SerialPort::onError);
}

SerialPort::~SerialPort() {
    close();
}

QString SerialPort::openFailureText(QSerialPort::SerialPortError error, const QString& systemText) const {
    switch (error) {
    case QSerialPort::DeviceNotFoundError:
        return QStringLiteral("нет порта %1: такого устройства нет").arg(name_);
    case QSerialPort::PermissionError:
        return QStringLiteral("порт %1 не открывается: он занят или нет прав на него").arg(name_);
    case QSerialPort::OpenError:
        return QStringLiteral("порт %1 уже открыт").arg(name_);
    default:
        return QStringLiteral("порт %1 не открывается: %2").arg(name_, systemText);
    }
}

void SerialPort::setPortName(const QString& path) {
    name_ = path;
    // An open port keeps its device, and open sets the stored name before it opens.
    if (!port_.isOpen())
        port_.setPortName(path);
}

void SerialPort::setBaudRate(int bitsPerSecond) {
    baud_ = bitsPerSecond;
    applySettings();
}

void SerialPort::setBaudCode(int code) {
    // Codes outside 1..15 leave the rate unchanged; code 7 sets 9600.
    if (code > 0 && code < baudRates().size())
        setBaudRate(baudRates()[code]);
}

void SerialPort::setDataBits(int bits) {
    dataBits_ = bits;
    applySettings();
}

void SerialPort::setParity(QSerialPort::Parity parity) {
    parity_ = parity;
    applySettings();
}

void SerialPort::setStopBits(QSerialPort::StopBits stopBits) {
    stopBits_ = stopBits;
    applySettings();
}

void SerialPort::applySettings() {
    // On a closed port the settings are only stored; open calls this again.
    if (!port_.isOpen())
        return;
    port_.setBaudRate(baud_);
    port_.setDataBits(static_cast<QSerialPort::DataBits>(dataBits_));
    port_.setParity(parity_);
    port_.setStopBits(stopBits_);
    port_.setFlowControl(QSerialPort::NoFlowControl);
    // A pseudo-terminal refuses baud and modem-line settings; that is no fault of the port.
    port_.clearError();
}

bool SerialPort::open() {
    if (port_.isOpen())
        return true;
    port_.setPortName(name_);
    // The failure reason is kept as text naming the port, and the error is cleared so that it does
    // not linger into later calls.
    if (!port_.open(QIODevice::ReadWrite)) {
        lastError_ = openFailureText(port_.error(), port_.errorString());
        port_.clearError();
        return false;
    }
    lastError_.clear();
    applySettings();
    port_.setDataTerminalReady(true);
    port_.setRequestToSend(true);
    port_.clearError();
    return true;
}

void SerialPort::close() {
    if (port_.isOpen())
        port_.close();
}

bool SerialPort::isOpen() const {
    return port_.isOpen();
}

int SerialPort::send(const QByteArray& bytes) {
    if (!port_.isOpen())
        return 0;
    // Writing only queues the bytes. The loop waits until the queue drains, outputTimeout_ passes
    // or the port closes (onError may close it during a wait). Example: 100 bytes queued with 30
    // still waiting at the deadline return 70.
    const qint64 queued = port_.write(bytes);
    if (queued < 0)
        return 0;
    QElapsedTimer clock;
    clock.start();
    while (port_.isOpen() && port_.bytesToWrite() > 0 && clock.elapsed() < outputTimeout_)
        port_.waitForBytesWritten(kWaitSliceMs);
    if (!port_.isOpen())
        return 0;
    return static_cast<int>(queued - port_.bytesToWrite());
}

bool SerialPort::sendText(const QString& text) {
    const QByteArray bytes = text.toLatin1();
    return send(bytes) == bytes.size();
}

void SerialPort::clearBuffers() {
    if (!port_.isOpen())
        return;
    port_.readAll();
    port_.clear(QSerialPort::AllDirections);
}

QByteArray SerialPort::read(int n) {
    QByteArray out;
    if (!port_.isOpen() || n <= 0)
        return out;
    // While reading_ is set, onReadyRead leaves the bytes for this loop, even though events are
    // dispatched.
    reading_ = true;
    QElapsedTimer sinceLastByte;
    sinceLastByte.start();
    while (out.size() < n && port_.isOpen()) {
        if (port_.bytesAvailable() > 0) {
            const QByteArray chunk = port_.read(n - out.size());
            out += chunk;
            sinceLastByte.restart();
            emit dataRead(chunk);
            continue;
        }
        // The time-out counts from the last byte, not from the call. Example: with inputTimeout_
        // 2000, bytes arriving every 1500 ms never end the read early; a 2000 ms gap returns what
        // came so far, which may be fewer than n.
        const qint64 left = inputTimeout_ - sinceLastByte.elapsed();
        if (left <= 0)
            break;
        port_.waitForReadyRead(static_cast<int>(std::min<qint64>(left, kWaitSliceMs)));
        dispatchEvents();
    }
    reading_ = false;
    return out;
}

int SerialPort::discardInput(int quietMs) {
    if (!port_.isOpen())
        return 0;
    reading_ = true;
    // Bytes the system holds but the port object has not fetched yet come in with a zero wait.
    port_.waitForReadyRead(0);
    // Discarded bytes were still on the line: whoever watches it (a modem's "NO CARRIER") sees them.
    const auto take = [this] {
        const QByteArray chunk = port_.readAll();
        if (!chunk.isEmpty())
            emit dataRead(chunk);
        return int(chunk.size());
    };
    int discarded = take();
    // quiet restarts with each chunk and total never does. Example: with quietMs 300 and a byte
    // every 100 ms, only kDiscardLimitMs ends the loop.
    QElapsedTimer quiet, total;
    quiet.start();
    total.start();
    // A line that never falls quiet is given up after a while: the next read sorts it out.
    while (port_.isOpen() && quiet.elapsed() < quietMs && total.elapsed() < kDiscardLimitMs) {
        const qint64 left = quietMs - quiet.elapsed();
        if (port_.bytesAvailable() > 0 || port_.waitForReadyRead(int(std::min<qint64>(left, kWaitSliceMs)))) {
            discarded += take();
            quiet.restart();
        }
        dispatchEvents();
    }
    reading_ = false;
    return discarded;
}

void SerialPort::onReadyRead() {
    // Bytes skipped here stay in the port object for the blocking read or a later readyRead.
    if (reading_ || held_ || program_.PortEventsOff)
        return;
    const QByteArray bytes = port_.readAll();
    if (!bytes.isEmpty())
        emit received(bytes);
}

void SerialPort::onError(QSerialPort::SerialPortError error) {
    // When the far end disappears the port reports read errors in a busy loop: close it at
    // the first one, so that the next exchange opens it afresh.
    if (error == QSerialPort::ReadError || error == QSerialPort::ResourceError) {
        lastError_ = port_.errorString();
        port_.clearError();
        // Only the call that actually closes the port emits vanished.
        if (port_.isOpen()) {
            port_.close();
            emit vanished();
        }
    }
}

} // namespace fots
