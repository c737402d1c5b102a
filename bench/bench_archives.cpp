// The largest archive: 1081 hourly records of a 234. The shown view with its row texts, the
// loading of a logger file of that size, and the whole hourly read from a simulated
// calculator pacing its replies at 9600 baud (about four and a half minutes).

#include "app/program.h"
#include "archives/arhread.h"
#include "archives/arhview.h"
#include "base/dates.h"
#include "links/serialport.h"
#include "links/udplink.h"
#include "logger/loggerfile.h"
#include "protocol/exchange.h"
#include "simdescribe.h"
#include "simdevice.h"
#include "simline.h"
#include "simrun.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <thread>
#include <unistd.h>

namespace {

using namespace fots;

// Every benchmark in this file builds its simulator from these same options, so the view, the
// logger file and the paced read all use one calculator configuration.
sim::DeviceOptions calculator234() {
    sim::DeviceOptions o;
    o.type = 234;
    o.number = 2208;
    o.seed = 7;
    return o;
}

// Discards every status update, so the archive code can report its progress without a window.
class NoStatus : public StatusSink {
public:
    void show(StatusLabel, StatusState, const QString&) override {}
};

// The hourly ring as read: newest first, each record decoded from the calculator's reply.
std::vector<Tarh234> hourlyRing(Program& program, const sim::SimDevice& device) {
    std::vector<Tarh234> records;
    const int ring = device.ringSize(sim::ArchiveKind::Hour);
    // The slot just below the reported number is treated as the newest.
    const int newest = device.reportedNumber(sim::ArchiveKind::Hour) - 1;
    for (int age = 0; age < ring; ++age) {
        Tarh234 r{};
        // Adding the ring size before % keeps the index from going negative as age passes newest.
        // With a ring of 1081 and newest 4: age 0 reads slot 4, age 4 reads slot 0, and age 5
        // reads (4 - 5 + 1081) % 1081 = 1080.
        DecArh(program, device.archiveReply(sim::ArchiveKind::Hour, (newest - age + ring) % ring), r);
        records.push_back(r);
    }
    return records;
}

void BM_HourlyDifferenceView234(benchmark::State& state) {
    Program program;
    program.CurType = 234;
    program.CurNo = 2208;
    const sim::SimDevice device(calculator234());
    program.archives.U34.ArhHour = hourlyRing(program, device);
    NoStatus status;
    // The whole-archive range is chosen once, before the loop, so the timed loop only builds the
    // tab's table.
    RGdtpClick(program, status, kPresetWholeArchive, TArhiveType::atHour, QDate::currentDate());
    int rows = 0;
    for (auto _ : state) {
        const ArhTable table = TCaChange(program, 5); // "ЧАС 1-Я  РАЗНОСТЬ"
        rows = int(table.rows.size());
        benchmark::DoNotOptimize(table);
    }
    // Holds the row count from the last iteration.
    state.counters["rows"] = rows;
}
BENCHMARK(BM_HourlyDifferenceView234)->Unit(benchmark::kMillisecond);

void BM_LoadLoggerFile234Hourly(benchmark::State& state) {
    QTemporaryDir dir;
    const sim::SimDevice device(calculator234());
    // The logger file is written once, outside the timed loop.
    const QString path = sim::writeLoggerFile(device, sim::ArchiveKind::Hour, dir.path()).path;
    const TextGrid description = builtInArchiveDescription();
    std::size_t records = 0;
    for (auto _ : state) {
        // A fresh LoggerFile each iteration keeps records from piling up across loads.
        // LoadLoggerFile signals failure with a non-empty text.
        LoggerFile file;
        if (!file.LoadLoggerFile(path, description).isEmpty())
            state.SkipWithError("the logger file does not load");
        records = file.records.size();
    }
    state.counters["records"] = double(records);
}
BENCHMARK(BM_LoadLoggerFile234Hourly)->Unit(benchmark::kMillisecond);

// The simulator runs its pseudo-terminal loop on a thread of its own, pacing at 9600 baud.
void BM_PacedHourlyRead234(benchmark::State& state) {
    constexpr int kBaud = 9600;
    // Static, because the detached thread keeps using the line after this function returns.
    static sim::SimDevice device(calculator234());
    static sim::SimLine line(
        device,
        [] {
            sim::LineOptions o;
            o.baud = kBaud;
            return o;
        }(),
        1);
    int fds[2];
    if (pipe(fds) != 0) {
        state.SkipWithError("no pipe");
        return;
    }
    std::FILE* out = fdopen(fds[1], "w");
    // runPty writes the pty slave's path to the pipe; the fgets below blocks until that first line
    // arrives.
    std::thread([out] { sim::runPty(line, {900, -1}, out); }).detach();
    char path[256] = {};
    std::FILE* in = fdopen(fds[0], "r");
    if (!std::fgets(path, sizeof path, in)) {
        state.SkipWithError("the simulator did not start");
        return;
    }
    const QString slave = QString::fromLocal8Bit(path).trimmed();

    Program program;
    SerialPort port(program);
    port.setPortName(slave);
    port.setBaudRate(kBaud);
    UdpLink udp;
    ExchangeEngine engine(program, port, udp);
    NoStatus status;
    ArchiveReader reader(program, engine, status);
    program.CurType = 234;
    program.CurNo = 2208;
    for (auto _ : state) {
        // The whole-archive range is chosen again before each read, so every iteration asks for
        // the full ring.
        RGdtpClick(program, status, kPresetWholeArchive, TArhiveType::atHour, QDate::currentDate());
        if (reader.AreadArhExecute(TArhiveType::atHour) != ArchiveReader::Outcome::Read)
            state.SkipWithError("the read failed");
    }
    // Reply bytes: identity 6, numbers 10, 20 and 254 six each, then every record.
    const std::size_t records = program.archives.U34.ArhHour.size();
    // With 1081 records: 28 + 1081 * 222 = 240010 bytes, at 10 bits each over 9600 baud, gives
    // about 250.0 s.
    const double wireSeconds = double(6 + 10 + 6 + 6 + records * 222) * 10 / kBaud;
    // Allows 11 ms per exchange, one per record plus four: 1085 * 0.011 = 11.9 s, so the goal is
    // about 262 s.
    const double goalSeconds = wireSeconds + double(records + 4) * 0.011;
    state.counters["records"] = double(records);
    state.counters["wire_s"] = wireSeconds;
    state.counters["wire_plus_11ms_s"] = goalSeconds;
}
BENCHMARK(BM_PacedHourlyRead234)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Fails the run when a flag is left that benchmark::Initialize did not take.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
