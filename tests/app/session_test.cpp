// The Session: what it announces, and the operations the pages share.

#include "app/session.h"

#include "devices/registry.h"
#include "processes.h"
#include "protocol/identify.h"
#include "ptypeer.h"
#include "recordingstatus.h"
#include "testsupport.h"

#include <QNetworkDatagram>
#include <QSignalSpy>
#include <QUdpSocket>

#include <memory>

namespace fots {
namespace {

// A serial line whose far end hands every request to the fots-sim running at the moment (over
// UDP on 127.0.0.1) and its reply back: the calculator on the line can be exchanged for
// another while the program keeps its port.
class ExchangeableLine {
public:
    // Puts a calculator of this type and number on the line in place of the one there.
    bool plug(int type, int number) {
        sim_.reset();
        sim_ = std::make_unique<test::SimProcess>();
        return sim_->start(
            {"--type", QString::number(type), "--number", QString::number(number), "--udp", "0"});
    }
    void unplug() { sim_.reset(); }
    QString path() const { return peer_.slavePath(); }
    // The requests that reached the line, each repetition of one counted once.
    QList<QByteArray> asked;

private:
    QByteArray relay(const QByteArray& request) {
        if (asked.isEmpty() || asked.last() != request)
            asked << request;
        if (!sim_)
            return {};
        QUdpSocket socket;
        socket.writeDatagram(request, QHostAddress::LocalHost, quint16(sim_->udpPort()));
        // A calculator that is not addressed stays silent.
        if (!socket.waitForReadyRead(300))
            return {};
        return socket.receiveDatagram().data();
    }

