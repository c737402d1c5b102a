// The simulated calculator, command by command, against the frame layouts.

#include "simtest.h"

#include "devices/unlock.h"
#include "simdevice.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace simtest;
using fots::sim::SimDevice;

namespace {

// Same pairing as the archive tests: the clock is declared first so the device binds to an
// existing clock, and moving clock.now moves the device's time.
struct Sim {
    TestClock clock;
    SimDevice device;
    explicit Sim(fots::sim::DeviceOptions o) : device(o, clock.clock()) {}
    Bytes ask(int command, const Bytes& payload = {}) {
        return device.answer(request(device.type(), device.number(), command, payload));
    }
};

// Copies the family's default options and applies one change. The tests pass captureless lambdas,
// which convert to this function pointer.
fots::sim::DeviceOptions with(int type, void (*change)(fots::sim::DeviceOptions&)) {
    auto o = options(type);
    change(o);
    return o;
}

} // namespace

// --- Identity ---------------------------------------------------------------------------

struct IdentityCase {
    int type, number;
    const char* reply;
};

TEST(SimIdentity, AnswersTheBroadcastAndItsOwnAddress) {
    // Each device must give the same reply to the broadcast identity frame and to a request at its
    // own address. Numbers 1 and 65535 cover both ends of the 16-bit range.
    const IdentityCase cases[] = {
        {229, 2208, "06 E5 A0 08 00 6D"},
        {225, 10000, "06 E1 10 27 00 E2"},
        {128, 1, "06 80 01 00 00 79"},
        {235, 65535, "06 EB FF FF 00 11"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        TestClock clock;
        SimDevice d(options(c.type, c.number), clock.clock());
        EXPECT_EQ(d.answer(hex("06 00 00 00 00 FA")), hex(c.reply));
        EXPECT_EQ(d.answer(request(c.type, c.number, 0)), hex(c.reply));
    }
}

TEST(SimIdentity, FramesForOthersOrDamagedGetNoAnswer) {
    TestClock clock;
    SimDevice d(options(229, 2208), clock.clock());
    const Bytes silent[] = {
        request(229, 2209, 0),         // another number
        request(228, 2208, 0),         // another type
        request(0, 2208, 0),           // type 0 with a number
        request(229, 0, 1),            // number 0 with a type
        hex("06 00 00 00 01 F9"),      // broadcast of another command
        hex("06 E5 A0 08 00 6E"),      // bad checksum
        hex("07 E5 A0 08 00 6D"),      // length byte does not fit
        request(229, 2208, 0, {0x01}), // identity with a payload
        request(229, 2208, 77),        // a command the device does not know
    };
    // On failure the offending frame is printed in hex, so the failing case can be identified.
    for (const Bytes& r : silent)
        EXPECT_TRUE(d.answer(r).empty()) << raw(r).toHex(' ').toStdString();
}

// --- Reply layouts per family ---------------------------------------------------------

struct LengthCase {
    int type;
    // Expected reply lengths per command for one family. Zero means the family must stay silent.
    int state, config, archive, numbers, journal; // 0: no answer
};

// Each family is asked for its state (1), its configuration (5), a daily and an hourly record (3),
// the archive numbers (21), commands 20 and 254, and a journal entry (12). Only families with an
// archive answer 20 and 254, each with six bytes.
TEST(SimCommands, EveryFamilyAnswersInItsLayout) {
    const LengthCase cases[] = {
        {128, 31, 0, 0, 0, 0},        {225, 41, 23, 49, 9, 0},      {227, 33, 16, 41, 10, 0},
        {228, 97, 46, 166, 10, 0},    {229, 105, 46, 166, 10, 50},  {230, 105, 46, 166, 10, 50},
        {234, 129, 100, 222, 10, 50}, {235, 129, 100, 222, 10, 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        Sim s(options(c.type));
        const struct {
            int command;
            Bytes payload;
            int length;
        } asks[] = {{1, {}, c.state},
                    {5, {}, c.config},
                    {3, {0x00, 0x80}, c.archive},
                    {3, {0x00, 0x00}, c.archive},
                    {21, {}, c.numbers},
                    {20, {}, c.archive ? 6 : 0},
                    {254, {}, c.archive ? 6 : 0},
                    {12, {0, 0}, c.journal}};
        for (const auto& a : asks) {
            SCOPED_TRACE(a.command);
            const Bytes r = s.ask(a.command, a.payload);
            ASSERT_EQ(int(r.size()), a.length);
            if (r.empty())
                continue;
            // Every reply is sealed and echoes the type in byte 1, the number in bytes 2..3 and
            // the command in byte 4.
            EXPECT_TRUE(sealed(r));
            EXPECT_EQ(r[1], c.type);
            EXPECT_EQ(u16(r, 2), 2208);
            EXPECT_EQ(r[4], a.command);
        }
    }
}

TEST(SimState, Type225FieldsSitAtTheirOffsets) {
    // Device error 5 gives byte 39 a value that cannot be mistaken for zero.
    Sim s(with(225, [](auto& o) { o.deviceError = 5; }));
    const Bytes r = s.ask(1);
    const auto v = s.device.state();
    // Each reply field must equal the value held by state() exactly, so the offsets and the float
    // encoding are checked together.
    EXPECT_EQ(f32(r, 5), v.systems[0].heat);
    EXPECT_EQ(u16(r, 9), v.tempHundredths[0]);
    EXPECT_EQ(u16(r, 11), v.tempHundredths[1]);
    EXPECT_EQ(u16(r, 13), v.tempHundredths[2]);
    EXPECT_EQ(f32(r, 15), v.systems[0].volume[0]);
    EXPECT_EQ(f32(r, 19), v.systems[0].volume[1]);
    EXPECT_EQ(f32(r, 23), v.systems[0].volume[2]);
    EXPECT_EQ(f32(r, 27), v.reducedVolume);
    EXPECT_EQ(f32(r, 31), v.electricity[0]);
    EXPECT_EQ(f32(r, 35), v.electricity[1]);
    EXPECT_EQ(r[39], 5);
    // Plausible readings: supply above return, hot water around 55 °C, counters running.
    EXPECT_GT(u16(r, 9), u16(r, 11));
    EXPECT_GT(u16(r, 9), 4000);
    EXPECT_LT(u16(r, 9), 10000);
    EXPECT_GT(u16(r, 13), 5000);
    EXPECT_LT(u16(r, 13), 6000);
    EXPECT_GT(f32(r, 5), 0);
    EXPECT_GT(f32(r, 15), f32(r, 19) * 0.9f);
}

TEST(SimState, Type227FieldsSitAtTheirOffsets) {
    Sim s(with(227, [](auto& o) { o.deviceError = 3; }));
    const Bytes r = s.ask(1);
    const auto v = s.device.state();
    EXPECT_EQ(f32(r, 5), v.systems[0].heat);
    EXPECT_EQ(u16(r, 9), v.tempHundredths[0]);
    EXPECT_EQ(f32(r, 15), v.systems[0].volume[0]);
    EXPECT_EQ(f32(r, 19), v.systems[0].volume[1]);
    EXPECT_EQ(f32(r, 23), v.extraVolume);
    EXPECT_EQ(f32(r, 27), v.systems[0].volume[2]);
    EXPECT_EQ(r[31], 3);
}

struct TwoSystemCase {
    int type;
    int flows;
    // Equals 80 + 4 * flows: 88 after two flows, 92 after three.
    std::size_t flowBase2; // first instantaneous flow of system 2
    // True where each system also reports three mass counters, starting at byte 104.
    bool masses;
    // True where pressures read below 1 with supply above return; otherwise they are expected
    // above 3.
    bool megapascal;
};

TEST(SimState, TwoSystemFieldsSitAtTheirOffsets) {
    const TwoSystemCase cases[] = {
        {228, 2, 88, false, false}, {229, 3, 92, false, false}, {230, 3, 92, false, false},
        {234, 3, 92, true, true},   {235, 3, 92, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // Distinct error values, device 4 and systems 2 and 0x10, let bytes 77..79 be told apart.
        Sim s(with(c.type, [](auto& o) {
            o.deviceError = 4;
            o.systemError = {2, 0x10};
        }));
        const Bytes r = s.ask(1);
        const auto v = s.device.state();
        for (std::size_t sys = 0; sys < 2; ++sys) {
            const auto& st = v.systems[sys];
            // Strides per system: heat 4 bytes, temperatures and pressures 8, volumes 12.
            EXPECT_EQ(f32(r, 5 + 4 * sys), st.heat);
            EXPECT_EQ(f32(r, 13 + 8 * sys), st.tSupply);
            EXPECT_EQ(f32(r, 17 + 8 * sys), st.tReturn);
            EXPECT_EQ(f32(r, 29 + 4 * sys), st.tExtra);
            EXPECT_EQ(f32(r, 37 + 8 * sys), st.pressure[0]);
            EXPECT_EQ(f32(r, 41 + 8 * sys), st.pressure[1]);
            for (std::size_t k = 0; k < 3; ++k)
                EXPECT_EQ(f32(r, 53 + 12 * sys + 4 * k), st.volume[k]);
            const std::size_t flowBase = sys == 0 ? 80 : c.flowBase2;
            for (std::size_t k = 0; k < std::size_t(c.flows); ++k)
                EXPECT_EQ(f32(r, flowBase + 4 * k), st.flow[k]);
            if (c.masses)
                for (std::size_t k = 0; k < 3; ++k)
                    EXPECT_EQ(f32(r, 104 + 12 * sys + 4 * k), st.mass[k]);
            EXPECT_GT(st.tSupply, st.tReturn);
            EXPECT_GT(st.tSupply, 40);
            EXPECT_LT(st.tSupply, 100);
            EXPECT_GT(st.flow[0], 0);
            if (c.megapascal) {
                EXPECT_LT(st.pressure[0], 1.0f);
                EXPECT_GT(st.pressure[0], st.pressure[1]);
            } else {
                EXPECT_GT(st.pressure[0], 3.0f);
            }
        }
        EXPECT_EQ(r[77], 2);
        EXPECT_EQ(r[78], 0x10);
        EXPECT_EQ(r[79], 4);
    }
}

TEST(SimState, CountersGrowWithTime) {
    Sim s(options(229));
    const Bytes before = s.ask(1);
    // Advances the device's time by exactly one hour between the two state reads.
    s.clock.now = s.clock.now.addSecs(3600);
    const Bytes after = s.ask(1);
    for (std::size_t sys = 0; sys < 2; ++sys) {
        EXPECT_GT(f32(after, 5 + 4 * sys), f32(before, 5 + 4 * sys));
        // One hour of flow: about the instantaneous flow, never more than twice it.
        const float grown = f32(after, 53 + 12 * sys) - f32(before, 53 + 12 * sys);
        // For type 229, 80 + 12 * sys is the first instantaneous flow of each system: 80 for
        // system 1 and 92 for system 2.
        const float flow = f32(before, 80 + 12 * sys);
        EXPECT_GT(grown, 0.3f * flow);
        EXPECT_LT(grown, 2.0f * flow);
    }
}

TEST(SimState, PulseCounterChannels) {
    Sim s(options(128));
    const Bytes r = s.ask(1);
    EXPECT_EQ(r[27], 4); // modification
    // The default weight numbers of the four channels sit in bytes 23..26.
    EXPECT_EQ((Bytes{r[23], r[24], r[25], r[26]}), (Bytes{1, 1, 2, 3}));
    s.clock.now = s.clock.now.addSecs(3600);
    const Bytes later = s.ask(1);
    // All four channel counts, signed 32-bit at 7 + 4 * c, must grow over the hour.
    for (std::size_t c = 0; c < 4; ++c)
        EXPECT_GT(s32(later, 7 + 4 * c), s32(r, 7 + 4 * c));
    // Modification 2: channels 3 and 4 count nothing.
    s.device.answer(request(128, 2208, 255, {2, 0x1B}));
    const Bytes two = s.ask(1);
    EXPECT_EQ(two[27], 2);
    EXPECT_GT(s32(two, 7), 0);
    // Offsets 15 and 19 are channels 3 and 4.
    EXPECT_EQ(s32(two, 15), 0);
    EXPECT_EQ(s32(two, 19), 0);
}

// --- Configuration ---------------------------------------------------------------------

struct DefaultCase {
    int type;
    const char* payload;
};

TEST(SimConfig, StartsWithTheFamilyDefaults) {
    const DefaultCase cases[] = {
        {225, "64 00 64 00 64 00 E8 03 00 00 00 00 00 01 05 00 2D"},
        {227, "01 00 02 00 03 00 04 00 01 05"},
        {229, "E8 03 E8 03 E8 03 E8 03 E8 03 E8 03 00 00 00 00 01 01 01 01 00 00 00 00 00 00 00 00"
              " 00 80 BB 44 00 80 BB 44 01 01 00 00"},
        {228, "E8 03 E8 03 E8 03 E8 03 E8 03 E8 03 00 00 00 00 01 01 01 01 00 00 00 00 00 00 00 00"
              " 00 80 BB 44 00 80 BB 44 01 01 00 00"},
        {234, "E8 03 E8 03 E8 03 E8 03 E8 03 E8 03 00 00 05 01 01 01 01 01 00 00 00 00 00 00 00 00"
              " 00 80 BB 44 00 80 BB 44 00 00"
              " 00 00 B4 42 00 00 8C 42 00 00 8C 42 00 00 B4 42 00 00 8C 42 00 00 8C 42"
              " CD CC CC 3F CD CC CC 3F CD CC CC 3F CD CC CC 3F CD CC CC 3F CD CC CC 3F"
              " 00 00 00 00 01 01 00 00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        Sim s(options(c.type));
        const Bytes r = s.ask(5);
        // Only the payload between the 5-byte header and the final byte is compared, so the reply
        // must be exactly six bytes longer than the payload.
        const Bytes expected = hex(c.payload);
        ASSERT_EQ(r.size(), expected.size() + 6);
        EXPECT_EQ(Bytes(r.begin() + 5, r.end() - 1), expected);
    }
}

TEST(SimConfig, AWrittenConfigurationIsReadBack) {
    for (const int type : {225, 227, 229, 234}) {
        SCOPED_TRACE(type);
        Sim s(options(type));
        const Bytes read = s.ask(5);
        Bytes payload(read.begin() + 5, read.end() - 1);
        // 0x1234 is written low byte first. Flipping the low bit of the last byte changes the
        // payload's far end as well.
        payload[0] = 0x34; // first weight
        payload[1] = 0x12;
        payload.back() ^= 0x01;
        // Type 225 acknowledges with a bare frame. The other families add a single result byte, 0
        // on success.
        const Bytes ack = s.ask(4, payload);
        if (type == 225)
            EXPECT_EQ(ack, request(225, 2208, 4)); // no result code
        else
            EXPECT_EQ(ack, request(type, 2208, 4, {0}));
        const Bytes again = s.ask(5);
        EXPECT_EQ(Bytes(again.begin() + 5, again.end() - 1), payload);
        // A payload of another length is not a configuration.
        payload.pop_back();
        // The write is refused in silence, and the configuration read back just before stays in
        // force.
        EXPECT_TRUE(s.ask(4, payload).empty());
    }
}

// --- Service commands and result codes ----------------------------------------------

enum class Lock { Closed, JumperOpen, WrongPassword };

struct ServiceCase {
    int command;
    bool pattern; // carries an unlock pattern
};

// Builds a payload each service command would accept on an unlocked device, so the lock alone
// decides the result.
Bytes servicePayload(const Sim& s, int command) {
    switch (command) {
    case 4:
        return s.device.configPayload();
    case 240:
        // The unlock pattern is followed by the new serial number 0x3039 = 12345, low byte first.
        return {fots::kSerialNumberUnlock.first, fots::kSerialNumberUnlock.second, 0x39, 0x30};
    case 11:
        // A clock payload as laid out in TheClockIsSet: 14:07 on 5 March 2011.
        return {0x4F, 0x03, 0x05, 0x03, 0x0B};
    case 2:
        return {fots::kEraseArchivesUnlock.first, fots::kEraseArchivesUnlock.second};
    default:
        return {};
    }
}

TEST(SimService, ResultCodesTellJumperFromPassword) {
    const ServiceCase commands[] = {{4, false}, {240, true}, {11, false}, {9, false}, {6, false}, {2, true}};
    for (const int type : {229, 234, 227, 225}) {
        for (const auto& c : commands) {
            for (const Lock lock : {Lock::Closed, Lock::JumperOpen, Lock::WrongPassword}) {
                SCOPED_TRACE(testing::Message() << type << " command " << c.command << " lock " << int(lock));
                auto o = options(type);
                o.jumperOpen = lock == Lock::JumperOpen;
                o.wrongPassword = lock == Lock::WrongPassword;
                Sim s(o);
                const Bytes r = s.ask(c.command, servicePayload(s, c.command));
                // An open jumper refuses every command with 1. A wrong password gives 2, but only
                // for commands that carry a pattern. Every other case succeeds with 0.
                const int expected = lock == Lock::JumperOpen                     ? 1
                                     : (lock == Lock::WrongPassword && c.pattern) ? 2
                                                                                  : 0;
                // A successful 240 changes the device number, so its reply comes from 12345.
                const int number = c.command == 240 && expected == 0 ? 12345 : 2208;
                if (type == 225) {
                    // No result code: silence unless done.
                    if (expected == 0)
                        EXPECT_EQ(r, request(225, number, c.command));
                    else
                        EXPECT_TRUE(r.empty());
                } else {
                    EXPECT_EQ(r, request(type, number, c.command, {std::uint8_t(expected)}));
                }
            }
        }
    }
}

TEST(SimService, AnotherPatternIsAPasswordMismatch) {
    Sim s(options(229));
    EXPECT_EQ(s.ask(240, {0x00, 0x00, 0x01, 0x00}), request(229, 2208, 240, {2}));
    // The erase command given the serial-number pattern is a mismatch too.
    EXPECT_EQ(s.ask(2, {fots::kSerialNumberUnlock.first, fots::kSerialNumberUnlock.second}),
              request(229, 2208, 2, {2}));
    EXPECT_EQ(s.device.number(), 2208);
    // A daily number below 62 shows the archive was not erased, since an erased one reports
    // 0xFFFF.
    EXPECT_LT(s.device.reportedNumber(fots::sim::ArchiveKind::Day), 62); // not erased
}

TEST(SimService, TheNewSerialNumberIsTheAddress) {
    Sim s(options(234));
    ASSERT_EQ(s.ask(240, servicePayload(s, 240)), request(234, 12345, 240, {0}));
    // After the change the old number is ignored, and the broadcast is answered from the new
    // number.
    EXPECT_TRUE(s.device.answer(request(234, 2208, 0)).empty());
    EXPECT_EQ(s.device.answer(request(234, 12345, 0)), request(234, 12345, 0));
    EXPECT_EQ(s.device.answer(hex("06 00 00 00 00 FA")), request(234, 12345, 0));
}

TEST(SimService, TheClockIsSet) {
    Sim s(options(229));
    // 5 March 2011 14:07: minute 847 = 4F 03, day 5, month 3, year 11.
    ASSERT_EQ(s.ask(11, {0x4F, 0x03, 0x05, 0x03, 0x0B}), request(229, 2208, 11, {0}));
    EXPECT_EQ(s.device.deviceTime().toString("yyyy-MM-dd HH:mm:ss").toStdString(), "2011-03-05 14:07:00");
    // The device clock runs on from the time that was set: 90 s after 14:07:00 is 14:08:30.
    s.clock.now = s.clock.now.addSecs(90);
    EXPECT_EQ(s.device.deviceTime().toString("yyyy-MM-dd HH:mm:ss").toStdString(), "2011-03-05 14:08:30");
    // The newest daily record now belongs to the device's day.
    const Bytes numbers = s.ask(21);
    // Adding 61 in the 62-day ring reaches the newest daily slot, which is then requested with
    // high byte 0x80 to mark it daily.
    const int newest = (u16(numbers, 7) + 61) % 62;
    const Bytes rec = s.ask(3, {std::uint8_t(newest), 0x80});
    EXPECT_EQ(u16(rec, 161), recordDay(QDate(2011, 3, 5)));
    // 31 February and minute 1440 are refused; the clock stays.
    EXPECT_EQ(s.ask(11, {0x00, 0x00, 31, 2, 12}), request(229, 2208, 11, {2}));
    EXPECT_EQ(s.ask(11, {0xA0, 0x05, 1, 1, 12}), request(229, 2208, 11, {2}));
    // Both refused writes left the clock on the date set before.
    EXPECT_EQ(s.device.deviceTime().date(), QDate(2011, 3, 5));
}

TEST(SimService, EraseEmptiesTheArchivesUntilTheNextRecord) {
    Sim s(options(229));
    ASSERT_EQ(s.ask(2, servicePayload(s, 2)), request(229, 2208, 2, {0}));
    // Right after the erase all four number bytes read 0xFF, and record reads return erased
    // memory.
    EXPECT_EQ(s.ask(21), request(229, 2208, 21, {0xFF, 0xFF, 0xFF, 0xFF}));
    const Bytes rec = s.ask(3, {5, 0x00});
    EXPECT_TRUE(std::all_of(rec.begin() + 5, rec.end() - 1, [](std::uint8_t b) { return b == 0xFF; }));
    // The next hour is hourly record 0.
    s.clock.now = QDateTime(QDate(2024, 3, 5), QTime(15, 0, 5));
    const Bytes numbers = s.ask(21);
    EXPECT_EQ(u16(numbers, 5), 1);
    EXPECT_EQ(u16(numbers, 7), 0xFFFF);
    const Bytes first = s.ask(3, {0, 0});
    EXPECT_EQ(u16(first, 161), recordDay(QDate(2024, 3, 5)));
    // Record 0 carries hour 15 at byte 160 and the date at bytes 161..162.
    EXPECT_EQ(first[160], 15);
}

TEST(SimService, InitialiseZeroesTheCountersButNotTheHistory) {
    Sim s(options(229));
    const Bytes before = s.ask(1);
    // Precondition: the counters hold a sizeable heat before command 9.
    ASSERT_GT(f32(before, 5), 10.0f);
    ASSERT_EQ(s.ask(9), request(229, 2208, 9, {0}));
    s.clock.now = s.clock.now.addSecs(600);
    const Bytes after = s.ask(1);
    // Ten minutes after the reset, the heat has grown back above zero but stays below 1.
    EXPECT_LT(f32(after, 5), 1.0f);
    EXPECT_GT(f32(after, 5), 0.0f);
    EXPECT_LT(f32(after, 53), 5.0f);
    // Yesterday's daily record keeps its counters.
    const int newestDay = (u16(s.ask(21), 7) + 61) % 62;
    // One slot before the newest daily record is yesterday's, written before the reset.
    const Bytes yesterday = s.ask(3, {std::uint8_t((newestDay + 61) % 62), 0x80});
    EXPECT_GT(f32(yesterday, 11), 10.0f);
}

TEST(SimService, RestartingTheOperatingTime) {
    Sim s(options(229));
    // The newest hourly slot. Its high payload byte stays below 0x80 because record numbers are
    // under 960, which keeps the request hourly.
    const int newestHour = (u16(s.ask(21), 5) + 959) % 960;
    ASSERT_GT(u16(s.ask(3, {std::uint8_t(newestHour), std::uint8_t(newestHour >> 8)}), 5), 0);
    ASSERT_EQ(s.ask(6), request(229, 2208, 6, {0}));
    s.clock.now = s.clock.now.addSecs(2 * 3600 + 60);
    const int now = (u16(s.ask(21), 5) + 959) % 960;
    const Bytes rec = s.ask(3, {std::uint8_t(now), std::uint8_t(now >> 8)});
    // After 2 h 1 min from the restart, the operating-time word at byte 5 counts 2 whole hours.
    EXPECT_EQ(u16(rec, 5), 2);
}

TEST(SimService, PulseCounterFrames) {
    for (const bool open : {false, true}) {
        SCOPED_TRACE(open);
        auto o = options(128);
        o.jumperOpen = open;
        Sim s(o);
        // Weight numbers 3, 2, 1, 0 and modification 4: data byte 3 + 8 + 16 + 0 = 27.
        const Bytes r = s.device.answer(hex("08 80 A0 08 FF 04 1B 00") /* checksum below */);
        EXPECT_TRUE(r.empty()); // a wrong checksum
        // Weight byte 27 encodes 3, 2, 1, 0. With the jumper closed the weights are applied; with
        // it open the defaults 1, 1, 2, 3 remain.
        const Bytes cfg = s.device.answer(request(128, 2208, 255, {4, 27}));
        ASSERT_EQ(cfg.size(), 31u);
        EXPECT_TRUE(sealed(cfg));
        const Bytes weights{cfg[23], cfg[24], cfg[25], cfg[26]};
        EXPECT_EQ(weights, open ? (Bytes{1, 1, 2, 3}) : (Bytes{3, 2, 1, 0}));
        // New serial number 77: the reply carries it when done.
        const Bytes no = s.device.answer(request(128, 2208, 2, {77, 0}));
        ASSERT_EQ(no.size(), 6u);
        EXPECT_EQ(u16(no, 2), open ? 2208 : 77);
        EXPECT_EQ(s.device.number(), open ? 2208 : 77);
    }
}

TEST(SimService, PulseCounterKnowsNoCalculatorCommands) {
    Sim s(options(128));
    for (const int command : {5, 4, 9, 6, 11, 13, 21, 3, 20, 254, 12, 240})
        EXPECT_TRUE(s.ask(command).empty()) << command;
}

// --- Calibration -----------------------------------------------------------------------

Bytes temperaturePayload(int kind, std::initializer_list<float> refs) {
    // A kind byte, then each reference as four single-precision bytes from single().
    Bytes p{std::uint8_t(kind)};
    for (const float r : refs) {
        const Bytes b = single(r);
        p.insert(p.end(), b.begin(), b.end());
    }
    return p;
}

TEST(SimCalibration, TemperatureReplies) {
    {
        Sim s(options(225));
        // Type 225's reply has no result byte: the two measured values sit at bytes 5 and 9.
        const Bytes r = s.ask(13, temperaturePayload(0, {33, 30}));
        ASSERT_EQ(r.size(), 14u);
        EXPECT_NEAR(f32(r, 5), 33, 0.5);
        EXPECT_NEAR(f32(r, 9), 30, 0.5);
    }
    {
        Sim s(options(227));
        // Type 227 uses kind 1 and puts a result byte at 5, with the measured values from byte 6.
        const Bytes r = s.ask(13, temperaturePayload(1, {150, 150}));
        ASSERT_EQ(r.size(), 23u);
        EXPECT_EQ(r[5], 0);
        EXPECT_NEAR(f32(r, 6), 150, 0.5);
        EXPECT_NEAR(f32(r, 10), 150, 0.5);
    }
    for (const int type : {228, 229, 234}) {
        SCOPED_TRACE(type);
        Sim s(options(type));
        const Bytes r = s.ask(13, temperaturePayload(0, {33, 30, 34, 31}));
        ASSERT_EQ(r.size(), 23u);
        EXPECT_EQ(r[5], 0);
        const float refs[] = {33, 30, 34, 31};
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_NEAR(f32(r, 6 + 4 * i), refs[i], 0.5);
    }
}

TEST(SimCalibration, FaultsAndJumper) {
    for (const int channel : {2, 3, 4, 5}) {
        SCOPED_TRACE(channel);
        auto o = options(229);
        o.calibrationFault = channel;
        Sim f(o);
        const Bytes r = f.ask(13, temperaturePayload(0, {70, 50, 70, 50}));
        EXPECT_EQ(r[5], channel);
        // Channels 2 and 4 measure the 70 reference, channels 3 and 5 the 50 one. Channel c's
        // value sits at byte 4c - 2, so channel 3 is at byte 10.
        const float ref = channel % 2 == 0 ? 70 : 50;
        EXPECT_GE(std::fabs(f32(r, std::size_t(4 * channel - 2)) - ref), 1.0f);
    }
    auto open = options(229);
    open.jumperOpen = true;
    Sim j(open);
    // An open jumper makes result byte 5 read 1.
    EXPECT_EQ(j.ask(13, temperaturePayload(0, {70, 50, 70, 50}))[5], 1);
    auto open225 = options(225);
    open225.jumperOpen = true;
    Sim j225(open225);
    // With the jumper open, type 225 stays silent instead of returning a code.
    EXPECT_TRUE(j225.ask(13, temperaturePayload(0, {33, 30})).empty());
    // The 225 shows its fault in the measured value only.
    auto fault225 = options(225);
    fault225.calibrationFault = 3;
    Sim f225(fault225);
    EXPECT_GE(std::fabs(f32(f225.ask(13, temperaturePayload(0, {33, 30})), 9) - 30), 1.0f);
}

TEST(SimCalibration, PressureChannels) {
    for (const int channel : {2, 3, 4, 5}) {
        SCOPED_TRACE(channel);
        Sim s(options(234));
        // A channel byte, then the calibration current 20 as four single-precision bytes.
        Bytes p{std::uint8_t(channel)};
        const Bytes cur = single(20);
        p.insert(p.end(), cur.begin(), cur.end());
        const Bytes r = s.ask(13, p);
        ASSERT_EQ(r.size(), 11u);
        EXPECT_EQ(r[5], 0);
        EXPECT_NEAR(f32(r, 6), 20, 0.1);
        auto o = options(234);
        o.calibrationFault = channel;
        Sim f(o);
        // A faulty channel reports its own number as the result byte.
        EXPECT_EQ(f.ask(13, p)[5], channel);
    }
    Sim s(options(225)); // no pressure channels
    // Type 225 has no pressure channels, so a pressure request gets no answer.
    EXPECT_TRUE(s.ask(13, {2, 0, 0, 0xA0, 0x41}).empty());
}

// --- Change journal ------------------------------------------------------------------

TEST(SimJournal, ThirtyThreeEntriesOfConfigurations) {
    Sim s(options(229));
    // Starts above any timestamp, so the first entry passes the newest-first check.
    int previous = 1 << 30;
    for (int block = 0; block < 3; ++block)
        for (int entry = 0; entry < 11; ++entry) {
            const Bytes r = s.ask(12, {std::uint8_t(block), std::uint8_t(entry)});
            ASSERT_EQ(r.size(), 50u);
            // Day times 1440 plus minute; entries must be strictly decreasing from block 0, entry
            // 0 onward.
            const int when = u16(r, 5) * 1440 + u16(r, 7);
            EXPECT_LT(when, previous); // newest first
            EXPECT_LT(u16(r, 7), 1440);
            EXPECT_GE(r[9 + 36], 1); // report day
            EXPECT_LE(r[9 + 36], 31);
            previous = when;
        }
    // Block 3 and entry 11 lie beyond the 3 by 11 entries, and get no answer.
    EXPECT_TRUE(s.ask(12, {3, 0}).empty());
    EXPECT_TRUE(s.ask(12, {0, 11}).empty());
    // The newest entry is the configuration in force.
    const Bytes cfg = s.ask(5);
    const Bytes newest = s.ask(12, {0, 0});
    // For type 229 the entry payload from byte 9 is the configuration payload itself, so reply
    // byte 45 is configuration byte 36.
    EXPECT_EQ(Bytes(newest.begin() + 9, newest.end() - 1), Bytes(cfg.begin() + 5, cfg.end() - 1));
}

TEST(SimJournal, AWriteIsJournalledAtTheDeviceTime) {
    for (const int type : {229, 234}) {
        SCOPED_TRACE(type);
        Sim s(options(type));
        // Captured before the write: block 2, entry 9, the next-to-oldest entry.
        const Bytes oldest = s.ask(12, {2, 9});
        // 20 August 2010, 08:21: day 3885 = 2D 0F, minute 501 = F5 01.
        ASSERT_EQ(s.ask(11, {0xF5, 0x01, 20, 8, 10}), request(type, 2208, 11, {0}));
        const Bytes read = s.ask(5);
        Bytes cfg(read.begin() + 5, read.end() - 1);
        // Sets the first weight to 0x2710 = 10000, low byte first.
        cfg[0] = 0x10;
        cfg[1] = 0x27;
        // The report day is configuration byte 90 in type 234 and byte 36 in type 229, yet the
        // journal shows it at reply byte 45 in both.
        if (type == 234)
            cfg[90] = 17; // report day
        else
            cfg[36] = 17;
        ASSERT_EQ(s.ask(4, cfg)[5], 0);
        const Bytes entry = s.ask(12, {0, 0});
        EXPECT_EQ(Bytes(entry.begin() + 5, entry.begin() + 9), hex("2D 0F F5 01"));
        EXPECT_EQ(u16(entry, 9), 10000);
        EXPECT_EQ(entry[9 + 36], 17); // reply byte 45: the report day
        // Every entry moved one place on; the oldest one is gone.
        const Bytes moved = s.ask(12, {2, 10});
        // Everything from byte 5 on, final byte included, must match the entry captured one place
        // earlier.
        EXPECT_EQ(Bytes(moved.begin() + 5, moved.end()), Bytes(oldest.begin() + 5, oldest.end()));
    }
}
