// fots-cli logger as a program: a logger file written by a simulated calculator, imported and
// printed to PDF with the built-in report templates.

#include "simdescribe.h"
#include "simdevice.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace fots {
namespace {

// Runs fots-cli from the tools folder beside the test binary and waits up to 60 s. It returns the
// exit code and standard error so failures can print what the tool said.
class CliLoggerTest : public test::FotsTest {
protected:
    // Exit code and standard error of fots-cli.
    std::pair<int, QString> run(const QStringList& args) {
        QProcess p;
        p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/../tools/fots-cli"), args);
        EXPECT_TRUE(p.waitForFinished(60000));
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardError())};
    }
};

// Skipped when fots-cli is absent. The simulated device's clock is fixed at 2024-03-15 10:30, so
// its day archive, and therefore the printed values, are the same on every run.
TEST_F(CliLoggerTest, ImportedArchiveIsPrintedToPdf) {
    if (!QFileInfo(QCoreApplication::applicationDirPath() + QStringLiteral("/../tools/fots-cli"))
             .isExecutable())
        GTEST_SKIP() << "fots-cli is not built next to the tests";
    sim::DeviceOptions options;
    options.type = 225;
    options.number = 2208;
    const QDateTime now(QDate(2024, 3, 15), QTime(10, 30));
    const sim::SimDevice device(options, [now] { return now; });
    const sim::LoggerWriteResult logger = sim::writeLoggerFile(device, sim::ArchiveKind::Day, home.path());
    ASSERT_TRUE(logger.error.isEmpty()) << logger.error.toStdString();

    const QString pdf = homePath(QStringLiteral("отчёт.pdf"));
    // This invokes the logger command with the archive path, "--difference" and a PDF path inside
    // the temporary home, so the template set it saves also lands in that home.
    const auto [code, err] = run({QStringLiteral("--home"), home.path(), QStringLiteral("logger"),
                                  logger.path, QStringLiteral("--difference"), QStringLiteral("--pdf"), pdf});
    ASSERT_EQ(code, 0) << err.toStdString();
    ASSERT_TRUE(QFileInfo(pdf).size() > 0);
    // Every report run saves the template set it used.
    EXPECT_TRUE(QFileInfo::exists(homePath(QStringLiteral("ДАННЫЕ/ПЕЧАТЬ"))));

    // Reading the PDF text needs pdftotext. Without it only the file's existence and size are
    // checked, and the rest is skipped.
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    QProcess text;
    // "-layout" keeps the columns in order. The "-" output argument sends the text to standard
    // output, which is read below.
    text.start(tool, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString out = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(out.contains(QStringLiteral("Серийный № 2208"))) << out.toStdString();
    // The archive came from a file: the header names it instead of the date range.
    EXPECT_TRUE(out.contains(QStringLiteral("Файл: "))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("итого:"), Qt::CaseInsensitive))
        << out.toStdString(); // the totals
}

// The PDF's folder does not exist. The tool must exit with status 1 and must not create the file
// or its folders.
TEST_F(CliLoggerTest, UnwritablePdfFailsWithoutAFile) {
    if (!QFileInfo(QCoreApplication::applicationDirPath() + QStringLiteral("/../tools/fots-cli"))
             .isExecutable())
        GTEST_SKIP() << "fots-cli is not built next to the tests";
    sim::DeviceOptions options;
    options.type = 229;
    options.number = 7;
    const sim::SimDevice device(options, [] { return QDateTime(QDate(2024, 3, 15), QTime(10, 30)); });
    const sim::LoggerWriteResult logger = sim::writeLoggerFile(device, sim::ArchiveKind::Hour, home.path());
    ASSERT_TRUE(logger.error.isEmpty());
    const QString pdf = homePath(QStringLiteral("нет/такой/папки/отчёт.pdf"));
    const auto [code, err] = run({QStringLiteral("--home"), home.path(), QStringLiteral("logger"),
                                  logger.path, QStringLiteral("--pdf"), pdf});
    EXPECT_EQ(code, 1) << err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(pdf));
}

} // namespace
} // namespace fots
