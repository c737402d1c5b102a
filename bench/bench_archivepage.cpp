// The archive page's table: the cost of one record added to the table while a read runs, at
// record 10 and at record 1000 of a 234 hourly read (the goal: at most 1.5 times); the table
// of the whole hourly ring built at once (goal: under 20 ms); and the whole hourly read of a
// 234 paced at 9600 baud through the page against the same read through fots-cli (goal:
// within 5 %), both running at the same time, each on a simulated calculator of its own.

#include "app/program.h"
#include "app/widgets/mainwindow.h"
#include "archives/arhview.h"
#include "archives/widgets/arhtablemodel.h"
#include "archives/widgets/arhtableview.h"
#include "base/dates.h"
#include "bench234.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QProcess>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using namespace fots;

constexpr int kHourlyTab = 4; // "ЧАС 1-Я" of a 234

struct ShownTable {
    ShownTable() : view(&model) {
        program.CurType = 234;
        program.CurNo = 2208;
        program.NumFmt = arhNumFmt(2);
        program.AllRecords = true;
        ring = bench::hourlyRing(program, sim::SimDevice(bench::calculator234()));
        // The table's share of the page at 1024 x 700 with the chart shown: about eight rows.
        view.resize(1000, 220);
        view.show();
        QApplication::processEvents();
    }
    Program program;
    std::vector<Tarh234> ring;
    ArhTableModel model;
    ArhTableView view;
};

// One record added while a read runs, as the page adds it: the table follows the archive,
// widens its columns to the new rows and shows the last row. Measured over the next 10
// records from `state.range(0)` on, the table then set back.
void BM_TableFollowsOneRecord(benchmark::State& state) {
    const std::size_t at = std::size_t(state.range(0));
    ShownTable t;
    auto& hours = t.program.archives.U34.ArhHour;
    constexpr int kBatch = 10;
    for (auto _ : state) {
        hours.assign(t.ring.begin(), t.ring.begin() + long(at));
        t.model.rebuild(t.program, kHourlyTab);
        t.view.widenColumns(0, t.model.rowCount() - 1);
        QApplication::processEvents();
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kBatch; ++i) {
            hours.push_back(t.ring[at + std::size_t(i)]);
            const int before = t.model.rowCount();
            t.model.follow();
            t.view.widenColumns(before - 1, t.model.rowCount() - 1);
            t.view.showLastRow();
            QApplication::processEvents(); // the view lays out and paints what changed
        }
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(spent.count() / kBatch);
    }
    state.counters["rows"] = double(t.model.rowCount());
}
BENCHMARK(BM_TableFollowsOneRecord)
    ->Arg(10)
    ->Arg(1000)
    ->UseManualTime()
    ->Iterations(40)
    ->Unit(benchmark::kMicrosecond);

// The table of the whole hourly ring (1081 rows of 28 columns) built at once, as the end of a
// read or a change of tab builds it.
void BM_TableOfTheWholeHourlyRing(benchmark::State& state) {
    ShownTable t;
    t.program.archives.U34.ArhHour = t.ring;
    for (auto _ : state) {
        t.model.rebuild(t.program, kHourlyTab);
        t.view.widenColumns(0, t.model.rowCount() - 1);
        QApplication::processEvents(); // the view lays out and paints the new table
    }
    state.counters["rows"] = double(t.model.rowCount());
    state.counters["columns"] = double(t.model.columnCount());
}
BENCHMARK(BM_TableOfTheWholeHourlyRing)->Unit(benchmark::kMillisecond);

// The whole hourly read through the window's page and through fots-cli at the same time.
void BM_PacedHourlyReadPageAgainstCli(benchmark::State& state) {
    constexpr int kBaud = 9600;
    const QString cliPath = QCoreApplication::applicationDirPath() + QStringLiteral("/../tools/fots-cli");
    const QString pageLine = bench::pacedCalculator234(kBaud);
    const QString cliLine = bench::pacedCalculator234(kBaud);
    if (pageLine.isEmpty() || cliLine.isEmpty()) {
        state.SkipWithError("the simulators did not start");
        return;
    }
    QTemporaryDir home;
    Program program;
    program.home = home.path();
    TFfots window(program, nullptr, nullptr, {pageLine});
    window.resize(1366, 768);
    window.show();
    QCoreApplication::processEvents();
    auto* ports = window.findChild<QComboBox*>(QStringLiteral("cbC"));
    ports->setCurrentIndex(ports->findText(pageLine));
    emit ports->activated(ports->currentIndex());
    window.findChild<QAction*>(QStringLiteral("AreadNoTu"))->trigger();
    window.findChild<QTabWidget*>(QStringLiteral("PCW"))
        ->setCurrentWidget(window.findChild<QWidget*>(QStringLiteral("TSa")));
    window.findChild<QTabBar*>(QStringLiteral("TCa"))->setCurrentIndex(kHourlyTab);
    if (program.CurType != 234) {
        state.SkipWithError("the window did not identify the calculator");
        return;
    }

    double pageSeconds = 0, cliSeconds = 0;
    for (auto _ : state) {
        QProcess cli;
        QElapsedTimer cliClock;
        cliClock.start();
        cli.start(cliPath, {QStringLiteral("--home"), home.path(), QStringLiteral("--port"), cliLine,
                            QStringLiteral("--baud"), QString::number(kBaud), QStringLiteral("archive"),
                            QStringLiteral("--kind"), QStringLiteral("hour"), QStringLiteral("--json")});
        QObject::connect(&cli, &QProcess::finished, [&] { cliSeconds = cliClock.nsecsElapsed() / 1e9; });
        QElapsedTimer pageClock;
        pageClock.start();
        window.findChild<QToolButton*>(QStringLiteral("BBread"))->click();
        pageSeconds = pageClock.nsecsElapsed() / 1e9;
        while (cli.state() != QProcess::NotRunning) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            cli.waitForFinished(50);
        }
        QCoreApplication::processEvents();
        if (cli.exitCode() != 0)
            state.SkipWithError(qPrintable(QStringLiteral("fots-cli failed: ") +
                                           QString::fromUtf8(cli.readAllStandardError())));
    }
    state.counters["page_records"] = double(program.archives.U34.ArhHour.size());
    state.counters["page_s"] = pageSeconds;
    state.counters["cli_s"] = cliSeconds;
    state.counters["page_over_cli"] = cliSeconds > 0 ? pageSeconds / cliSeconds : 0;
}
BENCHMARK(BM_PacedHourlyReadPageAgainstCli)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
