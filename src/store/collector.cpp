/*
 * Collects archives from a list of devices into the archive database in parallel. run() opens the
 * database, reads each device's newest stored day, and groups the jobs by line key, so devices
 * sharing a line are read one after another by one worker. Up to `parallel` threads take whole
 * groups from a mutex-guarded queue and read them through a LinkReader, each with its own Program
 * and LinkStack. Results and progress texts return to the calling thread as queued calls on
 * `receiver`, and storing happens there, so the database is used only in its own thread. An event
 * loop runs until every worker thread has finished.
 */
#include "store/collector.h"

#include "app/program.h"
#include "app/status.h"
#include "archives/arhread.h"
#include "base/dates.h"
#include "base/gridfile.h"
#include "links/linkstack.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

#include <deque>
#include <map>
#include <memory>
#include <optional>

namespace fots {

namespace {

// The UDP port used when a "udp:" line names none.
constexpr int kUdpDefaultPort = 5001;
constexpr int kProgressEveryMs = 1000;

struct UdpAddress {
    QString host;
    int port = kUdpDefaultPort;
};

// "udp:HOST[:PORT]"; nullopt for a serial port path.
std::optional<UdpAddress> udpAddressOf(const QString& link) {
    if (!link.startsWith(QLatin1String("udp:")))
        return std::nullopt;
    UdpAddress a;
    const QString rest = link.mid(4);
    // The last colon splits the host from the port: "udp:meter:6000" gives host meter and port
    // 6000, and "udp:meter" keeps port 5001. A port that is not a number becomes -1, which
    // LoadDeviceList refuses.
    const qsizetype colon = rest.lastIndexOf(QLatin1Char(':'));
    a.host = colon > 0 ? rest.left(colon) : rest;
    if (colon > 0) {
        bool ok = false;
        a.port = rest.mid(colon + 1).toInt(&ok);
        if (!ok)
            a.port = -1;
    }
    return a;
}

struct ModemAddress {
    QString port;
    QString phone;
};

// "modem:PORT:PHONE"; nullopt for other links. The phone may carry the modem's dialling
// letters (W, P, T, commas) but no colon, so the last colon ends the port.
std::optional<ModemAddress> modemAddressOf(const QString& link) {
    if (!link.startsWith(QLatin1String("modem:")))
        return std::nullopt;
    const QString rest = link.mid(6);
    const qsizetype colon = rest.lastIndexOf(QLatin1Char(':'));
    // Without a colon, the whole rest is the port and the phone is empty, which LoadDeviceList
    // refuses.
    if (colon < 0)
        return ModemAddress{rest, QString()};
    return ModemAddress{rest.left(colon).trimmed(), rest.mid(colon + 1).trimmed()};
}

// A device's reading: what the calling thread knows before, and what the worker brings back.
struct ReadJob {
    // The job's position in the device list.
    std::size_t index = 0;
    CollectDevice device;
    bool daily = false;
    bool hourly = false;
    // Indexed by kindIndex: [0] daily, [1] hourly. nullopt means nothing is stored, and the read
    // then covers the whole ring.
    std::optional<int> newest[2]; // by TArhiveType: the newest Day stored
};

struct ReadResult {
    bool ok = true;
    QString failure;
    std::vector<ArhRecord> records[2]; // by TArhiveType
    // Filled from the reader's MissingCount and from wanted positions that yielded no record,
    // summed over both kinds.
    int missing = 0;
    int swapped = 0;
    double seconds = 0;
};

// 0 for daily and 1 for any other kind; this indexes `newest` and `records`.
int kindIndex(TArhiveType kind) {
    return kind == TArhiveType::atDay ? 0 : 1;
}

// Keeps the failure texts of a reading and passes its progress texts on, at most once a second.
class WorkerStatus : public StatusSink {
public:
    std::function<void(const QString&)> progress;
    QString failure;

