#pragma once
// What the archive benchmarks share: a type 234 calculator numbered 2208, its hourly ring as
// a read keeps it, and the calculator on a pseudo-terminal of its own, paced at a baud rate.

#include "app/program.h"
#include "archives/arhfamily.h"
#include "simdevice.h"
#include "simline.h"
#include "simrun.h"

#include <QString>

#include <cstdio>
#include <memory>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fots::bench {

inline sim::DeviceOptions calculator234() {
    sim::DeviceOptions o;
    o.type = 234;
    o.number = 2208;
    o.seed = 7;
    return o;
}

// The hourly ring as read: newest first, each record decoded from the calculator's reply.
inline std::vector<Tarh234> hourlyRing(Program& program, const sim::SimDevice& device) {
    std::vector<Tarh234> records;
    const int ring = device.ringSize(sim::ArchiveKind::Hour);
    const int newest = device.reportedNumber(sim::ArchiveKind::Hour) - 1;
    for (int age = 0; age < ring; ++age) {
        Tarh234 r{};
        DecArh(program, device.archiveReply(sim::ArchiveKind::Hour, (newest - age + ring) % ring), r);
        records.push_back(r);
    }
    return records;
}

// A calculator paced at `baud` on a pty, served by a thread for the rest of the run; the
// slave's path, empty when it did not start.
inline QString pacedCalculator234(int baud) {
    static std::vector<std::unique_ptr<sim::SimDevice>> devices;
    static std::vector<std::unique_ptr<sim::SimLine>> lines;
    devices.push_back(std::make_unique<sim::SimDevice>(calculator234()));
    sim::LineOptions o;
    o.baud = baud;
    lines.push_back(std::make_unique<sim::SimLine>(*devices.back(), o, 1));
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    std::FILE* out = fdopen(fds[1], "w");
    sim::SimLine* line = lines.back().get();
    std::thread([line, out] { sim::runPty(*line, {1200, -1}, out); }).detach();
    char path[256] = {};
    std::FILE* in = fdopen(fds[0], "r");
    if (!std::fgets(path, sizeof path, in))
        return {};
    return QString::fromLocal8Bit(path).trimmed();
}

} // namespace fots::bench
