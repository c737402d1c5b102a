// Collecting a fleet into the archive database.
//
// CollectDailyRings: 32 simulated calculators (225, 227, 228, 229 on each link) behind 8 UDP
// addresses, their replies paced at a baud rate, the whole daily ring of each collected into
// a fresh SQLite file once with one link at a time and once with 8 links at a time; the
// counters give both times and the speed-up (the work is waiting on the lines).
//
// StoreHourlyRing: storing the 1081 hourly records of a 234 in one transaction, against the
// time the same records take on a 9600-baud line (request and reply bytes at 10 bit times,
// nothing else: a lower bound of the reading time).

#include "app/program.h"
#include "simdevice.h"
#include "simline.h"
#include "store/arhdb.h"
#include "store/collector.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace fots;

// Eight gateways, each holding one calculator per entry of kTypes, give 8 * 4 = 32 devices.
constexpr int kLinks = 8;
constexpr int kBaud = 115200;
constexpr int kTypes[] = {225, 227, 228, 229};

double monotonicMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// Calculators behind one UDP address on 127.0.0.1, served by a thread of their own: a request
// goes to the calculator it addresses, whose line paces the reply.
class Gateway {
public:
    explicit Gateway(int link) {
        for (int t : kTypes) {
            sim::DeviceOptions o;
            o.type = t;
            // Link 2 with type 228 gets number 3228. The seed is the number, so no two devices
            // share one, and each (type, number) key in lines_ is distinct.
            o.number = 1000 * (link + 1) + t;
            o.seed = std::uint64_t(o.number);
            devices_.push_back(std::make_unique<sim::SimDevice>(o));
            sim::LineOptions line;
            line.datagrams = true;
            line.baud = kBaud;
            lines_[{t, o.number}] = std::make_unique<sim::SimLine>(*devices_.back(), line, o.seed);
        }
        sock_ = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0, left by the value-initialised address, makes the kernel pick a free port.
        // getsockname then reads it back so link() can name it.
        bind(sock_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        getsockname(sock_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        // The thread starts last, once lines_ and the socket are ready, because serve uses both.
        thread_ = std::thread([this] { serve(); });
    }
    ~Gateway() {
        // serve sees stop_ within one poll wait of at most about 5 ms. The socket is closed only
        // after join, when no thread is using it any more.
        stop_ = true;
        thread_.join();
        close(sock_);
    }
    QString link() const { return QStringLiteral("udp:127.0.0.1:%1").arg(port_); }
    std::vector<CollectDevice> devices() const {
        std::vector<CollectDevice> out;
        for (const auto& d : devices_)
            out.push_back({QStringLiteral("%1:%2").arg(d->type()).arg(d->number()), link(), d->type(),
                           d->number(), true, false});
        return out;
    }

private:
    void serve() {
        // Declared outside the loop, so replies go to whoever sent the last request. The address
        // stays zeroed until the first request arrives.
        sockaddr_in peer{};
        while (!stop_) {
            const double now = monotonicMs();
            // The next wake-up is at most 5 ms away, or earlier if a line's deadline comes first.
            double next = now + 5;
            for (auto& [key, line] : lines_) {
                line->advance(now);
                // Each line is advanced to now and then sends the chunks its pacing has released
                // by that time.
                for (const QByteArray& d : line->takeChunks(now))
                    sendto(sock_, d.constData(), size_t(d.size()), 0, reinterpret_cast<sockaddr*>(&peer),
                           sizeof peer);
                if (line->nextDeadline() >= 0)
                    next = std::min(next, line->nextDeadline());
            }
            pollfd p{sock_, POLLIN, 0};
            // Waits until the next deadline, rounded up to whole milliseconds and never negative.
            // On a timeout or an error the loop goes round again to advance the lines.
            if (poll(&p, 1, int(std::ceil(std::max(0.0, next - monotonicMs())))) <= 0)
                continue;
            char buf[2048];
            socklen_t fromLen = sizeof peer;
            // Drains every queued datagram. The socket is non-blocking, so recvfrom returns -1
            // once the queue is empty and the loop ends. A datagram shorter than 6 bytes also ends
            // the drain and is dropped.
            for (ssize_t n; (n = recvfrom(sock_, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&peer),
                                          &fromLen)) >= 6;) {
                // Byte 1 is the type, and bytes 2 and 3 hold the number low byte first: 3228
                // arrives as 0x9C, 0x0C. A request for a pair no line holds is ignored.
                const int type = static_cast<unsigned char>(buf[1]);
                const int number =
                    static_cast<unsigned char>(buf[2]) | (static_cast<unsigned char>(buf[3]) << 8);
                const auto line = lines_.find({type, number});
                if (line != lines_.end())
                    line->second->receive(QByteArray(buf, int(n)), monotonicMs());
            }
        }
    }

    std::vector<std::unique_ptr<sim::SimDevice>> devices_;
    std::map<std::pair<int, int>, std::unique_ptr<sim::SimLine>> lines_;
    int sock_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// Seconds to collect every device into a fresh database with `parallel` links at a time.
double collectSeconds(const std::vector<CollectDevice>& devices, int parallel, int& stored, int& failed) {
    // A fresh directory per call means each run stores into an empty SQLite file, which is removed
    // when the call returns.
    QTemporaryDir dir;
    CollectOptions options;
    options.db.driver = QStringLiteral("QSQLITE");
    options.db.database = dir.filePath(QStringLiteral("архивы.sqlite"));
    // Hourly collection is off, so each run collects the daily rings.
    options.hourly = false;
    options.parallel = parallel;
    options.timeoutMs = 1000;
    Collector collector(options);
    QElapsedTimer clock;
    clock.start();
    const CollectSummary summary = collector.run(devices);
    const double seconds = clock.nsecsElapsed() / 1e9;
    stored = summary.counts.added;
    // A device failure and an overall error in the summary both count as failures.
    failed = summary.failed + (summary.error.isEmpty() ? 0 : 1);
    return seconds;
}

void CollectDailyRings(benchmark::State& state) {
    std::vector<std::unique_ptr<Gateway>> gateways;
    std::vector<CollectDevice> devices;
    for (int l = 0; l < kLinks; ++l) {
        gateways.push_back(std::make_unique<Gateway>(l));
        const auto d = gateways.back()->devices();
        devices.insert(devices.end(), d.begin(), d.end());
    }
    for (auto _ : state) {
        int stored1 = 0, stored8 = 0, failed1 = 0, failed8 = 0;
        // Both runs use the same gateways, one after the other. Equal stored counts confirm that
        // both collected the same records.
        const double one = collectSeconds(devices, 1, stored1, failed1);
        const double eight = collectSeconds(devices, kLinks, stored8, failed8);
        if (failed1 || failed8 || stored1 != stored8) {
            state.SkipWithError("a device failed or the runs stored different records");
            return;
        }
        // The manual time is the sum of both runs; the counters keep each run's time apart.
        state.SetIterationTime(one + eight);
        state.counters["parallel1_s"] = one;
        state.counters["parallel8_s"] = eight;
        // For example, 40 s with one link and 6 s with eight give a speed-up of about 6.7.
        state.counters["speedup"] = one / eight;
        state.counters["records"] = stored8;
    }
}
BENCHMARK(CollectDailyRings)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void StoreHourlyRing(benchmark::State& state) {
    sim::DeviceOptions o;
    o.type = 234;
    o.number = 3401;
    sim::SimDevice device(o);
    Program program;
    program.CurType = o.type;
    program.CurNo = o.number;
    std::vector<ArhRecord> hourly;
    const int size = device.ringSize(sim::ArchiveKind::Hour);
    for (int n = 0; n < size; ++n) {
        // Records are decoded in slot order 0 to size - 1.
        ArhRecord r = *newArhRecord(o.type);
        DecArh(program, device.archiveReply(sim::ArchiveKind::Hour, n), r);
        hourly.push_back(r);
    }
    // Request 8 bytes, reply 222, 10 bit times a byte.
    const double wireSeconds = size * (8.0 + 222.0) * 10.0 / 9600.0;
    // Only the storeDevice call is timed; opening the database is not.
    double storeSeconds = 0;
    for (auto _ : state) {
        // A new database for each iteration means every record counts as added, and the check
        // below relies on that.
        QTemporaryDir dir;
        DbTarget target;
        target.driver = QStringLiteral("QSQLITE");
        target.database = dir.filePath(QStringLiteral("архивы.sqlite"));
        ArhDatabase db(target);
        if (!db.open().isEmpty()) {
            state.SkipWithError("database");
            return;
        }
        StoreCounts counts;
        QElapsedTimer clock;
        clock.start();
        const QString error = db.storeDevice(
            {o.type, o.number, QStringLiteral("баня"), QStringLiteral("/dev/ttyS0"), {}}, {}, hourly, counts);
        storeSeconds = clock.nsecsElapsed() / 1e9;
        state.SetIterationTime(storeSeconds);
        // Every record of the ring must come back as newly added.
        if (!error.isEmpty() || counts.added != size) {
            state.SkipWithError(
                ("storing failed: " + error.toStdString() + " added " + std::to_string(counts.added))
                    .c_str());
            return;
        }
    }
    state.counters["records"] = size;
    state.counters["store_s"] = storeSeconds;
    state.counters["wire9600_s"] = wireSeconds;
    // With 1081 slots the wire time is 1081 * 230 * 10 / 9600, about 259 s, so storing in 0.5 s
    // would give about 0.19 %.
    state.counters["percent_of_reading"] = 100.0 * storeSeconds / wireSeconds;
}
BENCHMARK(StoreHourlyRing)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Creates the Qt application object before any benchmark runs.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
