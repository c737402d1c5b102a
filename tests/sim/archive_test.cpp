// The simulated archives: ring numbering and dating as the archive reader expects them,
// record contents, and the archive faults.

#include "simtest.h"

#include "simdevice.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace simtest;
using fots::sim::ArchiveKind;
using fots::sim::SimDevice;

namespace {

// Pairs a test clock with a simulator bound to it, so a test can move clock.now and the device
// reads the moved time on its next answer. The clock is declared first, so it is built before the
// device's constructor takes its clock().
struct Sim {
    TestClock clock;
    SimDevice device;
    explicit Sim(fots::sim::DeviceOptions o) : device(o, clock.clock()) {}
    // Starts the test clock at the given moment instead of its default before the device binds to
    // it.
    Sim(fots::sim::DeviceOptions o, const QDateTime& start) : clock{start}, device(o, clock.clock()) {}
    Bytes ask(int command, const Bytes& payload = {}) {
        return device.answer(request(device.type(), device.number(), command, payload));
    }
    Bytes record(ArchiveKind kind, int n) {
        // A daily request sets bit 15 of the record number and goes low byte first. Daily record 5
        // is the word 0x8005, sent as 05 80. Hourly record 700 is sent as BC 02.
        const int word = n + (kind == ArchiveKind::Day ? 0x8000 : 0);
        return ask(3, {std::uint8_t(word & 0xFF), std::uint8_t(word >> 8)});
    }
    // The two numbers of command 21 as received (the daily one a byte for 225).
    std::pair<int, int> numbers() {
        const Bytes r = ask(21);
        // The hourly number is always the word at bytes 5..6. The daily number is the single byte
        // 7 for type 225 and the word at 7..8 for the rest.
        return {u16(r, 5), device.type() == 225 ? r.at(7) : u16(r, 7)};
    }
};

// The reader's rule: newest c = reported - 1; record n lies (c - n) or (c + N - n) back.
int ageOf(int reported, int n, int ring) {
    // With reported 5 in a ring of 62, c = 4: record 3 lies 1 back and record 10 lies 4 + 62 - 10
    // = 56 back. A reported 0 gives c = -1, so record N - 1 has age 0.
    const int c = reported - 1;
    return n <= c ? c - n : c + ring - n;
}

bool erased(const Bytes& r) {
    // Only the payload between the five header bytes and the final byte is checked. A reply of six
    // bytes or fewer, an empty one included, does not count as erased.
    return r.size() > 6 && std::all_of(r.begin() + 5, r.end() - 1, [](std::uint8_t b) { return b == 0xFF; });
}

const ArchiveFamily& family(int type) {
    for (const auto& f : kArchiveFamilies)
        if (f.type == type)
            return f;
    // A type with no entry in kArchiveFamilies throws, so a mistyped family fails the test instead
    // of reading someone else's layout.
    throw std::logic_error("no such family");
}

} // namespace

// Every slot of both rings of every family is read. Each daily record must carry today's date less
// its age in days, and each hourly record the current whole hour less its age in hours, with
// QDateTime carrying the arithmetic across midnight.
TEST(SimArchive, RecordsAreDatedAsTheReaderCountsBack) {
    for (const auto& f : kArchiveFamilies) {
        SCOPED_TRACE(f.type);
        Sim s(options(f.type));
        const QDate today = s.clock.now.date();
        const int hourNow = s.clock.now.time().hour();
        const auto [hourly, daily] = s.numbers();
        // Both reported numbers must lie inside their rings, or ageOf would give meaningless ages.
        ASSERT_LT(daily, f.days);
        ASSERT_LT(hourly, f.hours);
        for (int n = 0; n < f.days; ++n) {
            const Bytes r = s.record(ArchiveKind::Day, n);
            ASSERT_EQ(int(r.size()), f.replyLength);
            ASSERT_TRUE(sealed(r));
            EXPECT_EQ(u16(r, std::size_t(f.dayOffset)), recordDay(today.addDays(-ageOf(daily, n, f.days))))
                << "daily " << n;
        }
        for (int n = 0; n < f.hours; ++n) {
            const Bytes r = s.record(ArchiveKind::Hour, n);
            const int age = ageOf(hourly, n, f.hours);
            // Minutes are dropped: the newest hourly record is stamped with the start of the
            // current hour.
            const QDateTime expected = QDateTime(today, QTime(hourNow, 0)).addSecs(-3600LL * age);
            ASSERT_EQ(u16(r, std::size_t(f.dayOffset)), recordDay(expected.date())) << "hourly " << n;
            ASSERT_EQ(r[std::size_t(f.hourOffset)], expected.time().hour()) << "hourly " << n;
        }
    }
}

