/*
 * Tests the helpers behind the debug console. They cover dropping a format item onto a table,
 * inserting and deleting rows with the position column renumbered, character and ASCII-table
 * lines, and the request and reply text shown after a send. They also cover hex parsing, terminal
 * rendering and the bounded frame history. Grids follow the command-table layout: row 0 holds
 * titles, column 0 the byte position, column 1 the name and column 2 the format. The table helper
 * fills names and formats from "name:cell" strings and rowsOf reads them back with the position,
 * so each case can state a whole grid as a short list.
 */
#include "base/textfile.h"
#include "console/debugconsole.h"
#include "testsupport.h"

namespace fots {
namespace {

// A table of byte rows written "name:cell"; the position column is left empty.
TextGrid table(const QStringList& rows) {
    TextGrid grid(int(rows.size()) + 1, 3);
    grid.setCell(0, 1, QStringLiteral("поле"));
    grid.setCell(0, 2, QStringLiteral("формат"));
    for (int r = 0; r < rows.size(); ++r) {
        // value() gives an empty string for a missing part, so "a" and "a:" both give an empty
        // format.
        const QStringList parts = rows[r].split(QLatin1Char(':'));
        grid.setCell(r + 1, 1, parts.value(0));
        grid.setCell(r + 1, 2, parts.value(1));
    }
    return grid;
}

// The byte rows back as "position|name:cell".
QStringList rowsOf(const TextGrid& grid) {
    QStringList rows;
    for (int r = 1; r < grid.rowCount(); ++r)
        rows << grid.cell(r, 0) + QLatin1Char('|') + grid.cell(r, 1) + QLatin1Char(':') + grid.cell(r, 2);
    return rows;
}

using DebugConsoleTest = test::FotsTest;

TEST_F(DebugConsoleTest, DropsFillTheRowsOfTheFormat) {
    // formatItems supplies the byte, word, long and single entries at indexes 0 to 3.
    const QString byteFormat = formatItems()[0], word = formatItems()[1], longFormat = formatItems()[2],
                  single = formatItems()[3];
    // A drop always writes to column 2, whatever column was hit. It writes the format letter, "@"
    // and the chosen value in two digits into the dropped row and into as many following rows as
    // the format has bytes, adding rows when the table is too short. The list caption instead
    // fills column + 1 rows. The title row, rows past the end and negative columns change nothing.
    const struct {
        const char* what;
        QStringList rows;
        int row, column;
        QString format;
        int value;
        bool changed;
        QStringList expected; // cells of column 2, row 1 on
    } cases[] = {
        {"a byte fills its row only", {"a:", "b:", "c:"}, 2, 2, byteFormat, 1, true, {"", "B@01", ""}},
        {"a word fills two rows",
         {"a:", "b:", "c:", "d:", "e:", "f:"},
         5,
         2,
         word,
         3,
         true,
         {"", "", "", "", "W@03", "W@03"}},
        {"a long fills four rows, adding rows",
         {"a:", "b:"},
         2,
         1,
         longFormat,
         4,
         true,
         {"", "L@04", "L@04", "L@04", "L@04"}},
        {"a single fills four rows",
         {"a:", "b:", "c:", "d:"},
         1,
         2,
         single,
         2,
         true,
         {"S@02", "S@02", "S@02", "S@02"}},
        {"the list caption fills column + 1 rows",
         {"a:", "b:", "c:", "d:"},
         1,
         2,
         QStringLiteral("Форматы"),
         0,
         true,
         {"Ф@00", "Ф@00", "Ф@00", ""}},
        {"no value chosen writes -1", {"a:"}, 1, 2, byteFormat, -1, true, {"B@-01"}},
        {"the title row is no byte", {"a:"}, 0, 2, byteFormat, 1, false, {""}},
        {"outside the rows", {"a:"}, 5, 2, byteFormat, 1, false, {""}},
        {"outside the columns", {"a:"}, 1, -1, byteFormat, 1, false, {""}},
    };
    // A fresh grid for each case, so one drop cannot affect the next.
    for (const auto& c : cases) {
        TextGrid grid = table(c.rows);
        EXPECT_EQ(DropOnTable(grid, c.row, c.column, c.format, c.value), c.changed) << c.what;
        EXPECT_EQ(grid.column(2).mid(1), c.expected) << c.what;
    }
}

TEST_F(DebugConsoleTest, DropWidensATableWithoutAFormatColumn) {
    // A two-column grid gains the format column rather than refusing the drop.
    TextGrid grid(3, 2);
    ASSERT_TRUE(DropOnTable(grid, 1, 1, formatItems()[0], 2));
    EXPECT_EQ(grid.columnCount(), 3);
    EXPECT_EQ(grid.cell(1, 2), QStringLiteral("B@02"));
}

// Insertion adds an empty row below the given row, where 0 means below the titles, and deletion
// removes the given row; either way column 0 is renumbered from 00. Deleting the only byte row
// empties it instead. Row 0 for a delete, or a row outside the grid, leaves the grid untouched and
// unnumbered.
TEST_F(DebugConsoleTest, InsertingAndDeletingRowsRenumbers) {
    const QStringList abc = {"a:B@01", "b:B@03", "c:B@02"};
    const struct {
        const char* what;
        QStringList rows;
        bool insert;
        int row;
        bool changed;
        QStringList expected;
    } cases[] = {
        {"insert below a middle row", abc, true, 1, true, {"00|a:B@01", "01|:", "02|b:B@03", "03|c:B@02"}},
        {"insert below the last row", abc, true, 3, true, {"00|a:B@01", "01|b:B@03", "02|c:B@02", "03|:"}},
        {"insert below the titles", abc, true, 0, true, {"00|:", "01|a:B@01", "02|b:B@03", "03|c:B@02"}},
        {"delete a middle row", abc, false, 2, true, {"00|a:B@01", "01|c:B@02"}},
        {"delete the first row", abc, false, 1, true, {"00|b:B@03", "01|c:B@02"}},
        {"delete the last row", abc, false, 3, true, {"00|a:B@01", "01|b:B@03"}},
        {"the only byte row is emptied, not removed", {"a:B@01"}, false, 1, true, {"00|:"}},
        {"the titles are not deleted", abc, false, 0, false, {"|a:B@01", "|b:B@03", "|c:B@02"}},
        {"a click outside the rows", abc, true, 7, false, {"|a:B@01", "|b:B@03", "|c:B@02"}},
    };
    for (const auto& c : cases) {
        TextGrid grid = table(c.rows);
        EXPECT_EQ(c.insert ? InsertTableRow(grid, c.row) : DeleteTableRow(grid, c.row), c.changed) << c.what;
        EXPECT_EQ(rowsOf(grid), c.expected) << c.what;
        // The titles must survive every case, including edits next to row 0.
        EXPECT_EQ(grid.cell(0, 1), QStringLiteral("поле")) << c.what;
    }
}

TEST_F(DebugConsoleTest, PositionsKeepTwoDigitsAtLeast) {
    // Rows 1..119 hold positions 0..118. Position 118 needs three digits, smaller ones are padded
    // to two, and the title row gets none.
    TextGrid grid(120, 3);
    RenumberTable(grid);
    EXPECT_EQ(grid.cell(1, 0), QStringLiteral("00"));
    EXPECT_EQ(grid.cell(10, 0), QStringLiteral("09"));
    EXPECT_EQ(grid.cell(119, 0), QStringLiteral("118"));
    EXPECT_EQ(grid.cell(0, 0), QString());
}

TEST_F(DebugConsoleTest, CharacterLines) {
    QByteArray text;
    // Codes 0..33 cover every control-character name plus the space and "!". Each line gives a
    // three-digit index counted from 1, the decimal code, the hex code and the name or character.
    for (int c = 0; c <= 33; ++c)
        text += char(c);
    text += "\xC0\xFF";
    const QStringList lines = CharLines(text);
    ASSERT_EQ(lines.size(), 36);
    const char* expected[] = {
        "001=00(00) NUL(Null char.)",
        "002=01(01) SOH(Start of Header)",
        "003=02(02) STX(Start of Text)",
        "004=03(03) ETX(End of Text)",
        "005=04(04) EOT(End of Transmission)",
        "006=05(05) ENQ(Enquiry)",
        "007=06(06) ACK(Acknowledgment)",
        "008=07(07) BEL(Bell)",
        "009=08(08) BS(Backspace)",
        "010=09(09) HT(Horizontal Tab)",
        "011=10(0A) LF(Line Feed)",
        "012=11(0B) VT(Vertical Tab)",
        "013=12(0C) FF(Form Feed)",
        "014=13(0D) CR(Carriage Return)",
        "015=14(0E) SO(Shift Out)",
        "016=15(0F) SI(Shift In)",
        "017=16(10) DLE(Data Link Escape)",
        "018=17(11) DC1 (XON) (Device Control 1)",
        "019=18(12) DC2 (Device Control 2)",
        "020=19(13) DC3 (XOFF)(Device Control 3)",
        "021=20(14) DC4 (Device Control 4)",
        "022=21(15) NAK (Negative Acknowledgement)",
        "023=22(16) SYN (Synchronous Idle)",
        "024=23(17) ETB (End of Trans. Block)",
        "025=24(18) CAN (Cancel)",
        "026=25(19) EM (End of Medium)",
        "027=26(1A) SUB (Substitute)",
        "028=27(1B) ESC (Escape)",
        "029=28(1C) FS (File Separator)",
        "030=29(1D) GS (Group Separator)",
        "031=30(1E) RS (Request to Send)(Record Separator)",
        "032=31(1F) US (Unit Separator)",
        "033=32(20) SP (Space)",
        "034=33(21) !",
        "035=192(C0) А", // Windows-1251: the Cyrillic capital A
        "036=255(FF) я",
    };
    for (int i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i], QString::fromUtf8(expected[i]));
    // 33 is printable, so it has no control name.
    EXPECT_EQ(controlCharName(33), QString());
}

TEST_F(DebugConsoleTest, AsciiTableHasEveryCodeAtItsPosition) {
    // One line per code 0..255, so line i describes code i.
    const QStringList lines = asciiTableLines();
    ASSERT_EQ(lines.size(), 256);
    EXPECT_EQ(lines.first(), QStringLiteral("001=00(00) NUL(Null char.)"));
    EXPECT_EQ(lines[65], QStringLiteral("066=65(41) A"));
    EXPECT_EQ(lines.last(), QStringLiteral("256=255(FF) я"));
}

TEST_F(DebugConsoleTest, RequestAndReplyLinesFollowTheSwitches) {
    TextGrid request = table({"длина:B@01", "тип:B@03", "номер:W@04", ":", "команда:B=1", "сумма:B@02"});
    const EncodedTable encoded = EncodeCommandTable(request, 225, 22);
    ASSERT_TRUE(encoded.error.isEmpty());
    const QStringList bytes = {"0.=6 (0x06)", "1.=225 (0xE1)", "2.=22 (0x16)",
                               "3.=0 (0x00)", "4.=1 (0x01)",   "5.=2 (0x02)"};
    // With both switches off, requestLines shows the encoder's lines, a "запрос" heading and one
    // line per byte in decimal and hex. The first switch leaves only the heading, and the second
    // hides the request altogether.
    EXPECT_EQ(requestLines(encoded, false, false), encoded.lines + QStringList{"запрос"} + bytes);
    EXPECT_EQ(requestLines(encoded, true, false), QStringList{"запрос"});
    EXPECT_EQ(requestLines(encoded, false, true), QStringList());
    EXPECT_EQ(requestLines(encoded, true, true), QStringList());

    TextGrid bad = table({"длина:B@01", "x:B=300"});
    const EncodedTable failed = EncodeCommandTable(bad, 225, 22);
    ASSERT_FALSE(failed.error.isEmpty());
    EXPECT_EQ(requestLines(failed, false, true).last(), failed.error); // shown even with only the reply

    const Tab reply = {6, 225, 22, 0, 1, 2};
    TextGrid decode = table({"длина:B", "тип:B", "номер:W", ":", "команда:B", "сумма:B"});
    const QStringList decoded = {"длина=6", "тип=225", "номер=22", "команда=1"};
    // replyLines shows the byte lines and then the decoded fields, and its last switch drops the
    // byte lines. A non-empty error text replaces the decoded lines and is shown exactly as given,
    // CR included.
    EXPECT_EQ(replyLines(reply, decode, QString(), false), QStringList{"ответ:"} + bytes + decoded);
    EXPECT_EQ(replyLines(reply, decode, QString(), true),
              (QStringList{"ответ:", "длина=6", "тип=225", "номер=22", "команда=1"}));
    EXPECT_EQ(replyLines(reply, decode, QStringLiteral("не найден файл:\rx.txt"), true),
              (QStringList{"ответ:", "не найден файл:\rx.txt"}));
}

TEST_F(DebugConsoleTest, TerminalTextAndHex) {
    // Text and CR LF pass through unchanged, NUL and 0x06 show as "·", and 0xC0 comes out as a
    // Cyrillic letter.
    EXPECT_EQ(terminalText(QByteArray("OK\r\n\x00\x06\xC0", 7)), QStringLiteral("OK\r\n··А"));
    Tab frame;
    // Hex may be lower case and written without spaces, as long as the digits form whole bytes.
    // Empty text, an odd digit count or a non-hex digit fails.
    EXPECT_TRUE(parseHex(QStringLiteral("06 e1 1600 0102"), frame));
    EXPECT_EQ(hexText(frame), QStringLiteral("06 E1 16 00 01 02"));
    for (const char* bad : {"", "0", "0G", "06 E"})
        EXPECT_FALSE(parseHex(QString::fromLatin1(bad), frame)) << bad;
}

TEST_F(DebugConsoleTest, HistoryKeepsTheNewestFrames) {
    FrameHistory history;
    const QDateTime t(QDate(2026, 1, 2), QTime(12, 0, 5));
    history.add(FrameHistory::Direction::Sent, {6, 225, 22, 0, 1, 2}, t);
    history.add(FrameHistory::Direction::Received, {6, 225}, t);
    // Each entry prints as the time, then ">" for sent or "<" for received, then the bytes in hex.
    EXPECT_EQ(FrameHistory::text(history.entries()[0]), QStringLiteral("12:00:05 > 06 E1 16 00 01 02"));
    EXPECT_EQ(FrameHistory::text(history.entries()[1]), QStringLiteral("12:00:05 < 06 E1"));
    // Adding kMaxEntries more frames pushes out the oldest ones, so the size stays at the limit
    // and the newest frame is last.
    for (int i = 0; i < FrameHistory::kMaxEntries; ++i)
        history.add(FrameHistory::Direction::Sent, {std::uint8_t(i % 256)}, t);
    EXPECT_EQ(int(history.entries().size()), FrameHistory::kMaxEntries);
    EXPECT_EQ(history.entries().back().frame, Tab{std::uint8_t((FrameHistory::kMaxEntries - 1) % 256)});
}

} // namespace
} // namespace fots
