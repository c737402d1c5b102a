// The modem in front of the simulated calculator: the AT dialogue as the modem page of the
// program conducts it, and the transparent data path once connected.

#include "simtest.h"

#include "simline.h"

#include <gtest/gtest.h>

using namespace simtest;
using fots::sim::LineOptions;
using fots::sim::ModemOptions;
using fots::sim::SimDevice;
using fots::sim::SimLine;
using fots::sim::SimModem;

namespace {

const Bytes kBroadcast = hex("06 00 00 00 00 FA");
const Bytes kIdentity = hex("06 E5 A0 08 00 6D");

struct Modem {
    TestClock clock;
    SimDevice device{options(229), clock.clock()};
    SimLine line;
    double now = 0;

    explicit Modem(ModemOptions m = {}) : line(device, lineOptions(m), 1) {}
    static LineOptions lineOptions(ModemOptions m) {
        LineOptions o;
        o.modem = true;
        o.modemOptions = m;
        return o;
    }
    // Sends bytes at the current moment and returns what comes back by `after` ms later.
    QByteArray send(const QByteArray& text, double after = 0) {
        line.receive(text, now);
        return wait(after);
    }
    QByteArray wait(double ms) {
        const double until = now + ms;
        QByteArray out = line.takeBytes(now);
        for (double d = line.nextDeadline(); d >= 0 && d <= until; d = line.nextDeadline()) {
            now = d;
            line.advance(now);
            out += line.takeBytes(now);
        }
        now = until;
        line.advance(now);
        return out + line.takeBytes(now);
    }
    void dial() {
        ASSERT_EQ(send("ATDP525\r", 1000), QByteArray("ATDP525\r\r\nCONNECT 9600\r\n"));
        ASSERT_TRUE(line.modem()->connected());
    }
};

} // namespace

TEST(SimModem, EchoesCommandsAndAnswersOK) {
    Modem m;
    EXPECT_EQ(m.send("AT\r"), QByteArray("AT\r\r\nOK\r\n"));
    EXPECT_EQ(m.send("at&f\r"), QByteArray("at&f\r\r\nOK\r\n"));
    // The wake-up carriage return of a dial is neither echoed nor answered.
    EXPECT_EQ(m.send("\r"), QByteArray());
    EXPECT_EQ(m.send("ATE0\r"), QByteArray("ATE0\r\r\nOK\r\n"));
    EXPECT_EQ(m.send("AT\r"), QByteArray("\r\nOK\r\n")); // echo off now
}

TEST(SimModem, AFrameBeforeAConnectionGetsNothingBack) {
    Modem m;
    EXPECT_EQ(m.send(raw(kBroadcast), 500), QByteArray());
    EXPECT_EQ(m.send("AT\r"), QByteArray("AT\r\r\nOK\r\n")); // the interpreter still listens
}