    // A Fail text is kept as the latest failure. Busy texts pass on only when a second has gone by
    // since the last one passed; the first passes at once because the clock is not started yet.
    // Every other state is dropped.
    void show(StatusLabel, StatusState state, const QString& text) override {
        if (state == StatusState::Fail) {
            failure = text;
        } else if (state == StatusState::Busy && progress &&
                   (!clock_.isValid() || clock_.elapsed() >= kProgressEveryMs)) {
            clock_.start();
            progress(text);
        }
    }

private:
    QElapsedTimer clock_;
};

// One worker thread's link: its own program, line and engine.
class LinkReader {
public:
    // links_ is declared after program_ and lineStatus_, so both exist when it is built from them.
    // A "udp:" line selects the network page with its host and port. A "modem:" line selects the
    // modem page on its port; anything else is taken as a serial port path. Baud rate is set only
    // for the last two.
    LinkReader(const CollectOptions& options, const QString& link, const QString& home)
        : options_(options), links_(program_, lineStatus_) {
        program_.home = home;
        ExchangeEngine& engine = links_.engine();
        links_.port().setInputTimeout(options.timeoutMs);
        if (const auto udp = udpAddressOf(link)) {
            engine.linkPage = LinkPage::Net;
            engine.ipAddress = udp->host;
            engine.ipPort = udp->port;
        } else {
            const auto modem = modemAddressOf(link);
            engine.linkPage = modem ? LinkPage::Modem : LinkPage::Com;
            links_.port().setPortName(modem ? modem->port : link);
            links_.port().setBaudRate(options.baud);
        }
    }
    // Ends any modem call still up when the worker finishes with its line group.
    ~LinkReader() { hangUp(); }

    // Reads the wanted kinds of one device. On any failure both record lists come back empty, so a
    // partial read is never stored.
    ReadResult read(const ReadJob& job, const std::function<void(const QString&)>& progress) {
        ReadResult result;
        QElapsedTimer clock;
        clock.start();
        // A port that is not there, or not to be opened, is said as such, not as a silent device.
        if (links_.engine().linkPage != LinkPage::Net && !links_.port().open()) {
            result.ok = false;
            result.failure = links_.port().lastError();
            return result;
        }
        // Dials only when the call is not already up to this phone.
        if (const auto modem = modemAddressOf(job.device.link); modem && !call(modem->phone)) {
            result.ok = false;
            result.failure = lineStatus_.failure.isEmpty()
                                 ? QStringLiteral("модем не ответил на вызов %1 за %2 с")
                                       .arg(modem->phone)
                                       .arg(kDialTimeoutMs / 1000)
                                 : lineStatus_.failure;
            result.seconds = clock.nsecsElapsed() / 1e9;
            return result;
        }
        // Selects the device that the reader addresses.
        program_.CurType = job.device.type;
        program_.CurNo = job.device.number;
        WorkerStatus status;
        status.progress = progress;
        ArchiveReader reader(program_, links_.engine(), status);
        reader.now = options_.now;
        // Texts the reader reports through `message` also count as the failure text.
        reader.message = [&status](const QString& text) { status.failure = text; };
        for (const TArhiveType kind : {TArhiveType::atDay, TArhiveType::atHour}) {
            if (!(kind == TArhiveType::atDay ? job.daily : job.hourly))
                continue;
            // Sets ArhBegin and ArhEnd for this kind before each read.
            setRange(kind, job.newest[kindIndex(kind)]);
            // Kept so that the count below judges "wanted" against the range set here.
            const int begin = program_.ArhBegin, end = program_.ArhEnd;
            // An empty archive ends the read before its records are cleared: what an earlier
            // device of the family on this link left must not pass for this one's.
            withArhStore(program_.archives, job.device.type, [kind](auto& store) {
                store.of(kind).clear();
                store.ArhIndex.clear();
            });
            // Any outcome other than Read fails the device and skips the remaining kind.
            const ArchiveReader::Outcome outcome = reader.AreadArhExecute(kind);
            if (outcome != ArchiveReader::Outcome::Read) {
                result.ok = false;
                result.failure = status.failure.isEmpty() ? QStringLiteral("НЕТ СВЯЗИ") : status.failure;
                break;
            }
            result.swapped += reader.SwappedCount;
            withArhStore(program_.archives, job.device.type, [&](const auto& store) {
                auto& out = result.records[kindIndex(kind)];
                for (const auto& r : store.of(kind))
                    out.emplace_back(r);
                // Every wanted ring position that gave no record is missing, also those a
                // daily read of 229/230 and 234/235 never reached after five bad dates in a row.
                program_.ArhBegin = begin;
                program_.ArhEnd = end;
                int wanted = 0;
                for (const ArhIndexEntry& e : store.ArhIndex)
                    wanted += arhDateWanted(program_, e.day) ? 1 : 0;
                // The larger of the two counts: with 40 wanted positions, 37 records and a
                // MissingCount of 2, the result adds 3.
                result.missing += std::max(reader.MissingCount, wanted - int(store.of(kind).size()));
            });
        }
        if (!result.ok) {
            result.records[0].clear();
            result.records[1].clear();
        }
        result.seconds = clock.nsecsElapsed() / 1e9;
        return result;
    }

private:
    // The longest a modem may take to answer a dial.
    static constexpr int kDialTimeoutMs = 90000;

