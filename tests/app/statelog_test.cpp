/*
 * Checks that StateLog, which adds readings to a tab-separated state file, writes exactly what a
 * full load, add and save of the file as a grid would. `rewritten` builds those expected bytes
 * independently. `addChecked` compares the log's file with them and checks that the log's
 * in-memory grid has as many rows as the file. The tests also check which Change each add reports:
 * Replaced when the file is rewritten whole, Appended when only a line is added, and NewBlock when
 * header rows are repeated for another type. A last test checks the clock text.
 */
#include "app/statelog.h"

#include "app/devicereading.h"
#include "base/clock.h"
#include "base/textfile.h"
#include "testsupport.h"

#include <QFile>

namespace fots {
namespace {

// What loading the file as a grid, adding the row and saving it again gives.
QByteArray rewritten(const QString& path, const QStringList heads[2], const QStringList& values) {
    // An existing file is loaded, and one row is added, widening the grid if the reading has more
    // columns. A missing file gets both header rows above the reading. This branch reads
    // heads[0][c] for every value, so each header row needs at least as many entries as there are
    // values.
    TextGrid grid;
    if (QFile::exists(path)) {
        EXPECT_EQ(LoadGridFile(grid, path, '\t'), QString());
        const int r = grid.rowCount();
        // Resizing widens every row, so the file stays rectangular when a reading is wider than
        // it.
        grid.resize(r + 1, std::max(grid.columnCount(), int(values.size())));
        for (int c = 0; c < values.size(); ++c)
            grid.setCell(r, c, values[c]);
    } else {
        grid = TextGrid(3, int(values.size()));
        for (int c = 0; c < values.size(); ++c) {
            grid.setCell(0, c, heads[0][c]);
            grid.setCell(1, c, heads[1][c]);
            grid.setCell(2, c, values[c]);
        }
    }
    return gridText(grid, '\t');
}

QByteArray contents(const QString& path) {
    QFile f(path);
    // An unreadable or missing file compares equal to empty bytes.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class StateLogTest : public test::FotsTest {
protected:
    // Adds a reading through the log and checks the file against the whole rewrite.
    StateLog::Change addChecked(const QStringList& values) {
        // The expected bytes are computed before `add`, because `add` changes the file.
        const QByteArray expected = rewritten(path, heads, values);
        const StateLog::Result r = log.add(path, heads, values);
        EXPECT_EQ(r.error, QString());
        EXPECT_EQ(contents(path), expected);
        TextGrid fromFile;
        EXPECT_EQ(LoadGridFile(fromFile, path, '\t'), QString());
        EXPECT_EQ(log.grid().rowCount(), fromFile.rowCount());
        return r.change;
    }
    QString path = homePath("СОСТОЯНИЕ.TXT");
    QStringList heads[2] = {{"ТЕПЛО", "t°C"}, {" Гкал", "подача"}};
    StateLog log;
};

// A new file is written whole: two header lines plus the reading, 3 lines in all. Later readings
// are appended.
TEST_F(StateLogTest, ANewFileGetsTheHeadersThenOneLinePerReading) {
    EXPECT_EQ(addChecked({"1,00", "70,00"}), StateLog::Change::Replaced);
    EXPECT_EQ(readTextLines(path).lines.size(), 3);
    EXPECT_EQ(addChecked({"1,10", "70,50"}), StateLog::Change::Appended);
    EXPECT_EQ(addChecked({"1,20", "71,00"}), StateLog::Change::Appended);
    // Every cell, including the last, is followed by a TAB.
    EXPECT_EQ(readTextLines(path).lines, (QStringList{"ТЕПЛО\tt°C\t", " Гкал\tподача\t", "1,00\t70,00\t",
                                                      "1,10\t70,50\t", "1,20\t71,00\t"}));
}

TEST_F(StateLogTest, FilesThatAreNoPlainGridAreRewrittenAsTheGridWouldBe) {
    struct Case {
        const char* name;
        QStringList lines;
        QStringList values;
    };
    const Case cases[] = {
        {"one line", {"a\tb\t"}, {"1", "2"}},
        {"ragged and without final tabs", {"a\tb\tc", "x", "1\t2\t"}, {"3", "4"}},
        {"narrower than the reading", {"a\t", "b\t", "1\t"}, {"5", "6", "7"}},
        {"empty", {}, {"8", "9"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // `forget` clears the log's memory, so each case starts from the file on disk. The first
        // add rewrites that file. The second add then finds its own grid and only appends.
        log.forget();
        ASSERT_EQ(writeTextLines(path, c.lines), QString());
        EXPECT_EQ(addChecked(c.values), StateLog::Change::Replaced);
        EXPECT_EQ(addChecked(c.values), StateLog::Change::Appended);
    }
}

TEST_F(StateLogTest, AFileChangedBehindItsBackIsReadAgain) {
    addChecked({"1", "2"});
    addChecked({"3", "4"});
    ASSERT_EQ(appendTextLines(path, {"edited\tby hand\tand wider\t"}), QString());
    // A hand-edited file no longer matches the log's grid, so it is rewritten. A deleted file
    // starts again with headers, giving 3 lines.
    EXPECT_EQ(addChecked({"5", "6"}), StateLog::Change::Replaced);
    QFile::remove(path);
    EXPECT_EQ(addChecked({"7", "8"}), StateLog::Change::Replaced);
    EXPECT_EQ(readTextLines(path).lines.size(), 3);
}

// Even when the write fails, the log's grid holds the header rows and the reading.
TEST_F(StateLogTest, AnUnwritableFileStillShowsTheReading) {
    const QString folder = homePath("нет такой папки/СОСТОЯНИЕ.TXT");
    const StateLog::Result r = log.add(folder, heads, {"1", "2"});
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_EQ(log.grid().rowCount(), 3);
    EXPECT_EQ(log.grid().cell(2, 1), "2");
}

TEST_F(StateLogTest, ReadingsOfTwoTypesInTurnEachStandUnderTheHeaderRowsOfTheirType) {
    const auto headsOf = [this](int type) {
        program.CurType = type;
        const StateRows rows = stateRows(program, 0);
        return StateHeads{rows.heads[0], rows.heads[1]};
    };
    const StateHeads h225 = headsOf(225), h229 = headsOf(229);
    ASSERT_EQ(h225[0].size(), 11);
    ASSERT_EQ(h229[0].size(), 14);
    const auto valuesOf = [](int count, int reading) {
        QStringList values;
        for (int c = 0; c < count; ++c)
            values << QStringLiteral("%1,%2").arg(reading).arg(c, 2, 10, QLatin1Char('0'));
        return values;
    };
    struct Reading {
        StateHeads heads;
        QStringList values;
        StateLog::Change change; // with one log object for the whole run
    };
    const std::vector<Reading> readings = {
        {h225, valuesOf(11, 1), StateLog::Change::Replaced},
        {h225, valuesOf(11, 2), StateLog::Change::Appended},
        {h229, valuesOf(14, 3), StateLog::Change::Replaced}, // wider: the grid is saved again
        {h229, valuesOf(14, 4), StateLog::Change::Appended},
        {h225, valuesOf(11, 5), StateLog::Change::NewBlock},
    };
    // Every row as wide as the widest (the file is a grid), every cell followed by a TAB.
    const auto line = [](const QStringList& cells) {
        QString text;
        // Every row is padded to 14 cells, the width of the 229 header.
        for (int c = 0; c < 14; ++c)
            text += cells.value(c) + QLatin1Char('\t');
        return text;
    };
    const QStringList expected = {
        line(h225[0]), line(h225[1]), line(readings[0].values), line(readings[1].values),
        line(h229[0]), line(h229[1]), line(readings[2].values), line(readings[3].values),
        line(h225[0]), line(h225[1]), line(readings[4].values),
    };
    // Lines are joined with CR LF, a final CR LF is added, and the text is encoded as
    // Windows-1251.
    const QByteArray bytes = unicodeToCp1251(expected.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    ASSERT_TRUE(bytes.startsWith(QByteArray::fromHex("D2C5CFCBCE09"))); // "ТЕПЛО\t" in Windows-1251

    // One log for the whole run, as the window keeps it, and a log per reading, as separate
    // runs of fots-cli write one file: the same bytes either way.
    for (const bool oneLog : {true, false}) {
        SCOPED_TRACE(oneLog ? "one log" : "a log per reading");
        QFile::remove(path);
        StateLog shared(knownStateHeads(program));
        for (const Reading& r : readings) {
            StateLog fresh(knownStateHeads(program));
            StateLog& log = oneLog ? shared : fresh;
            const QStringList heads[2] = {r.heads[0], r.heads[1]};
            const StateLog::Result result = log.add(path, heads, r.values);
            EXPECT_EQ(result.error, QString());
            // A fresh log has no memory of earlier adds, so only the shared log is held to the
            // expected Change.
            if (oneLog)
                EXPECT_EQ(result.change, r.change) << r.values[0].toStdString();
            // What the grid shows: the readings of this type under its own header rows.
            const TextGrid block = log.lastBlock();
            EXPECT_EQ(block.row(0).mid(0, r.heads[0].size()), r.heads[0]);
            EXPECT_EQ(block.row(1).mid(0, r.heads[1].size()), r.heads[1]);
            EXPECT_EQ(block.row(block.rowCount() - 1).mid(0, r.values.size()), r.values);
        }
        EXPECT_EQ(contents(path), bytes);
    }
}

// The colon shows on odd seconds and becomes a space on even ones. Two spaces separate the date
// from the time. The default locale is set to Russian for the month name and restored afterwards.
TEST(Clock, TheColonBlinksWithTheSeconds) {
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    const QDate day(2011, 11, 25);
    EXPECT_EQ(clockText(QDateTime(day, QTime(12, 0, 1))), "25 ноября 2011  12:00");
    EXPECT_EQ(clockText(QDateTime(day, QTime(12, 0, 2))), "25 ноября 2011  12 00");
    EXPECT_EQ(clockSeconds(QDateTime(day, QTime(12, 3, 59))), 59);
    QLocale::setDefault(saved);
}

} // namespace
} // namespace fots
