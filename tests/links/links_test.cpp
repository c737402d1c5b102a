/*
 * Checks the serial side of the links. It covers CheckPort's probing of a port and the statuses it
 * shows, how the port-settings lists and their selected indexes map to QSerialPort values, and
 * ListPorts. It also covers the RawReceiver, which gathers incoming bytes until a timer tick finds
 * no growth, and the decorated status texts. A RecordingStatus captures every shown status so
 * tests compare exactly what each label got and in what order. Real traffic goes through a PtyPeer
 * pseudo-terminal whose callback answers each written frame.
 */
#include "app/status.h"
#include "links/portsettings.h"
#include "links/rawreceiver.h"
#include "links/serialport.h"
#include "ptypeer.h"
#include "recordingstatus.h"
#include "testsupport.h"

#include <QSignalSpy>
#include <QTest>

namespace fots {
namespace {

using test::RecordingStatus;
using test::ShownStatus;
using L = StatusLabel;
using S = StatusState;

// Fixture giving each check a fresh port and an empty status record.
class PortCheckTest : public test::FotsTest {
protected:
    SerialPort port{program};
    RecordingStatus status;
};

// A pseudo-terminal that answers nothing is a free port: CheckPort returns true, forgets the
// device by setting CurType and CurNo to -1, and leaves the port closed but named and set to
// 19200.
TEST_F(PortCheckTest, FreePortIsReportedAndClosedAgain) {
    test::PtyPeer peer([](const QByteArray&) { return QByteArray(); });
    program.CurType = 225;
    program.CurNo = 10000;
    const QString name = peer.slavePath();
    EXPECT_TRUE(CheckPort(program, port, name, 19200, status));
    EXPECT_EQ(program.CurType, -1);
    EXPECT_EQ(program.CurNo, -1);
    EXPECT_FALSE(port.isOpen());
    EXPECT_EQ(port.portName(), name);
    EXPECT_EQ(port.baudRate(), 19200);
    // Busy comes first on Port and Device, then OK on Port, Modem and Device, in that order.
    const QList<ShownStatus> expected = {
        {L::Port, S::Busy, "определение состояния порта " + name},
        {L::Device, S::Busy, "определение состояния порта " + name},
        {L::Port, S::Ok, "свободен (подключен)"},
        {L::Modem, S::Ok, "порт свободен (подключен)"},
        {L::Device, S::Ok, name + " свободен (подключен)"},
    };
    EXPECT_EQ(status.shown, expected);
}

// A path that does not exist makes CheckPort return false with Fail on every label, and the Device
// and Modem texts are prefixed by the port name.
TEST_F(PortCheckTest, MissingPortIsReportedBusy) {
    const QString name = homePath("ttyNONE");
    EXPECT_FALSE(CheckPort(program, port, name, 9600, status));
    EXPECT_EQ(status.last(L::Port), (ShownStatus{L::Port, S::Fail, "занят (отсутсвует)"}));
    EXPECT_EQ(status.last(L::Device), (ShownStatus{L::Device, S::Fail, name + " занят (отсутсвует)"}));
    EXPECT_EQ(status.last(L::Modem), (ShownStatus{L::Modem, S::Fail, name + " занят (отсутсвует)"}));
}

// With UiReady false the device is still forgotten but nothing is shown; /dev/null makes CheckPort
// return false.
TEST_F(PortCheckTest, WithoutUiReadyOnlyTheDeviceIsForgotten) {
    program.UiReady = false;
    program.CurType = 229;
    program.CurNo = 5;
    EXPECT_FALSE(CheckPort(program, port, "/dev/null", 9600, status));
    EXPECT_EQ(program.CurType, -1);
    EXPECT_EQ(program.CurNo, -1);
    EXPECT_TRUE(status.shown.isEmpty());
}

// Among the selections, -1 in every index falls back to 9600, 8 bits, no parity and one stop;
// parity index 2 gives even and 4 gives space, matching the list's "ЧЕТ" and "0".
TEST_F(PortCheckTest, SettingsListsAndTheirCodes) {
    EXPECT_EQ(baudRateItems().size(), 16);
    EXPECT_EQ(baudRateItems()[7], "9600");
    EXPECT_EQ(baudRateItems().last(), "256000");
    EXPECT_EQ(parityItems(), QStringList({"НЕТ", "НЕчет", "ЧЕТ", "1", "0"}));
    EXPECT_EQ(stopBitsItems(), QStringList({"1", "1.5", "2"}));

    struct Case {
        PortSettingsSelection selection;
        int baud, dataBits;
        QSerialPort::Parity parity;
        QSerialPort::StopBits stop;
    } cases[] = {
        {{-1, -1, -1, -1, 1500}, 9600, 8, QSerialPort::NoParity, QSerialPort::OneStop},
        {{13, 2, 0, 1, 3000}, 115200, 5, QSerialPort::EvenParity, QSerialPort::OneAndHalfStop},
        {{0, 4, 2, 2, 1000},
         9600,
         7,
         QSerialPort::SpaceParity,
         QSerialPort::TwoStop}, // code 0 keeps the rate
    };
    for (const auto& c : cases) {
        // A new port for each case, so no setting carries over from the one before.
        SerialPort p(program);
        ApplyPortSettings(p, c.selection);
        EXPECT_EQ(p.baudRate(), c.baud);
        EXPECT_EQ(p.dataBits(), c.dataBits);
        EXPECT_EQ(p.parity(), c.parity);
        EXPECT_EQ(p.stopBits(), c.stop);
        EXPECT_EQ(p.inputTimeout(), c.selection.inputTimeoutMs);
    }
    const PortSettingsSelection standard = StandardPortSettings();
    EXPECT_EQ(baudRateItems()[standard.baudIndex], "9600");
    EXPECT_EQ(stopBitsItems()[standard.stopBitsIndex], "2");
    EXPECT_EQ(dataBitsItems()[standard.dataBitsIndex], "8");
    EXPECT_EQ(parityItems()[standard.parityIndex], "НЕТ");
    EXPECT_EQ(standard.inputTimeoutMs, 2000);
    EXPECT_EQ(SerialPort(program).inputTimeout(), 1000); // until settings are applied
}

// Duplicates and empty names are dropped, and the named ports come before the found ones.
TEST_F(PortCheckTest, ListPortsAddsTheGivenOnesOnce) {
    const QStringList ports = ListPorts({"/dev/pts/77", "/dev/pts/77", ""});
    EXPECT_EQ(ports.count("/dev/pts/77"), 1);
    EXPECT_FALSE(ports.contains(""));
    EXPECT_EQ(ports.value(0), "/dev/pts/77"); // the named ports first
}

// RawReceiver acts on data only while PortEventsOff is false, so SetUp clears it after the base
// setup.
class RawReceiverTest : public test::FotsTest {
protected:
    void SetUp() override {
        FotsTest::SetUp();
        program.PortEventsOff = false;
    }
    SerialPort port{program};
    RecordingStatus status;
};

// A tick that finds more bytes than the previous one shows progress and waits; the first tick
// without growth stops Trx and emits modemAnswer with all gathered bytes, here 4 then 2 more for
// 6, while debugPageShown is unset.
TEST_F(RawReceiverTest, AnswerIsCompleteWhenItStopsGrowing) {
    RawReceiver rx(program, port, status);
    QSignalSpy modem(&rx, &RawReceiver::modemAnswer);
    QSignalSpy debug(&rx, &RawReceiver::debugAnswer);
    rx.PortReceiveData("\r\nOK");
    EXPECT_TRUE(rx.Trx.isActive());
    rx.TrxTimer();
    EXPECT_EQ(status.last(L::Device), (ShownStatus{L::Device, S::Busy, "Принимаю ответ 4 байт"}));
    EXPECT_EQ(status.last(L::Modem), (ShownStatus{L::Modem, S::Busy, "4 байт"}));
    rx.PortReceiveData("\r\n");
    rx.TrxTimer(); // grew: wait for the next tick
    EXPECT_EQ(modem.count(), 0);
    rx.TrxTimer();
    EXPECT_FALSE(rx.Trx.isActive());
    ASSERT_EQ(modem.count(), 1);
    EXPECT_EQ(modem.first().first().toByteArray(), QByteArray("\r\nOK\r\n"));
    EXPECT_EQ(debug.count(), 0);
    EXPECT_EQ(status.last(L::Device), (ShownStatus{L::Device, S::Ok, "Принял ответ 6 байт"}));
    EXPECT_EQ(status.last(L::Debug), (ShownStatus{L::Debug, S::Ok, "6 байт"}));
}

// A tick with nothing gathered reports no answer; once debugPageShown is set and the receiver
// cleared, the answer goes to debugAnswer instead.
TEST_F(RawReceiverTest, NothingReceivedAndTheDebugPage) {
    RawReceiver rx(program, port, status);
    QSignalSpy debug(&rx, &RawReceiver::debugAnswer);
    rx.TrxTimer();
    EXPECT_EQ(status.last(L::Device), (ShownStatus{L::Device, S::Fail, "НЕТ ОТВЕТА"}));
    EXPECT_EQ(status.last(L::Debug), (ShownStatus{L::Debug, S::Fail, "0 байт"}));

    rx.debugPageShown = true;
    rx.clear();
    rx.PortReceiveData(QByteArray("\x06\xE5", 2));
    rx.TrxTimer();
    rx.TrxTimer();
    ASSERT_EQ(debug.count(), 1);
    EXPECT_EQ(debug.first().first().toByteArray(), QByteArray("\x06\xE5", 2));
}

TEST_F(RawReceiverTest, IgnoredWhilePortEventsOffAndNeverTakesAnExchangesBytes) {
    RawReceiver rx(program, port, status);
    program.PortEventsOff = true;
    rx.PortReceiveData("ignored");
    EXPECT_TRUE(rx.RxText.isEmpty());

    // Through the real port: bytes arrive while events are on.
    program.PortEventsOff = false;
    test::PtyPeer peer([](const QByteArray&) { return QByteArray("OK\r\n"); });
    port.setPortName(peer.slavePath());
    ASSERT_TRUE(port.open());
    port.send(QByteArray("\x06\x00\x00\x00\x00\xFA", 6));
    // QTRY_COMPARE runs the event loop until the peer's answer has arrived through the port.
    QTRY_COMPARE(rx.RxText, QByteArray("OK\r\n"));

    // A held port (an exchange waits) keeps its bytes for the exchange's read.
    rx.clear();
    port.setHeld(true);
    port.send(QByteArray("\x06\x00\x00\x00\x00\xFA", 6));
    EXPECT_EQ(port.read(4), QByteArray("OK\r\n"));
    EXPECT_TRUE(rx.RxText.isEmpty());
}

// decoratedStatus prefixes Ok and Busy texts with the current device's name and number, returns
// Fail texts bare, and adds nothing when CurType is -1.
TEST(Status, DecoratedTexts) {
    Program program;
    program.CurType = 225;
    program.CurNo = 10000;
    EXPECT_EQ(decoratedStatus(program, S::Ok, "НА СВЯЗИ!"), "ФОЦ-1 К1(К2)М № 10000: НА СВЯЗИ!");
    EXPECT_EQ(decoratedStatus(program, S::Busy, "x"), "ФОЦ-1 К1(К2)М № 10000: x");
    EXPECT_EQ(decoratedStatus(program, S::Fail, "НЕТ СВЯЗИ"), "НЕТ СВЯЗИ");
    program.CurType = -1;
    EXPECT_EQ(decoratedStatus(program, S::Ok, "НА СВЯЗИ!"), "НА СВЯЗИ!");
}

} // namespace
} // namespace fots
