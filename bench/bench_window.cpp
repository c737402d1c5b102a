// The main window: start-up to the window shown (with the port scan), and the cost of one
// state reading (imitated, so that only the program's own work is measured) with a long
// state file against a short one.

#include "app/program.h"
#include "app/session.h"
#include "app/widgets/mainwindow.h"
#include "app/widgets/tsgsl.h"
#include "base/textfile.h"
#include "devices/widgets/devicepage.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace {

// A pseudo-terminal whose slave the port scan finds free.
struct Pty {
    Pty() {
        master = posix_openpt(O_RDWR | O_NOCTTY);
        grantpt(master);
        unlockpt(master);
        path = QString::fromLocal8Bit(ptsname(master));
    }
    ~Pty() { ::close(master); }
    int master = -1;
    QString path;
};

void BM_StartupToWindowShown(benchmark::State& state) {
    Pty pty;
    QTemporaryDir home;
    for (auto _ : state) {
        fots::Program program;
        program.home = home.path();
        fots::TFfots window(program, nullptr, nullptr, {pty.path});
        window.show(); // the preparation with the port scan runs before the first paint
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(window.session().portReady());
        state.PauseTiming();
        window.close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartupToWindowShown)->Unit(benchmark::kMillisecond);

// One reading of a type 229 with "писать в файл" ticked, the state file holding `lines` lines.
void BM_StateReading(benchmark::State& state) {
    const int lines = int(state.range(0));
    QTemporaryDir home;
    fots::Program program;
    program.home = home.path();
    QStringList file;
    const QString row = QStringLiteral("1,00\t").repeated(14);
    for (int i = 0; i < lines; ++i)
        file << row;
    fots::writeTextLines(home.filePath(QStringLiteral("СОСТОЯНИЕ.TXT")), file);
    fots::TFfots window(program);
    window.show();
    auto action = [&](const char* name) { return window.findChild<QAction*>(QString::fromLatin1(name)); };
    action("Aimit")->trigger();
    program.ImitType = 229;
    action("AreadNoTu")->trigger();
    window.findChild<QCheckBox*>(QStringLiteral("CBstinf"))->setChecked(true);
    action("Areadstate")->trigger(); // the first reading loads the file once
    auto* page = window.findChild<fots::DevicePage*>(QStringLiteral("TSW"));
    for (auto _ : state)
        page->readStateNow();
    state.counters["rows"] = double(window.findChild<fots::TSGSL*>(QStringLiteral("sgsp"))->rowCount());
    window.close();
}
BENCHMARK(BM_StateReading)->Arg(10)->Arg(100000)->Unit(benchmark::kMillisecond);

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
