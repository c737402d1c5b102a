// fots-cli --pdf with the page settings of the window's settings file and the options that
// change them, and the refusal to print a table without records. The archive comes from a
// logger file written by a simulated calculator.

#include "app/settings.h"
#include "reports/pagesettings.h"
#include "simdescribe.h"
#include "simdevice.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace fots {
namespace {

// reportPageFromSettings reads each value from its settings key as text. An empty map gives the
// ReportPage defaults with margins on.
TEST(ReportPageSettings, ReadWithTheRulesOfTheirControls) {
    const ReportPage defaults;
    EXPECT_EQ(reportPageFromSettings({}).left, defaults.left);
    EXPECT_TRUE(reportPageFromSettings({}).margins);
    const ReportPage page = reportPageFromSettings({{QStringLiteral("SELeft"), QStringLiteral("-3")},
                                                    {QStringLiteral("SEtop"), QStringLiteral("мм")},
                                                    {QStringLiteral("SERight"), QStringLiteral(" 12 ")},
                                                    {QStringLiteral("SEbottom"), QStringLiteral("300")},
                                                    {QStringLiteral("SEint"), QStringLiteral("-1")},
                                                    {QStringLiteral("cbf"), QStringLiteral("1")},
                                                    {QStringLiteral("SEp"), QStringLiteral("5002")}});
    EXPECT_EQ(page.left, -3); // the spin boxes set no limits
    // Text that is not a number reads as 0, and surrounding spaces are ignored, as " 12 " shows.
    EXPECT_EQ(page.top, 0);   // not a number
    EXPECT_EQ(page.right, 12);
    EXPECT_EQ(page.bottom, 300);
    EXPECT_EQ(page.spacing, -1);
    // The "cbf" key works inverted: "1" turns margins off and "0" turns them on.
    EXPECT_FALSE(page.margins); // "1": not ticked
    EXPECT_TRUE(reportPageFromSettings({{QStringLiteral("cbf"), QStringLiteral("0")}}).margins);
}

class CliPdfTest : public test::FotsTest {
protected:
    void SetUp() override {
        test::FotsTest::SetUp();
        // The test is skipped rather than failed when fots-cli is not built next to the tests or
        // pdftotext is missing.
        if (!QFileInfo(cli()).isExecutable())
            GTEST_SKIP() << "fots-cli is not built next to the tests";
        if (pdftotext().isEmpty())
            GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
        sim::DeviceOptions options;
        options.type = 234;
        options.number = 2208;
        // A fixed clock makes the simulated device's day archive the same on every run. Its logger
        // file is written into the test home directory, and its path is kept for print.
        const sim::SimDevice device(options, [] { return QDateTime(QDate(2024, 3, 15), QTime(10, 30)); });
        const sim::LoggerWriteResult written =
            sim::writeLoggerFile(device, sim::ArchiveKind::Day, home.path());
        ASSERT_TRUE(written.error.isEmpty()) << written.error.toStdString();
        logger = written.path;
    }

    static QString cli() {
        return QCoreApplication::applicationDirPath() + QStringLiteral("/../tools/fots-cli");
    }
    static QString pdftotext() { return QStandardPaths::findExecutable(QStringLiteral("pdftotext")); }

