/*
 * Times the grid file routines on one archive-sized table: saving it as tab-separated text,
 * loading that file back, parsing the same text held in memory, and copying the grid with its
 * columns in reverse order. archiveTable builds the table that every benchmark starts from. The
 * load and parse benchmarks read text produced from that table, so they read what saving writes.
 * Only the work inside each loop is timed; building the table and writing the file for loading
 * come first.
 */
#include "base/gridfile.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace fots;

namespace {

// An archive table export: 2 header rows and about 1100 records of 28 cells.
TextGrid archiveTable() {
    // Rows 0 and 1 are headers, so rows 2 to 1099 hold 1098 records. Record cells use a comma as
    // the decimal sign: row 2, column 1 holds 2 * 28 + 1 = 57 as "57,000", and its time cell reads
    // "25.11.2011 02:00".
    TextGrid grid(1100, 28);
    for (int c = 0; c < 28; ++c) {
        grid.setCell(0, c, QStringLiteral("Q%1, Гкал").arg(c));
        grid.setCell(1, c, QStringLiteral("сист. %1").arg(c % 2 + 1));
    }
    for (int r = 2; r < 1100; ++r) {
        grid.setCell(r, 0, QStringLiteral("25.11.2011 %1:00").arg(r % 24, 2, 10, QLatin1Char('0')));
        for (int c = 1; c < 28; ++c)
            grid.setCell(r, c,
                         QString::number(r * 28 + c, 'f', 3).replace(QLatin1Char('.'), QLatin1Char(',')));
    }
    return grid;
}

} // namespace

static void BM_SaveGridFile(benchmark::State& state) {
    QTemporaryDir dir;
    const TextGrid grid = archiveTable();
    const QString path = dir.filePath(QStringLiteral("АРХИВ.txt"));
    for (auto _ : state)
        SaveGridFile(grid, path, QLatin1Char('\t'));
}
BENCHMARK(BM_SaveGridFile)->Unit(benchmark::kMillisecond);

static void BM_LoadGridFile(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("АРХИВ.txt"));
    // The file is written once before the loop, so each iteration times only the load.
    SaveGridFile(archiveTable(), path, QLatin1Char('\t'));
    for (auto _ : state) {
        TextGrid grid;
        const QString error = LoadGridFile(grid, path, QLatin1Char('\t'));
        if (!error.isEmpty())
            state.SkipWithError(error.toStdString().c_str());
        benchmark::DoNotOptimize(grid);
    }
}
BENCHMARK(BM_LoadGridFile)->Unit(benchmark::kMillisecond);

static void BM_ParseGridText(benchmark::State& state) {
    const QByteArray bytes = gridText(archiveTable(), QLatin1Char('\t'));
    for (auto _ : state) {
        TextGrid grid;
        benchmark::DoNotOptimize(parseGridText(bytes, QLatin1Char('\t'), grid));
    }
    // Reports throughput from the size of the text parsed in each iteration.
    state.SetBytesProcessed(qint64(state.iterations()) * bytes.size());
}
BENCHMARK(BM_ParseGridText)->Unit(benchmark::kMillisecond);

static void BM_CopyGridWithOrder(benchmark::State& state) {
    const TextGrid source = archiveTable();
    QStringList order;
    // The order lists column numbers 27 down to 0 and is passed to copyGrid as one comma-joined
    // text.
    for (int c = 27; c >= 0; --c)
        order << QString::number(c);
    const QString text = joinCommaText(order);
    for (auto _ : state) {
        TextGrid target;
        copyGrid(source, target, text);
        benchmark::DoNotOptimize(target);
    }
}
BENCHMARK(BM_CopyGridWithOrder)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
