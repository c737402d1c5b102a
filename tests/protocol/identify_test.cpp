#include "protocol/identify.h"

#include "links/serialport.h"
#include "links/udplink.h"
#include "protocol/exchange.h"
#include "ptypeer.h"
#include "testsupport.h"

namespace fots {
namespace {

using test::hexBytes;

class IdentifyTest : public test::FotsTest {
protected:
    void SetUp() override {
        FotsTest::SetUp();
        port = std::make_unique<SerialPort>(program);
        port->setInputTimeout(300); // the silent case waits four of these
        engine = std::make_unique<ExchangeEngine>(program, *port, udp);
    }
    std::unique_ptr<SerialPort> port;
    UdpLink udp;
    std::unique_ptr<ExchangeEngine> engine;
};

TEST_F(IdentifyTest, RequestIsAddressedOnlyForAValidAddress) {
    struct Case {
        int type, number;
        const char* request;
    } cases[] = {
        {-1, -1, "06 00 00 00 00 FA"},
        {225, 0, "06 00 00 00 00 FA"},
        {127, 10, "06 00 00 00 00 FA"},
        {225, 10000, "06 E1 10 27 00 E2"},
    };
    for (const auto& c : cases) {
        program.CurType = c.type;
        program.CurNo = c.number;
        EXPECT_EQ(TabToStr(identityRequest(program)), hexBytes(c.request)) << c.type << " " << c.number;
    }
}

TEST_F(IdentifyTest, ReplySetsTheAddress) {
    struct Case {
        QByteArray answer;
        bool linked;
        int type, number;
    } cases[] = {
        {hexBytes("06 E5 A0 08 00 6D"), true, 229, 2208},
        {hexBytes("06 E5 A0 08 00 6C"), true, -1, -1}, // no identity reply: the address is forgotten
        {QByteArray(), false, 7, 7},                   // silence: the address stays
    };
    for (const auto& c : cases) {
        test::PtyPeer peer([&](const QByteArray&) { return c.answer; });
        port->close();
        port->setPortName(peer.slavePath());
        program.CurType = 7;
        program.CurNo = 7;
        EXPECT_EQ(identifyDevice(program, *engine), c.linked);
        EXPECT_EQ(program.CurType, c.type);
        EXPECT_EQ(program.CurNo, c.number);
    }
}

TEST_F(IdentifyTest, DamagedIdentityRepliesAreAskedAgain) {
    struct Case {
        int damaged; // replies damaged before a good one
        int type, number, requests;
    } cases[] = {
        {1, 229, 2208, 2},
        {kIdentifyAttempts - 1, 229, 2208, kIdentifyAttempts},
        {kIdentifyAttempts, -1, -1, kIdentifyAttempts},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.damaged);
        int answered = 0;
        test::PtyPeer peer([&](const QByteArray&) {
            return ++answered <= c.damaged ? hexBytes("06 E5 A0 08 00 6C") : hexBytes("06 E5 A0 08 00 6D");
        });
        port->close();
        port->setPortName(peer.slavePath());
        program.CurType = program.CurNo = -1;
        EXPECT_TRUE(identifyDevice(program, *engine));
        EXPECT_EQ(program.CurType, c.type);
        EXPECT_EQ(program.CurNo, c.number);
        EXPECT_EQ(peer.requests(), c.requests);
    }
}

} // namespace
} // namespace fots