    // A call to `phone` is up: devices behind one modem share the call.
    bool call(const QString& phone) {
        // Reuses the call only when it is still connected, the line has not been lost, and the
        // number is the same.
        if (program_.ModemState == kModemConnected && !links_.modem().lineLost() && phone == phone_)
            return true;
        hangUp();
        lineStatus_.failure.clear();
        DialPlan plan;
        plan.phone = phone;
        if (links_.dial(plan, kDialTimeoutMs) != LinkStack::DialOutcome::Connected)
            return false;
        phone_ = phone;
        return true;
    }
    void hangUp() {
        if (program_.ModemState == kModemConnected)
            links_.modem().AdisconExecute();
        phone_.clear();
    }

    // From a day before the newest record stored (a record the device rewrote is read again)
    // to today; the whole ring when nothing is stored.
    void setRange(TArhiveType kind, std::optional<int> newest) {
        // Day numbers here are program days. The hourly ring in days is hourRecords / 24 + 2, so
        // 1440 hourly records give 62 days. A stored newest Day of 100 starts the read at 100 +
        // kRecordDayOffset − 1, one day earlier in program days.
        const int today = programDays(options_.now().date());
        // Dereferenced without a check, so the type must have tables; LoadDeviceList refuses any
        // type that has none.
        const ArhTables& tables = *arhTablesOf(program_.CurType);
        const int ringDays = kind == TArhiveType::atDay ? tables.dayRecords : tables.hourRecords / 24 + 2;
        program_.ArhEnd = today;
        program_.ArhBegin = newest ? *newest + kRecordDayOffset - 1 : today - ringDays;
        program_.AllRecords = false;
        program_.DateTolerance = 2;
    }