TEST(SimArchive, AYoungArchiveBeganAtMidnight) {
    for (const auto& f : kArchiveFamilies) {
        SCOPED_TRACE(f.type);
        auto o = options(f.type);
        // With ageDays at zero nothing predates today's midnight, so only today's slots hold
        // records.
        o.ageDays = 0;
        Sim s(o);
        // Hours 00:00 .. 14:00 of today are records 0 .. 14; today is daily record 0.
        EXPECT_EQ(s.numbers(), std::make_pair(15, 1));
        const Bytes today = s.record(ArchiveKind::Day, 0);
        EXPECT_EQ(u16(today, std::size_t(f.dayOffset)), recordDay(s.clock.now.date()));
        EXPECT_EQ(s.record(ArchiveKind::Hour, 0)[std::size_t(f.hourOffset)], 0);
        EXPECT_EQ(s.record(ArchiveKind::Hour, 14)[std::size_t(f.hourOffset)], 14);
        // Positions never written read as erased memory.
        EXPECT_TRUE(erased(s.record(ArchiveKind::Day, f.days - 1)));
        EXPECT_TRUE(erased(s.record(ArchiveKind::Day, 1)));
        EXPECT_TRUE(erased(s.record(ArchiveKind::Hour, 15)));
        // Numbers beyond the ring, too.
        EXPECT_TRUE(erased(s.record(ArchiveKind::Day, f.days)));
    }
}

TEST(SimArchive, TheNewestAtTheRingsEndIsReportedAsZero) {
    // The number reported is the next one to be written: after N - 1 it wraps to 0, and the
    // reader's c = -1 then finds the newest at N - 1.
    for (const int type : {225, 229, 234}) {
        SCOPED_TRACE(type);
        const ArchiveFamily& f = family(type);
        auto o = options(type);
        o.ageDays = 0;
        Sim s(o);
        // Moves the clock f.hours - 15 hours on, so the newest hour lands in slot N - 1. For a
        // 960-hour ring that is 945 hours later.
        s.clock.now = s.clock.now.addSecs(3600LL * (f.hours - 1 - 14));
        EXPECT_EQ(s.numbers().first, 0);
        const Bytes newest = s.record(ArchiveKind::Hour, f.hours - 1);
        EXPECT_EQ(newest[std::size_t(f.hourOffset)], s.clock.now.time().hour());
        EXPECT_EQ(u16(newest, std::size_t(f.dayOffset)), recordDay(s.clock.now.date()));
        const Bytes first = s.record(ArchiveKind::Hour, 0);
        EXPECT_EQ(first[std::size_t(f.hourOffset)], 0);
        // Slot 0 still holds the archive's first hour, 00:00 of the start day 2024-03-05, because
        // the hourly ring has not wrapped yet.
        EXPECT_EQ(u16(first, std::size_t(f.dayOffset)), recordDay(QDate(2024, 3, 5)));

        // A second simulator with the same options tests the daily ring on its own. Moving it
        // f.days - 1 days on puts today in slot N - 1.
        Sim d(o);
        d.clock.now = d.clock.now.addDays(f.days - 1);
        EXPECT_EQ(d.numbers().second, 0);
        EXPECT_EQ(u16(d.record(ArchiveKind::Day, f.days - 1), std::size_t(f.dayOffset)),
                  recordDay(d.clock.now.date()));
        d.clock.now = d.clock.now.addDays(1);
        EXPECT_EQ(d.numbers().second, 1); // record 0 rewritten with today
        EXPECT_EQ(u16(d.record(ArchiveKind::Day, 0), std::size_t(f.dayOffset)),
                  recordDay(d.clock.now.date()));
    }
}

