/*
 * Runs the built fots-sim and fots-cli executables for end-to-end tests, and mounts a size-limited
 * tmpfs for full-disk cases. SimProcess keeps the simulator's first output line and stops the
 * simulator in its destructor. runCli runs the CLI to its end while pumping the caller's event
 * loop. SmallDisk mounts on its own temporary folder and can fill it down to a chosen amount of
 * free space.
 */
#include "processes.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/statvfs.h>

#include <cerrno>
#include <cstring>

namespace fots::test {

QString toolPath(const QString& name) {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../tools/") + name;
}

bool SimProcess::start(const QStringList& args) {
    const QString path = toolPath(QStringLiteral("fots-sim"));
    if (!QFileInfo::exists(path)) {
        ADD_FAILURE() << "fots-sim is not built next to the tests: " << path.toStdString();
        return false;
    }
    process.start(path, args);
    if (!process.waitForStarted(5000))
        return false;
    QElapsedTimer t;
    t.start();
    // Polls in 50 ms steps for up to 5 s until a whole line has arrived; an empty or missing first
    // line makes start return false.
    while (!process.canReadLine() && t.elapsed() < 5000)
        process.waitForReadyRead(50);
    line = QString::fromLocal8Bit(process.readLine()).trimmed();
    return !line.isEmpty();
}

// Asks the simulator to quit first, kills it after 3 s, then waits briefly so it is reaped.
SimProcess::~SimProcess() {
    if (process.state() != QProcess::NotRunning) {
        process.terminate();
        if (!process.waitForFinished(3000))
            process.kill();
        process.waitForFinished(1000);
    }
}

int SimProcess::udpPort() const {
    return line.section(QLatin1Char(':'), 1).toInt();
}

CliRun runCli(const QStringList& args, const QProcessEnvironment& environment) {
    const QString path = toolPath(QStringLiteral("fots-cli"));
    CliRun run;
    if (!QFileInfo::exists(path)) {
        ADD_FAILURE() << "fots-cli is not built next to the tests";
        return run;
    }
    QProcess p;
    p.setProcessEnvironment(environment);
    p.start(path, args);
    if (!p.waitForStarted(5000))
        return run;
    // Pumping events in 5 ms steps instead of blocking lets objects in this process, such as a pty
    // peer, answer the CLI while it runs; output is read only after the end, with empty lines
    // dropped.
    while (p.state() != QProcess::NotRunning) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        p.waitForFinished(5);
    }
    run.exitCode = p.exitCode();
    run.lines = QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    run.errors = QString::fromUtf8(p.readAllStandardError());
    return run;
}

SmallDisk::SmallDisk(int kilobytes) {
    const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k";
    if (::mount("tmpfs", QFile::encodeName(dir_.path()).constData(), "tmpfs", 0, options.constData()) == 0)
        mounted_ = true;
    else
        skipReason_ =
            QStringLiteral("no tmpfs of %1 KiB can be mounted here (%2): the full-disk cases need it")
                .arg(kilobytes)
                .arg(QString::fromLocal8Bit(std::strerror(errno)));
}

// The lazy detach still unmounts while files are open; the temporary folder itself is removed
// afterwards, when dir_ is destroyed.
SmallDisk::~SmallDisk() {
    if (mounted_)
        ::umount2(QFile::encodeName(dir_.path()).constData(), MNT_DETACH);
}

bool SmallDisk::fill(qint64 leftBytes) {
    QFile filler(filePath(QStringLiteral("filler")));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    const QByteArray block(1024, 'x');
    for (;;) {
        struct statvfs s {};
        if (::statvfs(QFile::encodeName(path()).constData(), &s) != 0)
            return false;
        // Free space is measured again after each write, and the writes are unbuffered so they
        // reach the file system first. With 5000 bytes free and leftBytes 4500, one chunk of 500
        // is written; a short write means the disk is full and also counts as success.
        const qint64 free = qint64(s.f_bavail) * qint64(s.f_frsize);
        if (free <= leftBytes)
            return true;
        const qint64 chunk = std::min<qint64>(block.size(), free - leftBytes);
        if (filler.write(block.constData(), chunk) != chunk)
            return true; // full
    }
}

} // namespace fots::test