    const CollectOptions& options_;
    Program program_;
    WorkerStatus lineStatus_; // texts of the modem dialogue and raw receive path, unused here
    LinkStack links_;         // the worker's own: port, UDP client and engine live in its thread
    QString phone_;           // the modem's call is up to this number
};

} // namespace

// Jobs with equal keys are read in sequence by one worker. UDP hosts are lowercased and the port
// is written out, so "udp:Meter" and "udp:meter:5001" both give "udp:meter:5001". A modem's key is
// only its port, so devices on different numbers through one modem share one worker.
QString linkKey(const QString& link) {
    if (const auto udp = udpAddressOf(link))
        return QStringLiteral("udp:%1:%2").arg(udp->host.toLower()).arg(udp->port);
    if (const auto modem = modemAddressOf(link))
        return modem->port; // one modem calls one number at a time
    return link;
}

// The first row is a header, and blank rows are skipped. The columns are name, line, TYPE:NUMBER
// and an optional kind list. The first bad row stops the load with the file name and a 1-based row
// number, and leaves `devices` unchanged.
QString LoadDeviceList(const QString& fileName, std::vector<CollectDevice>& devices) {
    TextGrid grid;
    const QString loadError = LoadGridFile(grid, fileName, QLatin1Char('\t'));
    if (!loadError.isEmpty())
        return loadError;
    std::vector<CollectDevice> list;
    QSet<QPair<int, int>> addresses;
    for (int row = 1; row < grid.rowCount(); ++row) {
        const QStringList cells = grid.row(row);
        if (cells.join(QString()).trimmed().isEmpty())
            continue;
        auto fail = [&](const QString& why) {
            return QStringLiteral("%1: строка %2: %3").arg(fileName).arg(row + 1).arg(why);
        };
        CollectDevice d;
        d.name = cells.value(0).trimmed();
        d.link = cells.value(1).trimmed();
        const QString address = cells.value(2).trimmed();
        const QString kinds = cells.value(3).trimmed();
        if (d.name.isEmpty())
            return fail(QStringLiteral("нет имени устройства"));
        if (d.link.isEmpty())
            return fail(QStringLiteral("нет линии (путь порта, udp:АДРЕС[:ПОРТ] или modem:ПОРТ:ТЕЛЕФОН)"));
        if (const auto udp = udpAddressOf(d.link);
            udp && (udp->host.isEmpty() || udp->port < 1 || udp->port > 65535))
            return fail(QStringLiteral("неверный адрес UDP: ") + d.link);
        if (const auto modem = modemAddressOf(d.link); modem && (modem->port.isEmpty() || modem->phone.isEmpty()))
            return fail(QStringLiteral("линия модема не вида modem:ПОРТ:ТЕЛЕФОН: ") + d.link);
        const QStringList parts = address.split(QLatin1Char(':'));
        bool typeOk = false, numberOk = false;
        d.type = parts.value(0).toInt(&typeOk);
        d.number = parts.value(1).toInt(&numberOk);
        // Exactly one colon is allowed and the number must lie in 1..65535. Any integer type
        // passes here and is then checked against the archive tables.
        if (parts.size() != 2 || !typeOk || !numberOk || d.number < 1 || d.number > 65535)
            return fail(QStringLiteral("адрес не вида ТИП:НОМЕР: ") + address);
        if (!arhTablesOf(d.type))
            return fail(QStringLiteral("тип %1 не хранит архивов").arg(d.type));
        if (!kinds.isEmpty()) {
            d.daily = d.hourly = false;
            // Empty items are skipped, so "day," is accepted. An empty kind column keeps
            // CollectDevice's own settings.
            for (const QString& k : kinds.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                if (k.trimmed() == QLatin1String("day"))
                    d.daily = true;
                else if (k.trimmed() == QLatin1String("hour"))
                    d.hourly = true;
                else
                    return fail(QStringLiteral("архивы day, hour или day,hour, а не ") + kinds);
            }
        }
        // A second row with the same TYPE:NUMBER is refused, even on another line.
        if (addresses.contains({d.type, d.number}))
            return fail(QStringLiteral("устройство %1 уже есть в списке").arg(address));
        addresses.insert({d.type, d.number});
        list.push_back(d);
    }
    devices = std::move(list);
    return {};
}

CollectSummary Collector::run(const std::vector<CollectDevice>& devices) {
    CollectSummary summary;
    // Opened in the calling thread, where every storeDevice call also runs.
    ArhDatabase db(options_.db);
    summary.error = db.open();
    if (!summary.error.isEmpty())
        return summary;

    // Jobs by link, links in the order the list names them first.
    std::deque<std::vector<ReadJob>> queue;
    std::map<QString, std::size_t> linkSlot;
    for (std::size_t i = 0; i < devices.size(); ++i) {
        ReadJob job;
        job.index = i;
        job.device = devices[i];
        // A kind is read only if both the device and the options ask for it.
        job.daily = devices[i].daily && options_.daily;
        job.hourly = devices[i].hourly && options_.hourly;
        for (const TArhiveType kind : {TArhiveType::atDay, TArhiveType::atHour}) {
            QString error;
            // Read for both kinds before any worker starts. One failed query ends the run with no
            // device read.
            job.newest[kindIndex(kind)] = db.newestDay(job.device.type, job.device.number, kind, &error);
            if (!error.isEmpty()) {
                summary.error = error;
                return summary;
            }
        }
        const QString key = linkKey(devices[i].link);
        const auto slot = linkSlot.find(key);
        // The first device on a line adds a new group at the back of the queue; later devices join
        // that group in list order.
        if (slot == linkSlot.end()) {
            linkSlot[key] = queue.size();
            queue.push_back({job});
        } else {
            queue[slot->second].push_back(job);
        }
    }

    QObject receiver; // results come to this thread through its event queue
    QEventLoop loop;
    QMutex mutex;
    // Runs on the calling thread, once per device. A read that succeeded but failed to store
    // counts as failed and carries the database error. deviceDone is told in both cases.
    auto store = [&](const ReadJob& job, const ReadResult& result) {
        DeviceOutcome outcome;
        outcome.ok = result.ok;
        outcome.failure = result.failure;
        outcome.missing = result.missing;
        outcome.swapped = result.swapped;
        outcome.seconds = result.seconds;
        if (outcome.ok) {
            const StoredDevice stored{job.device.type, job.device.number, job.device.name, job.device.link,
                                      QDateTime::currentDateTimeUtc()};
            const QString error =
                db.storeDevice(stored, result.records[0], result.records[1], outcome.counts);
            if (!error.isEmpty()) {
                outcome.ok = false;
                outcome.failure = error;
            }
        }
        if (outcome.ok) {
            ++summary.succeeded;
            summary.counts.added += outcome.counts.added;
            summary.counts.updated += outcome.counts.updated;
        } else {
            ++summary.failed;
        }
        if (deviceDone)
            deviceDone(job.device, outcome);
    };
    // Each worker takes whole line groups under the mutex until the queue is empty. Its temporary
    // folder is removed when the worker returns.
    auto work = [&] {
        // Diagnostic logs of the reading go to the worker's own folder: workers never share a file.
        QTemporaryDir home;
        for (;;) {
            std::vector<ReadJob> jobs;
            {
                QMutexLocker lock(&mutex);
                if (queue.empty())
                    return;
                jobs = std::move(queue.front());
                queue.pop_front();
            }
            // Built anew for each group. It is destroyed when the group ends, which hangs up any
            // modem call.
            LinkReader link(options_, jobs.front().device.link, home.path());
            for (const ReadJob& job : jobs) {
                const QString name = job.device.name;
                // The device name is captured by value because the queued call runs later, on the
                // calling thread.
                auto progress = [&receiver, this, name](const QString& text) {
                    QMetaObject::invokeMethod(
                        &receiver,
                        [this, name, text] {
                            if (this->progress)
                                this->progress(name + QStringLiteral(": ") + text);
                        },
                        Qt::QueuedConnection);
                };
                ReadResult result = link.read(job, progress);
                // The job and the result are moved into the queued call; `store` lives in run(),
                // which waits in the event loop until all workers finish.
                QMetaObject::invokeMethod(
                    &receiver, [&store, job, result = std::move(result)] { store(job, result); },
                    Qt::QueuedConnection);
            }
        }
    };
    // The smaller of max(1, parallel) and the number of line groups: parallel 4 with 2 groups
    // gives 2 threads, and parallel 0 gives 1. An empty list gives 0 threads.
    const int workers = int(std::min<std::size_t>(std::size_t(std::max(1, options_.parallel)), queue.size()));
    std::vector<std::unique_ptr<QThread>> threads;
    int running = workers;
    for (int w = 0; w < workers; ++w) {
        threads.emplace_back(QThread::create(work));
        // Delivered on this thread after the results that worker posted earlier, since queued
        // events for one receiver are handled in the order they are posted. The last finished
        // worker quits the loop.
        QObject::connect(threads.back().get(), &QThread::finished, &receiver, [&] {
            if (--running == 0)
                loop.quit();
        });
        threads.back()->start();
    }
    if (workers > 0)
        loop.exec();
    // Waits until every thread has fully ended before the QThread objects are destroyed.
    for (auto& t : threads)
        t->wait();
    return summary;
}

} // namespace fots
