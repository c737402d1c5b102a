/*
 * Tests the TSGSL grid widget: loading from and saving to separator-delimited text files, copying
 * into another grid with a column order, the progress bar and event processing during that copy,
 * fixed rows and columns that act as headers, and conversion to and from TextGrid. Small helpers
 * build grids from text patterns, read whole grids back as row lists, and write raw bytes to files
 * under homePath. Each test builds its own grids, so no widget state passes from one test to the
 * next.
 */
#include "app/widgets/tsgsl.h"

#include "testsupport.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>

namespace fots {
namespace {

using test::FotsTest;

// Reads the grid back as a list of rows of cell texts, row by row, so a whole grid compares in one
// expectation; a grid with no rows gives an empty list.
QList<QStringList> rowsOf(const TSGSL& g) {
    QList<QStringList> rows;
    for (int r = 0; r < g.rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < g.columnCount(); ++c)
            row << g.cell(r, c);
        rows << row;
    }
    return rows;
}

// Resizes the grid and fills every cell with the pattern, %1 set to the row and %2 to the column,
// so "%1%2" puts "12" in row 1, column 2 and each cell is distinct.
void fill(TSGSL& g, int rows, int columns, const QString& text) {
    g.setRowCount(rows);
    g.setColumnCount(columns);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            g.setCell(r, c, text.arg(r).arg(c));
}

// Writes raw bytes with no text conversion, so a load test controls the exact encoding and line
// ends; a failed ASSERT only leaves this helper, and the file is closed when f goes out of scope.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

class TsgslTest : public FotsTest {};

// Loading replaces the grid's size and every cell text but must not change its fixed row and
// column counts.
TEST_F(TsgslTest, LoadReplacesEveryCellAndKeepsTheFixedNumbers) {
    TSGSL g;
    fill(g, 5, 5, QStringLiteral("old%1%2"));
    g.setFixedRowCount(2);
    g.setFixedColumnCount(1);
    const QString path = homePath(QStringLiteral("СОСТОЯНИЕ.TXT"));

    // One line with two tab-separated fields; the expected grid still has two rows, the second one
    // empty.
    writeBytes(path, "\xC2\xF0\xE5\xEC\xFF\tQ\r\n");
    ASSERT_EQ(g.LoadFromFile(path, '\t'), QString());
    EXPECT_EQ(rowsOf(g), (QList<QStringList>{{"Время", "Q"}, {"", ""}}));

    // The file grows by a column and a row: the new column starts empty.
    writeBytes(path, "a\tb\r\n\t\tc\t\r\nd\r\n");
    ASSERT_EQ(g.LoadFromFile(path, '\t'), QString());
    // The widest line sets the column count: the middle line has three fields, its trailing tab
    // adds no fourth column, and shorter lines are padded with empty cells.
    EXPECT_EQ(rowsOf(g), (QList<QStringList>{{"a", "b", ""}, {"", "", "c"}, {"d", "", ""}}));
    EXPECT_EQ(g.fixedRowCount(), 2);
    EXPECT_EQ(g.fixedColumnCount(), 1);
    // The fixed row count is also read through Qt's property system, so it must be exposed as a
    // property named fixedRowCount.
    EXPECT_EQ(g.property("fixedRowCount").toInt(), 2);
}

// A failed load returns a message that names the path and leaves every cell as it was.
TEST_F(TsgslTest, MissingFileKeepsTheGrid) {
    TSGSL g;
    fill(g, 3, 2, QStringLiteral("%1-%2"));
    const auto before = rowsOf(g);
    const QString path = homePath(QStringLiteral("нет.txt"));
    EXPECT_EQ(g.LoadFromFile(path, '\t'), QStringLiteral("не найден файл:\r") + path);
    EXPECT_EQ(rowsOf(g), before);
}

// SaveToFile returns an empty string on success and a message naming the path when the file cannot
// be created.
TEST_F(TsgslTest, SaveWritesEveryCellWithATabAndReportsAnUnwritableFile) {
    TSGSL g(2, 2);
    g.setCell(0, 0, QStringLiteral("Тип"));
    g.setCell(1, 1, QStringLiteral("229"));
    const QString path = homePath(QStringLiteral("t.txt"));
    ASSERT_EQ(g.SaveToFile(path, '\t'), QString());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Every cell, empty or not, is followed by the separator, and every row ends in CR LF: row 0
    // gives its text and two tabs, row 1 gives a tab, "229" and a tab.
    EXPECT_EQ(f.readAll(), QByteArray("\xD2\xE8\xEF\t\t\r\n\t229\t\r\n"));

    // The directories in this path do not exist, so the file cannot be opened for writing.
    const QString bad = homePath(QStringLiteral("нет/папки/t.txt"));
    EXPECT_EQ(g.SaveToFile(bad, '\t'), QStringLiteral("НЕ МОГУ СОЗДАТЬ ФАЙЛ: ") + bad);
}

TEST_F(TsgslTest, SaveAndLoadRoundTrip) {
    TSGSL a;
    fill(a, 4, 3, QStringLiteral("ячейка %1,%2"));
    // An empty cell in the middle of the grid checks that empty fields keep their place on the way
    // back.
    a.setCell(2, 1, QString());
    const QString path = homePath(QStringLiteral("r.txt"));
    ASSERT_EQ(a.SaveToFile(path, '\t'), QString());
    TSGSL b;
    ASSERT_EQ(b.LoadFromFile(path, '\t'), QString());
    EXPECT_EQ(rowsOf(b), rowsOf(a));
    EXPECT_EQ(b.toTextGrid().row(2), a.toTextGrid().row(2));
}

TEST_F(TsgslTest, CopyToFollowsTheColumnOrder) {
    // With "2,0,1" source column 0 lands in target column 2, column 1 in 0 and column 2 in 1; with
    // "1" only source column 0 is copied, to column 1, and the other columns stay empty.
    struct Case {
        QString order;
        QList<QStringList> rows;
    } cases[] = {
        {"", {{"00", "01", "02"}, {"10", "11", "12"}}},
        {"2,0,1", {{"01", "02", "00"}, {"11", "12", "10"}}},
        {"x,9,0", {{"00", "", ""}, {"10", "", ""}}},
        {"1", {{"", "00", ""}, {"", "10", ""}}},
    };
    TSGSL source;
    fill(source, 2, 3, QStringLiteral("%1%2"));
    for (const auto& c : cases) {
        TSGSL target;
        // The target starts larger and full of text; afterwards it has the source's 2 rows and 3
        // columns, the old text is gone, and its fixed row count is kept.
        fill(target, 4, 5, QStringLiteral("junk"));
        target.setFixedRowCount(1);
        EXPECT_TRUE(source.CopyTo(target, c.order));
        EXPECT_EQ(rowsOf(target), c.rows) << c.order.toStdString();
        EXPECT_EQ(target.fixedRowCount(), 1);
    }
}

// The progress bar exists only while CopyTo runs, so a zero-interval timer samples it; that timer
// can fire only if CopyTo lets the event loop run.
TEST_F(TsgslTest, CopyToShowsProgressAtTheOwnersBottomAndRunsEvents) {
    QWidget owner;
    owner.resize(300, 200);
    TSGSL source;
    fill(source, 3, 4, QStringLiteral("%1%2"));
    TSGSL target;

    int maximum = -1, value = -1;
    QRect geometry;
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++ticks;
        if (auto* bar = owner.findChild<QProgressBar*>()) {
            maximum = bar->maximum();
            value = std::max(value, bar->value());
            geometry = bar->geometry();
        }
    });
    timer.start(0);
    EXPECT_TRUE(source.CopyTo(target, QString(), &owner));
    timer.stop();

    EXPECT_GT(ticks, 0) << "no events ran during the copy";
    // The bar's maximum equals the source's column count, 4 here, not its row count of 3.
    EXPECT_EQ(maximum, 4);
    EXPECT_GE(value, 1);
    // The bar spans the owner's full width along its bottom edge: with a height of 200 its last
    // pixel row is 199.
    EXPECT_EQ(geometry.bottom(), owner.height() - 1);
    EXPECT_EQ(geometry.width(), owner.width());
    EXPECT_EQ(owner.findChild<QProgressBar*>(), nullptr) << "the bar stays after the copy";
    EXPECT_EQ(rowsOf(target), rowsOf(source));
}

