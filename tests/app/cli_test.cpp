// fots-cli state and config as a script runs them: against imitation and a simulated
// calculator on a pty.

#include "app/devicereading.h"
#include "base/textfile.h"
#include "ptypeer.h"
#include "simdevice.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>

namespace fots {
namespace {

struct CliRun {
    int exitCode = -1;
    QStringList lines; // stdout
    QString errors;    // stderr
};

// Runs fots-cli, serving events meanwhile so that an in-process device can answer.
CliRun runCli(const QStringList& args) {
    const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/../tools/fots-cli");
    CliRun run;
    if (!QFileInfo::exists(path)) {
        ADD_FAILURE() << "fots-cli is not built next to the tests";
        return run;
    }
    QProcess p;
    p.start(path, args);
    if (!p.waitForStarted(5000))
        return run;
    while (p.state() != QProcess::NotRunning) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        p.waitForFinished(5);
    }
    run.exitCode = p.exitCode();
    run.lines = QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    run.errors = QString::fromUtf8(p.readAllStandardError());
    return run;
}

class CliTest : public test::FotsTest {};

TEST_F(CliTest, StateAsJsonHasEveryTabWithNamesHeadsAndValues) {
    const CliRun run = runCli({"state", "--imitate", "229", "--json", "--count", "2", "--interval", "1",
                               "--prec", "4", "--log", homePath("СОСТОЯНИЕ.TXT")});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    ASSERT_EQ(run.lines.size(), 2);
    for (const QString& line : run.lines) {
        const QJsonObject o = QJsonDocument::fromJson(line.toUtf8()).object();
        EXPECT_EQ(o["type"].toInt(), 229);
        EXPECT_EQ(o["number"].toInt(), 20560);
        const QJsonArray systems = o["systems"].toArray();
        ASSERT_EQ(systems.size(), 2);
        EXPECT_EQ(systems[1].toObject()["tab"].toString(), "состояние 2-й системы");
        const QJsonArray values = systems[0].toObject()["values"].toArray();
        ASSERT_EQ(values.size(), 14);
        EXPECT_EQ(values[0].toObject()["name"].toString(), "тепло, Гкал");
        EXPECT_EQ(values[0].toObject()["head"].toArray()[0].toString(), "ТЕПЛО");
        EXPECT_EQ(values[0].toObject()["value"].toString().section(QRegularExpression("[.,]"), 1).size(), 4);
    }
    const TextReadResult log = readTextLines(homePath("СОСТОЯНИЕ.TXT"));
    ASSERT_TRUE(log.ok);
    EXPECT_EQ(log.lines.size(), 4); // two header rows and two readings
}

TEST_F(CliTest, StateAndConfigOfASimulatedCalculator) {
    sim::DeviceOptions o;
    o.type = 225;
    o.number = 10000;
    sim::SimDevice device(o);
    test::PtyPeer peer([&](const QByteArray& r) { return TabToStr(device.answer(StrToTab(r))); });

    CliRun run = runCli({"state", "--port", peer.slavePath()});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_TRUE(run.lines.value(0).startsWith("225 "));
    EXPECT_EQ(run.lines.value(1), "[состояние]");
    EXPECT_EQ(run.lines.size(), 2 + 11);
    EXPECT_TRUE(run.lines.value(2).startsWith("  ТЕПЛО, Гкал = "));

    run = runCli({"config", "--port", peer.slavePath(), "--json"});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    const QJsonObject config = QJsonDocument::fromJson(run.lines.value(0).toUtf8()).object();
    const QJsonArray systems = config["systems"].toArray();
    ASSERT_EQ(systems.size(), 1);
    const QJsonArray values = systems[0].toObject()["values"].toArray();
    ASSERT_EQ(values.size(), 11);
    EXPECT_EQ(values[0].toObject()["head"].toArray()[1].toString(), "датч №1");
}

TEST_F(CliTest, WrongUsageAndNoDevice) {
    struct Case {
        QStringList args;
        int exitCode;
    };
    const Case cases[] = {
        {{"state", "--imitate", "229", "--prec", "12"}, 2},
        {{"state", "--imitate", "229", "--interval", "0"}, 2},
        {{"config", "--imitate", "200"}, 2},
        {{"state", "--port", "/dev/nonexistent-port", "--timeout", "50"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        EXPECT_EQ(runCli(c.args).exitCode, c.exitCode);
    }
}

} // namespace
} // namespace fots
