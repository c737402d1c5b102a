#include "base/format.h"

#include <QDateTime>
#include <QLocale>
#include <QStringList>

#include <benchmark/benchmark.h>

namespace {

void pinLocale() {
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
}

// One row of the state log of a two-system calculator: a time stamp, a dozen floating
// values with the value format and a few integers.
void BM_StateRow(benchmark::State& state) {
    pinLocale();
    const double values[] = {1234.5678, 56.78, 40.75, 21.5, 55.3, 0.62, 0.31, 12.0, 3.5, 1.25, 980.1, 7.0};
    const QString numFmt = QStringLiteral("%.2f");
    const QDateTime now(QDate(2011, 11, 25), QTime(8, 5, 9));
    for (auto _ : state) {
        QStringList row;
        row << fots::FormatDateTime(QStringLiteral("dd.mm.yyyy hh:nn:ss"), now);
        for (double v : values)
            row << fots::Format(numFmt, {v});
        row << fots::Format(QStringLiteral("%d"), {4347}) << fots::Format(QStringLiteral("%d"), {0})
            << fots::Format(QStringLiteral("%.2d:%.2d"), {25, 3});
        benchmark::DoNotOptimize(row.join(QLatin1Char('\t')));
    }
}
BENCHMARK(BM_StateRow);

// The byte dump after a state reading: one line per reply byte.
void BM_ByteDump(benchmark::State& state) {
    pinLocale();
    for (auto _ : state) {
        QStringList lines;
        for (int i = 0; i < 120; ++i)
            lines << fots::Format(
                QStringLiteral("%.3d=%d hex=%s"),
                {i, i * 7 % 256, QString::number(i * 7 % 256, 16).toUpper().rightJustified(2, '0')});
        benchmark::DoNotOptimize(lines);
    }
}
BENCHMARK(BM_ByteDump);

// One report line with the widths of the report variables.
void BM_ReportVariables(benchmark::State& state) {
    pinLocale();
    for (auto _ : state) {
        QString line = fots::Format(QStringLiteral("%-25.1f"), {1234.56});
        line += fots::Format(QStringLiteral("%-20.1f"), {56.7});
        for (int i = 0; i < 8; ++i)
            line += fots::Format(QStringLiteral("%10.1f"), {i * 10.25});
        line += fots::Format(QStringLiteral("%dдн%.2d:%.2d"), {2, 5, 7});
        benchmark::DoNotOptimize(line);
    }
}
BENCHMARK(BM_ReportVariables);

// The clock label, formatted every second.
void BM_ClockLabel(benchmark::State& state) {
    pinLocale();
    const QDateTime now(QDate(2011, 11, 25), QTime(8, 5, 9));
    for (auto _ : state)
        benchmark::DoNotOptimize(fots::FormatDateTime(QStringLiteral("dd mmmm yyyy  hh:nn"), now));
}
BENCHMARK(BM_ClockLabel);

} // namespace

BENCHMARK_MAIN();