// The zero-delay call runs inside the outer CopyTo's event processing: it tries a second copy from
// the same source, which must be refused, and then deletes the outer copy's target.
TEST_F(TsgslTest, CopyToSurvivesATargetDestroyedAndRefusesToNest) {
    QWidget owner;
    TSGSL source;
    fill(source, 2, 50, QStringLiteral("%1%2"));
    auto* target = new TSGSL;
    QPointer<TSGSL> watch(target);
    bool nested = true;
    QTimer::singleShot(0, [&] {
        TSGSL other;
        nested = source.CopyTo(other, QString());
        delete target;
    });
    // The outer copy must notice that its target was destroyed and return false; the QPointer
    // confirms the deletion took place.
    EXPECT_FALSE(source.CopyTo(*target, QString(), &owner));
    EXPECT_TRUE(watch.isNull());
    EXPECT_FALSE(nested);
    // The grid copies again once the first copy is over.
    TSGSL again;
    EXPECT_TRUE(source.CopyTo(again, QString()));
    // Row 1, column 49 of the "%1%2" pattern is "149", the last cell of the copy.
    EXPECT_EQ(again.cell(1, 49), "149");
}

// A cell is fixed when it lies within the grid and in a fixed row or column: (0,2) by its row,
// (3,0) by its column, (1,1) by neither, and (4,0) lies below the four rows.
TEST_F(TsgslTest, FixedCellsLookLikeHeadersAndCannotBeEditedOrSelected) {
    TSGSL g(4, 3);
    g.setFixedRowCount(1);
    g.setFixedColumnCount(1);
    g.setFixedColor(QColor(0xC0, 0xDC, 0xC0));
    g.setCell(0, 1, QStringLiteral("заголовок"));
    g.setCell(2, 2, QStringLiteral("значение"));
    g.resize(400, 200);
    g.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));

    EXPECT_TRUE(g.isFixedCell(0, 2));
    EXPECT_TRUE(g.isFixedCell(3, 0));
    EXPECT_FALSE(g.isFixedCell(1, 1));
    EXPECT_FALSE(g.isFixedCell(4, 0)) << "outside the grid";

    // Colour of an empty fixed cell (no item) and an empty ordinary one.
    const QImage image = g.viewport()->grab().toImage();
    // Cell (2,0) is in fixed column 0 and has no item, so its centre must show the fixed colour
    // painted by the grid itself; the ordinary cell (1,1) must not.
    const QPoint fixedSpot = g.visualRect(g.model()->index(2, 0)).center();
    const QPoint plainSpot = g.visualRect(g.model()->index(1, 1)).center();
    EXPECT_EQ(image.pixelColor(fixedSpot), g.fixedColor());
    EXPECT_NE(image.pixelColor(plainSpot), g.fixedColor());

    // edit() on a fixed cell must open no editor, while on an ordinary cell it opens a QLineEdit
    // in the viewport.
    g.edit(g.model()->index(0, 1));
    EXPECT_EQ(g.viewport()->findChild<QLineEdit*>(), nullptr) << "a fixed cell opened an editor";
    g.edit(g.model()->index(2, 2));
    EXPECT_NE(g.viewport()->findChild<QLineEdit*>(), nullptr) << "an ordinary cell did not";

    g.clearSelection();
    // A click on a fixed header cell selects nothing; a click on an ordinary cell selects exactly
    // that item.
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, g.visualRect(g.model()->index(0, 1)).center());
    EXPECT_TRUE(g.selectedItems().isEmpty());
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, g.visualRect(g.model()->index(2, 2)).center());
    ASSERT_EQ(g.selectedItems().size(), 1);
    EXPECT_EQ(g.selectedItems().front()->text(), "значение");
}

