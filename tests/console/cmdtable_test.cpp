/*
 * Tests command tables: grids whose rows name frame fields and carry a format cell such as B@01,
 * W=5 or L=/10. EvalExpression computes the arithmetic in value cells under the test's Russian
 * locale, and GeneralReal prints numbers back. EncodeCommandTable turns a table into a frame plus
 * one report line per row. DecodeReply reads the bytes of a reply back through the same kind of
 * table. The table helper builds such grids so each case lists only its format cells, and the last
 * test covers where table files are kept and how they are listed.
 */
#include "base/paths.h"
#include "base/textfile.h"
#include "console/cmdtable.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>

#include <cmath>

namespace fots {
namespace {

// A table whose rows k = 1.. hold the given format cells; the names are "f1", "f2", ...
TextGrid table(const QStringList& cells) {
    // Row 0 holds the titles and column 0 is left empty. Names go in column 1 and formats in
    // column 2, as the "f1=..." report lines show.
    TextGrid grid(int(cells.size()) + 1, 3);
    grid.setCell(0, 1, QStringLiteral("имя"));
    grid.setCell(0, 2, QStringLiteral("формат"));
    for (int k = 1; k <= cells.size(); ++k) {
        grid.setCell(k, 1, QStringLiteral("f%1").arg(k));
        grid.setCell(k, 2, cells[k - 1]);
    }
    return grid;
}

QString hex(const Tab& frame) {
    // Upper-case hex with a space between bytes, so bytes 6 and 225 give "06 E1".
    return QString::fromLatin1(TabToStr(frame).toHex(' ').toUpper());
}

using CommandTableTest = test::FotsTest; // Russian locale: decimal comma

// Accepts + - * / with the usual precedence, a leading minus, $ for hex and E exponents. It fails
// on a minus right after an operator, a leading or trailing operator, division by zero, a result
// beyond a double, and a $ hex value followed by an operator.
TEST_F(CommandTableTest, Expressions) {
    const struct {
        const char* text;
        bool ok;
        double value;
    } cases[] = {
        {"2*3+4/2-1", true, 7}, {"8/2*2", true, 2}, // multiplications first
        {"1,5", true, 1.5},     {"-1,5+2", true, 0.5},
        {"$1F", true, 31},      {"$FFFFFFFF", true, 4294967295.0},
        {"1E3/10", true, 100},  {"10/4", true, 2.5},
        {" 7 ", true, 7},       {"0,1*3", true, 0.3},
        {"abc", false, 0},      {"1.5", false, 0}, // the locale's separator only
        {"", false, 0},         {"5+", false, 0},
        {"*5", false, 0},       {"2*-3", false, 0},
        {"1/0", false, 0},      {"$1F*2", false, 0},
        {"1E308*10", false, 0},
    };
    for (const auto& c : cases) {
        const Evaluated e = EvalExpression(QString::fromUtf8(c.text));
        EXPECT_EQ(e.ok, c.ok) << c.text;
        if (c.ok)
            EXPECT_NEAR(e.value, c.value, 1e-12) << c.text;
    }
}

TEST_F(CommandTableTest, LongExpressions) {
    QString sum = QStringLiteral("1");
    QString product = QStringLiteral("1");
    // Stops once the text reaches 10000 characters: "1" plus 5000 "+1" pairs is 10001 characters,
    // so the sum is 5001.
    while (sum.size() < 10000) {
        sum += QStringLiteral("+1");
        product += QStringLiteral("*1");
    }
    const Evaluated s = EvalExpression(sum);
    ASSERT_TRUE(s.ok);
    EXPECT_EQ(s.value, 5001);
    const Evaluated p = EvalExpression(product);
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.value, 1);
    // A long run of operators with no operands is rejected, and 10000 nines exceed the range of a
    // double.
    EXPECT_FALSE(EvalExpression(QString(10000, QLatin1Char('*'))).ok);
    EXPECT_FALSE(EvalExpression(QString(10000, QLatin1Char('9'))).ok); // beyond a double
}

// Prints up to 15 significant digits with the locale's comma. Very large or very small values
// switch to an E exponent with no padding and no plus sign.
TEST_F(CommandTableTest, GeneralNotation) {
    const struct {
        double value;
        const char* text;
    } cases[] = {{100, "100"},   {0.5, "0,5"}, {1.0 / 3, "0,333333333333333"}, {1e20, "1E20"}, {1e-7, "1E-7"},
                 {-2.5, "-2,5"}, {0, "0"},     {1234567.0, "1234567"}};
    for (const auto& c : cases)
        EXPECT_EQ(GeneralReal(c.value), QString::fromUtf8(c.text)) << c.value;
}

TEST_F(CommandTableTest, EncodeIdentityRequest) {
    // In this test @01 gives the frame length 6, @03 the type 225, @04 the number 22 and @02 the
    // checksum; the row with no format is the second byte of the word. The checksum makes all the
    // bytes sum to 0 mod 256: 6+225+22+0+1 = 254, so it is 2. Each report line gives the cell, the
    // width letter, the position code (-1 for a constant), the first byte written and name=value.
    const EncodedTable e =
        EncodeCommandTable(table({QStringLiteral("B@01"), QStringLiteral("B@03"), QStringLiteral("W@04"),
                                  QStringLiteral("пропуск"), QStringLiteral("B=1"), QStringLiteral("B@02")}),
                           225, 22);
    EXPECT_EQ(e.error, QString());
    EXPECT_EQ(hex(e.frame), QStringLiteral("06 E1 16 00 01 02"));
    EXPECT_EQ(e.lines,
              (QStringList{QStringLiteral("табл ф-т №зн зн итого"), QStringLiteral("B@01 B 1 6 f1=6"),
                           QStringLiteral("B@03 B 3 225 f2=225"), QStringLiteral("W@04 W 4 22 f3=22"),
                           QStringLiteral("B=1 B -1 1 f5=1"), QStringLiteral("B@02 B 2 2 f6=2")}));
}

// With no letter, the value picks the narrowest width: a byte up to 255, then a word, then a long;
// negative or larger values become a 4-byte single. The empty rows after the field that its width
// does not cover are written as zero bytes with their own report lines. So the expected count is
// the header plus the field plus those rows.
TEST_F(CommandTableTest, AutomaticWidths) {
    const struct {
        const char* cell;
        QChar letter;
        const char* bytes;
    } cases[] = {
        {"255", 'B', "FF"},
        {"300", 'W', "2C 01"},
        {"70000", 'L', "70 11 01 00"},
        {"-1", 'S', "00 00 80 BF"},
        {"4294967296", 'S', "00 00 80 4F"},
        {"255,6", 'W', "00 01"}, // written as 256, which needs a word
        {"", 'B', "00"},
    };
    for (const auto& c : cases) {
        const EncodedTable e = EncodeCommandTable(table({QString::fromUtf8(c.cell), {}, {}, {}}), 225, 1);
        ASSERT_EQ(e.error, QString()) << c.cell;
        ASSERT_EQ(e.lines.size(), 2 + (c.letter == QLatin1Char('B')   ? 3
                                       : c.letter == QLatin1Char('W') ? 2
                                                                      : 0))
            << c.cell;
        EXPECT_EQ(e.lines[1].section(QLatin1Char(' '), 1, 1), QString(c.letter)) << c.cell;
        EXPECT_TRUE(hex(e.frame).startsWith(QString::fromUtf8(c.bytes)))
            << c.cell << " " << hex(e.frame).toStdString();
    }
}

TEST_F(CommandTableTest, ExplicitWidths) {
    // An explicit letter fixes the width, and the value is rounded half to even: B=2,5 gives 02
    // and B=3,5 gives 04. Spaces around "=" are allowed, and in WB=7 the last letter, B, decides
    // the width.
    const EncodedTable e = EncodeCommandTable(table({QStringLiteral("B=2,5"),
                                                     QStringLiteral("B=3,5"),
                                                     QStringLiteral("B = $1F"),
                                                     QStringLiteral("S=1,5"),
                                                     {},
                                                     {},
                                                     {},
                                                     QStringLiteral("L=-1+1"),
                                                     {},
                                                     {},
                                                     {},
                                                     QStringLiteral("WB=7")}),
                                              225, 1);
    EXPECT_EQ(e.error, QString());
    EXPECT_EQ(hex(e.frame), QStringLiteral("02 04 1F 00 00 C0 3F 00 00 00 00 07"));
    // A single's report line shows 0, the first of its bytes 00 00 C0 3F, and prints the value
    // with the decimal comma.
    EXPECT_EQ(e.lines[4], QStringLiteral("S=1,5 S -1 0 f4=1,5"));
    EXPECT_EQ(e.lines[6], QStringLiteral("WB=7 B -1 7 f12=7"));
}

// The error names the row number and name and says which range was exceeded. -0,6 rounds to -1,
// which is outside a byte.
TEST_F(CommandTableTest, EncodingErrors) {
    const struct {
        const char* cell;
        const char* range;
    } cases[] = {{"B=300", "байта"}, {"W=-1", "слова"}, {"L=4294967296", "длинного"}, {"B=-0,6", "байта"}};
    for (const auto& c : cases) {
        const EncodedTable e =
            EncodeCommandTable(table({QStringLiteral("B=1"), QString::fromUtf8(c.cell), {}, {}, {}}), 225, 1);
        EXPECT_TRUE(e.error.startsWith(QStringLiteral("строка 2 (f2): значение"))) << e.error.toStdString();
        EXPECT_TRUE(e.error.contains(QString::fromUtf8(c.range))) << e.error.toStdString();
    }
    // A word in the last byte does not fit the frame.
    const EncodedTable wide =
        EncodeCommandTable(table({QStringLiteral("B=1"), QStringLiteral("W=5")}), 225, 1);
    EXPECT_TRUE(wide.error.contains(QStringLiteral("не помещается"))) << wide.error.toStdString();
    // An unrecognised value writes 0 and marks its line.
    const EncodedTable bad = EncodeCommandTable(table({QStringLiteral("B=два")}), 225, 1);
    EXPECT_EQ(bad.error, QString());
    EXPECT_EQ(hex(bad.frame), QStringLiteral("00"));
    EXPECT_EQ(bad.lines[1], QStringLiteral("B=два B -1 0 f1=0 Значение не распознано"));
}

// The bracketed value is the cell's expression applied to the field read as unsigned. W=/10 turns
// 1000 into 100, and L=+1 turns FF FF FF FF into 4294967296 while the field itself shows -1. A
// single shows two decimals, or NAN for a pattern that is not a number, and an empty reply gives
// no lines.
TEST_F(CommandTableTest, DecodeReplies) {
    const struct {
        QStringList cells;
        const char* reply;
        QStringList lines;
    } cases[] = {
        {{"W=/10", "", "B"}, "E8 03 00 AA", {"f1=1000(100)", "f3=0"}},
        // Six byte rows, six bytes: the checksum at position 5 is not shown.
        {{"B", "B", "B", "B", "B", "B"}, "06 E1 16 00 01 02", {"f1=6", "f2=225", "f3=22", "f4=0", "f5=1"}},
        {{"WB", "B", "B"}, "07 08 09", {"f1=7", "f2=8"}}, // the rightmost letter counts
        {{"L", "", "", "", "L=+1"}, "FF FF FF FF FF FF FF FF 00", {"f1=-1", "f5=-1(4294967296)"}},
        {{"S", "", "", "", "S"}, "00 00 C0 3F FF FF FF 7F 00", {"f1=1,50", "f5=NAN"}},
        {{"B=abc", "B"}, "05 00 00", {"f1=5(Значение не распознано)", "f2=0"}},
        // A long field reaching past the reply is not read.
        {{"B", "L"}, "01 02 03", {"f1=1", "f2=нет данных: ответ короче поля"}},
        {{"B", "B", "B"}, "", {}},
    };
    for (const auto& c : cases) {
        const QStringList lines = DecodeReply(table(c.cells), StrToTab(test::hexBytes(c.reply)));
        EXPECT_EQ(lines, c.lines) << c.reply;
    }
}

TEST_F(CommandTableTest, TableFiles) {
    const QString folder = commandTableFolder(program, 225);
    EXPECT_EQ(folder, homePath(QStringLiteral("ДАННЫЕ/ОТЛАДКА/225")));
    ASSERT_TRUE(ensureFolder(folder + QStringLiteral("/вложенная.txt")));
    for (const char* name : {"идентификация.txt", "архив.txt", "заметки.doc"})
        ASSERT_EQ(writeTextLines(folder + QLatin1Char('/') + QString::fromUtf8(name), {QStringLiteral("x")}),
                  QString());
    // Only regular files matching the pattern are listed: the .doc file and the path given to
    // ensureFolder are left out.
    QStringList files = ListTableFiles(folder + QStringLiteral("/*.txt"));
    files.sort();
    EXPECT_EQ(files, (QStringList{folder + QStringLiteral("/архив.txt"),
                                  folder + QStringLiteral("/идентификация.txt")}));
    // A pattern in a folder that does not exist gives an empty list, not an error.
    EXPECT_TRUE(ListTableFiles(homePath(QStringLiteral("нет/*.txt"))).isEmpty());
    EXPECT_EQ(predefinedValueTexts().size(), 5);
}

} // namespace
} // namespace fots
