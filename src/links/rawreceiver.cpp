/*
 * Collects the bytes the port emits and decides when an answer is complete. Each arrival restarts
 * the Trx timer, and a tick that finds no growth since the previous tick ends the answer and sends
 * it to the console or the modem according to debugPageShown. The firstByte deadline covers the
 * case where nothing at all arrives.
 */
#include "links/rawreceiver.h"

#include "app/program.h"
#include "app/status.h"
#include "links/serialport.h"

namespace fots {

RawReceiver::RawReceiver(Program& program, SerialPort& port, StatusSink& status, QObject* parent)
    : QObject(parent), program_(program), status_(status) {
    Trx.setInterval(kTickMs);
    Trx.setTimerType(Qt::PreciseTimer);
    connect(&Trx, &QTimer::timeout, this, &RawReceiver::TrxTimer);
    connect(&port, &SerialPort::received, this, &RawReceiver::PortReceiveData);
    firstByte.setSingleShot(true);
    // PortReceiveData stops this timer, so it reports only total silence, and never while an
    // answer is being timed.
    connect(&firstByte, &QTimer::timeout, this, [this] {
        if (RxText.isEmpty() && !Trx.isActive()) {
            showNoAnswer();
            emit noAnswer();
        }
    });
}

void RawReceiver::clear() {
    RxText.clear();
    RxLastLen = 0;
    firstByte.stop();
}

void RawReceiver::expectAnswer(int ms) {
    firstByte.start(ms);
}

void RawReceiver::showNoAnswer() {
    status_.ShowFail(program_, StatusLabel::Device, QStringLiteral("НЕТ ОТВЕТА"));
    status_.ShowFail(program_, StatusLabel::Debug, QStringLiteral("%1 байт").arg(RxText.size()));
}

void RawReceiver::PortReceiveData(const QByteArray& bytes) {
    if (program_.PortEventsOff)
        return;
    RxText += bytes;
    firstByte.stop();
    Trx.start();
}

void RawReceiver::TrxTimer() {
    const int length = static_cast<int>(RxText.size());
    status_.ShowBusy(program_, StatusLabel::Modem, QStringLiteral("%1 байт").arg(length));
    status_.ShowBusy(program_, StatusLabel::Device, QStringLiteral("Принимаю ответ %1 байт").arg(length));
    // Example: 10 bytes by the first tick set RxLastLen to 10 and the wait goes on; a second tick
    // still at 10 stops the timer and delivers them.
    if (RxLastLen < length) {
        RxLastLen = length;
        return;
    }
    Trx.stop();
    if (RxLastLen == 0) {
        showNoAnswer();
        emit noAnswer();
        return;
    }
    status_.ShowOk(program_, StatusLabel::Device, QStringLiteral("Принял ответ %1 байт").arg(length));
    status_.ShowOk(program_, StatusLabel::Debug, QStringLiteral("%1 байт").arg(length));
    if (debugPageShown)
        emit debugAnswer(RxText);
    else
        emit modemAnswer(RxText);
}

} // namespace fots
