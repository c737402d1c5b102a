// The calculator's side of the line, run on a virtual clock: frame collection, each fault
// option and the pacing at a baud rate.

#include "simtest.h"

#include "simline.h"

#include <gtest/gtest.h>

using namespace simtest;
using fots::sim::LineOptions;
using fots::sim::SimDevice;
using fots::sim::SimLine;

namespace {

const Bytes kBroadcast = hex("06 00 00 00 00 FA");
const Bytes kIdentity = hex("06 E5 A0 08 00 6D"); // type 229, number 2208

struct Line {
    TestClock clock;
    SimDevice device{options(229), clock.clock()};
    SimLine line;
    explicit Line(LineOptions o = {}, std::uint64_t seed = 1) : line(device, o, seed) {}
    Bytes sendAndTake(const Bytes& request, double at = 0) {
        line.receive(raw(request), at);
        return bytes(line.takeBytes(at));
    }
};

} // namespace

TEST(SimLineFrames, RequestsAreFoundInTheByteStream) {
    struct Case {
        const char* name;
        std::vector<Bytes> pieces; // received one after another, at the same moment
        bool answered;
    } cases[] = {
        {"whole", {kBroadcast}, true},
        {"in two pieces", {hex("06 00 00"), hex("00 00 FA")}, true},
        {"after a wake-up zero byte", {hex("00"), kBroadcast}, true},
        {"after bytes too small for a length", {hex("01 05 03"), kBroadcast}, true},
        {"after a frame with a bad checksum", {hex("06 E5 A0 08 01 00"), kBroadcast}, true},
        {"damaged", {hex("06 00 00 00 00 FB")}, false},
        {"incomplete", {hex("06 00 00 00 00")}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Line l;
        for (const Bytes& p : c.pieces)
            l.line.receive(raw(p), 0);
        // A bad frame may hide the request behind a length byte until the gap has passed.
        l.line.advance(50);
        EXPECT_EQ(bytes(l.line.takeBytes(50)), c.answered ? kIdentity : Bytes{});
    }
}

TEST(SimLineFrames, AnIncompleteFrameIsGivenUpAfterTheGap) {
    // A stray "+" (43) looks like the length of a long frame: the request behind it is found
    // once the gap of silence has passed.
    LineOptions o;
    o.frameGapMs = 50;
    Line l(o);
    l.line.receive(raw(hex("2B")), 0);
    l.line.receive(raw(kBroadcast), 1);
    EXPECT_TRUE(l.line.takeBytes(10).isEmpty());
    EXPECT_DOUBLE_EQ(l.line.nextDeadline(), 51);
    l.line.advance(51);
    EXPECT_EQ(bytes(l.line.takeBytes(51)), kIdentity);
    EXPECT_LT(l.line.nextDeadline(), 0); // nothing pending
}

TEST(SimLineFaults, DropEveryReply) {
    LineOptions o;
    o.dropProb = 1;
    Line l(o);
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(l.sendAndTake(kBroadcast).empty());
}

TEST(SimLineFaults, DropSomeReplies) {
    LineOptions o;
    o.dropProb = 0.5;
    Line l(o, 42);
    int answered = 0;
    for (int i = 0; i < 200; ++i) {
        const Bytes r = l.sendAndTake(kBroadcast);
        if (!r.empty()) {
            EXPECT_EQ(r, kIdentity);
            ++answered;
        }
    }
    EXPECT_GT(answered, 60);
    EXPECT_LT(answered, 140);
}

TEST(SimLineFaults, CorruptOneByteOfEveryReply) {
    LineOptions o;
    o.corruptProb = 1;
    Line l(o, 3);
    for (int i = 0; i < 20; ++i) {
        const Bytes r = l.sendAndTake(kBroadcast);
        ASSERT_EQ(r.size(), kIdentity.size());
        int changed = 0;
        for (std::size_t k = 0; k < r.size(); ++k)
            changed += r[k] != kIdentity[k];
        EXPECT_EQ(changed, 1);
        EXPECT_FALSE(sealed(r)); // one changed byte always breaks the checksum
    }
}

TEST(SimLineFaults, StrayBytesBeforeTheReply) {
    LineOptions o;
    o.strayBytes = 3;
    Line l(o);
    const Bytes r = l.sendAndTake(kBroadcast);
    ASSERT_EQ(r.size(), 9u);
    EXPECT_EQ(Bytes(r.begin() + 3, r.end()), kIdentity);

    o.strayProb = 0;
    Line none(o);
    EXPECT_EQ(none.sendAndTake(kBroadcast), kIdentity);
}

TEST(SimLineFaults, EchoOfEveryRequest) {
    LineOptions o;
    o.echo = true;
    Line l(o);
    Bytes expected = kBroadcast;
    expected.insert(expected.end(), kIdentity.begin(), kIdentity.end());
    EXPECT_EQ(l.sendAndTake(kBroadcast), expected);
    // Requests for another device are echoed too, and not answered.
    EXPECT_EQ(l.sendAndTake(request(229, 1, 0)), request(229, 1, 0));
}

TEST(SimLineFaults, DelayAndLateAnswers) {
    LineOptions o;
    o.delayMs = 250;
    o.lateProb = 1;
    o.lateMs = 1500;
    Line l(o);
    l.line.receive(raw(kBroadcast), 1000);
    EXPECT_DOUBLE_EQ(l.line.nextDeadline(), 2750);
    EXPECT_TRUE(l.line.takeBytes(2749).isEmpty());
    EXPECT_EQ(bytes(l.line.takeBytes(2750)), kIdentity);

    LineOptions d;
    d.delayMs = 250;
    Line delayed(d);
    delayed.line.receive(raw(kBroadcast), 0);
    EXPECT_TRUE(delayed.line.takeBytes(249).isEmpty());
    EXPECT_EQ(bytes(delayed.line.takeBytes(250)), kIdentity);
}

TEST(SimLineFaults, LateRepliesQueueBehindEachOther) {
    // A late reply to a request repeated: both replies come, in order, the second behind
    // the first (the UDP retry case).
    LineOptions o;
    o.lateProb = 1;
    o.lateMs = 1500;
    o.datagrams = true;
    Line l(o);
    l.line.receive(raw(kBroadcast), 0);
    l.line.receive(raw(request(229, 2208, 21)), 10);
    EXPECT_TRUE(l.line.takeChunks(1499).empty());
    const auto first = l.line.takeChunks(1500);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(bytes(first[0]), kIdentity);
    const auto second = l.line.takeChunks(1510);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(bytes(second[0])[4], 21);
}

TEST(SimLinePacing, EachByteTakesTenBitTimes) {
    LineOptions o;
    o.baud = 1200; // 8.33 ms a byte
    Line l(o);
    l.line.receive(raw(kBroadcast), 100);
    EXPECT_TRUE(l.line.takeBytes(108).isEmpty());
    EXPECT_EQ(bytes(l.line.takeBytes(109)), Bytes{0x06});
    EXPECT_NEAR(l.line.nextDeadline(), 100 + 2 * 10000.0 / 1200, 1e-9);
    EXPECT_EQ(l.line.takeBytes(149).size(), 4); // bytes 2..5 by 141.7 ms
    EXPECT_EQ(bytes(l.line.takeBytes(150)), Bytes{0x6D});
    // A second reply follows the first without overlapping it.
    l.line.receive(raw(kBroadcast), 150);
    l.line.receive(raw(kBroadcast), 150);
    EXPECT_EQ(l.line.takeBytes(150 + 50).size(), 6);
    EXPECT_EQ(l.line.takeBytes(150 + 100).size(), 6);
}

TEST(SimLinePacing, DatagramsLeaveWhenTheirLastByteIsDue) {
    LineOptions o;
    o.baud = 9600;
    o.datagrams = true;
    o.echo = true;
    Line l(o);
    l.line.receive(raw(kBroadcast), 0);
    const double byte = 10000.0 / 9600;
    EXPECT_TRUE(l.line.takeChunks(6 * byte - 0.01).empty());
    const auto echo = l.line.takeChunks(6 * byte);
    ASSERT_EQ(echo.size(), 1u);
    EXPECT_EQ(bytes(echo[0]), kBroadcast);
    const auto reply = l.line.takeChunks(12 * byte);
    ASSERT_EQ(reply.size(), 1u);
    EXPECT_EQ(bytes(reply[0]), kIdentity);
}

TEST(SimLinePacing, DatagramsDoNotJoin) {
    // Half a frame in one datagram and the rest in the next are two bad requests.
    LineOptions o;
    o.datagrams = true;
    Line l(o);
    l.line.receive(raw(hex("06 00 00")), 0);
    l.line.receive(raw(hex("00 00 FA")), 0);
    EXPECT_TRUE(l.line.takeChunks(0).empty());
}

TEST(SimLine, ClosingTheTerminalDropsPendingOutput) {
    LineOptions o;
    o.delayMs = 100;
    Line l(o);
    l.line.receive(raw(kBroadcast), 0);
    l.line.terminalClosed(10);
    EXPECT_TRUE(l.line.takeBytes(200).isEmpty());
    EXPECT_LT(l.line.nextDeadline(), 0);
}

TEST(SimLine, TheSameSeedGivesTheSameFaults) {
    LineOptions o;
    o.dropProb = 0.3;
    o.corruptProb = 0.3;
    o.strayBytes = 2;
    o.strayProb = 0.5;
    Line a(o, 99), b(o, 99), c(o, 100);
    QByteArray outA, outB, outC;
    for (int i = 0; i < 50; ++i) {
        outA += raw(a.sendAndTake(kBroadcast, i));
        outB += raw(b.sendAndTake(kBroadcast, i));
        outC += raw(c.sendAndTake(kBroadcast, i));
    }
    EXPECT_EQ(outA, outB);
    EXPECT_NE(outA, outC);
}
