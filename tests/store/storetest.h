#pragma once
// Helpers of the archive database tests: a throw-away PostgreSQL server, simulated
// calculators answering on UDP in the test's thread, and the records a simulator holds.

#include "archives/arhfamily.h"
#include "simdevice.h"
#include "store/arhdb.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <QThread>
#include <QUdpSocket>

#include <atomic>

#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace storetest {

// A PostgreSQL server of its own in a temporary folder, listening on a Unix socket in that
// folder only, stopped and removed at the end. initdb refuses to run as root, so as root the
// server runs as the user "postgres" (or "nobody") in a folder that user owns.
class PgCluster {
public:
    PgCluster();
    ~PgCluster();
    bool running() const { return running_; }
    QString error() const { return error_; }
    // A fresh database on the server, as a target for ArhDatabase.
    fots::DbTarget createDatabase(const QString& name);

private:
    bool run(const QStringList& command, QString* output = nullptr);

    QTemporaryDir dir_;
    QString bin_;
    QString user_; // the system user the server runs as; empty: the test's own
    QString data_, socket_;
    int port_ = 0;
    bool running_ = false;
    QString error_;
};

// Simulated calculators behind one UDP port on 127.0.0.1, answered in a thread of their own
// (as real devices answer whatever the program's threads are doing). Add the devices before
// the first request; the test reads them only while no collection runs.
class UdpDevices {
public:
    UdpDevices();
    ~UdpDevices();
    void add(fots::sim::SimDevice* device) { devices_.push_back(device); }
    int port() const { return port_; }
    QString link() const { return QStringLiteral("udp:127.0.0.1:%1").arg(port()); }
    // Stops answering after this many more requests (-1: never).
    std::atomic<int> answersLeft{-1};

private:
    void onReadyRead();

    QThread thread_;
    QUdpSocket* socket_; // lives in thread_
    int port_ = 0;
    std::vector<fots::sim::SimDevice*> devices_;
};

// The answer of the simulated device that a request frame addresses; empty when none is.
QByteArray answerOf(const std::vector<fots::sim::SimDevice*>& devices, const QByteArray& request);

// What a simulator's ring holds, decoded by the program's own decoder: key (day, key hour)
// to record image, for every record that is not erased or missing.
std::map<std::pair<int, int>, QByteArray> simRecords(fots::sim::SimDevice& device, fots::TArhiveType kind);

// What the database holds of a device and kind, by key.
std::map<std::pair<int, int>, QByteArray> storedRecords(fots::ArhDatabase& db, int type, int number,
                                                        fots::TArhiveType kind);

} // namespace storetest