TEST_F(TsgslTest, FixedRowsStayInViewWhileTheOtherRowsScroll) {
    // Each case runs in item and in pixel scroll mode, whose vertical scroll bar values count rows
    // and pixels respectively.
    for (const auto mode : {QAbstractItemView::ScrollPerItem, QAbstractItemView::ScrollPerPixel}) {
        SCOPED_TRACE(int(mode));
        TSGSL g;
        fill(g, 60, 3, QStringLiteral("%1.%2"));
        g.setCell(1, 2, QString()); // an empty fixed cell shows its colour
        // Rows 0 and 1 are fixed; sixty rows in a view 200 pixels high leave plenty to scroll.
        g.setFixedRowCount(2);
        g.setVerticalScrollMode(mode);
        g.resize(300, 200);
        g.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
        auto at = [&](int row, int column) { return g.model()->index(row, column); };

        g.scrollToBottom();
        ASSERT_GT(g.verticalScrollBar()->value(), 0);
        // The fixed rows at the top, reported and hit there; the last row in view below them.
        EXPECT_EQ(g.visualRect(at(0, 1)).top(), 0);
        // Row 1 sits directly below row 0, so it starts at row 0's height whatever the scroll
        // position.
        EXPECT_EQ(g.visualRect(at(1, 1)).top(), g.rowHeight(0));
        EXPECT_EQ(g.indexAt(g.visualRect(at(1, 0)).center()), at(1, 0));
        // The last row must end inside the viewport after scrolling to the bottom.
        EXPECT_LE(g.visualRect(at(59, 0)).bottom(), g.viewport()->height());
        const QImage image = g.viewport()->grab().toImage();
        EXPECT_EQ(image.pixelColor(g.visualRect(at(1, 2)).center()), g.fixedColor());

        // A double click on a header cell names the header, not the row that scrolled under it.
        QSignalSpy clicks(&g, &QTableWidget::cellDoubleClicked);
        const QPoint header = g.visualRect(at(0, 1)).center();
        QTest::mousePress(g.viewport(), Qt::LeftButton, {}, header);
        QTest::mouseRelease(g.viewport(), Qt::LeftButton, {}, header);
        QTest::mouseDClick(g.viewport(), Qt::LeftButton, {}, header);
        ASSERT_EQ(clicks.size(), 1);
        EXPECT_EQ(clicks[0][0].toInt(), 0);

        // A row scrolled to comes to rest below the fixed rows, whichever way the view moved.
        for (const int row : {30, 2, 45}) {
            g.scrollTo(at(row, 0), QAbstractItemView::PositionAtTop);
            EXPECT_GE(g.visualRect(at(row, 0)).top(), g.visualRect(at(1, 0)).bottom()) << row;
            EXPECT_EQ(g.indexAt(g.visualRect(at(row, 0)).center()), at(row, 0)) << row;
        }
        // A fixed row is in view already: going to it leaves the rows where they are.
        const int scrolled = g.verticalScrollBar()->value();
        g.scrollTo(at(0, 2));
        EXPECT_EQ(g.verticalScrollBar()->value(), scrolled);
    }
}

// setTextGrid replaces size, texts and fixed row count at once: the 5×5 grid of "x" texts becomes
// 3×2, and cell (1,0), never set in the TextGrid, comes out empty.
TEST_F(TsgslTest, TextGridConversionsKeepSizesCellsAndFixedNumbers) {
    TextGrid grid(3, 2);
    grid.setCell(0, 0, QStringLiteral("а"));
    grid.setCell(2, 1, QStringLiteral("б"));
    grid.setFixedRows(2);
    TSGSL g;
    fill(g, 5, 5, QStringLiteral("x%1%2"));
    g.setTextGrid(grid);
    EXPECT_EQ(g.rowCount(), 3);
    EXPECT_EQ(g.columnCount(), 2);
    EXPECT_EQ(g.cell(1, 0), "");
    EXPECT_EQ(g.fixedRowCount(), 2);
    EXPECT_EQ(g.toTextGrid(), grid);

    // A plain QTableWidget has no fixed row count, so the result of the round trip gets it set
    // again before the comparison.
    QTableWidget plain(1, 1);
    fillTableFromTextGrid(plain, grid);
    TextGrid back = textGridFromTable(plain);
    back.setFixedRows(2);
    EXPECT_EQ(back, grid);
}

} // namespace
} // namespace fots
