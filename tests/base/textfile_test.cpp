/*
 * Tests the text-file layer. One part converts between Unicode and the Windows-1251 code page,
 * through Qt's converter or a built-in table, and usingQtCp1251 reports which one is in use.
 * Another splits raw bytes into lines. A third reads, writes and appends whole files of lines:
 * writes replace the file and end each line with CR LF in cp1251, and appends add to the end.
 * Failures come back as a non-empty error string, or as a read result whose ok flag is false.
 */
#include "base/textfile.h"

#include "testsupport.h"

#include <QFile>
#include <QStringDecoder>

namespace fots {
namespace {

using test::FotsTest;

// Every byte value 0..255 must come back unchanged after decoding and re-encoding, including a
// byte with no character assigned, so the mapping loses nothing.
TEST(Cp1251, EveryByteSurvivesARoundTrip) {
    QByteArray all(256, '\0');
    for (int b = 0; b < 256; ++b)
        all[b] = static_cast<char>(b);
    EXPECT_EQ(unicodeToCp1251(cp1251ToUnicode(all)), all);
}

TEST(Cp1251, TableAgreesWithQtsConverter) {
    // Without a windows-1251 decoder in Qt there is nothing to compare against, so the test is
    // skipped.
    QStringDecoder qt("windows-1251");
    if (!qt.isValid())
        GTEST_SKIP() << "this Qt has no windows-1251 converter; the table is in use";
    // When Qt has the converter, the program is expected to report that it uses it rather than its
    // own table.
    EXPECT_TRUE(usingQtCp1251());
    for (int b = 0; b < 256; ++b) {
        if (b == 0x98)
            continue; // no character in the code page
        const QByteArray one(1, static_cast<char>(b));
        // A fresh decoder for each byte keeps state from one decode out of the next.
        EXPECT_EQ(cp1251ToUnicode(one), QStringDecoder("windows-1251").decode(one)) << "byte " << b;
    }
}

// Cyrillic letters map one byte each, and a character outside the code page becomes '?', as the
// last case shows.
TEST(Cp1251, KnownLettersAndUnmappable) {
    struct Case {
        QString text;
        QByteArray bytes;
    } cases[] = {
        {QStringLiteral("ДАННЫЕ"), QByteArray("\xC4\xC0\xCD\xCD\xDB\xC5")},
        {QStringLiteral("ёЁ№"), QByteArray("\xB8\xA8\xB9")},
        {QStringLiteral("a€b"), QByteArray("a\x88" "b")},
        {QStringLiteral("中"), QByteArray("?")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(unicodeToCp1251(c.text), c.bytes) << c.text.toStdString();
}

// A line ends at CR LF or at a bare LF, and a final terminator adds no empty line: "\r\n" alone is
// one empty line and empty input gives none.
TEST(TextLines, SplitAcceptsCrLfAndLfAlone) {
    struct Case {
        QByteArray bytes;
        QStringList lines;
    } cases[] = {
        {"", {}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"a\r\n\r\nb\n", {"a", "", "b"}},
        {"\r\n", {""}},
        {"x\ry\r\n", {"x\ry"}}, // a lone CR inside a line is content
    };
    for (const auto& c : cases)
        EXPECT_EQ(splitTextLines(c.bytes), c.lines) << c.bytes.toStdString();
}

class TextFileTest : public FotsTest {};

TEST_F(TextFileTest, WriteReplacesAndReadsBackAsCp1251WithCrLf) {
    const QString path = homePath(QStringLiteral("СОСТОЯНИЕ.TXT"));
    // Written twice so the second write must replace the first; the old lines must not survive.
    ASSERT_EQ(writeTextLines(path, {QStringLiteral("старое"), QStringLiteral("x")}), QString());
    ASSERT_EQ(writeTextLines(path, {QStringLiteral("Время"), QStringLiteral("")}), QString());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Two lines give two CR LF pairs, the second line being empty.
    EXPECT_EQ(f.readAll(), QByteArray("\xC2\xF0\xE5\xEC\xFF\r\n\r\n"));
    const auto r = readTextLines(path);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.lines, QStringList({QStringLiteral("Время"), QString()}));
}

TEST_F(TextFileTest, AppendOnlyGrows) {
    const QString path = homePath(QStringLiteral("log.txt"));
    ASSERT_EQ(appendTextLines(path, {QStringLiteral("1")}), QString());
    ASSERT_EQ(appendTextLines(path, {QStringLiteral("2"), QStringLiteral("3")}), QString());
    // All three lines in order show that the second append went after the first and did not
    // truncate the file.
    EXPECT_EQ(readTextLines(path).lines, QStringList({"1", "2", "3"}));
}

TEST_F(TextFileTest, ErrorsSayWhatHappened) {
    const auto missing = readTextLines(homePath(QStringLiteral("нет.txt")));
    EXPECT_FALSE(missing.ok);
    EXPECT_FALSE(missing.error.isEmpty());
    // Writing or appending into a folder that does not exist returns an error; the folders are not
    // created.
    EXPECT_NE(writeTextLines(homePath(QStringLiteral("нет/такой/папки.txt")), {"a"}), QString());
    EXPECT_NE(appendTextLines(homePath(QStringLiteral("нет/папки.txt")), {"a"}), QString());
}

} // namespace
} // namespace fots
