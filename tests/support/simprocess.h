#pragma once
// The built fots-sim executable, started for a test and stopped with it.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace fots::test {

class SimProcess {
public:
    static QString path() {
        return QCoreApplication::applicationDirPath() + QStringLiteral("/../tools/fots-sim");
    }
    static bool built() { return QFileInfo(path()).isExecutable(); }

    // Starts the simulator and returns the first line it prints (its pty or UDP port); empty
    // when it did not start.
    QString start(const QStringList& args) {
        process_.start(path(), args);
        if (!process_.waitForStarted(5000))
            return {};
        QElapsedTimer t;
        t.start();
        while (!process_.canReadLine() && t.elapsed() < 5000)
            process_.waitForReadyRead(50);
        return QString::fromLocal8Bit(process_.readLine()).trimmed();
    }
    ~SimProcess() {
        if (process_.state() == QProcess::NotRunning)
            return;
        process_.terminate();
        if (!process_.waitForFinished(3000))
            process_.kill();
        process_.waitForFinished(1000);
    }

private:
    QProcess process_;
};

} // namespace fots::test
