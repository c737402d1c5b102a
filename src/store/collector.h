#pragma once
// Collecting the new archive records of a fleet of calculators into the archive database.
//
// Devices on one link (a serial line, a UDP address with calculators behind it, or a modem that
// dials each device's number in turn) are read one after another; different links are read at
// the same time, one worker thread per link, at most `parallel` at once. The exchange engine is
// synchronous and waits by dispatching the events of its own thread, so each worker builds its
// own Program, port, UDP client and engine inside its thread, and nothing of a worker is shared. The database is written by
// the calling thread only (one connection, one transaction per device), which also keeps
// SQLite free of competing writers.

#include "archives/archive.h"
#include "store/arhdb.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <vector>

namespace fots {

// One line of the device list.
struct CollectDevice {
    QString name;
    QString link; // a serial port path, udp:HOST[:PORT], or modem:PORT:PHONE
    int type = 0;
    int number = 0;
    bool daily = true;
    bool hourly = true;
};

// Reads the device list: a grid text file (Windows-1251, a TAB after each cell) whose first
// row is a header and whose rows hold name, link, address TYPE:NUMBER and kinds ("day",
// "hour" or "day,hour"; empty: both). The error text names the file and the line; empty on
// success.
QString LoadDeviceList(const QString& fileName, std::vector<CollectDevice>& devices);

// The key that tells links apart: devices with the same key share a line.
QString linkKey(const QString& link);

struct CollectOptions {
    DbTarget db;
    bool daily = true; // kinds collected in this run (a device's own kinds narrow them)
    bool hourly = true;
    int parallel = 1;     // links read at the same time
    int timeoutMs = 2000; // input time-out of serial lines; the UDP waits grow from it
    int baud = 9600;      // serial lines
    // The computer's clock, from which reading counts back; read from the worker threads.
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
};

// What became of one device.
struct DeviceOutcome {
    bool ok = false;
    QString failure; // why not, when not ok
    StoreCounts counts;
    int missing = 0; // records whose date did not fit where the ring should hold them
    int swapped = 0; // records that came out of date order
    double seconds = 0;
};

struct CollectSummary {
    int succeeded = 0;
    int failed = 0;
    StoreCounts counts;
    QString error; // the database could not be opened: nothing was read
};

class Collector {
public:
    explicit Collector(CollectOptions options) : options_(std::move(options)) {}

    // Reads and stores; returns when every device is done. Runs the calling thread's events
    // meanwhile.
    CollectSummary run(const std::vector<CollectDevice>& devices);

    // Called in the calling thread: a device is done (in the order devices finish), and
    // progress texts ("name: чтение архива...").
    std::function<void(const CollectDevice&, const DeviceOutcome&)> deviceDone;
    std::function<void(const QString&)> progress;

private:
    CollectOptions options_;
};

} // namespace fots