TEST(SimModem, DialAnswers) {
    struct Case {
        ModemOptions::Dial dial;
        const char* answer;
    } cases[] = {
        {ModemOptions::Dial::Connect, "\r\nCONNECT 9600\r\n"},
        {ModemOptions::Dial::Busy, "\r\nBUSY\r\n"},
        {ModemOptions::Dial::NoCarrier, "\r\nNO CARRIER\r\n"},
        {ModemOptions::Dial::NoDialtone, "\r\nNO DIALTONE\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        ModemOptions o;
        o.dial = c.dial;
        o.dialMs = 300;
        Modem m(o);
        const QByteArray dialString = "ATDT9W8W4951234567\r";
        EXPECT_EQ(m.send(dialString, 299), dialString); // echo at once, the answer later
        EXPECT_EQ(m.wait(1), QByteArray(c.answer));
        const bool connected = c.dial == ModemOptions::Dial::Connect;
        EXPECT_EQ(m.line.modem()->connected(), connected);
        EXPECT_EQ(bytes(m.send(raw(kBroadcast))), connected ? kIdentity : Bytes{});
    }
}

TEST(SimModem, TheConnectSpeedIsConfigurable) {
    ModemOptions o;
    o.connectSpeed = 2400;
    Modem m(o);
    EXPECT_EQ(m.send("ATD1\r", 1000), QByteArray("ATD1\r\r\nCONNECT 2400\r\n"));
}

TEST(SimModem, OnlineTheLineIsTransparent) {
    Modem m;
    m.dial();
    // Frames, including bytes that look like AT commands, go to the calculator unchanged.
    EXPECT_EQ(bytes(m.send(raw(kBroadcast), 10)), kIdentity);
    EXPECT_EQ(m.send("AT\r", 100), QByteArray());
    EXPECT_EQ(bytes(m.send(raw(request(229, 2208, 21)), 10)).size(), 10u);
}

TEST(SimModem, EscapeWithGuardTimesThenHangUp) {
    ModemOptions o;
    o.guardMs = 1000;
    Modem m(o);
    m.dial();
    m.wait(1000); // silence before
    EXPECT_EQ(m.send("+++", 999), QByteArray());
    EXPECT_EQ(m.wait(1), QByteArray("\r\nOK\r\n")); // silence after
    EXPECT_EQ(m.line.modem()->mode(), SimModem::Mode::OnlineCommand);
    // Back online, escape again, hang up.
    EXPECT_EQ(m.send("ATO\r"), QByteArray("ATO\r\r\nCONNECT 9600\r\n"));
    EXPECT_EQ(bytes(m.send(raw(kBroadcast), 10)), kIdentity);
    m.wait(1000);
    m.send("+++", 1000);
    EXPECT_EQ(m.send("ATH\r"), QByteArray("ATH\r\r\nOK\r\n"));
    EXPECT_FALSE(m.line.modem()->connected());
    EXPECT_EQ(m.send(raw(kBroadcast), 500), QByteArray());
    EXPECT_EQ(m.send("ATO\r"), QByteArray("ATO\r\r\nNO CARRIER\r\n"));
}

TEST(SimModem, PlusSignsWithoutGuardTimesAreData) {
    ModemOptions o;
    o.guardMs = 1000;
    Modem m(o);
    m.dial();
    m.wait(10);
    EXPECT_EQ(m.send("+++", 2000), QByteArray()); // no silence before: data
    EXPECT_TRUE(m.line.modem()->connected());
    EXPECT_EQ(m.line.modem()->mode(), SimModem::Mode::Online);
    m.wait(1000);
    m.send("+++", 500);
    EXPECT_EQ(bytes(m.send(raw(kBroadcast), 10)), kIdentity); // bytes within the guard: data
    EXPECT_EQ(m.wait(2000), QByteArray());
    EXPECT_EQ(m.line.modem()->mode(), SimModem::Mode::Online);
}

TEST(SimModem, TheTerminalDroppingOffHangsUp) {
    Modem m;
    m.dial();
    m.line.terminalClosed(m.now);
    EXPECT_FALSE(m.line.modem()->connected());
    EXPECT_EQ(m.send(raw(kBroadcast), 500), QByteArray());
    m.dial(); // and it can be called again
    EXPECT_EQ(bytes(m.send(raw(kBroadcast), 10)), kIdentity);
}

TEST(SimModem, TheCarrierDropsAfterItsTime) {
    ModemOptions o;
    o.carrierMs = 2000;
    Modem m(o);
    m.dial(); // CONNECT after 300 ms of dialling, the carrier lasts until 2300; now 1000
    EXPECT_EQ(bytes(m.send(raw(kBroadcast), 10)), kIdentity);
    EXPECT_EQ(m.wait(1289), QByteArray());
    EXPECT_EQ(m.wait(1), QByteArray("\r\nNO CARRIER\r\n"));
    EXPECT_FALSE(m.line.modem()->connected());
    EXPECT_EQ(m.send(raw(kBroadcast), 500), QByteArray()); // frames reach no calculator now
    EXPECT_EQ(m.send("AT\r"), QByteArray("AT\r\r\nOK\r\n"));
}
