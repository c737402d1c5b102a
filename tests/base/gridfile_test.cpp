/*
 * Tests the tab- or separator-delimited text grids of base/gridfile and two helpers for comma
 * lists and column orders. Parsing splits bytes decoded as Windows-1251 into rows at line ends and
 * cells at the separator, and pads every row to the widest line. Saving writes each cell followed
 * by the separator, with CR LF line ends. The disk functions wrap these, reporting a missing file
 * as a message but throwing on a failed save. The column-order helper maps source columns to
 * target columns for copyGrid.
 */
#include "base/gridfile.h"

#include "testsupport.h"

#include <QDir>
#include <QFile>

#include <stdexcept>

namespace fots {
namespace {

using test::FotsTest;

// Rows of a grid, each padded to the grid's width.
QList<QStringList> rowsOf(const TextGrid& g) {
    // Cells are read through row(r), which already pads short rows to the grid's width, so grids
    // of different raggedness compare as equal lists.
    QList<QStringList> rows;
    for (int r = 0; r < g.rowCount(); ++r)
        rows << g.row(r);
    return rows;
}

// Renders rows as "[a|b][c|d]" so that a failed comparison prints the grid's actual shape.
std::string show(const QList<QStringList>& rows) {
    std::string s;
    for (const auto& r : rows)
        s += "[" + r.join(QLatin1Char('|')).toStdString() + "]";
    return s;
}

// Each line end starts a new row, so a file ending in CR LF gets one extra empty row. A trailing
// separator ends the last cell rather than opening a new one, so "a\tb" and "a\tb\t" both give two
// columns.
TEST(GridText, ParsesLinesIntoRowsAndCells) {
    struct Case {
        const char* what;
        QByteArray bytes;
        QChar separator;
        QList<QStringList> rows;
    } cases[] = {
        {"empty file: 2 rows, 1 column", "", '\t', {{""}, {""}}},
        {"one line gives a second empty row", "a\tb\t\r\n", '\t', {{"a", "b"}, {"", ""}}},
        {"no final tab loads the same", "a\tb\r\n", '\t', {{"a", "b"}, {"", ""}}},
        {"ragged lines: as wide as the widest",
         "a\t\r\nb\tc\td\t\r\ne\r\n",
         '\t',
         {{"a", "", ""}, {"b", "c", "d"}, {"e", "", ""}}},
        {"empty cells count", "\t\t\r\n\tx\t\r\n", '\t', {{"", ""}, {"", "x"}}},
        {"empty line in the middle is an empty row", "a\t\r\n\r\nb\t\r\n", '\t', {{"a"}, {""}, {"b"}}},
        {"LF alone", "x\ny\n", '\t', {{"x"}, {"y"}}},
        {"no final line end", "x\t\r\ny", '\t', {{"x"}, {"y"}}},
        {"lone CR is cell content", "a\rb\tc\t\r\n", '\t', {{"a\rb", "c"}, {"", ""}}},
        {"Windows-1251 letters", "\xC4\xC0\xCD\xCD\xDB\xC5\t\xB9\t\r\n", '\t', {{"ДАННЫЕ", "№"}, {"", ""}}},
        {"other separator; tabs are content", "a\tb;c;\r\n;\r\n", ';', {{"a\tb", "c"}, {"", ""}}},
        {"final empty line after the last line end", "a\t\r\n\r\n", '\t', {{"a"}, {""}}},
        {"three empty lines", "\r\n\r\n\r\n", '\t', {{""}, {""}, {""}}},
    };
    // parseGridText returns an empty QString on success. Each case starts from a fresh TextGrid.
    for (const auto& c : cases) {
        TextGrid g;
        EXPECT_EQ(parseGridText(c.bytes, c.separator, g), QString()) << c.what;
        EXPECT_EQ(rowsOf(g), c.rows) << c.what << ": " << show(rowsOf(g));
    }
}

// Loading resets the grid's size and every cell, but keeps the fixed row and column counts.
TEST(GridText, LoadingReplacesEveryCellAndKeepsFixedNumbers) {
    TextGrid g(5, 5);
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c)
            g.setCell(r, c, QStringLiteral("old"));
    g.setFixedRows(1);
    g.setFixedColumns(2);
    ASSERT_EQ(parseGridText("x\t\r\n", '\t', g), QString());
    EXPECT_EQ(g.rowCount(), 2);
    EXPECT_EQ(g.columnCount(), 1);
    EXPECT_EQ(g.cell(0, 0), "x");
    EXPECT_EQ(g.cell(1, 0), "");
    // A column that a later load adds again starts empty.
    ASSERT_EQ(parseGridText("a\tb\tc\t\r\n", '\t', g), QString());
    EXPECT_EQ(rowsOf(g), (QList<QStringList>{{"a", "b", "c"}, {"", "", ""}}));
    EXPECT_EQ(g.fixedRows(), 1);
    EXPECT_EQ(g.fixedColumns(), 2);
}

// kMaxGridCells guards the size before anything is written. A refused grid keeps its old size and
// cells, as the "keep" cell below shows.
TEST(GridText, RefusesAGridTooLargeForMemory) {
    // 6000 lines, one of them with 6000 cells: 36 million cells.
    QStringList lines(6000);
    lines[0] = QString(6000, QLatin1Char('\t'));
    TextGrid g(1, 1);
    g.setCell(0, 0, QStringLiteral("keep"));
    EXPECT_EQ(parseGridLines(lines, '\t', g), QStringLiteral("слишком большая таблица"));
    EXPECT_EQ(g.rowCount(), 1);
    EXPECT_EQ(g.cell(0, 0), "keep");
    // Just inside the limit loads.
    lines.resize(4096);
    // 4096 lines with 8192 cells each give 4096 × 8192 = 33554432 cells, exactly kMaxGridCells,
    // and that loads.
    lines[0] = QString(8192, QLatin1Char('\t'));
    EXPECT_EQ(parseGridLines(lines, '\t', g), QString());
    EXPECT_EQ(qint64(g.rowCount()) * g.columnCount(), kMaxGridCells);
}

// Every cell, the last one included, is followed by the separator. gridText adds CR LF after each
// line and encodes as Windows-1251.
TEST(GridText, SavedLinesEndEveryCellWithTheSeparator) {
    TextGrid g(3, 3);
    g.setCell(0, 0, QStringLiteral("Дата"));
    g.setCell(0, 2, QStringLiteral("x"));
    g.setCell(2, 1, QStringLiteral("y"));
    EXPECT_EQ(gridLines(g, '\t'), QStringList({"Дата\t\tx\t", "\t\t\t", "\ty\t\t"}));
    EXPECT_EQ(gridText(g, '\t'), QByteArray("\xC4\xE0\xF2\xE0\t\tx\t\r\n\t\t\t\r\n\ty\t\t\r\n"));
    // A grid with rows but no columns gives one empty line per row, while a grid without rows
    // gives no lines at all.
    EXPECT_EQ(gridLines(TextGrid(2, 0), '\t'), QStringList({"", ""}));
    EXPECT_EQ(gridLines(TextGrid(), '\t'), QStringList());
}

// A separator inside a cell is written as a blank, and so is an LF; a CR is kept because parsing
// treats a lone CR as cell content. Only the active separator is replaced, so ';' survives a tab
// save and a tab survives a ';' save.
TEST(GridText, SeparatorsAndLineFeedsInsideCellsBecomeBlanks) {
    TextGrid g(2, 2);
    g.setCell(0, 0, QStringLiteral("a\tb"));
    g.setCell(0, 1, QStringLiteral("c\r\nd"));
    g.setCell(1, 0, QStringLiteral("e;f"));
    EXPECT_EQ(gridLines(g, '\t'), QStringList({"a b\tc\r d\t", "e;f\t\t"}));
    EXPECT_EQ(gridLines(g, ';'), QStringList({"a\tb;c\r d;", "e f;;"}));
    // So the file reads back with the same shape.
    TextGrid back;
    ASSERT_EQ(parseGridText(gridText(g, '\t'), '\t', back), QString());
    EXPECT_EQ(back.rowCount(), 2);
    EXPECT_EQ(back.columnCount(), 2);
    EXPECT_EQ(back.cell(0, 1), "c\r d");
}

// Twelve texts fill the 4 × 3 grid row by row (i / 3, i % 3). The last row is blank except for
// "z", which keeps that row and the third column in the text.
TEST(GridText, SaveThenLoadGivesTheSameGrid) {
    TextGrid g(4, 3);
    const char* texts[] = {"Дата", "Q, Гкал", "", "25.11.2011", "12,34", "ошибка \"7\"",
                           "",     "",        "", "",           "",      "z"};
    for (int i = 0; i < 12; ++i)
        g.setCell(i / 3, i % 3, QString::fromUtf8(texts[i]));
    TextGrid back;
    ASSERT_EQ(parseGridText(gridText(g, '\t'), '\t', back), QString());
    EXPECT_EQ(back, g);
}

// Fixture for tests that touch the disk; the files are placed under the path given by homePath.
class GridFileTest : public FotsTest {};

TEST_F(GridFileTest, MissingFileLeavesTheGridUnchanged) {
    TextGrid g(3, 2);
    g.setCell(1, 1, QStringLiteral("было"));
    const TextGrid before = g;
    const QString missing = homePath(QStringLiteral("нет такого.txt"));
    // A missing path is reported as a returned message ("не найден файл:" plus CR and the path)
    // rather than thrown, and the grid is left as it was.
    EXPECT_EQ(LoadGridFile(g, missing, '\t'), QStringLiteral("не найден файл:\r") + missing);
    EXPECT_EQ(g, before);
    // A folder is not a grid file either.
    ASSERT_TRUE(QDir(home.path()).mkdir(QStringLiteral("папка")));
    const QString folder = homePath(QStringLiteral("папка"));
    EXPECT_EQ(LoadGridFile(g, folder, '\t'), QStringLiteral("не найден файл:\r") + folder);
    EXPECT_EQ(g, before);
}

TEST_F(GridFileTest, LoadsWindows1251BytesFromDisk) {
    const QString path = homePath(QStringLiteral("СОЕДИНЕНИЯ.TXT"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The second line ends with a bare LF and has one more cell than the first, so the first row
    // is padded to three cells.
    f.write("\xCA\xE8\xE5\xE2\t8044\r\n\xCC\xEE\xF1\xEA\xE2\xE0\t8495\t1\n");
    f.close();
    TextGrid g;
    ASSERT_EQ(LoadGridFile(g, path, '\t'), QString());
    EXPECT_EQ(rowsOf(g), (QList<QStringList>{{"Киев", "8044", ""}, {"Москва", "8495", "1"}}));
}

// The second save replaces the file entirely, so only "№" from the later grid appears in the bytes
// read back.
TEST_F(GridFileTest, SaveWritesCp1251CrLfAndReplacesTheFile) {
    const QString path = homePath(QStringLiteral("таблица.txt"));
    TextGrid g(2, 2);
    g.setCell(0, 0, QStringLiteral("Байт"));
    g.setCell(1, 1, QStringLiteral("06"));
    SaveGridFile(g, path, '\t');
    g.setCell(0, 0, QStringLiteral("№"));
    SaveGridFile(g, path, '\t');
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("\xB9\t\t\r\n\t06\t\r\n"));
    TextGrid back;
    ASSERT_EQ(LoadGridFile(back, path, '\t'), QString());
    EXPECT_EQ(back, g);
}

// The parent folder does not exist, so the save must throw. The message starts with the path, a
// colon and a blank, then gives a reason.
TEST_F(GridFileTest, SaveFailureThrowsWithTheFileAndReason) {
    const QString path = homePath(QStringLiteral("нет/папки.txt"));
    try {
        SaveGridFile(TextGrid(2, 1), path, '\t');
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        const QString message = QString::fromUtf8(e.what());
        EXPECT_TRUE(message.startsWith(path + QStringLiteral(": "))) << e.what();
        EXPECT_GT(message.size(), path.size() + 2) << "the reason is missing";
    }
    // A failed save leaves no file behind at the target path.
    EXPECT_FALSE(QFile::exists(path));
}

// joinCommaText quotes an item only when splitting would otherwise break it: an empty item, or one
// holding a blank, comma, tab or double quote. Quotes inside an item are doubled. Each case is
// also split back to the same items.
TEST(CommaText, JoinQuotesWhatReadingWouldSplit) {
    struct Case {
        QStringList items;
        QString text;
    } cases[] = {
        {{}, ""},
        {{"1", "2", "10"}, "1,2,10"},
        {{"a b"}, "\"a b\""},
        {{"x,y", "z"}, "\"x,y\",z"},
        {{"say \"hi\""}, "\"say \"\"hi\"\"\""},
        {{"tab\there"}, "\"tab\there\""},
        {{""}, "\"\""},
        {{"a", "", "b"}, "a,,b"},
        {{"C:\\ДАННЫЕ\\АРХИВЫ\\"}, "C:\\ДАННЫЕ\\АРХИВЫ\\"},
        {{"C:\\Мои документы\\"}, "\"C:\\Мои документы\\\""},
        {{"a\"b"}, "\"a\"\"b\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(joinCommaText(c.items), c.text);
        EXPECT_EQ(splitCommaText(c.text), c.items) << c.text.toStdString();
    }
}

// Blanks separate items like commas, and blanks around a comma are dropped. A comma at either end
// adds an empty item, and a closing quote ends the item at once, so "\"ab\"cd" gives two items.
TEST(CommaText, SplitReadsBlanksQuotesAndStrayCommas) {
    struct Case {
        QString text;
        QStringList items;
    } cases[] = {
        {"   ", {}},
        {"a b", {"a", "b"}},
        {" 1 , 2 ", {"1", "2"}},
        {"1,,2", {"1", "", "2"}},
        {"a,", {"a", ""}},
        {",a", {"", "a"}},
        {"\"ab\"cd", {"ab", "cd"}},
        {"\"a,b\" c", {"a,b", "c"}},
        {"\"unterminated, still", {"unterminated, still"}},
        {"a\"b", {"a\"b"}},
        {"\"\",\"\"", {"", ""}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(splitCommaText(c.text), c.items) << c.text.toStdString();
}

// The order text gives, for each source column in turn, the target column it goes to. The result
// is indexed by target. Claims are handled left to right, and a target already claimed stays with
// its first source.
TEST(ColumnOrder, NamesTheTargetColumnOfEachSourceColumn) {
    struct Case {
        QString order;
        int columns;
        QVector<int> sources; // for each target column, its source column or -1
    } cases[] = {
        {"", 3, {0, 1, 2}},
        {"  ", 3, {0, 1, 2}},
        {"0,1,2", 3, {0, 1, 2}},
        {"2,0,1", 3, {1, 2, 0}},    // source 0 -> target 2, 1 -> 0, 2 -> 1
        {"1", 3, {-1, 0, -1}},      // only source 0 is copied, into target 1
        {"x,y,0", 3, {0, 1, -1}},   // a non-number names its own position; target 0 is taken
        {"1,x,0", 3, {2, 0, -1}},   // "x" at position 1 would fill target 1, taken already
        {"5,-1,1", 3, {-1, 2, -1}}, // out of range and negative numbers copy nothing
        {"0,1,2,0", 3, {0, 1, 2}},  // positions beyond the source's columns have no column
        {"\"1\" 0", 3, {1, 0, -1}}, // quoted numbers and blank separators
        {"+2,-0", 3, {1, -1, 0}},
        {"1.5,0", 2, {0, -1}}, // "1.5" is no whole number: position 0
        {"0", 0, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(columnOrderSources(c.order, c.columns), c.sources)
            << c.order.toStdString() << " / " << c.columns;
}

// copyGrid gives the target the source's size and clears every old cell. The target keeps its own
// fixed column count and does not take the source's fixed row count.
TEST(ColumnOrder, CopyGridFollowsTheOrderAndEmptiesTheTarget) {
    TextGrid source(2, 3);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            source.setCell(r, c, QStringLiteral("%1%2").arg(r).arg(c));
    source.setFixedRows(1);
    TextGrid target(5, 6);
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 6; ++c)
            target.setCell(r, c, QStringLiteral("junk"));
    target.setFixedColumns(1);

    copyGrid(source, target, QString());
    EXPECT_EQ(rowsOf(target), (QList<QStringList>{{"00", "01", "02"}, {"10", "11", "12"}}));
    EXPECT_EQ(target.fixedRows(), 0);
    EXPECT_EQ(target.fixedColumns(), 1);

    // With "2,0", source 0 goes to target 2 and source 1 to target 0. Source 2 has no entry, so
    // target column 1 stays empty.
    copyGrid(source, target, QStringLiteral("2,0"));
    EXPECT_EQ(rowsOf(target), (QList<QStringList>{{"01", "", "00"}, {"11", "", "10"}}));
}

} // namespace
} // namespace fots