TEST(SimArchive, DevicesStartedAtOtherMomentsHoldTheSameValues) {
    // A simulator on a line and a later --describe of the same options must agree.
    for (const int type : {225, 229, 234}) {
        SCOPED_TRACE(type);
        // The two devices are built at different moments, then both clocks are set to one moment.
        // Byte-equal answers show the simulated values depend only on the options and the current
        // time, not on when the device was made.
        TestClock early, late;
        early.now = QDateTime(QDate(2024, 3, 5), QTime(0, 0, 10));
        late.now = QDateTime(QDate(2024, 11, 30), QTime(23, 59, 50));
        SimDevice a(options(type), early.clock());
        SimDevice b(options(type), late.clock());
        early.now = late.now = QDateTime(QDate(2024, 12, 1), QTime(6, 30));
        const Bytes ask21 = request(type, 2208, 21);
        EXPECT_EQ(a.answer(ask21), b.answer(ask21));
        EXPECT_EQ(a.answer(request(type, 2208, 1)), b.answer(request(type, 2208, 1)));
        // These payloads ask for hourly record 0, daily record 17 and hourly record 0x210 = 528.
        for (const Bytes& payload : {Bytes{0, 0}, Bytes{17, 0x80}, Bytes{0x10, 0x02}})
            EXPECT_EQ(a.answer(request(type, 2208, 3, payload)), b.answer(request(type, 2208, 3, payload)));
    }
}

TEST(SimArchive, RequestsByTheReadersPayloads) {
    // Type 234 keeps 366 daily and 1081 hourly records, going by the literals below. Its records
    // carry the date at bytes 215..216 and the hour at byte 214.
    Sim s(options(234));
    const auto [hourly, daily] = s.numbers();
    const QDate today = s.clock.now.date();
    struct {
        Bytes payload;
        ArchiveKind kind;
        int number;
    } asks[] = {{{0x05, 0x80}, ArchiveKind::Day, 5},
                {{0x2C, 0x81}, ArchiveKind::Day, 300},
                {{0xBC, 0x02}, ArchiveKind::Hour, 700}};
    for (const auto& a : asks) {
        SCOPED_TRACE(a.number);
        const Bytes r = s.ask(3, a.payload);
        if (a.kind == ArchiveKind::Day) {
            EXPECT_EQ(u16(r, 215), recordDay(today.addDays(-ageOf(daily, a.number, 366))));
        } else {
            const QDateTime t =
                QDateTime(today, QTime(14, 0)).addSecs(-3600LL * ageOf(hourly, a.number, 1081));
            EXPECT_EQ(u16(r, 215), recordDay(t.date()));
            EXPECT_EQ(r[214], t.time().hour());
        }
    }
    // A one-byte payload is not an archive request and gets no answer.
    EXPECT_TRUE(s.ask(3, {0x05}).empty());
}

TEST(SimArchive, ADeviceClockAheadDatesItsRecordsAhead) {
    auto o = options(225);
    // The test clock starts at 14:07 on 2024-03-05, the moment implied by the expected device time
    // below. One day and three hours ahead puts the newest hourly record at 17:00 and the newest
    // daily record on the next date.
    o.clockOffsetMs = 86400000LL + 3600000LL * 3; // a day and three hours ahead
    Sim s(o);
    const auto [hourly, daily] = s.numbers();
    // Adding 127 in the 128-day ring is reported - 1 wrapped, which is the newest daily slot. The
    // hourly ring of type 225 holds 1024 records.
    const Bytes day = s.record(ArchiveKind::Day, (daily + 127) % 128);
    EXPECT_EQ(u16(day, 46), recordDay(s.clock.now.date().addDays(1)));
    const Bytes hour = s.record(ArchiveKind::Hour, (hourly + 1023) % 1024);
    EXPECT_EQ(hour[45], 17);
    EXPECT_EQ(s.device.deviceTime().toString("yyyy-MM-dd HH:mm").toStdString(), "2024-03-06 17:07");
}

TEST(SimArchive, AStartClockReplacesTheOffset) {
    auto o = options(229);
    // The device time starts at clockStart itself. The newest of type 229's 62 daily records then
    // carries that date at bytes 161..162.
    o.clockStart = QDateTime(QDate(2012, 6, 1), QTime(8, 30));
    Sim s(o);
    EXPECT_EQ(s.device.deviceTime().toString("yyyy-MM-dd HH:mm").toStdString(), "2012-06-01 08:30");
    const Bytes r = s.record(ArchiveKind::Day, (s.numbers().second + 61) % 62);
    EXPECT_EQ(u16(r, 161), recordDay(QDate(2012, 6, 1)));
}

