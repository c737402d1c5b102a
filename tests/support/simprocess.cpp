/*
 * Starts fots-sim with the given options, expects its first line to be a /dev/ pty path, and kills
 * the simulator when stopped or destroyed.
 */
#include "simprocess.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace fots::test {

SimProcess::SimProcess(const QStringList& options) {
    const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/../tools/fots-sim");
    if (!QFileInfo::exists(path)) {
        ADD_FAILURE() << "fots-sim is not built next to the tests";
        return;
    }
    process_.start(path, options);
    // Waits up to 10 s for output; if none comes, slave_ stays empty and the check fails.
    if (process_.waitForReadyRead(10000))
        slave_ = QString::fromUtf8(process_.readLine()).trimmed();
    EXPECT_TRUE(slave_.startsWith(QLatin1String("/dev/"))) << slave_.toStdString();
}

SimProcess::~SimProcess() {
    stop();
}

void SimProcess::stop() {
    if (process_.state() == QProcess::NotRunning)
        return;
    // Kills at once; a later stop returns early because the process has ended.
    process_.kill();
    process_.waitForFinished(5000);
}

QStringList simModemOptions(const QStringList& more) {
    // The caller's options follow the fixed modem ones.
    return QStringList{QStringLiteral("--modem"),  QStringLiteral("--type"), QStringLiteral("229"),
                       QStringLiteral("--number"), QStringLiteral("2208"),   QStringLiteral("--dial-ms"),
                       QStringLiteral("300"),      QStringLiteral("--seed"), QStringLiteral("7")} +
           more;
}

} // namespace fots::test
