// Saving on a full disk, on a real tmpfs: a save that cannot finish leaves the old file as it
// was and no temporary file, and says which file failed; fots-cli fails where its own output
// could not be written and reports diagnostic logs that could not.

#include "base/gridfile.h"
#include "app/settings.h"
#include "base/textfile.h"
#include "archives/arhfile.h"
#include "processes.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

namespace fots {
namespace {

// Returns an empty array when the file cannot be opened, so a file that vanished compares equal to
// an empty one; the tests compare the result with bytes read before the failed save.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Hidden files are listed too, so a temporary file left behind, dotted or not, would show up in
// the comparison; sorting makes the list independent of directory order.
QStringList namesIn(const QString& folder) {
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

// The tests rely on 3000 of these lines not fitting in the space left after disk->fill, so the
// save has to fail partway.
QStringList manyLines(int count) {
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << QStringLiteral("строка %1 с текстом, который занимает место на диске").arg(i);
    return lines;
}

class FullDiskTest : public test::FotsTest {
protected:
    // A disk that cannot be mounted skips the test instead of failing it, with the reason the disk
    // gives; each test gets a fresh disk.
    void SetUp() override {
        FotsTest::SetUp();
        disk = std::make_unique<test::SmallDisk>(64);
        if (!disk->mounted())
            GTEST_SKIP() << disk->skipReason().toStdString();
    }
    std::unique_ptr<test::SmallDisk> disk;
};

// Each case saves into a file whose old content was written while space was still free, so only
// the new save meets the full disk.
TEST_F(FullDiskTest, AFailedSaveKeepsTheOldFileAndLeavesNothingElse) {
    struct Case {
        const char* what;
        const char* file;
        std::function<QString(const QString& path)> save; // the error text, empty on success
    } cases[] = {
        {"text file", "table.txt", [](const QString& path) { return writeTextLines(path, manyLines(3000)); }},
        {"settings", "ПАМЯТЬ.mem",
         [](const QString& path) {
             SettingsList pairs;
             for (int i = 0; i < 3000; ++i)
                 pairs.append({QStringLiteral("параметр%1").arg(i), QStringLiteral("значение %1").arg(i)});
             return saveSettingsFile(path, pairs);
         }},
        {"grid file", "grid.txt",
         [](const QString& path) {
             // SaveGridFile reports failure by throwing, unlike the other savers; the catch turns
             // the exception into the same error text shape, and an empty string means success.
             TextGrid grid(2000, 4);
             for (int r = 0; r < grid.rowCount(); ++r)
                 for (int c = 0; c < 4; ++c)
                     grid.setCell(r, c, QStringLiteral("ячейка %1:%2").arg(r).arg(c));
             try {
                 SaveGridFile(grid, path, QLatin1Char('\t'));
             } catch (const std::runtime_error& e) {
                 return QString::fromStdString(e.what());
             }
             return QString();
         }},
        {"appended log", "log.txt",
         [](const QString& path) { return appendTextLines(path, manyLines(3000)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = disk->filePath(QString::fromUtf8(c.file));
        // The old content must be written in full before filling, or the later byte comparison
        // would prove nothing.
        ASSERT_EQ(writeTextLines(path, {QStringLiteral("старое содержимое")}), QString());
        const QByteArray old = fileBytes(path);
        ASSERT_TRUE(disk->fill(20 * 1024));
        const QString error = c.save(path);
        // The error has to name the file that failed, not just say that writing failed.
        EXPECT_TRUE(error.contains(path)) << error.toStdString();
        EXPECT_EQ(fileBytes(path), old);
        // The expected list is exactly the filler and the saved file, so any temporary file breaks
        // it; the literal order holds because sorting puts "filler" before "table.txt",
        // "ПАМЯТЬ.mem", "grid.txt" and "log.txt".
        EXPECT_EQ(namesIn(disk->path()), (QStringList{"filler", QString::fromUtf8(c.file)}));
        // Both files are removed so the next case starts on an empty disk with its space free
        // again.
        QFile::remove(path);
        QFile::remove(disk->filePath("filler"));
    }
}

TEST_F(FullDiskTest, ArchiveFilePairStaysOldWhenEitherFileDoesNotFit) {
    program.CurType = 225;
    program.CurNo = 10000;
    const QString arh = disk->filePath(QStringLiteral("СУТ_от0301до0331дз040209.Arh"));
    // The text file is the companion of the archive, its name derived from the archive path, and
    // the two are saved as a pair.
    const QString txt = arhTextFileName(arh);
    auto& view = program.archives.U25.ArhView;
    view.assign(2, Tarh225{});
    ArhTable small;
    small.rows = {{"a"}, {"b"}};
    // The small pair, two records and two rows, is saved while the disk has room and becomes the
    // old state each case must leave untouched.
    SaveArhFile(program, arh, 0, small);
    const QByteArray oldArh = fileBytes(arh), oldTxt = fileBytes(txt);

    struct Case {
        const char* what;
        int records;   // of the new view
        int textLines; // of the new table
    } cases[] = {{"the text file", 2, 4000}, {"the archive file", 600, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        view.assign(std::size_t(c.records), Tarh225{});
        ArhTable table;
        for (int i = 0; i < c.textLines; ++i)
            table.rows.append({QStringLiteral("строка %1 таблицы архива").arg(i)});
        ASSERT_TRUE(disk->fill(24 * 1024));
        try {
            SaveArhFile(program, arh, 0, table);
            ADD_FAILURE() << "a save that does not fit succeeded";
        } catch (const std::runtime_error& e) {
            const QString message = QString::fromStdString(e.what());
            // The message starts with the file that did not fit: the archive when records exceed
            // 2, otherwise the text file.
            EXPECT_TRUE(message.startsWith(c.records > 2 ? arh : txt)) << e.what();
        }
        EXPECT_EQ(fileBytes(arh), oldArh);
        EXPECT_EQ(fileBytes(txt), oldTxt);
        // Only the filler is removed after each case; the old pair stays as the starting point for
        // the next one.
        EXPECT_EQ(namesIn(disk->path()),
                  (QStringList{"filler", QFileInfo(arh).fileName(), QFileInfo(txt).fileName()}));
        QFile::remove(disk->filePath("filler"));
    }
}

TEST_F(FullDiskTest, CliFailsWhereItsOwnOutputCannotBeWrittenAndReportsDiagnosticLogs) {
    // With the disk filled completely, every run below that writes there has to fail.
    ASSERT_TRUE(disk->fill(0));
    const QString log = disk->filePath(QStringLiteral("СОСТОЯНИЕ.TXT"));
    const test::CliRun state =
        test::runCli({"state", "--imitate", "229", "--count", "2", "--interval", "1", "--log", log});
    EXPECT_EQ(state.exitCode, 1);
    EXPECT_TRUE(state.errors.contains(log)) << state.errors.toStdString();

    const QString out = disk->filePath(QStringLiteral("архив.Arh"));
    const test::CliRun archive = test::runCli(
        {"archive", "--imitate", "225", "--kind", "hour", "--preset", "все записи", "--out", out});
    EXPECT_EQ(archive.exitCode, 1);
    // For an archive output the error names the disk folder, and neither the archive nor its text
    // companion may be left behind.
    EXPECT_TRUE(archive.errors.contains(disk->path())) << archive.errors.toStdString();
    EXPECT_FALSE(QFileInfo::exists(out));
    EXPECT_FALSE(QFileInfo::exists(arhTextFileName(out)));

    const QString pdf = disk->filePath(QStringLiteral("отчёт.pdf"));
    const test::CliRun report = test::runCli(
        {"archive", "--imitate", "225", "--kind", "day", "--preset", "все записи", "--pdf", pdf});
    EXPECT_EQ(report.exitCode, 1);
    EXPECT_TRUE(report.errors.contains(pdf)) << report.errors.toStdString();
    // After the three failed runs nothing but the filler remains on the disk.
    EXPECT_EQ(namesIn(disk->path()), QStringList{"filler"});

    // The read's own log goes to the program folder: a full one is said, the read still succeeds.
    const test::CliRun logged = test::runCli(
        {"archive", "--imitate", "225", "--kind", "hour", "--preset", "все записи", "--home", disk->path()});
    // With the program folder on the full disk, the read still exits with 0, and the unwritten
    // diagnostic log is reported with its path.
    EXPECT_EQ(logged.exitCode, 0) << logged.errors.toStdString();
    EXPECT_TRUE(logged.errors.contains(QStringLiteral("диагностический журнал чтения не записан: ") +
                                       disk->filePath(QStringLiteral("АРХИВ225.txt"))))
        << logged.errors.toStdString();
}

} // namespace
} // namespace fots
