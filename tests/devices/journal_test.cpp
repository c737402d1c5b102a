/*
 * Tests the journal decoder of the two-system devices. Replies are built by hand in the device
 * frame layout: a length byte, the type, a little-endian number, the command, the payload, and a
 * checksum that brings the byte sum to zero. Each reply is decoded into a JournalEntry and turned
 * into 16-column rows, header rows, error rows and a 46-byte configuration image. The fixture sets
 * the expected type 229 and number kNo, so frames with another type or number act as foreign
 * replies. A refused reply must return a message and leave the entry decoded before it unchanged.
 */
#include "devices/journal.h"

#include "testsupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace fots {
namespace {

// Device number written into every hand-built frame and set as the expected number by the fixture.
constexpr int kNo = 20560;

// Bytes built by hand, little-endian.
struct Bytes {
    std::vector<std::uint8_t> b;
    Bytes& u8(int v) {
        b.push_back(static_cast<std::uint8_t>(v));
        return *this;
    }
    // Low byte first, so 0x0F2D goes into the frame as 2D then 0F.
    Bytes& u16(int v) { return u8(v & 0xFF).u8(v >> 8); }
    // Copies the float's IEEE bit pattern unchanged and writes its four bytes low first.
    Bytes& f32(float v) {
        std::uint32_t bits;
        std::memcpy(&bits, &v, 4);
        return u16(bits & 0xFFFF).u16(bits >> 16);
    }
};

// Builds a whole frame as length, type, number low, number high, command, payload, checksum. A
// header-only frame is 6 bytes and a 44-byte payload gives 50.
Tab frame(int type, int number, int command, const std::vector<std::uint8_t>& payload) {
    Tab f{0, static_cast<std::uint8_t>(type), static_cast<std::uint8_t>(number & 0xFF),
          static_cast<std::uint8_t>(number >> 8), static_cast<std::uint8_t>(command)};
    f.insert(f.end(), payload.begin(), payload.end());
    // The length counts the checksum byte that is appended below, hence size + 1.
    f[0] = static_cast<std::uint8_t>(f.size() + 1);
    unsigned sum = 0;
    for (auto x : f)
        sum += x;
    // Minus the sum, cut to its low byte, makes the sum of every frame byte 0 modulo 256.
    f.push_back(static_cast<std::uint8_t>(-sum));
    return f;
}

// The 40-byte configuration payload of 228/229/230 with distinct values everywhere.
std::vector<std::uint8_t> configPayload() {
    // Six words (12 bytes), eight single bytes (8), four floats (16) and four closing bytes make
    // 40. A cut at 36 bytes ends right after the maximum flows and drops only the report day,
    // flags and spare.
    return Bytes()
        .u16(100)
        .u16(200)
        .u16(300) // system 1 weights
        .u16(1000)
        .u16(10)
        .u16(0xFFFF) // system 2 weights
        .u8(0)
        .u8(3) // kinds 1 and 4
        .u8(5)
        .u8(7) // cold-water temperatures
        .u8(1)
        .u8(3)
        .u8(15)
        .u8(9) // second temperature from 1.03 to 15.09
        .f32(0.5f)
        .f32(1.25f) // minimum flows
        .f32(1500)
        .f32(750.5f) // maximum flows
        .u8(25)
        .u8(1)
        .u8(1)
        .u8(0) // report day, flags, spare
        .b;
}

// A journal reply: date word, time word, then the first `configBytes` bytes of the payload.
Tab journalReply(int type, int date, int minutes, std::size_t configBytes = 40) {
    // The payload is 4 + configBytes bytes. The default gives a 50-byte frame, 36 gives 46, and 44
    // gives 54 with four 0xEE pad bytes.
    Bytes p;
    p.u16(date).u16(minutes);
    const auto config = configPayload();
    // The copy stops at the 40 configuration bytes even when more are asked for; the loop below
    // pads the rest.
    p.b.insert(p.b.end(), config.begin(), config.begin() + std::min(configBytes, config.size()));
    while (p.b.size() < 4 + configBytes)
        p.u8(0xEE); // bytes beyond the configuration
    // Command 12 is the one the decoder expects; the "command" case below sends 5 and is refused.
    return frame(type, kNo, 12, p.b);
}

class Journal : public test::FotsTest {
protected:
    void SetUp() override {
        FotsTest::SetUp();
        // DecJournal checks replies against this type and number, which is why the refusal cases
        // use 228 and kNo + 1.
        program.CurType = 229;
        program.CurNo = kNo;
    }
    // An empty message means the reply was accepted. The block and entry passed in are stored in
    // the entry and printed at the start of its rows.
    JournalEntry decodeOk(const Tab& reply, int block = 0, int entry = 0) {
        JournalEntry e;
        const QString message = DecJournal(program, block, entry, reply, e);
        EXPECT_EQ(message, QString());
        return e;
    }
};

TEST(JournalBasics, TypesPayloadAndFixedTexts) {
    for (int type : {229, 230, 234, 235})
        EXPECT_TRUE(hasJournal(type)) << type;
    for (int type : {128, 225, 226, 227, 228, -1})
        EXPECT_FALSE(hasJournal(type)) << type;
    // The payload is the block then the entry. These checks accept block 2 and entry 10 and throw
    // on block 3, entry 11 and block -1.
    EXPECT_EQ(JournalPayload(0, 0), (Tab{0, 0}));
    EXPECT_EQ(JournalPayload(2, 10), (Tab{2, 10}));
    EXPECT_THROW(JournalPayload(3, 0), FrameError);
    EXPECT_THROW(JournalPayload(0, 11), FrameError);
    EXPECT_THROW(JournalPayload(-1, 0), FrameError);
    EXPECT_EQ(journalLogHeader(2, 10), "ЖУИ блок=2 запись=10");

    // Two 16-cell header rows, one cell per row column; the first cell of the second row heads the
    // date and time.
    const QStringList head0 = {"блок,запись,№ сист",
                               "вес имп",
                               "вес имп",
                               "вес имп",
                               "тип",
                               "t°C ХВС",
                               "t°C ХВС",
                               "нач 2-й t°C",
                               "нач 2-й t°C",
                               "кон 2-й t°C",
                               "кон 2-й t°C",
                               "min",
                               "max",
                               "отч",
                               "призн",
                               "призн"};
    const QStringList head1 = {"Дата, время", "датч №1", "датч №2", "датч №3",    "сист", "первая",
                               "вторая",      "день",    "м-ц",     "день",       "м-ц",  "объем",
                               "объем",       "день",    "сумм ош", "исп 2-й t°C"};
    EXPECT_EQ(journalHeads(0), head0);
    EXPECT_EQ(journalHeads(1), head1);
    // A row of 16 identical cells for entries that hold nothing.
    EXPECT_EQ(journalNoDataRow(), QStringList(16, QStringLiteral("нет данных")));
}

TEST_F(Journal, EntryRowsOfBothSystems) {
    // The date word counts days with 1 as 1 January 2000: 3653 days for 2000–2009 plus day 232 of
    // 2010 gives 3885, which is 20 August. The time word is minutes of the day: 501 = 8 h 21 min.
    const JournalEntry e = decodeOk(journalReply(229, 0x0F2D, 0x01F5));
    EXPECT_EQ(e.date(), QDate(2010, 8, 20));
    // First cell: block, two-digit entry, system counted from 1, date and time. Weights and flows
    // follow NumFmt. The kind byte is shown plus one, so byte 0 shows 1 and byte 3 shows 4.
    const QStringList row1 = {"0 00 1 20.08.2010 08:21",
                              "100,00",
                              "200,00",
                              "300,00",
                              "1",
                              "5",
                              "7",
                              "1",
                              "3",
                              "15",
                              "9",
                              "0,50",
                              "1500,00",
                              "25",
                              "1",
                              "1"};
    // The period of the second cold-water temperature is the device's one: system 2 shows it too.
    const QStringList row2 = {"0 00 2 20.08.2010 08:21",
                              "1000,00",
                              "10,00",
                              "65535,00",
                              "4",
                              "5",
                              "7",
                              "1",
                              "3",
                              "15",
                              "9",
                              "1,25",
                              "750,50",
                              "25",
                              "1",
                              "1"};
    EXPECT_EQ(journalRow(program, e, 0), row1);
    EXPECT_EQ(journalRow(program, e, 1), row2);

    // Day 1 is 1 January 2000 and minute 1439 is 23:59. Day 367 is 1 January 2001 because 2000 has
    // 366 days. Entry 3 prints as 03.
    const JournalEntry late = decodeOk(journalReply(229, 1, 1439), 2, 10);
    EXPECT_EQ(journalRow(program, late, 1)[0], "2 10 2 01.01.2000 23:59");
    const JournalEntry midnight = decodeOk(journalReply(229, 367, 0), 1, 3);
    EXPECT_EQ(journalRow(program, midnight, 0)[0], "1 03 1 01.01.2001 00:00");

    // NumFmt sets the decimals of weights and flows; the decimal point prints as a comma.
    program.NumFmt = "%.3f";
    EXPECT_EQ(journalRow(program, e, 0)[1], "100,000");
    EXPECT_EQ(journalRow(program, e, 1)[11], "1,250");
}

TEST_F(Journal, ShortAndLongReplies) {
    // 46 bytes: the last bytes of the configuration (report day, flags) are not carried and
    // are 0; the reply's checksum is never taken for the report day.
    const Tab r46 = journalReply(229, 3885, 501, 36);
    // The header, 36 configuration bytes and the checksum make 46 bytes; this is accepted, while
    // the 45-byte reply below is refused.
    ASSERT_EQ(r46.size(), 46u);
    const JournalEntry e46 = decodeOk(r46);
    const QStringList row = journalRow(program, e46, 0);
    EXPECT_EQ(row[12], "1500,00"); // maximum flow of system 1 is carried
    EXPECT_EQ(row[13], "0");
    EXPECT_EQ(row[14], "0");
    EXPECT_EQ(row[15], "0");
    EXPECT_EQ(journalRow(program, e46, 1)[12], "750,50");

    // Longer replies: only the 40 bytes of the configuration are taken.
    const Tab r54 = journalReply(229, 3885, 501, 44);
    const JournalEntry e54 = decodeOk(r54);
    // The 54-byte reply gives the same row as the 50-byte one, so the 0xEE pad bytes are never
    // read.
    EXPECT_EQ(journalRow(program, e54, 0), journalRow(program, decodeOk(journalReply(229, 3885, 501)), 0));

    // Types 230, 234 and 235 answer in the same layout.
    for (int type : {230, 234, 235}) {
        // The expected type follows the reply's type, so the type check passes for each family.
        program.CurType = type;
        EXPECT_EQ(journalRow(program, decodeOk(journalReply(type, 3885, 501)), 0)[13], "25") << type;
    }
}

TEST_F(Journal, ConfigurationImage) {
    const Tab reply = journalReply(234, 3885, 501);
    // JournalImage rewrites a journal reply as a configuration frame with command 5.
    const Tab image = JournalImage(reply);
    ASSERT_EQ(image.size(), 46u);
    EXPECT_EQ(image[0], 46);
    // The type comes from the reply: 234 here, while the program expects 229.
    EXPECT_EQ(image[1], 234);
    EXPECT_EQ(image[2], kNo & 0xFF);
    EXPECT_EQ(image[3], kNo >> 8);
    EXPECT_EQ(image[4], 5);
    const auto config = configPayload();
    EXPECT_TRUE(std::equal(config.begin(), config.end(), image.begin() + 5));
    unsigned sum = 0;
    for (auto x : image)
        sum += x;
    // The image's checksum follows the same zero-sum rule as frame().
    EXPECT_EQ(sum % 256, 0u);

    // Only the 36 configuration bytes the reply carries are copied. Positions 41 (report day) and
    // 44 (spare) hold 0.
    const Tab image46 = JournalImage(journalReply(229, 1, 1, 36));
    EXPECT_TRUE(std::equal(config.begin(), config.begin() + 36, image46.begin() + 5));
    EXPECT_EQ(image46[41], 0);
    EXPECT_EQ(image46[44], 0);
    // Any input gives a well-formed image.
    EXPECT_EQ(JournalImage(Tab{}).size(), 46u);
    EXPECT_EQ(JournalImage(Tab{7, 229}).at(4), 5);
}

TEST_F(Journal, RefusedRepliesLeaveTheEntry) {
    // Flipping bit 0x40 of the checksum breaks the zero sum and nothing else.
    Tab badSum = journalReply(229, 3885, 501);
    badSum.back() ^= 0x40;
    Tab badLengthByte = journalReply(229, 3885, 501);
    // One extra byte makes the length byte wrong and the sum off by one, so both messages come
    // back joined by a carriage return.
    badLengthByte.push_back(1);
    struct Case {
        const char* name;
        Tab reply;
        QString message;
    } cases[] = {
        {"empty", Tab{}, "НЕСООТВЕТСТВИЕ ФОРМАТА ОТВЕТА 12"},
        {"45 bytes", journalReply(229, 3885, 501, 35), "НЕСООТВЕТСТВИЕ ФОРМАТА ОТВЕТА 12"},
        {"header only", frame(229, kNo, 12, {}), "НЕСООТВЕТСТВИЕ ФОРМАТА ОТВЕТА 12"},
        {"checksum", badSum, "\rНЕСОВПАДЕНИЕ КОНТРОЛЬНОЙ СУММЫ"},
        {"length byte", badLengthByte, "НЕСООТВЕТСТВИЕ ФОРМАТА ОТВЕТА 12\rНЕСОВПАДЕНИЕ КОНТРОЛЬНОЙ СУММЫ"},
        {"command", frame(229, kNo, 5, Bytes().u16(1).u16(1).b), "НЕСООТВЕТСТВИЕ ФОРМАТА ОТВЕТА 12"},
        {"number", frame(229, kNo + 1, 12, std::vector<std::uint8_t>(44, 1)),
         "\rНЕСОВПАДЕНИЕ НОМЕРА УСТРОЙСТВА"},
        {"type", frame(228, kNo, 12, std::vector<std::uint8_t>(44, 1)), "\rНЕСОВПАДЕНИЕ ТИПА УСТРОЙСТВА"},
    };
    // Each case first decodes a good reply as block 1, entry 2, then feeds the bad reply as block
    // 2, entry 7. The entry must keep the first block, entry and row.
    const Tab good = journalReply(229, 3885, 501);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        JournalEntry e = decodeOk(good, 1, 2);
        const QStringList before = journalRow(program, e, 0);
        EXPECT_EQ(DecJournal(program, 2, 7, c.reply, e), c.message);
        EXPECT_EQ(e.block, 1);
        EXPECT_EQ(e.entry, 2);
        EXPECT_EQ(journalRow(program, e, 0), before);
    }
    // The arguments are block, entry, system index and message. System index 1 prints as 2, the
    // leading carriage return is gone, and cells 2 to 15 stay empty.
    const QStringList error = journalErrorRow(1, 5, 1, "\rНЕСОВПАДЕНИЕ КОНТРОЛЬНОЙ СУММЫ");
    ASSERT_EQ(error.size(), 16);
    EXPECT_EQ(error[0], "1 05 2");
    EXPECT_EQ(error[1], "НЕСОВПАДЕНИЕ КОНТРОЛЬНОЙ СУММЫ");
    for (int i = 2; i < 16; ++i)
        EXPECT_EQ(error[i], "");
    // A carriage return inside the message becomes a space.
    EXPECT_EQ(journalErrorRow(0, 0, 0, "A\rB")[1], "A B");
}

} // namespace
} // namespace fots