TEST(SimArchive, MissingAndSwappedRecords) {
    for (const int type : {227, 229, 234}) {
        SCOPED_TRACE(type);
        const ArchiveFamily& f = family(type);
        auto o = options(type);
        o.missing = {{ArchiveKind::Day, 2}, {ArchiveKind::Hour, 0}};
        o.swapped = {{ArchiveKind::Day, 4}, {ArchiveKind::Hour, 14}};
        Sim s(o);
        Sim clean(options(type));
        const auto [hourly, daily] = s.numbers();
        // dayAt and hourAt invert ageOf, turning an age into a slot number. Both simulators start
        // at the same moment, so the faulty one's reported numbers also index the clean one.
        auto dayAt = [&](Sim& sim, int age) {
            return sim.record(ArchiveKind::Day, (daily - 1 - age + f.days) % f.days);
        };
        auto hourAt = [&](Sim& sim, int age) {
            return sim.record(ArchiveKind::Hour, (hourly - 1 - age + f.hours) % f.hours);
        };
        // The missing records read as erased memory, while the ages around them match the clean
        // device.
        EXPECT_TRUE(erased(dayAt(s, 2)));
        EXPECT_TRUE(erased(hourAt(s, 0)));
        EXPECT_EQ(dayAt(s, 1), dayAt(clean, 1));
        EXPECT_EQ(dayAt(s, 3), dayAt(clean, 3));
        // Ages 4 and 5 hold each other's records.
        EXPECT_EQ(dayAt(s, 4), dayAt(clean, 5));
        EXPECT_EQ(dayAt(s, 5), dayAt(clean, 4));
        EXPECT_EQ(dayAt(s, 6), dayAt(clean, 6));
        // Hours 00:00 and 23:00 of yesterday change places: the older day comes first.
        const Bytes h14 = hourAt(s, 14);
        // At 14:xx, hour age 14 is 00:00 today and age 15 is 23:00 yesterday. The swap puts
        // yesterday's 23:00 record at age 14.
        EXPECT_EQ(h14[std::size_t(f.hourOffset)], 23);
        EXPECT_EQ(hourAt(s, 15)[std::size_t(f.hourOffset)], 0);
        EXPECT_EQ(u16(h14, std::size_t(f.dayOffset)), recordDay(QDate(2024, 3, 4)));
    }
}

TEST(SimArchive, AnEmptyArchiveReportsFFFF) {
    for (const auto& f : kArchiveFamilies) {
        SCOPED_TRACE(f.type);
        auto o = options(f.type);
        o.emptyArchive = true;
        Sim s(o);
        const Bytes r = s.ask(21);
        // An empty archive reports 0xFFFF as its hourly number; the daily number is 0xFF in type
        // 225's one byte and 0xFFFF elsewhere.
        EXPECT_EQ(u16(r, 5), 0xFFFF);
        if (f.type == 225) {
            ASSERT_EQ(r.size(), 9u);
            EXPECT_EQ(r[7], 0xFF);
        } else {
            ASSERT_EQ(r.size(), 10u);
            EXPECT_EQ(u16(r, 7), 0xFFFF);
        }
        EXPECT_TRUE(erased(s.record(ArchiveKind::Day, 0)));
        EXPECT_TRUE(erased(s.record(ArchiveKind::Hour, f.hours - 1)));
    }
}

