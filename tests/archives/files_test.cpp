// Archive files: the proposed name, the folder chain, the binary and text files and loading.

#include "archives/arhfile.h"
#include "base/dates.h"
#include "base/textfile.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace fots {
namespace {

// Fixture for archive files of device number 2208, with the archive span set to the 1000 days that
// end on the day used by the tests below.
class ArhFileTest : public test::FotsTest {
protected:
    void SetUp() override {
        FotsTest::SetUp();
        program.CurNo = 2208;
        program.ArhEnd = programDays(QDate(2024, 3, 15));
        program.ArhBegin = program.ArhEnd - 1000;
    }
    // An unopenable file yields an empty array, so a missing file and an empty one compare the
    // same here.
    QByteArray fileBytes(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

// The name is built as the tab title with '-' turned into '_', "от" and the first day as MMdd,
// "до" and the last day as MMdd, then "дз" and the save time as MMddhh, with minutes dropped, plus
// ".Arh". So 2 April at 09:05 gives "дз040209".
TEST_F(ArhFileTest, ProposedNames) {
    const QDateTime saved(QDate(2024, 4, 2), QTime(9, 5));
    EXPECT_EQ(ArhFileName(QStringLiteral("СУТ 1-Я"), QDate(2024, 3, 1), QDate(2024, 3, 31), saved),
              QStringLiteral("СУТ 1_Я_от0301до0331дз040209.Arh"));
    // A run of '-' and '+' becomes one '_', so "A-+B" gives "A_B".
    EXPECT_EQ(ArhFileName(QStringLiteral("A-+B"), QDate(2024, 3, 1), QDate(2024, 3, 31), saved),
              QStringLiteral("A_B_от0301до0331дз040209.Arh"));
    // Years never appear in the name, so a span crossing the new year still reads 1209 to 0110.
    // The double space is kept as it is.
    EXPECT_EQ(ArhFileName(QStringLiteral("ЧАС 1-Я  РАЗНОСТЬ"), QDate(2023, 12, 9), QDate(2024, 1, 10),
                          QDateTime(QDate(2024, 1, 10), QTime(23, 0))),
              QStringLiteral("ЧАС 1_Я  РАЗНОСТЬ_от1209до0110дз011023.Arh"));
}

// The folder is ДАННЫЕ/АРХИВЫ/<type name>/<number padded to five digits> under home, so 2208
// becomes "02208".
TEST_F(ArhFileTest, FolderChainIsCreatedAndAFailureIsReportedButNotFatal) {
    program.CurType = 229;
    QStringList messages;
    const QString folder = arhFolder(program, [&](const QString& m) { messages << m; });
    EXPECT_EQ(folder, homePath(QStringLiteral("ДАННЫЕ/АРХИВЫ/") + TuName(229) + QStringLiteral("/02208")));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_TRUE(messages.isEmpty());

    // A file where the type folder should be: each folder that cannot be made says so.
    program.CurType = 234;
    // ДАННЫЕ/АРХИВЫ already exists from the first call. With a file in the way, both the type
    // level and the number level under it fail, which gives exactly two messages and no exception.
    QFile blocker(homePath(QStringLiteral("ДАННЫЕ/АРХИВЫ/") + TuName(234)));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    arhFolder(program, [&](const QString& m) { messages << m; });
    EXPECT_EQ(messages, QStringList(2, QStringLiteral("НЕ МОГУ СОЗДАТЬ ДИР")));
}

// Only the extension of the last path part is replaced, so ".Arh" in a folder name stays. A name
// without an extension gets ".txt" appended. The ".Arh" check is case sensitive.
TEST_F(ArhFileTest, TextFileNameReplacesTheExtensionOfTheNameOnly) {
    EXPECT_EQ(arhTextFileName(QStringLiteral("/a.Arh/b/СУТ_от0301.Arh")),
              QStringLiteral("/a.Arh/b/СУТ_от0301.txt"));
    EXPECT_EQ(arhTextFileName(QStringLiteral("/x/name")), QStringLiteral("/x/name.txt"));
    EXPECT_TRUE(isArhFileName(QStringLiteral("/x/a.Arh")));
    EXPECT_FALSE(isArhFileName(QStringLiteral("/x/a.arh")));
}

// Ten day records, newest first, each 2.5 less heat than the one before. The difference tab pairs
// each record with the next older one, giving nine differences plus a totals record, ten in all.
TEST_F(ArhFileTest, DifferenceTabOf225WritesTenRecordsAndLoadsBackWithItsTotals) {
    program.CurType = 225;
    std::vector<Tarh225> days(11);
    for (std::size_t i = 0; i < days.size(); ++i) {
        days[i].Day = dateToRecordDay(QDate(2024, 3, 15)) - int(i);
        days[i].Heat = 100.0 - 2.5 * double(i);
        days[i].WorkHours = 1000 - 24 * int(i);
    }
    days.pop_back(); // ten records: the oldest has no older one
    program.archives.U25.ArhDay = days;
    const ArhTable shown = TCaChange(program, 1);
    ASSERT_EQ(program.archives.U25.ArhView.size(), 10u);
    const QString path = homePath(QStringLiteral("diff.Arh"));
    SaveArhFile(program, path, 1, shown);

    const QByteArray bytes = fileBytes(path);
    // Ten records of 96 bytes each gives 960.
    ASSERT_EQ(bytes.size(), 960);
    Tarh225 last{};
    // The tenth stored record carries the totals: Hour holds the count 9, and Heat holds 22.5,
    // which is nine differences of 2.5.
    ASSERT_TRUE(ReadImage(bytes, 9 * 96, last));
    EXPECT_EQ(last.Day, -36525);
    EXPECT_EQ(last.Hour, 9);
    EXPECT_EQ(last.Heat, 22.5);

    const TextReadResult text = readTextLines(homePath(QStringLiteral("diff.txt")));
    ASSERT_TRUE(text.ok);
    // The text file has the same 12 rows as the shown table, each with 18 tab-separated columns.
    // The totals row uses a decimal comma.
    ASSERT_EQ(text.lines.size(), 12);
    for (const QString& line : text.lines)
        EXPECT_EQ(line.count(QLatin1Char('\t')), 17);
    EXPECT_TRUE(text.lines[11].startsWith(QStringLiteral("ИТОГО(9):\t9\t22,50\t")));

    program.archives.U25.ArhView.clear();
    const ArhFileLoad load = LoadArhFile(program, path);
    ASSERT_TRUE(load.error.isEmpty());
    EXPECT_EQ(load.records, 10);
    ASSERT_EQ(load.table.rows.size(), 12);
    EXPECT_EQ(load.table.rows, shown.rows);
}

// The second system's tab is saved as 176-byte parts. Loading puts those values into Sys[0] and
// leaves Sys[1] zero, so the first system reads 20+i and pressure 0.5.
TEST_F(ArhFileTest, SecondSystemTabIsSavedAsPartsAndLoadsAsFirstSystemValues) {
    program.CurType = 229;
    std::vector<Tarh229> hours(3);
    for (std::size_t i = 0; i < hours.size(); ++i)
        for (int s = 0; s < 2; ++s) {
            hours[i].Sys[s].Day = dateToRecordDay(QDate(2024, 3, 15));
            hours[i].Sys[s].Hour = 10 - int(i);
            hours[i].Sys[s].Heat = 10.0 * (s + 1) + double(i);
            hours[i].Sys[s].Pressure[1] = 0.25 * (s + 1);
        }
    program.archives.U29.ArhHour = hours;
    const ArhTable shown = TCaChange(program, 6); // "ЧАС 2-Я"
    const QString path = homePath(QStringLiteral("h2.Arh"));
    SaveArhFile(program, path, 6, shown);
    EXPECT_EQ(fileBytes(path).size(), 3 * 176);

    const ArhFileLoad load = LoadArhFile(program, path);
    ASSERT_TRUE(load.error.isEmpty());
    const auto& view = program.archives.U29.ArhView;
    ASSERT_EQ(view.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(view[i].Sys[0].Heat, 20.0 + double(i));
        EXPECT_EQ(view[i].Sys[0].Pressure[1], 0.5);
        EXPECT_EQ(view[i].Sys[1].Heat, 0);
    }
    EXPECT_EQ(load.table.rows, shown.rows);
}

TEST_F(ArhFileTest, EmptyFileShowsNoDataAndAPartialRecordIsIgnored) {
    program.CurType = 234;
    const QString path = homePath(QStringLiteral("empty.Arh"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // One byte short of a 232-byte record for type 234, so no record can be read.
    f.write(QByteArray(231, '\0')); // less than one 232-byte record
    f.close();
    const ArhFileLoad load = LoadArhFile(program, path);
    ASSERT_TRUE(load.error.isEmpty());
    EXPECT_EQ(load.records, 0);
    // With no records, the table still has its two header rows and a third row saying "нет
    // данных", and it is not printable.
    ASSERT_EQ(load.table.rows.size(), 3);
    EXPECT_EQ(load.table.rows[2][0], QStringLiteral("нет данных"));
    EXPECT_FALSE(load.table.printable);
    // A file cut inside a record is said; a file of whole records is not.
    EXPECT_EQ(
        load.warning,
        path + QStringLiteral(": файл короче своих записей: после 0 целых записей по 232 байт ещё 231 байт"));
    // Reopening for writing truncates the file, so it now holds exactly two whole records and no
    // warning.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(2 * 232, '\0'));
    f.close();
    EXPECT_EQ(LoadArhFile(program, path).warning, QString());
}

// Pending ".part" files are dropped and the old pair is kept. A ".ready" archive means the new
// pair was complete, so it is moved into place even after the old archive was removed, and a
// matching text ".part" goes with it. Every case must leave only a.Arh and a.txt.
TEST_F(ArhFileTest, SaveInterruptedAfterBothFilesWereCompleteIsFinishedOtherwiseRolledBack) {
    const QString arh = homePath(QStringLiteral("a.Arh"));
    const QString txt = homePath(QStringLiteral("a.txt"));
    // The QFile closes when the lambda returns, so the bytes are on disk before completeArhSave
    // runs.
    auto put = [this](const QString& name, const QByteArray& bytes) {
        QFile f(homePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    struct Case {
        const char* what;
        QStringList present; // files left by the interrupted save, beside the old pair
        bool removeOldArh;   // the interruption came after the old archive file was removed
        QByteArray arhAfter, txtAfter;
    } cases[] = {
        {"killed while writing", {"a.txt.part", "a.Arh.part"}, false, "old arh", "old txt"},
        {"both new files complete", {"a.txt.part", "a.Arh.ready"}, false, "new arh", "new txt"},
        {"old archive removed", {"a.txt.part", "a.Arh.ready"}, true, "new arh", "new txt"},
        {"text already in place", {"a.Arh.ready"}, true, "new arh", "old txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The old pair is rewritten on each pass, so the cases do not depend on each other.
        put("a.Arh", "old arh");
        put("a.txt", "old txt");
        for (const QString& name : c.present)
            put(name, name.startsWith("a.txt") ? "new txt" : "new arh");
        if (c.removeOldArh)
            QFile::remove(arh);
        EXPECT_EQ(completeArhSave(arh), QString());
        EXPECT_EQ(fileBytes(arh), c.arhAfter);
        EXPECT_EQ(fileBytes(txt), c.txtAfter);
        EXPECT_EQ(QDir(home.path()).entryList({"a.*"}, QDir::Files, QDir::Name),
                  (QStringList{"a.Arh", "a.txt"}));
    }
}

// A failed load must leave the current view as it was, here two records.
TEST_F(ArhFileTest, MissingFileAndTypeWithoutArchivesAreReadErrors) {
    program.CurType = 225;
    program.archives.U25.ArhView.resize(2);
    EXPECT_FALSE(LoadArhFile(program, homePath(QStringLiteral("none.Arh"))).error.isEmpty());
    EXPECT_EQ(program.archives.U25.ArhView.size(), 2u);
    // Type 128 has no archives, so even an empty file is refused as a type mismatch.
    program.CurType = 128;
    const QString path = homePath(QStringLiteral("x.Arh"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_EQ(LoadArhFile(program, path).error, QStringLiteral("НЕСОВПАДЕНИЕ ТИПА УСТРОЙСТВА"));
}

// The target folder does not exist, and the exception text is expected to name the derived text
// file a.txt.
TEST_F(ArhFileTest, UnwritableFileThrowsWithItsName) {
    program.CurType = 225;
    const ArhTable shown = TCaChange(program, 0);
    const QString path = homePath(QStringLiteral("no/such/folder/a.Arh"));
    try {
        SaveArhFile(program, path, 0, shown);
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("a.txt")));
    }
}

} // namespace
} // namespace fots
