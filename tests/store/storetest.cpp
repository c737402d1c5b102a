#include "storetest.h"

#include "app/program.h"

#include <QDir>
#include <QNetworkDatagram>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <pwd.h>
#include <unistd.h>

namespace storetest {

namespace {
constexpr int kPgPort = 54329; // names the socket file only: the server listens on no address
}

PgCluster::PgCluster() {
    QStringList versions =
        QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    std::sort(versions.begin(), versions.end(),
              [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
    for (const QString& v : versions)
        if (QFileInfo::exists(QStringLiteral("/usr/lib/postgresql/%1/bin/initdb").arg(v)))
            bin_ = QStringLiteral("/usr/lib/postgresql/%1/bin/").arg(v);
    if (bin_.isEmpty()) {
        error_ = QStringLiteral("no initdb under /usr/lib/postgresql/*/bin (Debian package postgresql)");
        return;
    }
    if (!dir_.isValid()) {
        error_ = QStringLiteral("no temporary folder");
        return;
    }
    if (geteuid() == 0) {
        for (const char* name : {"postgres", "nobody"})
            if (const passwd* pw = getpwnam(name)) {
                user_ = QString::fromLatin1(name);
                if (chown(dir_.path().toLocal8Bit().constData(), pw->pw_uid, pw->pw_gid) != 0) {
                    error_ = QStringLiteral("cannot hand the folder to ") + user_;
                    return;
                }
                break;
            }
        if (user_.isEmpty()) {
            error_ = QStringLiteral("running as root and no unprivileged user for the server");
            return;
        }
    }
    data_ = dir_.filePath(QStringLiteral("data"));
    socket_ = dir_.path();
    port_ = kPgPort;
    QString output;
    if (!run({bin_ + QStringLiteral("initdb"), QStringLiteral("-D"), data_, QStringLiteral("-U"),
              QStringLiteral("fots"), QStringLiteral("-A"), QStringLiteral("trust"), QStringLiteral("-E"),
              QStringLiteral("UTF8"), QStringLiteral("--no-locale"), QStringLiteral("--no-sync")},
             &output)) {
        error_ = QStringLiteral("initdb failed: ") + output;
        return;
    }
    const QString options = QStringLiteral("-k %1 -c listen_addresses= -p %2 -F").arg(socket_).arg(port_);
    if (!run({bin_ + QStringLiteral("pg_ctl"), QStringLiteral("-D"), data_, QStringLiteral("-o"), options,
              QStringLiteral("-l"), dir_.filePath(QStringLiteral("server.log")), QStringLiteral("-w"),
              QStringLiteral("start")},
             &output)) {
        error_ = QStringLiteral("pg_ctl start failed: ") + output;
        return;
    }
    running_ = true;
}

PgCluster::~PgCluster() {
    if (running_)
        run({bin_ + QStringLiteral("pg_ctl"), QStringLiteral("-D"), data_, QStringLiteral("-m"),
             QStringLiteral("immediate"), QStringLiteral("-w"), QStringLiteral("stop")});
}

bool PgCluster::run(const QStringList& command, QString* output) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    if (user_.isEmpty())
        p.start(command.first(), command.mid(1));
    else
        p.start(QStringLiteral("runuser"),
                QStringList{QStringLiteral("-u"), user_, QStringLiteral("--")} + command);
    const bool finished = p.waitForFinished(120000);
    if (output)
        *output = QString::fromLocal8Bit(p.readAll());
    return finished && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

fots::DbTarget PgCluster::createDatabase(const QString& name) {
    fots::DbTarget t;
    t.driver = QStringLiteral("QPSQL");
    t.host = socket_;
    t.port = port_;
    t.user = QStringLiteral("fots");
    t.database = name;
    {
        QSqlDatabase admin = QSqlDatabase::addDatabase(t.driver, QStringLiteral("pg-admin"));
        admin.setHostName(t.host);
        admin.setPort(t.port);
        admin.setUserName(t.user);
        admin.setDatabaseName(QStringLiteral("postgres"));
        if (!admin.open()) {
            error_ = admin.lastError().text();
        } else {
            QSqlQuery q(admin);
            if (!q.exec(QStringLiteral("CREATE DATABASE %1").arg(name)))
                error_ = q.lastError().text();
        }
        admin.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("pg-admin"));
    return t;
}

UdpDevices::UdpDevices() : socket_(new QUdpSocket) {
    socket_->bind(QHostAddress::LocalHost, 0);
    port_ = socket_->localPort();
    QObject::connect(socket_, &QUdpSocket::readyRead, socket_, [this] { onReadyRead(); });
    socket_->moveToThread(&thread_);
    QObject::connect(&thread_, &QThread::finished, socket_, &QObject::deleteLater);
    thread_.start();
}

UdpDevices::~UdpDevices() {
    thread_.quit();
    thread_.wait();
}

void UdpDevices::onReadyRead() {
    while (socket_->hasPendingDatagrams()) {
        const QNetworkDatagram d = socket_->receiveDatagram();
        int left = answersLeft.load();
        while (left > 0 && !answersLeft.compare_exchange_weak(left, left - 1)) {
        }
        if (left == 0)
            continue;
        const QByteArray answer = answerOf(devices_, d.data());
        if (!answer.isEmpty())
            socket_->writeDatagram(answer, d.senderAddress(), d.senderPort());
    }
}

QByteArray answerOf(const std::vector<fots::sim::SimDevice*>& devices, const QByteArray& request) {
    if (request.size() < 6)
        return {};
    const int type = static_cast<unsigned char>(request[1]);
    const int number = static_cast<unsigned char>(request[2]) | (static_cast<unsigned char>(request[3]) << 8);
    for (fots::sim::SimDevice* d : devices)
        if (d->type() == type && d->number() == number) {
            const fots::Tab reply = d->answer(fots::Tab(request.begin(), request.end()));
            return QByteArray(reinterpret_cast<const char*>(reply.data()), qsizetype(reply.size()));
        }
    return {};
}

std::map<std::pair<int, int>, QByteArray> simRecords(fots::sim::SimDevice& device, fots::TArhiveType kind) {
    using fots::sim::ArchiveKind;
    const ArchiveKind simKind = kind == fots::TArhiveType::atDay ? ArchiveKind::Day : ArchiveKind::Hour;
    fots::Program program;
    program.CurType = device.type();
    program.CurNo = device.number();
    std::map<std::pair<int, int>, QByteArray> out;
    for (int n = 0; n < device.ringSize(simKind); ++n) {
        const fots::sim::ArchiveRecord record = device.archiveRecord(simKind, n);
        if (record.status != fots::sim::ArchiveRecord::Status::Ok)
            continue;
        fots::ArhRecord decoded = *fots::newArhRecord(device.type());
        if (!fots::DecArh(program, device.archiveReply(simKind, n), decoded).isEmpty())
            continue;
        const QByteArray image = std::visit([](const auto& r) { return fots::RecordImage(r); }, decoded);
        out[{fots::arhDay(decoded), fots::arhKeyHour(kind, decoded)}] = image;
    }
    return out;
}

std::map<std::pair<int, int>, QByteArray> storedRecords(fots::ArhDatabase& db, int type, int number,
                                                        fots::TArhiveType kind) {
    std::vector<fots::ArhRecord> records;
    const QString error = db.load(type, number, kind, -100000, 100000, records);
    std::map<std::pair<int, int>, QByteArray> out;
    if (!error.isEmpty())
        return out;
    for (const fots::ArhRecord& r : records)
        out[{fots::arhDay(r), fots::arhKeyHour(kind, r)}] =
            std::visit([](const auto& x) { return fots::RecordImage(x); }, r);
    return out;
}

} // namespace storetest
