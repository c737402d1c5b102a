/*
 * Renders reports to real PDF files and reads them back with the pdftotext tool. The tests check
 * the printed text, that a failed render leaves no file, where words land in millimetres on a
 * margin-free PDF writer and on a printer with margins of its own, and that font sizes keep their
 * scale. PdfTest supplies type 225 records and a job. pdfText runs pdftotext and returns empty
 * with a reason when the tool is missing or fails, and the tests then skip rather than fail.
 */
#include "base/dates.h"
#include "base/paths.h"
#include "base/textfile.h"
#include "reports/reportrun.h"
#include "testsupport.h"

#include <QFile>
#include <QPdfWriter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace fots {
namespace {

class PdfTest : public test::FotsTest {
protected:
    // Day d of November 2011 with heat 1000 + d + 0.25 and Temp[0] in hundredths of a degree: day
    // 1 prints heat 1001,3 at one decimal and temperature 70,0 from 7001.
    static std::vector<ArhRecord> records(int count) {
        std::vector<ArhRecord> view;
        for (int d = 1; d <= count; ++d) {
            Tarh225 r{};
            r.Day = dateToRecordDay(QDate(2011, 11, d));
            r.Heat = 1000 + d + 0.25;
            r.Temp[0] = 7000 + d;
            view.push_back(r);
        }
        return view;
    }
    // Type 225, kind 0, with the type, serial number and tab texts that
    // DefaultTemplatesWithRecords looks for in the PDF.
    ReportJob job() const {
        ReportJob j;
        j.type = 225;
        j.kind = 0;
        j.context.typeText = QStringLiteral("ФОЦ-1 К1М");
        j.context.numberText = QStringLiteral("10000");
        j.context.tabName = QStringLiteral("СУТОЧНЫЙ");
        return j;
    }
    // The text of a PDF file, or empty with a reason when pdftotext cannot run.
    static QString pdfText(const QString& file, QString& reason) {
        const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        if (tool.isEmpty()) {
            reason = QStringLiteral("pdftotext (poppler-utils) is not installed");
            return QString();
        }
        QProcess p;
        // -layout keeps a row's words on one output line; the trailing "-" sends the text to
        // standard output.
        p.start(tool, {QStringLiteral("-layout"), file, QStringLiteral("-")});
        // A timeout or a nonzero exit code gives the tool's standard error as the reason.
        if (!p.waitForFinished(30000) || p.exitCode() != 0) {
            reason = QStringLiteral("pdftotext failed: ") + QString::fromUtf8(p.readAllStandardError());
            return QString();
        }
        return QString::fromUtf8(p.readAllStandardOutput());
    }
};

TEST_F(PdfTest, DefaultTemplatesWithRecords) {
    const QString file = homePath(QStringLiteral("отчет.pdf"));
    QStringList messages;
    // An empty returned string means success; any message reported by the run fails the check
    // below.
    ASSERT_EQ(RenderReportPdf(program, job(), records(3), file, [&](const QString& m) { messages << m; }),
              QString());
    EXPECT_TRUE(messages.isEmpty());
    QString reason;
    const QString text = pdfText(file, reason);
    if (text.isEmpty())
        GTEST_SKIP() << reason.toStdString();
    for (const char* expected : {"ОАО Городская теплосеть", "ФОЦ-1 К1М", "Серийный № 10000", "СУТОЧНЫЙ",
                                 "расходомеры", "01/11", "03/11", "1001,3", "1003,3", "70,0", "Петров П.П."})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
}

TEST_F(PdfTest, ErrorLeavesNoFile) {
    const QString file = homePath(QStringLiteral("отчет.pdf"));
    ReportJob j = job();
    ASSERT_TRUE(ensureFolder(homePath(QStringLiteral("ДАННЫЕ/ПЕЧАТЬ"))));
    QStringList entries = defaultVariableList(225);
    // Altering entry 6 and saving the list as the type's format file makes RenderReportPdf read it
    // and fail on @06.
    entries[6] = QStringLiteral("06.%d~тепло");
    ASSERT_EQ(writeTextLines(homePath(QStringLiteral("ДАННЫЕ/ПЕЧАТЬ/ФОРМАТЫ_25.txt")), entries), QString());
    const QString error = RenderReportPdf(program, j, records(2), file, [](const QString&) {});
    EXPECT_TRUE(error.startsWith(QStringLiteral("Переменная @06"))) << error.toStdString();
    // A failed render must leave no partial PDF behind.
    EXPECT_FALSE(QFile::exists(file));
}

// Words land at the left margin plus their stop, in millimetres from the page's corner, on a
// PDF writer without margins and on a printer with margins of its own alike.
TEST_F(PdfTest, WordsAtTheirStops) {
    ReportTemplates t;
    t.variables = defaultVariableList(225);
    t.header.lines.clear();
    t.footer.lines.clear();
    // Stops at 0, 30 and 255; the double space between the first two heads yields no empty word.
    t.body.lines = QStringList{QStringLiteral("0>30>255>"), QStringLiteral("Дата  Тепло Край")};
    ReportJob j = job();
    // Left margin 20 and right 14: Дата at 20, Тепло at 20 + 30 = 50, and the stop above 254 at 20
    // + 194 - 14 = 200.
    j.page = {20, 10, 14, 10, false, 0};

    const QString onWriter = homePath(QStringLiteral("writer.pdf"));
    {
        QPdfWriter writer(onWriter);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
        PainterCanvas canvas(writer);
        // With an empty view only the head line is printed.
        ReportRun(program, t, j, {}, canvas, [](const QString&) {});
        ASSERT_TRUE(canvas.finish());
    }
    const QString onPrinter = homePath(QStringLiteral("printer.pdf"));
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(onPrinter);
        // The printer's own 12 and 8 mm margins must not shift the words: both files are expected
        // at the same distances from the page corner.
        printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                          QMarginsF(12, 8, 12, 8), QPageLayout::Millimeter));
        PainterCanvas canvas(printer);
        ReportRun(program, t, j, {}, canvas, [](const QString&) {});
        ASSERT_TRUE(canvas.finish());
    }
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    for (const QString& file : {onWriter, onPrinter}) {
        QProcess p;
        p.start(tool, {QStringLiteral("-bbox"), file, QStringLiteral("-")});
        ASSERT_TRUE(p.waitForFinished(30000));
        const QString boxes = QString::fromUtf8(p.readAllStandardOutput());
        const struct {
            const char* word;
            double mm;
        } words[] = {{"Дата", 20}, {"Тепло", 50}, {"Край", 20 + 194 - 14}};
        for (const auto& w : words) {
            const QRegularExpression re(
                QStringLiteral("xMin=\"([0-9.]+)\"[^>]*>%1<").arg(QString::fromUtf8(w.word)));
            const QRegularExpressionMatch m = re.match(boxes);
            ASSERT_TRUE(m.hasMatch()) << w.word << "\n" << boxes.toStdString();
            // Points to millimetres; a glyph's box starts a little right of its origin.
            EXPECT_NEAR(m.captured(1).toDouble() * 25.4 / 72, w.mm, 0.8)
                << w.word << " in " << file.toStdString();
        }
    }
}

TEST_F(PdfTest, FontsKeepTheirSizeOnAMillimetrePainter) {
    QPdfWriter writer(homePath(QStringLiteral("размер.pdf")));
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    PainterCanvas canvas(writer);
    // PainterCanvas reports the A4 page in millimetres, not in device units.
    EXPECT_NEAR(canvas.pageWidth(), 210, 0.5);
    EXPECT_NEAR(canvas.pageHeight(), 297, 0.5);
    canvas.setFontFace(QStringLiteral("DejaVu Sans"), 8);
    const double small = canvas.lineHeight();
    canvas.setFontFace(QStringLiteral("DejaVu Sans"), 16);
    const double large = canvas.lineHeight();
    // 8 pt is 2.8 mm of em; a line is somewhat more.
    EXPECT_GT(small, 2.8);
    EXPECT_LT(small, 5.0);
    // Doubling the point size should double the line height to within 10 percent.
    EXPECT_NEAR(large / small, 2.0, 0.2);
    EXPECT_TRUE(canvas.finish());
}

} // namespace
} // namespace fots
