/*
 * Times the rendering of a type 235 hourly-difference archive report to a PDF file. hourlyRing
 * builds the records, and a ReportJob carries the type, the report kind, the totals flag and the
 * header texts. Each iteration writes the same file in a temporary home. The rows counter leaves
 * out the empty record that closes the view.
 */
#include "app/program.h"
#include "base/dates.h"
#include "reports/reportrun.h"

#include <QGuiApplication>
#include <QLocale>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// The whole hourly ring of a 235: 1081 records, with the totals row of a difference tab.
std::vector<fots::ArhRecord> hourlyRing() {
    std::vector<fots::ArhRecord> view;
    for (int i = 0; i < 1081; ++i) {
        fots::Tarh234 r{};
        for (auto& part : r.Sys) {
            // Record i falls i / 24 days after the start date at hour i % 24, so record 25 is day
            // 1 at 01:00. Every system of a record gets the same values.
            part.Day = fots::dateToRecordDay(QDate(2011, 11, 1)) + i / 24;
            part.Hour = i % 24;
            part.Heat = 0.125 * i;
            part.Volume[0] = 1.5 * i;
            part.Temp[0] = 70.5;
            part.Temp[1] = 41.25;
        }
        view.push_back(r);
    }
    // The empty closing record stands for the totals row, which is why the rows counter subtracts
    // one.
    view.push_back(fots::EmptyArhRecord<fots::Tarh234>());
    return view;
}

void BM_HourlyReportToPdf(benchmark::State& state) {
    // The Russian locale is pinned so the report's number and date texts do not depend on the
    // machine's locale.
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
    const std::vector<fots::ArhRecord> view = hourlyRing();
    const QString file = home.filePath(QStringLiteral("отчет.pdf"));
    for (auto _ : state) {
        // The progress callback ignores its messages, so only rendering and writing are timed.
        const QString error = fots::RenderReportPdf(program, job, view, file, [](const QString&) {});
        if (!error.isEmpty())
            state.SkipWithError(error.toUtf8().constData());
    }
    state.counters["rows"] = double(view.size() - 1);
}
BENCHMARK(BM_HourlyReportToPdf)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Fonts need a QGuiApplication; no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
