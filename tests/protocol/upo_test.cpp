/*
 * Tests the frame layer in protocol/upo. A frame is a length byte, a type byte, a two-byte number
 * low byte first, a command, an optional payload and a checksum byte. The checksum makes the byte
 * sum of the whole frame 0 mod 256. BuildFrame and DefaultFrame build frames from program.CurType
 * and CurNo. CheckAnswer, DecNoTu and FindInGarbage check or look for replies against the same
 * address. The Get/Put helpers read and write little-endian values at an offset, and any access
 * past the end throws FrameError.
 */
#include "protocol/upo.h"

#include "testsupport.h"

namespace fots {
namespace {

using test::hexBytes;

// Turns hex text such as "06 00" into a Tab by going through the QByteArray that hexBytes returns.
Tab hexTab(const char* hex) { return StrToTab(hexBytes(hex)); }

class UpoTest : public test::FotsTest {
protected:
    // Sets the address that BuildFrame, DefaultFrame, CheckAnswer and FindInGarbage read from
    // program.
    void address(int type, int number) {
        program.CurType = type;
        program.CurNo = number;
    }
};

// In the third case the payload "05 00" follows the command, and the length byte 08 counts the
// whole frame including the checksum: 6 fixed bytes plus 2 payload bytes.
TEST_F(UpoTest, BuildFrameGoldenFrames) {
    struct Case {
        int type, number, command;
        const char* payload;
        const char* frame;
    } cases[] = {
        {225, 10000, 0, "", "06 E1 10 27 00 E2"},
        {229, 1, 1, "", "06 E5 01 00 01 13"},
        {234, 0x1234, 3, "05 00", "08 EA 34 12 03 05 00 C0"},
        {128, 65535, 255, "", "06 80 FF FF FF 7D"},
    };
    for (const auto& c : cases) {
        address(c.type, c.number);
        const Tab frame = BuildFrame(program, c.command, hexTab(c.payload));
        EXPECT_EQ(TabToStr(frame), hexBytes(c.frame)) << c.frame;
        EXPECT_TRUE(SumOk(frame));
    }
}

TEST_F(UpoTest, BuildFrameOutOfRangeRaises) {
    address(225, 10000);
    // The length byte caps a frame at 255 bytes. Six fixed bytes plus 249 payload bytes fit, 250
    // payload bytes do not, and a command must fit one byte.
    EXPECT_THROW(BuildFrame(program, 1, Tab(250)), FrameError);
    EXPECT_EQ(BuildFrame(program, 1, Tab(249)).size(), 255u);
    EXPECT_THROW(BuildFrame(program, 256), FrameError);
    struct Case {
        int type, number;
    } bad[] = {{-1, 5}, {256, 5}, {225, -1}, {225, 65536}};
    for (const auto& c : bad) {
        address(c.type, c.number);
        EXPECT_THROW(BuildFrame(program, 0), FrameError) << c.type << " " << c.number;
    }
}

TEST_F(UpoTest, DefaultFrameBroadcastsUntilAddressed) {
    const QByteArray broadcast = hexBytes("06 00 00 00 00 FA");
    struct Case {
        int type, number;
        QByteArray frame;
    } cases[] = {
        {-1, -1, broadcast},
        {225, -1, broadcast},
        {-1, 10000, broadcast},
        {0, 10000, broadcast},
        {225, 10000, hexBytes("06 E1 10 27 00 E2")},
    };
    for (const auto& c : cases) {
        address(c.type, c.number);
        EXPECT_EQ(TabToStr(DefaultFrame(program)), c.frame) << c.type << " " << c.number;
    }
}

TEST(Upo, FrameSumAndSumOk) {
    // FrameSum is the two's complement of the byte sum: 0x06 gives 0x100-0x06 = 0xFA, an empty Tab
    // gives 0, and 0x80+0x80 wraps to 0.
    EXPECT_EQ(FrameSum(hexTab("06 00 00 00 00")), 0xFA);
    EXPECT_EQ(FrameSum(Tab{}), 0);
    EXPECT_EQ(FrameSum(hexTab("80 80")), 0);
    EXPECT_TRUE(SumOk(hexTab("06 00 00 00 00 FA")));
    EXPECT_TRUE(SumOk(hexTab("00")));
    EXPECT_FALSE(SumOk(hexTab("06 00 00 00 00 FB")));
    // SumOk throws for an empty Tab, which has no checksum byte to check.
    EXPECT_THROW(SumOk(Tab{}), FrameError);
}

TEST(Upo, ValidNoTu) {
    struct Case {
        int number, type;
        bool valid;
    } cases[] = {{0, 225, false}, {65536, 225, false}, {5, 127, false}, {5, 236, false},
                 {1, 128, true},  {65535, 235, true},  {-1, -1, false}};
    for (const auto& c : cases)
        EXPECT_EQ(ValidNoTu(c.number, c.type), c.valid) << c.number << " " << c.type;
}

// CheckAnswer(program, reply, expected length, command) returns one message per fault. The format
// fault comes first with no leading "\r", and the sum, type and number faults follow, each
// starting with "\r". A reply with only the sum and number wrong therefore begins with the
// separator.
TEST_F(UpoTest, CheckAnswerReportsEveryFault) {
    address(225, 10000);
    const QString format = QStringLiteral("НЕСООТВЕТСТВИЕ ФОРМАТА ОТВЕТА 1");
    const QString sum = QStringLiteral("\rНЕСОВПАДЕНИЕ КОНТРОЛЬНОЙ СУММЫ");
    const QString type = QStringLiteral("\rНЕСОВПАДЕНИЕ ТИПА УСТРОЙСТВА");
    const QString number = QStringLiteral("\rНЕСОВПАДЕНИЕ НОМЕРА УСТРОЙСТВА");
    struct Case {
        const char* reply;
        int length;
        QString message;
    } cases[] = {
        {"07 E1 10 27 01 AA 36", 7, ""},
        {"07 E1 10 27 02 AA 35", 7, format},                  // other command
        {"08 E1 10 27 01 AA 35", 7, format},                  // length byte not the expected one
        {"07 E1 10 27 01 AA 36 11", 7, format + sum},         // one byte longer than it says
        {"07 E1 10 27 01 AA 36 00", 7, format},               // ... whose extra byte happens to sum
        {"07 E3 10 27 01 AA 34 11", 7, format + sum + type},  // longer, and another type
        {"07 E3 10 27 01 AA 34 00", 7, format + type},
        {"07 E1 10 27 01 AA 37", 7, sum},
        {"07 E1 11 27 01 AA 36", 7, sum + number},            // message begins with the separator
        {"07 E3 10 27 01 AA 34", 7, type},
        {"07 E1 11 27 01 AA 35", 7, number},
        {"07 E1", 7, format + sum + number},                  // short: nothing read past the end
        {"03", 7, format + sum + type + number},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckAnswer(program, hexTab(c.reply), c.length, 1), c.message) << c.reply;
    // An empty reply throws instead of returning messages.
    EXPECT_THROW(CheckAnswer(program, Tab{}, 7, 1), FrameError);
}

TEST(Upo, DecNoTu) {
    struct Case {
        const char* reply;
        int number, type;
        QString message;
    } cases[] = {
        {"06 E1 10 27 00 E2", 10000, 225, ""},
        {"06 00 00 00 00 FA", 0, 0, ""},
        {"06 E1 10 27 00 E3", -1, -1, "\rНЕСОВПАДЕНИЕ КОНТРОЛЬНОЙ СУММЫ"},
        {"06 E1 10 27 01 E1", -1, -1, "unit Upo:function DecNoTu: erundec "},
        {"07 E1 10 27 00 00 E1", -1, -1, "unit Upo:function DecNoTu: erundec "},
        {"06 E1", -1, -1, "unit Upo:function DecNoTu: erundec \rНЕСОВПАДЕНИЕ КОНТРОЛЬНОЙ СУММЫ"},
    };
    for (const auto& c : cases) {
        const IdentityReply r = DecNoTu(hexTab(c.reply));
        EXPECT_EQ(r.number, c.number) << c.reply;
        EXPECT_EQ(r.type, c.type) << c.reply;
        EXPECT_EQ(r.message, c.message) << c.reply;
    }
}

TEST(Upo, ValueReadersAndWriters) {
    // Values are little-endian: "10 27" is 0x2710 = 10000. GetLong is signed, so four FF bytes
    // give -1. The offset skips leading bytes.
    EXPECT_EQ(GetWord(hexTab("10 27"), 0), 10000);
    EXPECT_EQ(GetLong(hexTab("FF FF FF FF"), 0), -1);
    EXPECT_EQ(GetLong(hexTab("00 01 02 03 04"), 1), 0x04030201);
    // GetSingle reads an IEEE single: 0x3FC00000 is 1.5 and 0xC1200000 is -10.0.
    EXPECT_DOUBLE_EQ(GetSingle(hexTab("00 00 C0 3F"), 0), 1.5);
    EXPECT_DOUBLE_EQ(GetSingle(hexTab("00 00 00 00 20 C1"), 2), -10.0);

    Tab t(8, 0);
    // PutWord and PutLong take the value first, while PutSingle takes the Tab and offset first.
    // They overwrite bytes in place, so PutSingle at offset 4 replaces the upper half of the -2
    // written by PutLong.
    PutWord(0xABCD, t, 0);
    PutLong(-2, t, 2);
    EXPECT_EQ(TabToStr(t), hexBytes("CD AB FE FF FF FF 00 00"));
    PutSingle(t, 4, 1.5f);
    EXPECT_EQ(TabToStr(t), hexBytes("CD AB FE FF 00 00 C0 3F"));
    EXPECT_EQ(t.size(), 8u); // writers never grow the frame
}

TEST(Upo, ReadingOrWritingPastTheEndRaises) {
    const Tab t = hexTab("01 02 03 04");
    Tab w = t;
    EXPECT_THROW(GetWord(t, 3), FrameError);
    // Offset plus width must not exceed the size. Offset -1 converted to size_t is huge and throws
    // instead of wrapping to a valid index.
    EXPECT_THROW(GetWord(t, 4), FrameError);
    EXPECT_THROW(GetLong(t, 1), FrameError);
    EXPECT_THROW(GetSingle(t, 1), FrameError);
    EXPECT_THROW(GetWord(t, static_cast<std::size_t>(-1)), FrameError);
    EXPECT_THROW(PutWord(1, w, 3), FrameError);
    EXPECT_THROW(PutLong(1, w, 1), FrameError);
    EXPECT_THROW(PutSingle(w, 2, 1.0f), FrameError);
    // Failed writes leave the Tab untouched.
    EXPECT_EQ(w, t);
}

TEST(Upo, ConversionsAndDumps) {
    const QByteArray all = [] {
        QByteArray b(256, 0);
        for (int i = 0; i < 256; ++i)
            b[i] = static_cast<char>(i);
        return b;
    }();
    // Every byte value 0..255 survives the round trip through Tab.
    EXPECT_EQ(TabToStr(StrToTab(all)), all);
    // TabToDecStr ends every value with "|". TabToPaddedDecStr pads each value to three digits and
    // puts "|" only between values.
    EXPECT_EQ(TabToDecStr(hexTab("06 00 00 00 00 FA")), QStringLiteral("6|0|0|0|0|250|"));
    EXPECT_EQ(TabToPaddedDecStr(hexTab("06 00 00 00 00 FA")), QStringLiteral("006|000|000|000|000|250"));
    EXPECT_EQ(TabToDecStr(Tab{}), QString());
    EXPECT_EQ(TabToPaddedDecStr(Tab{}), QString());
}

// FindInGarbage scans a byte stream and returns the first complete frame with a good sum, the
// current type and number and the given command, or an empty array. For command 0 it also accepts
// type 0.
TEST_F(UpoTest, FindInGarbage) {
    address(225, 10000);
    struct Case {
        const char* text;
        int command;
        const char* found;
    } cases[] = {
        {"55 AA 06 E1 10 27 00 E2 33", 0, "06 E1 10 27 00 E2"},
        {"06 00 00 00 00 FA", 0, "06 00 00 00 00 FA"},          // type 0 is accepted for command 0
        {"06 E1 10 27 00", 0, ""},                              // fewer than six bytes
        {"06 7F 10 27 00 44", 0, ""},                           // type not among DevTypes
        {"06 E1 10 27 00 E3", 0, ""},                           // checksum
        {"FF 07 E1 10 27 01 AA 36 07", 1, "07 E1 10 27 01 AA 36"},
        {"07 E1 10 27 01 AA", 1, ""},                           // frame runs past the end
        {"07 E3 10 27 01 AA 34", 1, ""},                        // another device type
        {"07 E1 11 27 01 AA 35", 1, ""},                        // another number
        {"07 E1 10 27 02 AA 35", 1, ""},                        // another command
        {"05 E1 10 27 01 E2 07 E1 10 27 01 AA 36", 1, "07 E1 10 27 01 AA 36"}, // length 5 skipped
        {"FF FF FF FF FF", 1, ""},
        {"", 1, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindInGarbage(program, hexBytes(c.text), c.command), hexBytes(c.found)) << c.text;
}

} // namespace
} // namespace fots
