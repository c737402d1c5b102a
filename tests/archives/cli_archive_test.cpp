// fots-cli archive as a script runs it: under the program's imitation, with the table as JSON,
// as CSV and as a PDF report titled with the tab's report title.

#include "testsupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

namespace fots {
namespace {

class CliArchiveTest : public test::FotsTest {
protected:
    // The exit code, the raw standard output and the standard error as text of one fots-cli run.
    struct Run {
        int code = -1;
        QByteArray out;
        QString err;
    };
    Run run(const QStringList& args) {
        QProcess p;
        // fots-cli is looked up in ../tools beside the test binary, and the fixture's home
        // directory is passed with --home.
        p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/../tools/fots-cli"),
                QStringList{QStringLiteral("--home"), home.path()} + args);
        // The EXPECT rather than ASSERT lets the run return even when the process did not finish
        // within 120 seconds.
        EXPECT_TRUE(p.waitForFinished(120000));
        return {p.exitCode(), p.readAllStandardOutput(), QString::fromUtf8(p.readAllStandardError())};
    }
};

TEST_F(CliArchiveTest, ImitatedTwoSystemArchiveAsJsonCsvAndReport) {
    // The test is skipped when the tool is missing or not executable.
    if (!QFileInfo(QCoreApplication::applicationDirPath() + QStringLiteral("/../tools/fots-cli"))
             .isExecutable())
        GTEST_SKIP() << "fots-cli is not built next to the tests";
    const QString csv = homePath(QStringLiteral("архив.csv"));
    const QString pdf = homePath(QStringLiteral("архив.pdf"));
    // An imitated type-229 daily archive with all records as differences, written as JSON to
    // standard output, and as CSV and PDF to files.
    const Run r = run({"archive", "--imitate", "229", "--kind", "day", "--preset", "все записи",
                       "--difference", "--json", "--csv", csv, "--pdf", pdf});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // Output that is not a JSON object gives an empty object, so the checks below fail instead of
    // crashing.
    const QJsonObject o = QJsonDocument::fromJson(r.out).object();
    EXPECT_EQ(o.value("tab").toString(), QStringLiteral("СУТ 1-Я  РАЗНОСТЬ"));
    EXPECT_EQ(o.value("title").toString(), QStringLiteral("Архив суточный разностный"));
    const QJsonArray rows = o.value("rows").toArray();
    ASSERT_EQ(rows.size(), 62); // the whole daily ring, the oldest row replaced by the totals
    // The totals row comes last and counts the 61 difference rows.
    EXPECT_TRUE(rows.last().toArray().at(0).toString().startsWith(QStringLiteral("ИТОГО(61)")));

    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines =
        QString::fromUtf8(f.readAll().mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 1 + 62);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("ДАТА дд.мм.гггг;Время;ТЕПЛО Гкал;")));
    // A data row of this two-system table has 28 cells.
    EXPECT_EQ(lines[1].split(';').size(), 28);

    // pdfinfo from poppler-utils prints the PDF's metadata, which must hold the report title;
    // without the tool the JSON and CSV checks have already run.
    const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    if (pdfinfo.isEmpty())
        GTEST_SKIP() << "pdfinfo (poppler-utils) is not installed";
    QProcess info;
    info.start(pdfinfo, {pdf});
    ASSERT_TRUE(info.waitForFinished(30000));
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput())
                    .contains(QStringLiteral("Архив суточный разностный")));
}

TEST_F(CliArchiveTest, UnwritableCsvFailsNamingTheFile) {
    if (!QFileInfo(QCoreApplication::applicationDirPath() + QStringLiteral("/../tools/fots-cli"))
             .isExecutable())
        GTEST_SKIP() << "fots-cli is not built next to the tests";
    // A path inside folders that do not exist, so the CSV cannot be created.
    const QString csv = homePath(QStringLiteral("нет/папки/архив.csv"));
    const Run r = run({"archive", "--imitate", "225", "--kind", "day", "--csv", csv});
    // The failure gives exit code 1 and names the file on standard error, and no file is left
    // behind.
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(csv)) << r.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(csv));
}

} // namespace
} // namespace fots
