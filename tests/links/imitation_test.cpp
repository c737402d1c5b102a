/*
 * Exercises the imitation that fills in device replies. It covers the normal-distribution table
 * and the draws built on it, then reply lengths, checksums, byte bounds and field consistency per
 * device type and command. Each test seeds the imitation first so its random draws repeat across
 * runs. It then asks for a reply through the fixture's imitate helper, which sets the program's
 * current type and number before framing the request. Imitate receives a reply that starts as
 * something else and leaves it unchanged when it has no answer, so tests detect unserved requests
 * by handing in a marker reply.
 */
#include "links/imitation.h"

#include "devices/family.h"
#include "testsupport.h"

#include <cmath>
#include <set>

namespace fots {
namespace {

// Fixture holding one Imitation bound to the base fixture's program; Imitate follows whatever
// CurType and CurNo the program holds when it is called.
class ImitationTest : public test::FotsTest {
protected:
    // Frames a request for the type and command addressed to kImitatedNumber and returns the
    // imitated reply; the reply starts as a copy of the request, so an unserved command returns
    // the request itself.
    Tab imitate(int type, int command, Tab payload = {}) {
        program.CurType = type;
        program.CurNo = kImitatedNumber;
        Tab request = BuildFrame(program, command, payload);
        Tab reply = request;
        imitation.Imitate(request, reply);
        return reply;
    }
    Imitation imitation{program};
};

// The table steps z by 0.01: index 100 is z = 1.00 with 0.8413 and index 200 is z = 2.00 with
// 0.9772; NormalQuantile inverts it, so 0.8413 maps back to 1.0 and 0.5 to 0.
TEST(NormalTable, HoldsPhiToFourDecimals) {
    const auto& t = NormalTable();
    EXPECT_DOUBLE_EQ(t[0], 0.5);
    EXPECT_DOUBLE_EQ(t[100], 0.8413);
    EXPECT_DOUBLE_EQ(t[200], 0.9772);
    EXPECT_NEAR(NormalQuantile(0.8413), 1.0, 1e-9);
    EXPECT_NEAR(NormalQuantile(0.5), 0.0, 1e-9);
    EXPECT_DOUBLE_EQ(NormalQuantile(1.0), 3.99); // clamped to the last entry
    EXPECT_LE(NormalQuantile(0.9999999), 3.99);
    // Ties round to even: 2.5 gives 2, 3.5 gives 4, -0.5 gives 0.
    EXPECT_EQ(Round(2.5), 2);
    EXPECT_EQ(Round(3.5), 4);
    EXPECT_EQ(Round(-0.5), 0);
}

// 20000 draws around 10 with spread 2 must stay within 10 ± 3.99·2, that is [2.02, 17.98], the
// clamp of the table, yet pass 10 ± 4 on both sides so the tails are really sampled.
TEST_F(ImitationTest, NormalDrawsStayWithinTheTable) {
    imitation.seed(7);
    double low = 1e9, high = -1e9;
    for (int i = 0; i < 20000; ++i) {
        const double v = imitation.NormalRandom(2, 10);
        low = std::min(low, v);
        high = std::max(high, v);
        // Each NormalByte draw must fit one byte.
        const int b = imitation.NormalByte();
        ASSERT_GE(b, 0);
        ASSERT_LE(b, 255);
    }
    EXPECT_GE(low, 10 - 3.99 * 2);
    EXPECT_LE(high, 10 + 3.99 * 2);
    EXPECT_LT(low, 10 - 2 * 2); // the tails are reached
    EXPECT_GT(high, 10 + 2 * 2);
}

// Type 225 state replies are 41 bytes, and the single at 5 must equal (single@15·word@9 −
// single@19·word@11)/100, e.g. (2.0·300 − 1.5·200)/100 = 3.0; the tolerance is relative 1e-6 plus
// 1e-3 to absorb float rounding.
TEST_F(ImitationTest, State225HasItsLengthAndAHeatThatFitsItsFields) {
    for (int seed = 1; seed <= 20; ++seed) {
        imitation.seed(std::uint64_t(seed));
        const Tab r = imitate(225, 1);
        ASSERT_EQ(r.size(), 41u);
        EXPECT_EQ(CheckAnswer(program, r, 41, 1), QString());
        const double heat = (GetSingle(r, 15) * GetWord(r, 9) - GetSingle(r, 19) * GetWord(r, 11)) / 100;
        EXPECT_NEAR(GetSingle(r, 5), heat, std::fabs(heat) * 1e-6 + 1e-3);
    }
}

// Over 60 seeds the channel count at byte 27 takes exactly 0, 1 and 4; channels from the count up
// are empty, e.g. with n = 1 the longs at 11, 15, 19 and the bytes at 24..26 are all zero.
TEST_F(ImitationTest, PulseCounterHasZeroOneOrFourChannels) {
    std::set<int> counts;
    for (int seed = 1; seed <= 60; ++seed) {
        imitation.seed(std::uint64_t(seed));
        const Tab r = imitate(128, 1);
        ASSERT_EQ(r.size(), 31u);
        EXPECT_TRUE(SumOk(r));
        const int n = r[27];
        counts.insert(n);
        for (int c = n; c < 4; ++c) {
            EXPECT_EQ(GetLong(r, std::size_t(7 + 4 * c)), 0);
            EXPECT_EQ(r[std::size_t(23 + c)], 0);
        }
        // The word at 5 echoes the number imitate put in the request.
        EXPECT_EQ(GetWord(r, 5), kImitatedNumber);
    }
    EXPECT_EQ(counts, (std::set<int>{0, 1, 4}));
}

// Every listed type's state reply and configuration reply must decode through its family with an
// empty error text; type 128 is read with command 1 for both.
TEST_F(ImitationTest, EveryServedTypeDecodesItsImitatedStateAndConfiguration) {
    for (int type : {128, 225, 227, 228, 229, 230, 234, 235}) {
        SCOPED_TRACE(type);
        imitation.seed(3);
        Family* family = program.families.of(type);
        ASSERT_TRUE(family);
        EXPECT_EQ(family->DecState(program, imitate(type, 1)), QString());
        const Tab config = imitate(type, type == 128 ? 1 : 5);
        EXPECT_EQ(family->DecParam(program, config), QString());
    }
}

// Each case gives the expected reply length and an exclusive upper bound for the bytes between the
// five leading ones and the last one.
TEST_F(ImitationTest, RepliesOfArchivesAndJournalHaveTheirLengths) {
    struct Case {
        int type, command;
        std::size_t length;
        int below;
    };
    for (const Case& c :
         {Case{225, 3, 49, 80}, Case{227, 3, 41, 80}, Case{229, 3, 166, 80}, Case{225, 5, 23, 85},
          Case{227, 5, 16, 85}, Case{228, 5, 46, 85}, Case{229, 12, 50, 80}}) {
        SCOPED_TRACE(testing::Message() << c.type << "/" << c.command);
        // Command 3 carries the two-byte payload {1, 0}; the other commands carry none.
        const Tab r = imitate(c.type, c.command, c.command == 3 ? Tab{1, 0} : Tab{});
        ASSERT_EQ(r.size(), c.length);
        EXPECT_TRUE(SumOk(r));
        EXPECT_EQ(r[4], c.command);
        for (std::size_t i = 5; i + 1 < r.size(); ++i)
            ASSERT_LT(r[i], c.below);
    }
}

// The current record numbers: newest + 1 within each ring, the daily number a byte for 225
// and a word for the others.
TEST_F(ImitationTest, CurrentNumbersLieWithinTheRings) {
    const struct {
        int type;
        std::size_t length;
        int hours, days;
    } cases[] = {{225, 9, 1024, 128}, {227, 10, 1024, 128}, {228, 10, 960, 62},  {229, 10, 960, 62},
                 {230, 10, 960, 62},  {234, 10, 1081, 366}, {235, 10, 1081, 366}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        int highestDay = 0;
        // 200 seeds must bring the highest day past three quarters of the ring: 96 of 128, 46 of
        // 62, or 274 of 366, which one byte cannot hold.
        for (int seed = 1; seed <= 200; ++seed) {
            imitation.seed(std::uint64_t(seed));
            const Tab r = imitate(c.type, 21);
            ASSERT_EQ(r.size(), c.length);
            EXPECT_TRUE(SumOk(r));
            EXPECT_EQ(CheckAnswer(program, r, int(c.length), 21), QString());
            const int hour = GetWord(r, 5);
            // Only 225 answers in 9 bytes, with its day as a single byte at 7.
            const int day = c.length == 9 ? r[7] : GetWord(r, 7);
            EXPECT_GE(hour, 1);
            EXPECT_LE(hour, c.hours);
            EXPECT_GE(day, 1);
            EXPECT_LE(day, c.days);
            highestDay = std::max(highestDay, day);
        }
        EXPECT_GT(highestDay, c.days * 3 / 4); // the whole ring is drawn (234/235: above a byte)
    }
    program.CurType = 128; // no archives: the reply stays as passed
    Tab reply{7};
    imitation.Imitate(BuildFrame(program, 21), reply);
    EXPECT_EQ(reply, Tab{7});
}

// Replies that differ from the request show that Imitate leaves an unserved command's reply
// untouched rather than rewriting it.
TEST_F(ImitationTest, UnknownCommandsLeaveTheReplyAsPassed) {
    program.CurType = 229;
    program.CurNo = 1;
    const Tab request = BuildFrame(program, 77);
    Tab reply{1, 2, 3};
    imitation.Imitate(request, reply);
    EXPECT_EQ(reply, (Tab{1, 2, 3}));
    reply = {4, 5};
    imitation.Imitate(BuildFrame(program, 255), reply); // 255 only for the pulse counter
    EXPECT_EQ(reply, (Tab{4, 5}));
}

// A 9-byte payload with singles 20.0 at 1 and 80.0 at 5; the status byte at 5 stays 0..3 with both
// 0 and 2 seen, and the single at 6 stays within 3.99·23/27 ≈ 3.40 of 20.
TEST_F(ImitationTest, Calibration227StatusIsZeroToThree) {
    Tab payload(9, 0);
    PutSingle(payload, 1, 20.0f);
    PutSingle(payload, 5, 80.0f);
    std::set<int> statuses;
    for (int seed = 1; seed <= 200; ++seed) {
        imitation.seed(std::uint64_t(seed));
        const Tab r = imitate(227, 13, payload);
        ASSERT_EQ(r.size(), 15u);
        EXPECT_TRUE(SumOk(r));
        statuses.insert(r[5]);
        EXPECT_NEAR(GetSingle(r, 6), 20.0, 3.99 * 23 / 27 + 1e-4);
    }
    for (int s : statuses)
        EXPECT_LE(s, 3);
    EXPECT_TRUE(statuses.count(0) && statuses.count(2));
}

// A reply counts as accepted when it echoes 0x39 and 0x30 at 2 and 3 with 2 at 4; 60 < accepted <
// 140 of 200 holds the rate at one half within ±40.
TEST_F(ImitationTest, SerialNumberReplyOfThePulseCounterFailsHalfTheTime) {
    int accepted = 0;
    for (int seed = 1; seed <= 200; ++seed) {
        imitation.seed(std::uint64_t(seed));
        const Tab r = imitate(128, 2, {0x39, 0x30});
        ASSERT_EQ(r.size(), 6u);
        EXPECT_TRUE(SumOk(r));
        accepted += r[2] == 0x39 && r[3] == 0x30 && r[4] == 2;
    }
    EXPECT_GT(accepted, 60);
    EXPECT_LT(accepted, 140);
}

} // namespace
} // namespace fots
