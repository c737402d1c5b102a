#include "app/program.h"
#include "protocol/upo.h"

#include <benchmark/benchmark.h>

// A 129-byte state reply buried at the end of 2 KB of line noise: the worst case of the
// search that runs on every bad read.
static void BM_FindInGarbage(benchmark::State& state) {
    fots::Program program;
    program.CurType = 234;
    program.CurNo = 2208;
    QByteArray noise(2048, '\x55');
    fots::Tab payload(123, 0x11);
    noise += fots::TabToStr(fots::BuildFrame(program, 1, payload));
    for (auto _ : state)
        benchmark::DoNotOptimize(fots::FindInGarbage(program, noise, 1));
}
BENCHMARK(BM_FindInGarbage);

static void BM_BuildAndCheck(benchmark::State& state) {
    fots::Program program;
    program.CurType = 229;
    program.CurNo = 2208;
    const fots::Tab payload(99, 0x22);
    for (auto _ : state) {
        const fots::Tab frame = fots::BuildFrame(program, 1, payload);
        benchmark::DoNotOptimize(fots::CheckAnswer(program, frame, 105, 1));
    }
}
BENCHMARK(BM_BuildAndCheck);

BENCHMARK_MAIN();
