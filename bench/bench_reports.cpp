// Reports of the whole hourly ring of a 235 (1081 rows, difference tab with totals): written to
// a PDF file, and shown in the window's print preview from "печать архива" (output dialog
// answered at once) to the preview's first page (goal: under 1 s).

#include "app/program.h"
#include "app/session.h"
#include "app/widgets/dialogs.h"
#include "app/widgets/mainwindow.h"
#include "base/dates.h"
#include "reports/reportrun.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <QPrintPreviewWidget>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// The whole hourly ring of a 235: 1081 records, with the totals row of a difference tab.
std::vector<fots::Tarh234> hourlyRing() {
    std::vector<fots::Tarh234> view;
    for (int i = 0; i < 1081; ++i) {
        fots::Tarh234 r{};
        for (auto& part : r.Sys) {
            part.Day = fots::dateToRecordDay(QDate(2011, 11, 1)) + i / 24;
            part.Hour = i % 24;
            part.Heat = 0.125 * i;
            part.Volume[0] = 1.5 * i;
            part.Temp[0] = 70.5;
            part.Temp[1] = 41.25;
        }
        view.push_back(r);
    }
    view.push_back(fots::EmptyArhRecord<fots::Tarh234>());
    return view;
}

void BM_HourlyReportToPdf(benchmark::State& state) {
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    QTemporaryDir home;
    fots::Program program;
    program.home = home.path();
    fots::ReportJob job;
    job.type = 235;
    job.kind = fots::kArhHourlyDiff;
    job.totals = true;
    job.context.typeText = QStringLiteral("ФОЦ-1 К1(К2)М");
    job.context.numberText = QStringLiteral("10000");
    job.context.tabName = QStringLiteral("ЧАС РАЗНОСТЬ");
    const std::vector<fots::ArhRecord> view = fots::toArhRecords(hourlyRing());
    const QString file = home.filePath(QStringLiteral("отчет.pdf"));
    for (auto _ : state) {
        const QString error = fots::RenderReportPdf(program, job, view, file, [](const QString&) {});
        if (!error.isEmpty())
            state.SkipWithError(error.toUtf8().constData());
    }
    state.counters["rows"] = double(view.size() - 1);
}
BENCHMARK(BM_HourlyReportToPdf)->Unit(benchmark::kMillisecond);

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
    program.CurType = 235;
    program.CurNo = 10000;
    program.archives.U34.ArhView = hourlyRing();
    TimingDialogs dialogs;
    fots::TFfots window(program, nullptr, &dialogs);
    window.session().announceArchiveShown(3); // "ЧАС РАЗНОСТЬ"
    QAction* print = window.findChild<QAction*>(QStringLiteral("AArhPrint"));
    for (auto _ : state) {
        dialogs.clock.start();
        print->trigger();
        state.SetIterationTime(dialogs.shownAfter);
    }
    state.counters["pages"] = dialogs.pages;
    state.counters["rows"] = 1081;
}
BENCHMARK(BM_HourlyPreviewFirstPage)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Fonts need a QGuiApplication, the preview a QApplication; no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
