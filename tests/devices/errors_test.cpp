/*
 * Tests the error explanations: per-module tables of device and system texts, found by device type
 * or by TableModule. ErrText builds one "Код=label" block for each set bit of a code and reads
 * each text from the table entry after the bit index, since entry 0 is the norm text.
 * ErrTextBitNumbers labels each block with its bit number instead of its value. ErrDecText and
 * PanelErrDecText choose the table from the device type and a column tag, and errorTagOfColumn and
 * errorSystemOf map grid headers and tabs to those tags and systems.
 */
#include "devices/errors.h"

#include "testsupport.h"

#include <gtest/gtest.h>

namespace fots {
namespace {

// Text returned for a zero code; it is also entry 0 of every non-empty table.
const QString kNorm = QStringLiteral(" НОРМА");

// One block of an explanation.
QString block(const QString& label, const QString& text) {
    // Label and text each end with "\n\r"; ErrText's results are compared against concatenations
    // of these blocks.
    return "Код=" + label + ":\n\r" + text + "\n\r";
}

// Type 128 has no tables, 225 and 227 have nine entries in each, and the two-system modules have
// six device and nine system entries. Unknown types (226, -1) get empty lists.
TEST(ErrorTables, SizesPerTableModule) {
    struct Case {
        TableModule module;
        int dev, sys;
    } cases[] = {
        {TableModule::U128, 0, 0}, {TableModule::U25, 9, 9}, {TableModule::U27, 9, 9},
        {TableModule::U28, 6, 9},  {TableModule::U29, 6, 9}, {TableModule::U30, 6, 9},
        {TableModule::U34, 6, 9},  {TableModule::U35, 6, 9},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DevErrTexts(c.module).size(), c.dev) << int(c.module);
        EXPECT_EQ(SysErrTexts(c.module).size(), c.sys) << int(c.module);
        if (c.dev > 0) {
            EXPECT_EQ(DevErrTexts(c.module).front(), kNorm);
            EXPECT_EQ(SysErrTexts(c.module).front(), kNorm);
        }
    }
    EXPECT_TRUE(DevErrTexts(226).isEmpty());
    EXPECT_TRUE(SysErrTexts(-1).isEmpty());
    EXPECT_EQ(DevErrTexts(230), DevErrTexts(TableModule::U30));
    EXPECT_EQ(SysErrTexts(225), SysErrTexts(TableModule::U25));
}

TEST(ErrorTables, TextsAsTheDevicesWriteThem) {
    // 225 writes "°C" with a Latin letter, 227 with a Cyrillic one; the rest is the same.
    const QString t225 = DevErrTexts(225)[2];
    const QString t227 = DevErrTexts(227)[2];
    EXPECT_EQ(t225,
              QString::fromUtf8("температура первого или второго термопреобразователя меньше 0 или больше "
                                "150\u00B0C (прекращается расчет тепловой энергии)"));
    EXPECT_EQ(t227,
              QString::fromUtf8("температура первого или второго термопреобразователя меньше 0 или больше "
                                "150\u00B0\u0421 (прекращается расчет тепловой энергии)"));
    EXPECT_TRUE(DevErrTexts(225)[1].endsWith(
        QString::fromUtf8("больше 20\u00B0\u0421 (только для закрытых систем)")));
    for (int i : {0, 1, 3, 4, 5, 6, 7, 8})
        EXPECT_EQ(DevErrTexts(225)[i], DevErrTexts(227)[i]) << i;
    EXPECT_EQ(DevErrTexts(225), SysErrTexts(225));
    EXPECT_EQ(DevErrTexts(227), SysErrTexts(227));
    // Double blanks and full stops are part of the texts.
    EXPECT_EQ(DevErrTexts(225)[6], "необходимость замены батареи  питания");
    EXPECT_EQ(DevErrTexts(225)[7], "ошибка памяти EEPROM");
    EXPECT_EQ(DevErrTexts(229)[1], "Ошибка АЦП.");
    EXPECT_EQ(DevErrTexts(229)[3], "Напряжении батареи меньше минимально допустимого.");
    EXPECT_EQ(DevErrTexts(229)[5], "Отсутствие напряжения питания внешнего расходомера");
    EXPECT_EQ(SysErrTexts(229)[5], "Расход теплоносителя выходит за предел минимального  значения");
    EXPECT_EQ(SysErrTexts(229)[8],
              "Обратное движение теплоносителя в обратном трубопроводе (только для открытой системы)");
    EXPECT_TRUE(SysErrTexts(234)[1].contains(QString::fromUtf8("больше 20 0\u0421. Ошибка активизируется")));
}

// Bit i selects entry i+1 and the block is labelled with the bit's value. For example, 5 sets bits
// 0 and 2, giving entries 1 and 3 with labels "1" and "4". A bit past the table's end gets
// "неизвестный", as bit 5 of 0x21 does against the six device texts.
TEST(ErrText, BlocksPerSetBit) {
    const QStringList& t225 = DevErrTexts(225);
    const QStringList& dev229 = DevErrTexts(229);
    const QStringList& sys229 = SysErrTexts(229);
    struct Case {
        int code;
        const QStringList* table;
        QString expected;
    } cases[] = {
        {0, &t225, kNorm},
        {0, &dev229, kNorm},
        {5, &t225, block("1", t225[1]) + block("4", t225[3])},
        {0x21, &dev229, block("1", dev229[1]) + block("32", "неизвестный")},
        {0x10, &dev229, block("16", dev229[5])},
        {0x80, &sys229, block("128", sys229[8])},
        {0x180, &sys229, block("128", sys229[8]) + block("256", "неизвестный")},
        {0x80, &t225, block("128", t225[8])},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ErrText(c.code, *c.table), c.expected) << c.code;
}

// -1 is read as all 32 bits set, so it gives 32 blocks up to label 2147483648. An empty table with
// code 0 gives an empty string, since the norm text comes from entry 0.
TEST(ErrText, NegativeCodeIsItsThirtyTwoBitPattern) {
    const QString text = ErrText(-1, DevErrTexts(229));
    EXPECT_EQ(text.count("Код="), 32);
    EXPECT_TRUE(text.startsWith(block("1", "Ошибка АЦП.")));
    EXPECT_TRUE(text.endsWith(block("2147483648", "неизвестный")));
    EXPECT_EQ(ErrText(0, {}), QString());
    EXPECT_EQ(ErrText(1, {}), block("1", "неизвестный"));
}

TEST(ErrText, BitNumbersInsteadOfValues) {
    const QStringList& sys = SysErrTexts(228);
    // 0x81 sets bits 0 and 7, labelled "1" and "8". 0x200 is bit 9, labelled "10", and entry 10
    // does not exist.
    EXPECT_EQ(ErrTextBitNumbers(0x81, sys), block("1", sys[1]) + block("8", sys[8]));
    EXPECT_EQ(ErrTextBitNumbers(0x200, sys), block("10", "неизвестный"));
    EXPECT_EQ(ErrTextBitNumbers(0, sys), kNorm);
}

TEST(ErrDecText, TagsTypesAndTables) {
    // A 229 with system error 2: the text of bit 1; with 0: the text for no bit.
    EXPECT_EQ(ErrDecText(229, kErrTagSystem, 2), block("2", SysErrTexts(229)[2]));
    EXPECT_EQ(ErrDecText(229, kErrTagSystem, 0), kNorm);
    EXPECT_EQ(ErrDecText(229, kErrTagDevice, 1), block("1", "Ошибка АЦП."));
    EXPECT_EQ(ErrDecText(225, kErrTagDevice, 4), block("4", DevErrTexts(225)[3]));
    EXPECT_EQ(ErrDecText(227, kErrTagDevice, 2), block("2", DevErrTexts(227)[2]));
    EXPECT_EQ(ErrDecText(235, kErrTagDevice, 8), block("8", DevErrTexts(229)[4]));
    // A known tag with an unknown type gives the type-mismatch text. The none tag, an undefined
    // tag such as 3, and type 128 give no text at all.
    EXPECT_EQ(ErrDecText(226, kErrTagDevice, 1), QString("НЕСОВПАДЕНИЕ ТИПА УСТРОЙСТВА"));
    EXPECT_EQ(ErrDecText(-1, kErrTagSystem, 1), QString("НЕСОВПАДЕНИЕ ТИПА УСТРОЙСТВА"));
    EXPECT_EQ(ErrDecText(229, kErrTagNone, 1), std::nullopt);
    EXPECT_EQ(ErrDecText(229, 3, 1), std::nullopt);
    EXPECT_EQ(ErrDecText(226, kErrTagNone, 1), std::nullopt);
    EXPECT_EQ(ErrDecText(128, kErrTagDevice, 1), std::nullopt);
}

TEST(ErrDecText, SystemOfTheSelectedTab) {
    // Only 228, 229 and 234 pass the tab index through; 230 and 235 map tab 1 to system 0.
    EXPECT_EQ(errorSystemOf(229, 0), 0);
    EXPECT_EQ(errorSystemOf(229, 1), 1);
    EXPECT_EQ(errorSystemOf(234, 1), 1);
    EXPECT_EQ(errorSystemOf(228, 1), 1);
    EXPECT_EQ(errorSystemOf(230, 1), 0);
    EXPECT_EQ(errorSystemOf(235, 1), 0);
    EXPECT_EQ(errorSystemOf(225, 0), 0);
}

// The header must match exactly. "код" tags the device column only for 225 and 227, the two-system
// types use "системы" and "уст-ва", and "сист" matches nothing.
TEST(ErrDecText, ColumnTagsBySecondHeader) {
    struct Case {
        int type;
        const char* header;
        int tag;
    } cases[] = {
        {225, "код", kErrTagDevice},     {227, "код", kErrTagDevice},    {225, "системы", kErrTagNone},
        {229, "системы", kErrTagSystem}, {229, "уст-ва", kErrTagDevice}, {229, "код", kErrTagNone},
        {235, "системы", kErrTagSystem}, {228, "уст-ва", kErrTagDevice}, {229, "сист", kErrTagNone},
        {128, "код", kErrTagNone},       {226, "системы", kErrTagNone},  {-1, "код", kErrTagNone},
    };
    for (const auto& c : cases)
        EXPECT_EQ(errorTagOfColumn(c.type, QString::fromUtf8(c.header)), c.tag) << c.type << " " << c.header;
}

TEST(ErrDecText, PanelDoubleClick) {
    // Labels are bit numbers taken from the system table: 0x40 is bit 6, labelled "7" with entry
    // 7. Types 225, 128 and 226 give no text.
    EXPECT_EQ(PanelErrDecText(228, 2), block("2", SysErrTexts(228)[2]));
    EXPECT_EQ(PanelErrDecText(234, 0x40), block("7", SysErrTexts(234)[7]));
    EXPECT_EQ(PanelErrDecText(229, 0), kNorm);
    EXPECT_EQ(PanelErrDecText(225, 1), std::nullopt);
    EXPECT_EQ(PanelErrDecText(128, 1), std::nullopt);
    EXPECT_EQ(PanelErrDecText(226, 1), std::nullopt);
}

} // namespace
} // namespace fots
