/*
 * Tests the identity exchange. identityRequest builds the request from program.CurType and CurNo.
 * identifyDevice sends it through an ExchangeEngine over a SerialPort and rewrites the address
 * from the reply. broadcastsAfterFailure decides whether a failed addressed request is followed by
 * the broadcast. Each exchange case points the port at a fresh pseudo-terminal peer whose callback
 * returns the reply bytes, and an empty reply stands for a silent line. All cases share the
 * fixture's program, so each one sets CurType and CurNo again before the call, because
 * identifyDevice changes them.
 */
#include "protocol/identify.h"

#include "links/serialport.h"
#include "links/udplink.h"
#include "protocol/exchange.h"
#include "ptypeer.h"
#include "simdevice.h"
#include "testsupport.h"

#include <optional>

namespace fots {
namespace {

using test::hexBytes;

class IdentifyTest : public test::FotsTest {
protected:
    void SetUp() override {
        FotsTest::SetUp();
        port = std::make_unique<SerialPort>(program);
        port->setInputTimeout(300); // the silent case waits four of these
        // The engine is constructed from *port and udp, so the port must exist before this line.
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
    // Only {225, 10000} gets an addressed frame: type E1 is 225 and "10 27" is 0x2710 = 10000, low
    // byte first. Type 127 lies outside the 128..235 range accepted by ValidNoTu, so that case
    // falls back to the broadcast just like the unset address and number 0.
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
        // The reply "06 E5 A0 08 00 6D" names type 0xE5 = 229 and number 0x08A0 = 2208. Its last
        // byte makes the frame sum 0 mod 256: 6+229+160+8+0 = 0x193, and 0x200-0x193 = 0x6D. The
        // second case changes only that byte.
        test::PtyPeer peer([&](const QByteArray&) { return c.answer; });
        port->close();
        // The port is closed before its name is changed, so this case exchanges with this case's
        // peer and not the one before.
        port->setPortName(peer.slavePath());
        program.CurType = 7;
        program.CurNo = 7;
        // A reply with a bad checksum still counts as a link, because something answered, but the
        // address becomes -1/-1. Silence returns false and leaves 7/7 untouched.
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
            // The first c.damaged replies carry the wrong checksum 6C, and later ones are good.
            return ++answered <= c.damaged ? hexBytes("06 E5 A0 08 00 6C") : hexBytes("06 E5 A0 08 00 6D");
        });
        port->close();
        port->setPortName(peer.slavePath());
        program.CurType = program.CurNo = -1;
        EXPECT_TRUE(identifyDevice(program, *engine));
        EXPECT_EQ(program.CurType, c.type);
        EXPECT_EQ(program.CurNo, c.number);
        // Each damaged reply costs one more request, up to kIdentifyAttempts. Once every attempt
        // is damaged, identifyDevice still returns true but forgets the address.
        EXPECT_EQ(peer.requests(), c.requests);
    }
}

TEST_F(IdentifyTest, OnlyAnAddressedRequestOnALineWithOneDeviceFallsBackToTheBroadcast) {
    struct Case {
        LineMode mode;
        int type, number;
        bool broadcasts;
    } cases[] = {
        {LineMode::SingleDevice, 229, 2208, true},
        {LineMode::SingleDevice, -1, -1, false}, // the broadcast was the request already
        {LineMode::SingleDevice, 127, 10, false},
        {LineMode::System, 229, 2208, false}, // every device of a system would answer it
        {LineMode::System, -1, -1, false},
    };
    for (const Case& c : cases) {
        program.CurType = c.type;
        program.CurNo = c.number;
        // Only SingleDevice with an address that passes ValidNoTu broadcasts. An unset or invalid
        // address already sent the broadcast, and on a System line every device would answer it.
        EXPECT_EQ(broadcastsAfterFailure(program, c.mode), c.broadcasts)
            << int(c.mode) << " " << c.type << " " << c.number;
    }
}

TEST_F(IdentifyTest, ADeviceExchangedOnALineWithOneDeviceIsFoundByTheBroadcast) {
    // The timeout is halved because the silent SingleDevice cases wait through two requests, the
    // addressed one and then the broadcast.
    port->setInputTimeout(150); // the silent requests wait four of these each
    const char* const asks229 = "06 E5 A0 08 00 6D";
    const char* const broadcast = "06 00 00 00 00 FA";
    struct Device {
        int type, number;
    };
    struct Case {
        const char* name;
        LineMode mode;
        int type, number;               // the address known before
        std::optional<Device> onLine;   // the calculator on the line now
        std::vector<const char*> asked; // the requests, each repetition of the line counted once
        bool linked;
        int typeAfter, numberAfter;
    } cases[] = {
        {"exchanged for another",
         LineMode::SingleDevice,
         229,
         2208,
         Device{225, 10000},
         {asks229, broadcast},
         true,
         225,
         10000},
        {"the same one", LineMode::SingleDevice, 229, 2208, Device{229, 2208}, {asks229}, true, 229, 2208},
        {"taken away", LineMode::SingleDevice, 229, 2208, std::nullopt, {asks229, broadcast}, false, -1, -1},
        {"none known yet", LineMode::SingleDevice, -1, -1, Device{225, 10000}, {broadcast}, true, 225, 10000},
        {"none known, none there", LineMode::SingleDevice, -1, -1, std::nullopt, {broadcast}, false, -1, -1},
        {"system: another number answers nothing",
         LineMode::System,
         229,
         2208,
         Device{225, 10000},
         {asks229},
         false,
         229,
         2208},
        {"system: the device addressed",
         LineMode::System,
         229,
         2208,
         Device{229, 2208},
         {asks229},
         true,
         229,
         2208},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<sim::SimDevice> device;
        if (c.onLine) {
            sim::DeviceOptions o;
            o.type = c.onLine->type;
            o.number = c.onLine->number;
            device.emplace(o);
        }
        QList<QByteArray> asked;
        test::PtyPeer peer([&](const QByteArray& request) {
            // A request is recorded only when it differs from the previous one, so the engine's
            // retries of the same frame count once.
            if (asked.isEmpty() || asked.last() != request)
                asked << request;
            // A simulated device answers through its own protocol code. With no device, the empty
            // reply is the silence that ends each request by timeout.
            return device ? TabToStr(device->answer(StrToTab(request))) : QByteArray();
        });
        port->close();
        port->setPortName(peer.slavePath());
        program.CurType = c.type;
        program.CurNo = c.number;
        // On a System line a device with another address never answers the addressed request and
        // no broadcast follows, so the known address stays.
        EXPECT_EQ(identifyDevice(program, *engine, c.mode), c.linked);
        EXPECT_EQ(program.CurType, c.typeAfter);
        EXPECT_EQ(program.CurNo, c.numberAfter);
        QList<QByteArray> expected;
        for (const char* request : c.asked)
            expected << hexBytes(request);
        EXPECT_EQ(asked, expected);
    }
}

} // namespace
} // namespace fots