    std::unique_ptr<test::SimProcess> sim_;
    test::PtyPeer peer_{[this](const QByteArray& request) { return relay(request); }};
};

class SessionTest : public test::FotsTest {
protected:
    test::RecordingStatus status;
    Session session{program, status};
};

TEST_F(SessionTest, IdentificationWhileImitatingAnnouncesTheImitatedDevice) {
    QSignalSpy identified(&session, &Session::deviceIdentified);
    session.setImitation(true);
    program.ImitType = 234;
    ASSERT_TRUE(session.identify());
    EXPECT_EQ(program.CurType, 234);
    EXPECT_EQ(program.CurNo, kImitatedNumber);
    EXPECT_EQ(identified.count(), 1);
    EXPECT_EQ(status.last(StatusLabel::Device).text, TuName(234) + " № 20560: НА СВЯЗИ!");
}

TEST_F(SessionTest, OnlyAValidAddressCountsAsIdentified) {
    session.setImitation(true);
    program.ImitType = 229;
    // Non-negative but no device: type 127 is no served type, number 0 is no number.
    struct Address {
        int type, number;
    };
    for (const Address a : {Address{127, 5}, Address{229, 0}, Address{-1, 5}}) {
        SCOPED_TRACE(a.type);
        program.CurType = a.type;
        program.CurNo = a.number;
        EXPECT_TRUE(session.ensureIdentified());
        EXPECT_EQ(program.CurType, 229);
        EXPECT_EQ(program.CurNo, kImitatedNumber);
    }
    // A valid address is not asked again.
    QSignalSpy identified(&session, &Session::deviceIdentified);
    program.CurNo = 7;
    EXPECT_TRUE(session.ensureIdentified());
    EXPECT_EQ(program.CurNo, 7);
    EXPECT_EQ(identified.count(), 0);
}

TEST_F(SessionTest, WithoutAFreePortNothingIsSentAndTheDeviceStaysUnknown) {
    QSignalSpy identifying(&session, &Session::identifying);
    EXPECT_FALSE(session.identify());
    EXPECT_EQ(status.last(StatusLabel::Device),
              (test::ShownStatus{StatusLabel::Device, StatusState::Fail, kNoLink}));
    EXPECT_EQ(identifying.count(), 0);
    EXPECT_EQ(program.CurNo, -1);
}

TEST_F(SessionTest, AManualAddressIsAnnouncedOnlyWhenValid) {
    QSignalSpy identified(&session, &Session::deviceIdentified);
    EXPECT_FALSE(session.setAddress(229, 0));
    EXPECT_EQ(program.CurNo, -1);
    EXPECT_TRUE(session.setAddress(229, 2208));
    EXPECT_EQ(program.CurNo, 2208);
    EXPECT_EQ(identified.count(), 1);
}

TEST_F(SessionTest, APortCheckForgetsTheDevice) {
    program.CurType = 229;
    program.CurNo = 2208;
    QSignalSpy cleared(&session, &Session::deviceCleared);
    session.setPort(QStringLiteral("/dev/fots-no-such-port"), 9600);
    EXPECT_FALSE(session.checkPort());
    EXPECT_FALSE(session.portReady());
    EXPECT_EQ(program.CurType, -1);
    EXPECT_EQ(program.CurNo, -1);
    EXPECT_EQ(cleared.count(), 1);
    EXPECT_EQ(status.last(StatusLabel::Port).state, StatusState::Fail);
}

TEST_F(SessionTest, RepliesThatAreNoIdentityRepliesAreAFailure) {
    // A checksum that does not fit, every time.
    test::PtyPeer peer([](const QByteArray&) { return test::hexBytes("06 E5 A0 08 00 6C"); });
    session.setPort(peer.slavePath(), 9600);
    ASSERT_TRUE(session.checkPort());
    QSignalSpy cleared(&session, &Session::deviceCleared);
    EXPECT_FALSE(session.identify());
    EXPECT_EQ(peer.requests(), kIdentifyAttempts);
    EXPECT_EQ(status.last(StatusLabel::Device),
              (test::ShownStatus{StatusLabel::Device, StatusState::Fail, kNoIdentityReplyText}));
    EXPECT_EQ(cleared.count(), 1);
}

TEST_F(SessionTest, ForgettingOnTheNetworkPageSaysSo) {
    session.setLinkPage(LinkPage::Net);
    program.CurType = 229;
    program.CurNo = 2208;
    QSignalSpy cleared(&session, &Session::deviceCleared);
    session.forgetDevice();
    EXPECT_GE(cleared.count(), 1);
    EXPECT_EQ(program.CurNo, -1);
    EXPECT_EQ(status.last(StatusLabel::Device).text, "Соединение по сети");
    // On the modem page the port is left alone.
    session.setLinkPage(LinkPage::Modem);
    status.shown.clear();
    session.forgetDevice();
    EXPECT_TRUE(status.last(StatusLabel::Port).text.isEmpty());
}

TEST_F(SessionTest, NestedOperationsAreOneBusySpell) {
    QSignalSpy busy(&session, &Session::busyStarted);
    QSignalSpy idle(&session, &Session::idle);
    EXPECT_FALSE(session.busy());
    {
        Session::BusyScope outer(session);
        {
            Session::BusyScope inner(session);
            EXPECT_TRUE(session.busy());
        }
        EXPECT_TRUE(session.busy());
        EXPECT_EQ(idle.count(), 0);
    }
    EXPECT_FALSE(session.busy());
    EXPECT_EQ(busy.count(), 1);
    EXPECT_EQ(idle.count(), 1);
}

TEST_F(SessionTest, ReadingsAnnounceWhatWasRead) {
    session.setImitation(true);
    program.ImitType = 229;
    ASSERT_TRUE(session.identify());
    QSignalSpy state(&session, &Session::stateRead);
    QSignalSpy config(&session, &Session::configurationRead);
    QSignalSpy busy(&session, &Session::busyStarted);
    // Imitation makes some replies wrong on purpose; the reading asks again.
    EXPECT_TRUE(session.readState().ok());
    EXPECT_TRUE(session.readConfig().ok());
    EXPECT_EQ(state.count(), 1);
    EXPECT_EQ(config.count(), 1);
    EXPECT_EQ(busy.count(), 2);
    EXPECT_TRUE(program.StateRead);
    EXPECT_TRUE(program.ConfigRead);
}

TEST_F(SessionTest, ANetworkExchangeWithoutAnAddressAsksForTheNetworkCheck) {
    QSignalSpy wanted(&session, &Session::netCheckWanted);
    session.setLinkPage(LinkPage::Net);
    session.engine().ipAddress.clear();
    EXPECT_FALSE(session.identify());
    EXPECT_EQ(wanted.count(), 1);
    EXPECT_EQ(status.last(StatusLabel::Device).text, kNoLink);
}

TEST_F(SessionTest, ACalculatorExchangedOnALineWithOneDeviceIsFoundAndTheFormerOneForgotten) {
    ExchangeableLine line;
    ASSERT_TRUE(line.plug(229, 2208));
    session.setPort(line.path(), 9600);
    ASSERT_TRUE(session.checkPort());
    session.links().port().setInputTimeout(300);
    ASSERT_TRUE(session.identify());
    ASSERT_EQ(program.CurNo, 2208);
    const QByteArray asks229 = TabToStr(BuildFrame(program, 0));
    const QByteArray broadcast = TabToStr(kBroadcastIdentity);

    // Another calculator in its place: the known address is silent, the broadcast finds it,
    // and the former device is announced gone before the new one is announced.
    ASSERT_TRUE(line.plug(225, 10000));
    line.asked.clear();
    QStringList announced;
    QObject::connect(&session, &Session::deviceCleared, [&] { announced << "cleared"; });
    QObject::connect(&session, &Session::deviceIdentified, [&] { announced << "identified"; });
    EXPECT_TRUE(session.identify());
    EXPECT_EQ(program.CurType, 225);
    EXPECT_EQ(program.CurNo, 10000);
    EXPECT_EQ(line.asked, (QList<QByteArray>{asks229, broadcast}));
    EXPECT_EQ(announced, (QStringList{"cleared", "identified"}));
    EXPECT_EQ(status.last(StatusLabel::Device).text, TuName(225) + " № 10000: НА СВЯЗИ!");

    // In a system the address typed in is the only one asked: a broadcast would be answered
    // by every calculator of the line. The address stays and nothing is cleared.
    session.setLineMode(LineMode::System);
    ASSERT_TRUE(session.setAddress(229, 2208));
    line.asked.clear();
    announced.clear();
    EXPECT_FALSE(session.identify());
    EXPECT_EQ(line.asked, QList<QByteArray>{asks229});
    EXPECT_EQ(program.CurType, 229);
    EXPECT_EQ(program.CurNo, 2208);
    EXPECT_TRUE(announced.isEmpty());
    EXPECT_EQ(status.last(StatusLabel::Device).text, kNoLink);

    // Nothing on a line with one device: the device is forgotten and announced gone.
    session.setLineMode(LineMode::SingleDevice);
    line.unplug();
    line.asked.clear();
    EXPECT_FALSE(session.identify());
    EXPECT_EQ(line.asked, (QList<QByteArray>{asks229, broadcast}));
    EXPECT_EQ(program.CurType, -1);
    EXPECT_EQ(program.CurNo, -1);
    EXPECT_EQ(announced, QStringList{"cleared"});
    EXPECT_EQ(status.last(StatusLabel::Device).text, kNoLink);
}

} // namespace
} // namespace fots