    // Exit code and standard error of fots-cli logger with the options, printing to `pdf`.
    std::pair<int, QString> print(const QString& pdf, const QStringList& options) {
        QProcess p;
        // The run uses the logger subcommand with the test home, so fots-cli reads the settings
        // file saved by the test.
        p.start(cli(), QStringList{QStringLiteral("--home"), home.path(), QStringLiteral("logger"), logger,
                                   QStringLiteral("--pdf"), pdf} +
                           options);
        // The wait is capped at 60 s. A hung fots-cli fails the expectation, and the exit code
        // read afterwards is unreliable.
        EXPECT_TRUE(p.waitForFinished(60000));
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardError())};
    }

    // The left edge (mm) of the first occurrence of each word, and the top (mm) of each line
    // whose first word is a date, from pdftotext's word boxes.
    struct Boxes {
        std::map<QString, double> left;
        std::vector<double> rowTops;
    };
    static Boxes boxes(const QString& pdf) {
        QProcess p;
        // With -bbox and "-" as the output, pdftotext writes word boxes in points to standard
        // output.
        p.start(pdftotext(), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
        EXPECT_TRUE(p.waitForFinished(30000));
        const QRegularExpression word(
            QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>([^<]*)<"));
        const QRegularExpression date(QStringLiteral("^\\d\\d[./]\\d\\d([./]\\d\\d)?$"));
        Boxes b;
        auto it = word.globalMatch(QString::fromUtf8(p.readAllStandardOutput()));
        while (it.hasNext()) {
            const auto m = it.next();
            // PDF points are 1/72 inch, so 25.4/72 mm per point turns the coordinates into
            // millimetres.
            const double mm = 25.4 / 72;
            // map::emplace does not overwrite an existing key, so each word keeps the left edge of
            // its first occurrence.
            b.left.emplace(m.captured(3), m.captured(1).toDouble() * mm);
            // Words shaped like dd.mm, dd/mm or dd.mm.yy are taken as row starts, and their tops
            // are kept in page order.
            if (date.match(m.captured(3)).hasMatch())
                b.rowTops.push_back(m.captured(2).toDouble() * mm);
        }
        return b;
    }

    QString logger;
};

TEST_F(CliPdfTest, PageSettingsFromTheSettingsFileAndOptions) {
    // The saved settings set a 40 mm left margin and a line spacing of 0, which the first case
    // reads back unchanged.
    ASSERT_EQ(saveProgramSettings(program, {{QStringLiteral("SELeft"), QStringLiteral("40")},
                                            {QStringLiteral("SEtop"), QStringLiteral("30")},
                                            {QStringLiteral("SEint"), QStringLiteral("0")},
                                            {QStringLiteral("cbf"), QStringLiteral("1")}})
                  .error,
              QString());
    const struct {
        const char* name;
        QStringList options;
        double left;
        double spacing; // extra distance between rows
    } cases[] = {
        {"settings file", {}, 40, 0},
        {"--margins", {QStringLiteral("--margins"), QStringLiteral("22,10,5,5")}, 22, 0},
        {"--line-spacing", {QStringLiteral("--line-spacing"), QStringLiteral("3")}, 40, 3},
    };
    double rowPitch = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString pdf = homePath(QStringLiteral("отчёт %1.pdf").arg(QString::fromUtf8(c.name)));
        const auto [code, err] = print(pdf, c.options);
        ASSERT_EQ(code, 0) << err.toStdString();
        const Boxes b = boxes(pdf);
        ASSERT_TRUE(b.left.count(QStringLiteral("ОАО")));
        // The left edge of the first "ОАО" word stands for the left margin, within 0.8 mm.
        EXPECT_NEAR(b.left.at(QStringLiteral("ОАО")), c.left, 0.8);
        ASSERT_GE(b.rowTops.size(), 3u);
        // The pitch is measured between the second and third date rows.
        const double pitch = b.rowTops[2] - b.rowTops[1];
        // The first case sets the baseline pitch, so cases with extra spacing must come after a
        // case with spacing 0. For example, --line-spacing 3 must add 3 mm, within 0.2 mm.
        if (rowPitch == 0)
            rowPitch = pitch;
        EXPECT_NEAR(pitch, rowPitch + c.spacing, 0.2);
    }
}

TEST_F(CliPdfTest, TableWithoutRecordsIsNotPrinted) {
    const QString pdf = homePath(QStringLiteral("пусто.pdf"));
    // The date range covers no archive records. fots-cli exits with 1, reports "нет данных" on
    // standard error and creates no PDF.
    const auto [code, err] = print(pdf, {QStringLiteral("--from"), QStringLiteral("01.01.2001"),
                                         QStringLiteral("--to"), QStringLiteral("02.01.2001")});
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(err.contains(QStringLiteral("нет данных"))) << err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(pdf));
}

TEST_F(CliPdfTest, PageOptionsThatAreNoNumbersAreRefusedFirst) {
    // These options are three margins, a non-numeric margin and a spacing with a decimal comma.
    // Each one exits with code 2, names the bad option on standard error and is refused before any
    // PDF is written.
    for (const QStringList& options :
         {QStringList{QStringLiteral("--margins"), QStringLiteral("10,10,10")},
          QStringList{QStringLiteral("--margins"), QStringLiteral("10,a,10,10")},
          QStringList{QStringLiteral("--line-spacing"), QStringLiteral("1,5")}}) {
        const QString pdf = homePath(QStringLiteral("отчёт.pdf"));
        const auto [code, err] = print(pdf, options);
        EXPECT_EQ(code, 2) << options.join(' ').toStdString();
        EXPECT_TRUE(err.contains(options[0])) << err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(pdf));
    }
}

} // namespace
} // namespace fots
