// The Session: what it announces, and the operations the pages share.

#include "app/session.h"

#include "devices/registry.h"
#include "recordingstatus.h"
#include "testsupport.h"

#include <QSignalSpy>

namespace fots {
namespace {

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

} // namespace
} // namespace fots
