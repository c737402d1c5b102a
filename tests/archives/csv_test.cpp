// The shown table as CSV for spreadsheets: byte-order mark, ";" cells, decimal commas, one
// joined header row, dates a spreadsheet reads as dates.

#include "base/dates.h"
#include "archives/arhcsv.h"
#include "testsupport.h"

#include <QFile>

namespace fots {
namespace {

class ArhCsvTest : public test::FotsTest {
protected:
    // Device number 2208 and a 1000-day range ending today, so every record dated today or shortly
    // before is in view.
    void SetUp() override {
        FotsTest::SetUp();
        program.CurNo = 2208;
        program.ArhEnd = today + kRecordDayOffset;
        program.ArhBegin = program.ArhEnd - 1000;
    }
    // The CSV lines without the byte-order mark, each split into its cells.
    QList<QStringList> cells(const QByteArray& csv) {
        // Every CSV starts with the UTF-8 byte-order mark, checked before those three bytes are
        // skipped.
        EXPECT_TRUE(csv.startsWith("\xEF\xBB\xBF"));
        QList<QStringList> rows;
        for (const QString& line :
             QString::fromUtf8(csv.mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            rows << line.split(QLatin1Char(';'));
        return rows;
    }
    int today = programDays(QDate(2024, 3, 15)) - kRecordDayOffset;
};

TEST_F(ArhCsvTest, DifferenceTableOf225WithDatesCommasAndTotals) {
    program.CurType = 225;
    std::vector<Tarh225> days(3);
    const double heat[] = {10.25, 7, 3};
    // days[0] is the newest, 15.03, with heat 10.25; 14.03 has 7 and 13.03 has 3. Temp[0] 5150 is
    // stored in hundredths.
    for (std::size_t i = 0; i < days.size(); ++i) {
        days[i].Day = today - int(i);
        days[i].Heat = heat[i];
        days[i].Temp[0] = 5150;
    }
    program.archives.U25.ArhDay = days;
    const ArhTable table = TCaChange(program, 1);
    const QList<QStringList> rows = cells(arhCsv(program, table));
    // A header row, two difference rows and a totals row that takes the place of the oldest
    // record.
    ASSERT_EQ(rows.size(), 1 + 3);
    for (const QStringList& row : rows)
        EXPECT_EQ(row.size(), 17);
    EXPECT_EQ(rows[0][0], QStringLiteral("ДАТА дд.мм.гггг"));
    EXPECT_EQ(rows[0][2], QStringLiteral("ТЕПЛО Гкал")); // the blank before "Гкал" trimmed
    EXPECT_EQ(rows[0][6], QStringLiteral("объем >уст t°С"));
    EXPECT_EQ(rows[1][0], QStringLiteral("15.03.2024"));
    // 10.25−7=3.25 for 15.03; 14.03 gets 7−3=4, and the totals row sums 3.25+4=7.25.
    EXPECT_EQ(rows[1][2], QStringLiteral("3,25"));
    EXPECT_EQ(rows[2][0], QStringLiteral("14.03.2024"));
    // The stored 5150 is shown divided by 100, with a decimal comma.
    EXPECT_EQ(rows[2][7], QStringLiteral("51,50"));
    EXPECT_EQ(rows[3][0], QStringLiteral("ИТОГО(2):"));
    EXPECT_EQ(rows[3][2], QStringLiteral("7,25"));
    // The last cell of the totals row holds -36525, the day number an empty record carries.
    EXPECT_EQ(rows[3][16], QStringLiteral("-36525"));
}

TEST_F(ArhCsvTest, TwoSystemColumnsFollowTheTableOrderEvenWithAnEmptySecondHeader) {
    program.CurType = 234;
    std::vector<Tarh234> hours(2);
    for (std::size_t i = 0; i < hours.size(); ++i)
        for (auto& p : hours[i].Sys) {
            p.Day = today;
            // Hours 10 and 9, newest first; both systems get the same values.
            p.Hour = 10 - int(i);
            // 1505 minutes is 25 h 5 min, shown as 25:05.
            p.FatalErrMinutes = 1505;
        }
    program.archives.U34.ArhHour = hours;
    const ArhTable table = TCaChange(program, 4); // "ЧАС 1-Я"
    const QList<QStringList> rows = cells(arhCsv(program, table));
    // A header and two rows; this hourly tab adds no totals row.
    ASSERT_EQ(rows.size(), 3);
    for (const QStringList& row : rows)
        EXPECT_EQ(row.size(), 28);
    EXPECT_EQ(rows[0][1], QStringLiteral("Время"));
    EXPECT_EQ(rows[0][13], QStringLiteral("с ошибкой чч:мм"));
    EXPECT_EQ(rows[1][1], QStringLiteral("10"));
    EXPECT_EQ(rows[1][13], QStringLiteral("25:05"));
    EXPECT_EQ(rows[2][0], QStringLiteral("15.03.2024"));
}

TEST_F(ArhCsvTest, EmptyViewAPointLocaleAndCellsThatNeedQuotes) {
    program.CurType = 227;
    // Type 227 with no records gives a header row and one row of 15 "нет данных" cells.
    const QList<QStringList> empty = cells(arhCsv(program, TCaChange(program, 0)));
    ASSERT_EQ(empty.size(), 2);
    EXPECT_EQ(empty[1].count(QStringLiteral("нет данных")), 15);

    // Cells as another locale writes them: a decimal point still becomes a comma; texts with
    // the separator or quotes are quoted.
    ArhTable table;
    // The first two rows are joined into one header row: cells are joined with a blank, and empty
    // ones are left out ("b"+"x" gives "b x", "a"+"" gives "a"). "1.2.3" is not a single decimal
    // number, so its points stay.
    table.rows = {{"a", "b", "c"}, {"", "x", ""}, {"1.50", "-0.25", "12"}, {"x;y", "say \"hi\"", "1.2.3"}};
    const QString text = QString::fromUtf8(arhCsv(program, table).mid(3));
    EXPECT_EQ(text, QStringLiteral("a;b x;c\r\n1,50;-0,25;12\r\n\"x;y\";\"say \"\"hi\"\"\";1.2.3\r\n"));
}

TEST_F(ArhCsvTest, FileIsWrittenWholeOrNotAtAll) {
    program.CurType = 225;
    const ArhTable table = TCaChange(program, 0);
    const QString path = homePath(QStringLiteral("таблица.csv"));
    // The file must hold exactly the bytes that arhCsv gives.
    SaveArhCsv(program, path, table);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), arhCsv(program, table));

    const QString bad = homePath(QStringLiteral("нет/такой/папки/таблица.csv"));
    try {
        // An unwritable path must throw a runtime_error whose text names the path; reaching the
        // next line means nothing was thrown.
        SaveArhCsv(program, bad, table);
        ADD_FAILURE() << "no error for an unwritable file";
    } catch (const std::runtime_error& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(bad));
    }
    EXPECT_FALSE(QFile::exists(bad));
}

} // namespace
} // namespace fots
