// Printing from the window: the archive of a simulated 234 read through the exchange engine,
// "печать архива" with the printer chosen as a PDF printer in the printer setup, and the text
// of the printed file.

#include "answeringdialogs.h"
#include "app/session.h"
#include "app/widgets/mainwindow.h"
#include "archives/arhread.h"
#include "archives/arhview.h"
#include "links/serialport.h"
#include "links/udplink.h"
#include "protocol/exchange.h"
#include "recordingstatus.h"
#include "simdevice.h"
#include "testsupport.h"

#include <QAction>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTabWidget>

namespace fots {
namespace {

// Replies of a simulated calculator in place of a line.
class SimulatedLine : public ImitationSource {
public:
    explicit SimulatedLine(sim::SimDevice& device) : device_(device) {}
    void Imitate(const Tab& request, Tab& reply) override { reply = device_.answer(request); }

private:
    sim::SimDevice& device_;
};

class PrintWindowTest : public test::FotsTest {};

TEST_F(PrintWindowTest, SimulatedArchivePrintedOnAPdfPrinter) {
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    const QDateTime now(QDate(2024, 3, 15), QTime(10, 30));
    sim::DeviceOptions options;
    options.type = 234;
    options.number = 2208;
    sim::SimDevice device(options, [now] { return now; });
    {
        SerialPort port(program);
        UdpLink udp;
        ExchangeEngine engine(program, port, udp);
        SimulatedLine line(device);
        engine.imitation = true;
        engine.imitator = &line;
        test::RecordingStatus status;
        ArchiveReader reader(program, engine, status);
        reader.now = [now] { return now; };
        program.CurType = 234;
        program.CurNo = 2208;
        ASSERT_TRUE(RGdtpClick(program, status, kPresetWeek, TArhiveType::atDay, now.date()).isEmpty());
        ASSERT_EQ(reader.AreadArhExecute(TArhiveType::atDay), ArchiveReader::Outcome::Read);
    }
    constexpr int kDailyDifference = 1; // "СУТ 1-Я  РАЗНОСТЬ"
    const ArhTable table = TCaChange(program, kDailyDifference);
    ASSERT_TRUE(table.printable);
    const int rows = int(program.archives.U34.ArhView.size()) - 1; // and the totals
    ASSERT_GE(rows, 5);

    test::AnsweringDialogs dialogs;
    TFfots window(program, nullptr, &dialogs);
    auto* print = window.findChild<QAction*>(QStringLiteral("AArhPrint"));
    ASSERT_NE(print, nullptr);
    EXPECT_FALSE(print->isEnabled());
    // Printed from the print-settings page, the report names the shown tab and its range.
    window.findChild<QTabWidget*>(QStringLiteral("PCW"))
        ->setCurrentWidget(window.findChild<QWidget*>(QStringLiteral("TSp")));
    window.session().announceArchiveShown(kDailyDifference);
    EXPECT_TRUE(print->isEnabled());

    const QString file = homePath(QStringLiteral("отчёт 234.pdf"));
    dialogs.answer = [&file](QDialog& d) {
        if (auto* setup = qobject_cast<QPrintDialog*>(&d)) {
            setup->printer()->setOutputFormat(QPrinter::PdfFormat);
            setup->printer()->setOutputFileName(file);
        } else if (d.objectName() == QLatin1String("RVsSetup")) {
            d.findChild<QRadioButton*>(QStringLiteral("RBprinter"))->setChecked(true);
        }
        return int(QDialog::Accepted);
    };
    window.findChild<QPushButton*>(QStringLiteral("BBsp"))->click();
    print->trigger();
    EXPECT_EQ(dialogs.shown, (QStringList{QStringLiteral("PrinterSetup"), QStringLiteral("RVsSetup")}));
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join('\n').toStdString();
    ASSERT_TRUE(QFile::exists(file));

    const auto textOf = [&pdftotext](const QString& pdf) {
        QProcess p;
        p.start(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        EXPECT_TRUE(p.waitForFinished(30000));
        return QString::fromUtf8(p.readAllStandardOutput());
    };
    const QString text = textOf(file);
    for (const char* expected : {"Серийный № 2208", "ФОЦ-1 П14М", "Архив суточный разностный", "система 1",
                                 "ТЕПЛО", "подача", "МПа", "Итого:", "Петров П.П."})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    // One printed line per difference row, dated, with its heat under "Гкал".
    const QRegularExpression row(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d\\d\\s+\\d+,\\d\\s"),
                                 QRegularExpression::MultilineOption);
    EXPECT_EQ(text.count(row), rows) << text.toStdString();

    // An archive file opened and shown on the device page: printed there, the report names
    // the file instead of the tab and range.
    window.session().setArchiveFile(homePath(QStringLiteral("АРХИВЫ/СУТ 1-Я.Arh")));
    window.session().announceArchiveLoaded();
    window.findChild<QTabWidget*>(QStringLiteral("PCW"))
        ->setCurrentWidget(window.findChild<QWidget*>(QStringLiteral("TSW")));
    print->trigger();
    const QString fromFile = textOf(file);
    EXPECT_TRUE(fromFile.contains(QStringLiteral("Файл: "))) << fromFile.toStdString();
    EXPECT_TRUE(fromFile.contains(QStringLiteral("СУТ 1-Я.Arh"))) << fromFile.toStdString();
    EXPECT_FALSE(fromFile.contains(QStringLiteral("Архив суточный разностный")));
}

} // namespace
} // namespace fots
