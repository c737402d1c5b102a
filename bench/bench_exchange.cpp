// Exchanges over a pseudo-terminal with the simulator: the cost the engine adds to the line.
// Unpaced, the time per exchange is the engine's own overhead beyond its 10 ms settle delay.
// Paced at 9600 baud, the time is compared with the wire time of request and reply (10 bit
// times per byte) plus the settle delay: the "ratio" counter.

#include "app/program.h"
#include "links/serialport.h"
#include "links/udplink.h"
#include "protocol/exchange.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <benchmark/benchmark.h>

namespace {

constexpr int kType = 229;
constexpr int kNumber = 2208;

// fots-sim on a pseudo-terminal; the slave path is the first line it prints.
class Simulator {
public:
    explicit Simulator(const QStringList& extra) {
        process_.start(QCoreApplication::applicationDirPath() + QStringLiteral("/../tools/fots-sim"),
                       QStringList{QStringLiteral("--type"), QString::number(kType),
                                   QStringLiteral("--number"), QString::number(kNumber),
                                   QStringLiteral("--seed"), QStringLiteral("1")} +
                           extra);
        QElapsedTimer t;
        t.start();
        while (process_.waitForStarted(5000) && !process_.canReadLine() && t.elapsed() < 5000)
            process_.waitForReadyRead(50);
        path_ = QString::fromLocal8Bit(process_.readLine()).trimmed();
    }
    ~Simulator() {
        process_.terminate();
        if (!process_.waitForFinished(3000))
            process_.kill();
    }
    QString path() const { return path_; }

private:
    QProcess process_;
    QString path_;
};

void exchanges(benchmark::State& state, const QStringList& simArgs, int command) {
    Simulator sim(simArgs);
    if (sim.path().isEmpty()) {
        state.SkipWithError("fots-sim did not start (is it built next to the benchmarks?)");
        return;
    }
    fots::Program program;
    program.CurType = kType;
    program.CurNo = kNumber;
    fots::SerialPort port(program);
    port.setPortName(sim.path());
    port.setInputTimeout(1000);
    fots::UdpLink udp;
    fots::ExchangeEngine engine(program, port, udp);
    const fots::Tab request = fots::BuildFrame(program, command);
    fots::Tab reply;
    if (!engine.Exchange(request, reply)) {
        state.SkipWithError("no reply from the simulator");
        return;
    }
    const std::size_t replyLength = reply.size();
    for (auto _ : state) {
        if (!engine.Exchange(request, reply) || reply.size() != replyLength) {
            state.SkipWithError("an exchange failed");
            return;
        }
    }
    const double wireMs = (request.size() + replyLength) * 10 * 1000.0 / 9600;
    state.counters["reply_bytes"] = static_cast<double>(replyLength);
    state.counters["wire_plus_settle_ms"] = wireMs + fots::ExchangeEngine::kSettleMs;
    state.counters["exchanges_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// Identity and state requests on an unpaced line.
void BM_ExchangeUnpaced(benchmark::State& state) {
    exchanges(state, {}, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_ExchangeUnpaced)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same at 9600 baud; divide the time by wire_plus_settle_ms for the ratio.
void BM_ExchangePaced9600(benchmark::State& state) {
    exchanges(state, {QStringLiteral("--baud"), QStringLiteral("9600")}, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_ExchangePaced9600)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(40);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv); // the engine dispatches events while it waits
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
