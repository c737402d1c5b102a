// The print preview of the window: from "печать архива" (output dialog answered at once) to
// the preview dialog showing its first page, for the whole hourly ring of a 235 (1081 rows,
// difference tab with totals). Goal: under 1 s. The same report written to a PDF file is
// measured beside it for the ratio.

#include "app/dates.h"
#include "app/program.h"
#include "app/widgets/dialogs.h"
#include "reports/reportjob.h"
#include "reports/widgets/printsettingspage.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <QPrintPreviewWidget>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kHourlyDifferenceTab = 3; // "ЧАС РАЗНОСТЬ" of 235

void fillHourlyRing(fots::Program& program) {
    program.CurType = 235;
    program.CurNo = 10000;
    auto& view = program.archives.U34.ArhView;
    view.clear();
    for (int i = 0; i < 1081; ++i) {
        fots::Tarh234 r{};
        for (auto& part : r.Sys) {
            part.Day = fots::dateToRecordDay(QDate(2011, 12, 15)) - i / 24;
            part.Hour = 23 - i % 24;
            part.Heat = 0.125 * i;
            part.Volume[0] = 1.5 * i;
            part.Temp[0] = 70.5;
            part.Temp[1] = 41.25;
        }
        view.push_back(r);
    }
    view.push_back(fots::EmptyArhRecord<fots::Tarh234>());
}

// Answers the output dialog with its proposal (preview); shows the preview and measures until
// its first page is there.
class TimingDialogs : public fots::Dialogs {
public:
    int exec(QDialog& dialog) override {
        if (dialog.objectName() != QLatin1String("RVsPreview"))
            return QDialog::Accepted;
        dialog.show();
        auto* preview = dialog.findChild<QPrintPreviewWidget*>();
        while (!preview || preview->pageCount() == 0)
            QCoreApplication::processEvents();
        QCoreApplication::processEvents(); // the first page painted
        shownAfter = clock.nsecsElapsed() / 1e9;
        pages = preview->pageCount();
        return QDialog::Rejected;
    }
    QElapsedTimer clock;
    double shownAfter = 0;
    int pages = 0;
};

void BM_HourlyPreviewFirstPage(benchmark::State& state) {
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    QTemporaryDir home;
    fots::Program program;
    program.home = home.path();
    fillHourlyRing(program);
    TimingDialogs dialogs;
    fots::PrintSettingsPage page(program, dialogs);
    page.archiveShown(
        {kHourlyDifferenceTab, false, QString(), QStringLiteral("ФОЦ-1 П15М"), QStringLiteral("10000")});
    for (auto _ : state) {
        dialogs.clock.start();
        page.AArhPrintExecute();
        state.SetIterationTime(dialogs.shownAfter);
    }
    state.counters["pages"] = dialogs.pages;
    state.counters["rows"] = 1081;
}
BENCHMARK(BM_HourlyPreviewFirstPage)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_HourlyReportToPdf(benchmark::State& state) {
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    QTemporaryDir home;
    fots::Program program;
    program.home = home.path();
    fillHourlyRing(program);
    const fots::ReportJob job = fots::archiveReportJob(
        program,
        {kHourlyDifferenceTab, false, QString(), QStringLiteral("ФОЦ-1 П15М"), QStringLiteral("10000")},
        fots::ReportPage{});
    const std::vector<fots::ArhRecord> view = fots::shownArchive(program);
    for (auto _ : state) {
        const QString error = fots::RenderReportPdf(
            program, job, view, home.filePath(QStringLiteral("отчет.pdf")), [](const QString&) {});
        if (!error.isEmpty())
            state.SkipWithError(error.toUtf8().constData());
    }
}
BENCHMARK(BM_HourlyReportToPdf)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
