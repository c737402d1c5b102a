#include "base/textfile.h"

#include <benchmark/benchmark.h>

// Conversion of a typical archive text export (about 1100 lines of 28 cells).
static void BM_JoinAndSplitLines(benchmark::State& state) {
    QStringList lines;
    for (int i = 0; i < 1100; ++i)
        lines << QStringLiteral("25.11.2011\t%1\t12,34\t56,78\tтепло\t").arg(i).repeated(4);
    for (auto _ : state) {
        const QByteArray bytes = fots::joinTextLines(lines);
        benchmark::DoNotOptimize(fots::splitTextLines(bytes));
    }
}
BENCHMARK(BM_JoinAndSplitLines);

BENCHMARK_MAIN();
