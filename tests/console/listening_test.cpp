// The console's raw receive path and the exchanges of other operations on one serial port.

#include "app/program.h"
#include "console/debugconsole.h"
#include "devices/family.h"
#include "links/rawreceiver.h"
#include "links/serialport.h"
#include "links/udplink.h"
#include "protocol/exchange.h"
#include "protocol/identify.h"
#include "ptypeer.h"
#include "recordingstatus.h"
#include "simdevice.h"
#include "testsupport.h"

#include <QSignalSpy>
#include <QTest>

namespace fots {
namespace {

// Appends the checksum FrameSum gives, so the bytes form a whole frame: {6, 229, 22, 0, 1} becomes
// six bytes, matching its leading length byte 6.
Tab sealed(Tab frame) {
    frame.push_back(FrameSum(frame));
    return frame;
}

// Couples a simulated device of type 229, number 22, to a pseudo-terminal peer that hands each
// request to the device and writes back its answer. device is declared before peer, so it is built
// first and already exists when the peer's lambda uses it.
class ListeningTest : public test::FotsTest {
protected:
    ListeningTest()
        : device([] {
              sim::DeviceOptions o;
              o.type = 229;
              o.number = 22;
              return o;
          }()),
          peer([this](const QByteArray& request) { return TabToStr(device.answer(StrToTab(request))); }) {}

    sim::SimDevice device;
    test::PtyPeer peer;
};

TEST_F(ListeningTest, ExchangesStartedWhileTheConsoleListensGetTheirRepliesWhole) {
    SerialPort port(program);
    UdpLink udp;
    ExchangeEngine engine(program, port, udp);
    test::RecordingStatus status;
    RawReceiver receiver(program, port, status);
    receiver.debugPageShown = true;
    QSignalSpy debug(&receiver, &RawReceiver::debugAnswer);
    port.setPortName(peer.slavePath());

    // The console page is shown and has sent a frame of its own.
    program.PortEventsOff = false;
    ASSERT_TRUE(port.open());
    receiver.clear();
    // Addressed to the simulated device's own type and number, so an answer comes back;
    // debugAnswer carries it, 105 bytes here.
    port.send(TabToStr(sealed({6, 229, 22, 0, 1})));
    receiver.expectAnswer(2000);
    ASSERT_TRUE(QTest::qWaitFor([&] { return debug.count() == 1; }));
    EXPECT_EQ(StrToTab(debug.first().first().toByteArray()).size(), 105u);

    // Identification and a state reading meanwhile: whole replies, none of it on the console.
    receiver.clear();
    // Identification runs through the engine on the same port while the receiver still listens; it
    // must take the current type and number from the device's reply.
    ASSERT_TRUE(identifyDevice(program, engine));
    EXPECT_EQ(program.CurType, 229);
    EXPECT_EQ(program.CurNo, 22);
    Family* family = program.families.of(229);
    for (int i = 0; i < 3; ++i) {
        Tab reply;
        ASSERT_TRUE(engine.Exchange(family->StateRequest(program), reply));
        EXPECT_EQ(family->DecState(program, reply), QString());
    }
    // Three receiver ticks give any stray bytes of the exchanges time to reach the console before
    // its text and signal count are checked.
    QTest::qWait(3 * RawReceiver::kTickMs);
    EXPECT_TRUE(receiver.RxText.isEmpty());
    EXPECT_EQ(debug.count(), 1);
    EXPECT_FALSE(program.PortEventsOff); // still listening

    // And the console still hears its own frames afterwards.
    port.send(TabToStr(sealed({6, 229, 22, 0, 0})));
    ASSERT_TRUE(QTest::qWaitFor([&] { return debug.count() == 2; }));
    EXPECT_EQ(StrToTab(debug.last().first().toByteArray()).size(), 6u);
}

TEST_F(ListeningTest, NoAnswerEndsTheWait) {
    SerialPort port(program);
    test::RecordingStatus status;
    RawReceiver receiver(program, port, status);
    QSignalSpy missing(&receiver, &RawReceiver::noAnswer);
    port.setPortName(peer.slavePath());
    program.PortEventsOff = false;
    ASSERT_TRUE(port.open());
    receiver.clear();
    port.send(TabToStr(sealed({6, 229, 23, 0, 1}))); // another number: silence
    // With nothing coming back, this wait ends in noAnswer, and the status labels then report no
    // answer and zero bytes.
    receiver.expectAnswer(300);
    ASSERT_TRUE(QTest::qWaitFor([&] { return missing.count() == 1; }));
    EXPECT_EQ(status.last(StatusLabel::Device).text, QStringLiteral("НЕТ ОТВЕТА"));
    EXPECT_EQ(status.last(StatusLabel::Debug).text, QStringLiteral("0 байт"));
}

} // namespace
} // namespace fots
