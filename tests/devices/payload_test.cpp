// Configuration payloads with the mismatch list and the value checks, the pulse counter's
// two 8-byte frames, the service frames and the result codes.

#include "devices/family.h"
#include "devices/service.h"
#include "devices/u128.h"
#include "devices/u25.h"
#include "devices/u27.h"
#include "devices/u28.h"
#include "devices/u29.h"
#include "devices/u34.h"
#include "devices/unlock.h"
#include "replies.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace fots {
namespace {

using test::Reply;
using test::sameList;

// Device number carried by every frame built or expected here.
constexpr int kNo = 4242;

class PayloadTest : public test::FotsTest {
protected:
    // Selects the type and number that built frames carry, then casts the family to its concrete
    // class.
    template <class F> F& family(int type) {
        program.CurType = type;
        program.CurNo = kNo;
        return static_cast<F&>(*program.families.of(type));
    }
};

// A written configuration is the configuration reply with command 4.
Reply asWrite(Reply r) {
    // Byte 4 is the command: replies to a read carry 5, and a write is the same bytes with 4.
    return r.u8(4, 4);
}

TEST_F(PayloadTest, WritingBackWhatWasReadGivesTheSameBytes) {
    {
        auto& f = family<U25>(225);
        // 23 bytes: the 5 header bytes, 17 payload bytes and the checksum. Words sit at 5 to 17
        // and single bytes at 18 to 21.
        Reply r(23, 225, kNo, 5);
        r.u16(5, 100).u16(7, 200).u16(9, 300).u16(11, 3600).u8(13, 1).u16(14, 450).u16(16, 1439);
        r.bytes(18, {2, 5, 1, 45});
        ASSERT_EQ(f.DecParam(program, r.done()), QString());
        const ConfigWrite w = f.BuildConfigWrite(program);
        EXPECT_EQ(w.message(), QString());
        // The written frame equals the read reply except for the command, so decoding and encoding
        // invert each other byte for byte.
        EXPECT_EQ(w.frame, asWrite(r).done());
    }
    {
        auto& f = family<U27>(227);
        Reply r(16, 227, kNo, 5);
        r.u16(5, 1).u16(7, 65535).u16(9, 3).u16(11, 4).bytes(13, {4, 9});
        ASSERT_EQ(f.DecParam(program, r.done()), QString());
        EXPECT_EQ(f.BuildConfigWrite(program).frame, asWrite(r).done());
    }
    for (int type : {228, 229, 230}) {
        SCOPED_TRACE(type);
        // A fresh Program gives each type a new family and unset state.
        program = Program{};
        auto& f = *program.families.of(type);
        program.CurType = type;
        program.CurNo = kNo;
        Reply r(46, type, kNo, 5);
        // The 46-byte layout: six weight words at 5 to 16, eight bytes at 17 to 24, four floats at
        // 25 to 40 and three bytes at 41 to 43.
        r.u16(5, 1000).u16(7, 100).u16(9, 65535).u16(11, 10).u16(13, 20).u16(15, 30);
        r.bytes(17, {0, 3, 5, 7, 15, 6, 30, 9});
        r.f32(25, 0.5f).f32(29, 1.5f).f32(33, 1500.0f).f32(37, 2500.0f).bytes(41, {25, 0, 1});
        ASSERT_EQ(f.DecParam(program, r.done()), QString());
        // Straight after reading, system 2 has no period of its own: the write is refused.
        ConfigWrite w = f.BuildConfigWrite(program);
        EXPECT_TRUE(sameList(w.mismatches, {" м-ц/день начала/конца "}));
        EXPECT_TRUE(w.frame.empty());
        // The configuration page copies the common values across.
        Par229Pair& records = type == 228 ? family<U28>(228).configs() : family<U29>(type).configs();
        // Copying system 1's common values into system 2 removes the mismatch, and the write then
        // reproduces the reply.
        copyCommon229(records[0], records[1]);
        w = f.BuildConfigWrite(program);
        EXPECT_EQ(w.message(), QString());
        EXPECT_EQ(w.frame, asWrite(r).done());
    }
    for (int type : {234, 235}) {
        SCOPED_TRACE(type);
        program = Program{};
        auto& f = family<U34>(type);
        // 100 bytes: the 229 layout up to byte 40, then the contract mask word at 41, twelve
        // floats at 43 to 90, kept words at 91 and 93, and three bytes at 95 to 97.
        Reply r(100, type, kNo, 5);
        // 0x8064 is flag 0x8000 plus 100, a weight in pulses-per-litre form, which must survive
        // the round trip.
        r.u16(5, 0x8064).u16(7, 100).u16(9, 1000).u16(11, 1).u16(13, 2).u16(15, 3);
        r.bytes(17, {1, 2, 5, 1, 1, 2, 3, 4});
        r.f32(25, 0.25f).f32(29, 0.75f).f32(33, 1000.0f).f32(37, 2000.0f).u16(41, 0x2901);
        for (int i = 0; i < 12; ++i)
            r.f32(43 + 4 * i, 10.5f * (i + 1));
        r.u16(91, 0x1234).u16(93, 0xABCD).bytes(95, {28, 1, 0});
        ASSERT_EQ(f.DecParam(program, r.done()), QString());
        copyCommon234(f.config(0), f.config(1));
        const ConfigWrite w = f.BuildConfigWrite(program);
        EXPECT_EQ(w.message(), QString());
        EXPECT_EQ(w.frame, asWrite(r).done());
    }
}

TEST_F(PayloadTest, DefaultsAreWrittenBeforeAnyConfigurationExists) {
    auto& f25 = family<U25>(225);
    f25.config().weight1 = 7; // not used: ConfigRead is not set
    Reply r25(23, 225, kNo, 4);
    r25.u16(5, 100).u16(7, 100).u16(9, 100).u16(11, 1000).bytes(18, {1, 5, 0, 45});
    EXPECT_EQ(f25.BuildConfigWrite(program).frame, r25.done());

    // Once a configuration exists the current record is written, whatever it holds.
    program.ConfigRead = true;
    // The record was never loaded with defaults, so it is all zeros apart from weight1 = 7.
    EXPECT_EQ(f25.BuildConfigWrite(program).frame, Reply(23, 225, kNo, 4).u16(5, 7).done());

    program.ConfigRead = false;
    auto& f34 = family<U34>(234);
    Reply r34(100, 234, kNo, 4);
    // The 234 defaults write, for each system s, three temperatures at 43 + 12s to 51 + 12s and
    // three pressures at 67 + 12s to 75 + 12s.
    r34.u16(5, 1000).u16(7, 1000).u16(9, 1000).u16(11, 1000).u16(13, 1000).u16(15, 1000);
    r34.bytes(17, {0, 0, 5, 1, 1, 1, 1, 1}).f32(33, 1500.0f).f32(37, 1500.0f);
    for (int s = 0; s < 2; ++s) {
        r34.f32(43 + 12 * s, 90.0f).f32(47 + 12 * s, 70.0f).f32(51 + 12 * s, 70.0f);
        r34.f32(67 + 12 * s, 1.6f).f32(71 + 12 * s, 1.6f).f32(75 + 12 * s, 1.6f);
    }
    r34.bytes(95, {1, 1, 0});
    EXPECT_EQ(f34.BuildConfigWrite(program).frame, r34.done());
}

TEST_F(PayloadTest, CommonValuesThatDifferAreListedInOrder) {
    struct Case {
        const char* what;
        // The six common values of system 2, handed over by reference so that one case list drives
        // both the 229 and 234 records.
        void (*edit)(int& cold1, int& cold2, int& endDay, int& reportDay, int& sum, int& second);
        QStringList list;
    } cases[] = {
        {"report day", [](int&, int&, int&, int& d, int&, int&) { d = 31; }, {" отч.день "}},
        {"cold water and report day",
         [](int& c, int&, int&, int& d, int&, int&) {
             c = 9;
             d = 31;
         },
         {" t°С XBC ", " отч.день "}},
        {"end day", [](int&, int&, int& e, int&, int&, int&) { e = 20; }, {" м-ц/день начала/конца "}},
        {"all",
         [](int& c1, int& c2, int& e, int& d, int& s, int& u) { ++c1, ++c2, ++e, ++d, ++s, ++u; },
         {" t°С XBC ", " доп. t°С XBC ", " м-ц/день начала/конца ", " отч.день ", " Пр.сумм с ош ",
          " Пр.исп.2-й t°С "}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        program = Program{};
        program.ConfigRead = true;
        auto& f29 = family<U29>(229);
        f29.LoadDefaultConfig();
        Tpar229& s29 = f29.config(1);
        // Only system 2 is edited after the defaults, so each changed common value differs from
        // system 1's and is listed. The list keeps a fixed order whatever order the values were
        // edited in.
        c.edit(s29.coldWater1, s29.coldWater2, s29.endDay, s29.reportDay, s29.sumWithErrors, s29.useSecond);
        ConfigWrite w = f29.BuildConfigWrite(program);
        EXPECT_TRUE(sameList(w.mismatches, c.list));
        // The message is the prefix followed by every listed name joined with nothing between.
        EXPECT_EQ(w.message(), "Не совпадает:" + c.list.join(QString()));
        EXPECT_TRUE(w.frame.empty());

        auto& f34 = family<U34>(235);
        f34.LoadDefaultConfig();
        Tpar234& s34 = f34.config(1);
        c.edit(s34.coldWater1, s34.coldWater2, s34.endDay, s34.reportDay, s34.sumWithErrors, s34.useSecond);
        w = f34.BuildConfigWrite(program);
        EXPECT_TRUE(sameList(w.mismatches, c.list));
        EXPECT_TRUE(w.frame.empty());
    }
    ConfigWrite listed;
    // While mismatches exist, message() shows them and leaves the error out.
    listed.mismatches = QStringList{" отч.день "};
    listed.error = "ignored while there are mismatches";
    EXPECT_EQ(listed.message(), "Не совпадает: отч.день ");
}

TEST_F(PayloadTest, ContractMaskAndKeptWordsOf234) {
    program.ConfigRead = true;
    auto& f = family<U34>(234);
    f.LoadDefaultConfig();
    struct Case {
        int mask1, mask2, written;
    } cases[] = {{0xFFFF, 0, 0x0707}, {0, 0xFFFF, 0x3838}, {0x0101, 0x0808, 0x0909}, {0x0808, 0x0101, 0}};
    for (const auto& c : cases) {
        f.config(0).contractMask = c.mask1;
        f.config(1).contractMask = c.mask2;
        const ConfigWrite w = f.BuildConfigWrite(program);
        ASSERT_EQ(w.message(), QString());
        // The mask word is written low byte first at 41 and 42.
        EXPECT_EQ(w.frame[41] | (w.frame[42] << 8), c.written) << c.mask1 << " " << c.mask2;
    }
    // The kept words are no common values of the list; they are written from system 2.
    f.config(0).kept1 = 1;
    f.config(1).kept1 = 0x0203;
    f.config(1).kept2 = 0x0405;
    const ConfigWrite w = f.BuildConfigWrite(program);
    ASSERT_EQ(w.message(), QString());
    EXPECT_EQ(std::vector<std::uint8_t>(w.frame.begin() + 91, w.frame.begin() + 95),
              (std::vector<std::uint8_t>{0x03, 0x02, 0x05, 0x04}));
    EXPECT_EQ(w.frame[98], 0); // spare

    // Copying the common values of one system into the other adds its contract bits.
    Tpar234 a = defaultPar234(), b = defaultPar234();
    a.contractMask = 0x0101;
    a.kept2 = 9;
    a.reportDay = 20;
    b.contractMask = 0x0808;
    copyCommon234(a, b);
    EXPECT_EQ(b.contractMask, 0x0909);
    EXPECT_EQ(b.kept2, 9);
    EXPECT_EQ(b.reportDay, 20);
    EXPECT_TRUE(commonMismatches234(a, b).isEmpty());
}

TEST_F(PayloadTest, ValuesThatDoNotFitTheirFieldStopTheWrite) {
    program.ConfigRead = true;
    struct Case {
        const char* what;
        int type;
        void (*edit)(Program&);
        bool refused;
    } cases[] = {
        {"225 weight 65535", 225,
         [](Program& p) { static_cast<U25*>(p.families.of(225))->config().weight1 = 65535; }, false},
        {"225 weight 65536", 225,
         [](Program& p) { static_cast<U25*>(p.families.of(225))->config().weight1 = 65536; }, true},
        {"225 weight -1", 225,
         [](Program& p) { static_cast<U25*>(p.families.of(225))->config().weight2 = -1; }, true},
        {"225 weight NaN", 225,
         [](Program& p) { static_cast<U25*>(p.families.of(225))->config().weight1 = std::nan(""); }, true},
        {"225 limit 255", 225,
         [](Program& p) { static_cast<U25*>(p.families.of(225))->config().limit = 255; }, false},
        {"225 kind 256", 225, [](Program& p) { static_cast<U25*>(p.families.of(225))->config().kind = 256; },
         true},
        {"227 cold water 256", 227,
         [](Program& p) { static_cast<U27*>(p.families.of(227))->config().coldWater = 256; }, true},
        {"229 kind 0", 229, [](Program& p) { static_cast<U29*>(p.families.of(229))->config(1).kind = 0; },
         true},
        {"229 kind 256", 229, [](Program& p) { static_cast<U29*>(p.families.of(229))->config(0).kind = 256; },
         false},
        {"229 kind 257", 229, [](Program& p) { static_cast<U29*>(p.families.of(229))->config(0).kind = 257; },
         true},
        {"229 report day 256 on both", 229,
         [](Program& p) {
             auto* f = static_cast<U29*>(p.families.of(229));
             f->config(0).reportDay = f->config(1).reportDay = 256;
         },
         true},
        {"234 weight 65536", 234,
         [](Program& p) { static_cast<U34*>(p.families.of(234))->config(1).weight3 = 65536; }, true},
        {"234 maximum NaN is a single", 234,
         [](Program& p) { static_cast<U34*>(p.families.of(234))->config(1).maxFlow = std::nan(""); }, false},
    };
    // Each case starts from defaults. The 225 words take 0..65535, refusing 65536, -1 and NaN, and
    // its single bytes take 0..255. The 229 kind is written as kind − 1, so 256 fits and 0 and 257
    // do not. The report day is set on both systems so no mismatch stops the write first. A NaN
    // float is written.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        program.CurType = c.type;
        program.CurNo = kNo;
        Family& f = *program.families.of(c.type);
        f.LoadDefaultConfig();
        c.edit(program);
        const ConfigWrite w = f.BuildConfigWrite(program);
        // A value that does not fit never counts as a mismatch; it goes into error and empties the
        // frame.
        EXPECT_TRUE(w.mismatches.isEmpty());
        EXPECT_EQ(w.frame.empty(), c.refused);
        EXPECT_EQ(w.error.isEmpty(), !c.refused) << w.error.toStdString();
        EXPECT_EQ(w.message().isEmpty(), !c.refused);
    }
    auto& f25 = family<U25>(225);
    f25.LoadDefaultConfig();
    f25.config().weight1 = 65536;
    // The error names the field and value and gives the allowed range.
    EXPECT_EQ(f25.BuildConfigWrite(program).error,
              "значение не помещается в поле конфигурации: вес имп датч №1=65536 (допустимо 0..65535)");
}

TEST_F(PayloadTest, WordsAreRoundedHalfToEven) {
    program.ConfigRead = true;
    auto& f = family<U27>(227);
    f.LoadDefaultConfig();
    // 1000.5 becomes 1000 and 1001.5 becomes 1002, the even neighbour; 0.4 becomes 0 and 2.6
    // becomes 3.
    f.config().weight1 = 1000.5;
    f.config().weight2 = 1001.5;
    f.config().weightHotWater = 0.4;
    f.config().weight3 = 2.6;
    const ConfigWrite w = f.BuildConfigWrite(program);
    ASSERT_EQ(w.message(), QString());
    // The payload leaves out header and checksum. E8 03 is 1000 and EA 03 is 1002; the last two
    // bytes are the defaults.
    EXPECT_EQ(w.payload,
              (std::vector<std::uint8_t>{0xE8, 0x03, 0xEA, 0x03, 0x00, 0x00, 0x03, 0x00, 0x01, 0x05}));
}

TEST_F(PayloadTest, PulseCounterFrames) {
    auto& f = family<U128>(128);
    Tst128& r = f.record();
    r.modification = 4;
    r.weightNumber[0] = 3;
    r.weightNumber[1] = 2;
    r.weightNumber[2] = 1;
    r.weightNumber[3] = 0;
    // 3 + 4 x 2 + 16 x 1 + 64 x 0 = 27; the pulse counter has no defaults: ConfigRead is not asked.
    ConfigWrite w = f.BuildConfigWrite(program);
    ASSERT_EQ(w.message(), QString());
    // Command 255 carries the modification and then the packed byte.
    EXPECT_EQ(w.frame, Reply(8, 128, kNo, 255).bytes(5, {4, 27}).done());

    // The answer echoes the four weight numbers and the modification at 23 to 27. When they equal
    // what was written, the result is Done.
    Reply answer(31, 128, kNo, 1);
    answer.bytes(23, {3, 2, 1, 0, 4});
    EXPECT_EQ(f.ConfigWriteResult(answer.done()), ResultCode::Done);
    // Byte 26 is channel 4's weight number and byte 27 the modification. Any echo that differs
    // counts as an open jumper.
    EXPECT_EQ(f.ConfigWriteResult(Reply(answer).u8(26, 1).done()), ResultCode::JumperOpen);
    EXPECT_EQ(f.ConfigWriteResult(Reply(answer).u8(27, 2).done()), ResultCode::JumperOpen);
    // A reply too short to hold the echo, or no reply at all, also counts as an open jumper.
    EXPECT_EQ(f.ConfigWriteResult(Reply(8, 128, kNo, 255).done()), ResultCode::JumperOpen);
    EXPECT_EQ(f.ConfigWriteResult({}), ResultCode::JumperOpen);

    // Two bits per weight number: 4 would spill into the next channel.
    r.weightNumber[1] = 4;
    w = f.BuildConfigWrite(program);
    EXPECT_TRUE(w.frame.empty());
    EXPECT_FALSE(w.error.isEmpty());
    r.weightNumber[1] = 2;
    // A modification of 256 does not fit its byte, so no frame is built.
    r.modification = 256;
    EXPECT_TRUE(f.BuildConfigWrite(program).frame.empty());

    // The new number goes low byte first into bytes 5 and 6: 0x1234 becomes 34 12.
    EXPECT_EQ(f.SetNumberFrame(program, 77), Reply(8, 128, kNo, 2).bytes(5, {77, 0}).done());
    EXPECT_EQ(f.SetNumberFrame(program, 0x1234), Reply(8, 128, kNo, 2).bytes(5, {0x34, 0x12}).done());
    // Done only when the reply's number field already holds the new number 77.
    EXPECT_EQ(f.SetNumberResult(Reply(6, 128, 77, 2).done(), 77), ResultCode::Done);
    EXPECT_EQ(f.SetNumberResult(Reply(6, 128, kNo, 2).done(), 77), ResultCode::JumperOpen);
    EXPECT_EQ(f.SetNumberResult({8, 128}, 77), ResultCode::JumperOpen);
    EXPECT_THROW(f.SetNumberFrame(program, 65536), FrameError);
}

TEST_F(PayloadTest, ServiceFrames) {
    // Selecting 229 also gives the service frame builders below their type and number.
    family<U29>(229);
    // Command 240 carries the unlock pair first, then the new number low byte first; -1 below is
    // refused by a throw.
    EXPECT_EQ(program.families.of(229)->SetNumberFrame(program, 0x1234),
              Reply(10, 229, kNo, 240)
                  .bytes(5, {kSerialNumberUnlock.first, kSerialNumberUnlock.second, 0x34, 0x12})
                  .done());
    EXPECT_THROW(program.families.of(229)->SetNumberFrame(program, -1), FrameError);
    // 5 March 2011, 14:07: minute 847.
    EXPECT_EQ(SetDateTimeFrame(program, QDateTime(QDate(2011, 3, 5), QTime(14, 7, 59))),
              Reply(11, 229, kNo, 11).bytes(5, {0x4F, 0x03, 0x05, 0x03, 0x0B}).done());
    // Minute 1439 = 0x059F; the year 2000 writes 0, and 2255 below writes 255.
    EXPECT_EQ(SetDateTimeFrame(program, QDateTime(QDate(2000, 12, 31), QTime(23, 59))),
              Reply(11, 229, kNo, 11).bytes(5, {0x9F, 0x05, 31, 12, 0}).done());
    EXPECT_EQ(SetDateTimeFrame(program, QDateTime(QDate(2255, 1, 1), QTime(0, 0))),
              Reply(11, 229, kNo, 11).bytes(5, {0, 0, 1, 1, 255}).done());
    // Frames without payload are 6 bytes: the header and the checksum.
    EXPECT_EQ(InitialiseFrame(program), Reply(6, 229, kNo, 9).done());
    EXPECT_EQ(RestartWorkTimeFrame(program), Reply(6, 229, kNo, 6).done());
    EXPECT_EQ(
        EraseArchivesFrame(program),
        Reply(8, 229, kNo, 2).bytes(5, {kEraseArchivesUnlock.first, kEraseArchivesUnlock.second}).done());
}

TEST_F(PayloadTest, ResultCodes) {
    struct Case {
        int type;
        std::vector<std::uint8_t> reply;
        ResultCode expected;
    } cases[] = {
        {229, Reply(7, 229, kNo, 4).u8(5, 0).done(), ResultCode::Done},
        {229, Reply(7, 229, kNo, 4).u8(5, 1).done(), ResultCode::JumperOpen},
        {229, Reply(7, 229, kNo, 4).u8(5, 2).done(), ResultCode::PasswordMismatch},
        {234, Reply(7, 234, kNo, 4).u8(5, 255).done(), ResultCode::PasswordMismatch},
        {227, Reply(7, 227, kNo, 4).u8(5, 1).done(), ResultCode::JumperOpen},
        // A reply without payload carries no code: byte 5 is its checksum.
        {228, Reply(6, 228, kNo, 4).done(), ResultCode::PasswordMismatch},
        {228, {}, ResultCode::PasswordMismatch},
        // Type 225 answers with no code: every reply counts as done.
        {225, Reply(7, 225, kNo, 4).u8(5, 2).done(), ResultCode::Done},
        {225, Reply(7, 225, kNo, 4).u8(5, 1).done(), ResultCode::Done},
    };
    // For these families the byte at 5 is the code: 0 is done, 1 an open jumper, and 2 and 255 a
    // password mismatch. All three result methods read it the same way. SetNumberResult gets kNo +
    // 1 yet still gives Done on code 0, so the number is not compared here.
    for (const auto& c : cases) {
        const Family& f = *program.families.of(c.type);
        EXPECT_EQ(f.ConfigWriteResult(c.reply), c.expected) << c.type;
        EXPECT_EQ(f.SetNumberResult(c.reply, kNo + 1), c.expected) << c.type;
        EXPECT_EQ(f.ServiceResult(c.reply), c.expected) << c.type;
    }
    EXPECT_EQ(resultText(ResultCode::Done), QString());
    EXPECT_EQ(resultText(ResultCode::JumperOpen), "не замкнута перемычка");
    EXPECT_EQ(resultText(ResultCode::PasswordMismatch), "не совпал пароль");
    // Type 225 sends no code, so its no-reply text names the jumper as well as the lost link.
    EXPECT_EQ(program.families.of(225)->NoReplyText(), "не замкнута перемычка или нет связи");
    EXPECT_EQ(program.families.of(229)->NoReplyText(), "НЕТ СВЯЗИ");
    EXPECT_EQ(program.families.of(128)->NoReplyText(), "НЕТ СВЯЗИ");
}

} // namespace
} // namespace fots