TEST(SimArchive, CountersAgreeBetweenStateAndRecords) {
    Sim s(options(229));
    const auto [hourly, daily] = s.numbers();
    const Bytes state = s.ask(1);
    // In type 229's rings of 960 hours and 62 days, adding 959 and 61 is reported - 1 wrapped,
    // reaching each ring's newest slot.
    const Bytes newestHour = s.record(ArchiveKind::Hour, (hourly + 959) % 960);
    const Bytes newestDay = s.record(ArchiveKind::Day, (daily + 61) % 62);
    for (std::size_t sys = 0; sys < 2; ++sys) {
        // State fields start at byte 5 and record fields at byte 11, with the same stride per
        // system. The newest records must show the counters as they are now.
        EXPECT_EQ(f32(newestHour, 11 + 4 * sys), f32(state, 5 + 4 * sys)); // heat now
        EXPECT_EQ(f32(newestDay, 11 + 4 * sys), f32(state, 5 + 4 * sys));
        EXPECT_EQ(f32(newestHour, 19 + 12 * sys), f32(state, 53 + 12 * sys)); // volume 1 now
    }
    // From the 14:07 start: 7 minutes into the current hour and 14 * 60 + 7 = 847 minutes into the
    // day.
    EXPECT_EQ(u16(newestHour, 43), 7);  // minutes of the current hour so far
    EXPECT_EQ(u16(newestDay, 43), 847); // minutes of today so far
    // Yesterday: its daily record ends where its 23:00 record ends, and its consumption is
    // the sum of its hours.
    const int yesterday = (daily - 2 + 62) % 62;
    const Bytes day = s.record(ArchiveKind::Day, yesterday);
    double periodHeat = 0, periodVolume = 0;
    float lastHeat = 0;
    for (int h = 0; h < 24; ++h) {
        // h = 23 gives age 15, yesterday's 23:00; h = 0 gives age 38, yesterday's 00:00.
        const int age = 14 + 24 - h; // 14:00 today is age 0
        const Bytes r = s.record(ArchiveKind::Hour, (hourly - 1 - age + 960) % 960);
        ASSERT_EQ(r[160], h);
        ASSERT_EQ(u16(r, 161), recordDay(QDate(2024, 3, 4)));
        EXPECT_EQ(u16(r, 43), 60);
        // The running heat counter must grow strictly from hour to hour. lastHeat starts at zero,
        // so the first hour only needs a positive value.
        EXPECT_GT(f32(r, 11), lastHeat);
        lastHeat = f32(r, 11);
        periodHeat += f32(r, 45);
        periodVolume += f32(r, 53);
        if (h == 23)
            EXPECT_EQ(f32(r, 11), f32(day, 11));
    }
    EXPECT_EQ(u16(day, 43), 1440);
    // The tolerance is relative, 1e-4, because a sum of 24 single-precision hourly values need not
    // equal the stored daily value bit for bit.
    EXPECT_NEAR(f32(day, 45), periodHeat, 1e-4 * periodHeat);
    EXPECT_NEAR(f32(day, 53), periodVolume, 1e-4 * periodVolume);
    // Temperatures and pressures of the day are plausible and supply is above return.
    EXPECT_GT(f32(day, 77), f32(day, 81));
    EXPECT_GT(f32(day, 101), 3.0f);
}

TEST(SimArchive, SmallFamiliesKeepTemperaturesInHundredths) {
    for (const int type : {225, 227}) {
        SCOPED_TRACE(type);
        const ArchiveFamily& f = family(type);
        Sim s(options(type));
        // Going back two from the reported daily number reaches yesterday's complete daily record.
        const Bytes r = s.record(ArchiveKind::Day, (s.numbers().second + f.days - 2) % f.days);
        // Temperatures are words in hundredths, so 4000..10000 means 40 °C to 100 °C. Supply sits
        // at the first offset and return two bytes after it.
        const std::size_t temps = type == 225 ? 37 : 29;
        EXPECT_GT(u16(r, temps), u16(r, temps + 2));
        EXPECT_GT(u16(r, temps), 4000);
        EXPECT_LT(u16(r, temps), 10000);
        EXPECT_GT(f32(r, 9), 0.0f);
        EXPECT_GT(u16(r, 5), 24 * 399); // operating hours since the archive began, and more
    }
}

TEST(SimArchive, ErrorBytesReachTheRecords) {
    auto o = options(234);
    o.deviceError = 3;
    o.systemError = {0x10, 0x40};
    Sim s(o);
    // Adding 1080 in type 234's 1081-hour ring reaches the newest hourly slot.
    const Bytes r = s.record(ArchiveKind::Hour, (s.numbers().first + 1080) % 1081);
    EXPECT_EQ(r[211], 0x10);
    EXPECT_EQ(r[212], 0x40);
    EXPECT_EQ(r[213], 3);
    // 7 is the minutes elapsed in the current hour at the 14:07 start. Offset 171 belongs to an
    // error whose flag is not set, so it stays 0.
    EXPECT_EQ(u16(r, 169), 7); // small-flow error time of system 1: the minutes so far
    EXPECT_EQ(u16(r, 195), 7); // small-difference error time of system 2
    EXPECT_EQ(u16(r, 171), 0);
}
