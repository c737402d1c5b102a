// The archive file and its text file are replaced as a pair: fots-cli saving them is killed at
// random moments, and the folder never holds a new file beside an old one; the next save
// finishes or rolls back what the killed one left.

#include "base/textfile.h"
#include "processes.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <csignal>

namespace fots {
namespace {

constexpr qint64 kRecord225 = 96;

// The number of records the text file shows and the archive file holds, or -1 for a file
// that is not there.
struct PairState {
    qint64 rows = -1;
    qint64 records = -1;
};

PairState pairState(const QString& arh, const QString& txt) {
    PairState s;
    if (QFileInfo::exists(txt)) {
        const TextReadResult r = readTextLines(txt);
        s.rows = r.ok ? r.lines.size() - 2 : -2; // two header rows
    }
    if (QFileInfo::exists(arh))
        s.records = QFileInfo(arh).size() % kRecord225 == 0 ? QFileInfo(arh).size() / kRecord225 : -2;
    return s;
}

class PairKillTest : public test::FotsTest {};

TEST_F(PairKillTest, KilledSavesNeverLeaveANewFileBesideAnOldOne) {
    const QString folder = homePath(QStringLiteral("архивы"));
    ASSERT_TRUE(QDir().mkpath(folder));
    test::SimProcess sim;
    ASSERT_TRUE(sim.start({"--type", "225", "--number", "2208"}));
    const QString arh = QDir(folder).filePath(QStringLiteral("пара.Arh"));
    const QString txt = QDir(folder).filePath(QStringLiteral("пара.txt"));
    // Two saves of different sizes, so that files of different saves do not agree.
    auto args = [&](int run) {
        return QStringList{"archive",
                           "--home",
                           home.path(),
                           "--port",
                           sim.line,
                           "--address",
                           "225:2208",
                           "--kind",
                           "day",
                           "--preset",
                           run % 2 ? "неделя" : "месяц",
                           "--out",
                           arh};
    };
    QElapsedTimer clock;
    clock.start();
    const test::CliRun first = test::runCli(args(0));
    ASSERT_EQ(first.exitCode, 0) << first.errors.toStdString();
    const qint64 fullRun = clock.elapsed();

    auto* random = QRandomGenerator::global();
    int killed = 0;
    for (int run = 1; run <= 40; ++run) {
        QProcess p;
        p.start(test::toolPath(QStringLiteral("fots-cli")), args(run));
        ASSERT_TRUE(p.waitForStarted(5000));
        const int delay = int(random->bounded(fullRun + 1));
        if (!p.waitForFinished(delay)) {
            ::kill(pid_t(p.processId()), SIGKILL);
            ++killed;
        }
        p.waitForFinished(5000);
        const PairState s = pairState(arh, txt);
        SCOPED_TRACE(testing::Message() << "run " << run << " killed after " << delay << " ms");
        EXPECT_NE(s.rows, -2);
        EXPECT_NE(s.records, -2);
        if (s.rows >= 0 && s.records >= 0) {
            EXPECT_EQ(s.rows, s.records) << "a text file and an archive file of different saves";
        }
    }
    EXPECT_GT(killed, 0);

    const test::CliRun last = test::runCli(args(1));
    ASSERT_EQ(last.exitCode, 0) << last.errors.toStdString();
    const PairState s = pairState(arh, txt);
    EXPECT_GT(s.rows, 0);
    EXPECT_EQ(s.rows, s.records);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{QFileInfo(arh).fileName(), QFileInfo(txt).fileName()}));
}

} // namespace
} // namespace fots
