// The reachability check of the network page. Only 127.0.0.1 is ever sent an echo request;
// the other outcomes come from a stand-in for the system's ping program that prints what the
// real one prints and sends nothing.

#include "links/ping.h"
#include "recordingstatus.h"
#include "testsupport.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

namespace fots {
namespace {

using test::RecordingStatus;
using test::ShownStatus;
using L = StatusLabel;
using S = StatusState;

class PingTest : public test::FotsTest {
protected:
    void SetUp() override {
        FotsTest::SetUp();
        program.Prepared = true;
    }
    // Waits until the check has shown its last word on LNstate.
    ShownStatus outcome(int timeoutMs = 15000) {
        // Polls every 10 ms until the Net label leaves Busy. If the deadline passes first, the
        // Busy status itself is returned, so any comparison against a final outcome then fails
        // instead of hanging.
        QDeadlineTimer deadline(timeoutMs);
        while (status.last(L::Net).state == S::Busy && !deadline.hasExpired())
            QTest::qWait(10);
        return status.last(L::Net);
    }
    // A ping program answering its n-th run with `runs[n - 1]` (the last one repeats): the
    // text it prints and its exit status. It records its arguments.
    struct Run {
        QString output;
        int exitCode;
    };
    // The script keeps a run counter in "ping.count" beside itself and writes its arguments to
    // "ping.args". It then takes the first branch matching its run number. Each entry but the last
    // tests "n -eq i"; the last uses "if true", so with two runs the first run takes branch 1 and
    // every later run takes branch 2.
    QString fakePing(const QList<Run>& runs) {
        const QString path = homePath("ping");
        QString script = "#!/bin/sh\n"
                         "n=$(cat \"$0.count\" 2>/dev/null || echo 0); n=$((n+1)); echo $n > \"$0.count\"\n"
                         "printf '%s\\n' \"$*\" > \"$0.args\"\n";
        for (int i = 0; i < runs.size(); ++i) {
            script += i + 1 < runs.size() ? QString("if [ $n -eq %1 ]; then\n").arg(i + 1)
                                          : QString("if true; then\n");
            script +=
                "printf '%s' '" + runs[i].output + "'\n" + QString("exit %1\nfi\n").arg(runs[i].exitCode);
        }
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(script.toUtf8());
        f.close();
        // Adds owner-execute so the check can start the script as a program.
        f.setPermissions(f.permissions() | QFile::ExeOwner);
        return path;
    }
    // Returns 0 when the counter file does not exist, meaning the script never ran. The loop below
    // deletes that file before each case so counts do not accumulate.
    int fakeRuns() {
        QFile f(homePath("ping.count"));
        return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().toInt() : 0;
    }
    // Only the arguments of the latest run are seen, because each run overwrites "ping.args".
    QString fakeArguments() {
        QFile f(homePath("ping.args"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : QString();
    }

    RecordingStatus status;
    IcmpEcho echo;
    // The check takes status and echo. It is declared after them, so it is constructed after them.
    ReachabilityCheck check{program, status, echo};
};

// Sends a real echo request to loopback and watches echoDone. Busy must be shown on Net at once,
// before any reply arrives. Machines that cannot send an echo at all report kEchoGeneralFailure,
// and the test is skipped there rather than failed.
TEST_F(PingTest, TheLoopbackAddressAnswers) {
    QSignalSpy replies(&echo, &IcmpEcho::echoDone);
    check.ApingExecute("127.0.0.1");
    EXPECT_EQ(status.last(L::Net), (ShownStatus{L::Net, S::Busy, "ПРОВЕРКА СЕТИ"}));
    const ShownStatus net = outcome();
    ASSERT_EQ(replies.size(), 1);
    const EchoReply reply = replies[0][0].value<EchoReply>();
    if (reply.status == kEchoGeneralFailure)
        GTEST_SKIP() << "this machine sends no echo request: " << reply.statusText.toStdString();
    EXPECT_EQ(reply.dataSize, IcmpEcho::kDataSize) << echoMethodName(reply.method).toStdString();
    EXPECT_EQ(net.state, S::Ok);
    EXPECT_TRUE(net.text.startsWith("скорость ответа ")) << net.text.toStdString();
    EXPECT_TRUE(net.text.endsWith(" Kb/ceк"));
    EXPECT_EQ(status.last(L::Device), (ShownStatus{L::Device, S::Ok, "IP-АДРЕС 127.0.0.1 НА СВЯЗИ"}));
}

// An empty address fails both labels immediately, with no Busy phase. A name under ".invalid"
// first shows Busy on Device while it is resolved, which may take long, so the wait is doubled to
// 30 s.
TEST_F(PingTest, AddressesThatGiveNothingToPing) {
    check.ApingExecute("");
    EXPECT_EQ(status.last(L::Device), (ShownStatus{L::Device, S::Fail, "ВВЕДИТЕ АДРЕС"}));
    EXPECT_EQ(status.last(L::Net), (ShownStatus{L::Net, S::Fail, "НЕТ АДРЕСА"}));

    const QString name = "fots-no-such-host.invalid";
    check.ApingExecute(name);
    EXPECT_EQ(status.last(L::Device), (ShownStatus{L::Device, S::Busy, "ПРОВЕРКА АДРЕСА"}));
    EXPECT_EQ(outcome(30000), (ShownStatus{L::Net, S::Fail, "НЕТ ТАКОГО АДРЕСА"}));
    EXPECT_EQ(status.last(L::Device), (ShownStatus{L::Device, S::Fail, "АДРЕС " + name + " НЕ СУЩЕСТВУЕТ"}));

    // Before the start-up preparation nothing is looked up.
    program.Prepared = false;
    status.shown.clear();
    check.ApingExecute("127.0.0.1");
    QTest::qWait(300);
    EXPECT_EQ(status.last(L::Net), (ShownStatus{L::Net, S::Busy, "ПРОВЕРКА СЕТИ"}));
}

// The answered reply reports 14.0 ms for 56 data bytes, which gives 4000 through speedText (see
// the last test). "silent" exits 1 after printing a 100% packet loss line, which counts as a
// time-out. "unreachable" maps to code 11003. Exit status 2 with no output maps to 11050, with the
// exit status quoted.
TEST_F(PingTest, EchoOutcomesAndTheRetryAfterATimeOut) {
    const QString reply = "PING 127.0.0.1 (127.0.0.1) 56(84) bytes of data.\n"
                          "64 bytes from 127.0.0.1: icmp_seq=1 ttl=64 time=14.0 ms\n";
    const Run answered{reply, 0};
    const Run silent{"1 packets transmitted, 0 received, 100% packet loss\n", 1};
    const Run unreachable{"From 127.0.0.1 icmp_seq=1 Destination Host Unreachable\n", 1};
    const Run refused{"", 2};
    struct Case {
        const char* what;
        QList<Run> runs;
        int echoes;
        ShownStatus net, device;
    } cases[] = {
        {"answers",
         {answered},
         1,
         {L::Net, S::Ok, "скорость ответа 4000 Kb/ceк"},
         {L::Device, S::Ok, "IP-АДРЕС 127.0.0.1 НА СВЯЗИ"}},
        {"answers the second request",
         {silent, answered},
         2,
         {L::Net, S::Ok, "скорость ответа 4000 Kb/ceк"},
         {L::Device, S::Ok, "IP-АДРЕС 127.0.0.1 НА СВЯЗИ"}},
        {"never answers",
         {silent},
         2,
         {L::Net, S::Fail, "Превышено время ожидания"},
         {L::Device, S::Fail, "АДРЕС 127.0.0.1 НЕ ОТВЕТИЛ"}},
        {"unreachable",
         {unreachable},
         1,
         {L::Net, S::Fail, "11003: узел назначения недоступен"},
         {L::Device, S::Fail, "АДРЕС 127.0.0.1 НЕ ОТВЕТИЛ"}},
        {"cannot send",
         {refused},
         1,
         {L::Net, S::Fail, "11050: эхо-запрос не отправлен (программа ping: код завершения 2)"},
         {L::Device, S::Fail, "АДРЕС 127.0.0.1 НЕ ОТВЕТИЛ"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(homePath("ping.count"));
        // Restricts the echo to the ping program and points it at this case's script, so each case
        // sees a fresh counter and its own outputs.
        echo.methods = {EchoMethod::PingProgram};
        echo.pingProgram = fakePing(c.runs);
        status.shown.clear();
        check.ApingExecute("127.0.0.1");
        EXPECT_EQ(outcome(), c.net);
        EXPECT_EQ(status.last(L::Device), c.device);
        EXPECT_EQ(fakeRuns(), c.echoes);
        // A time-out is retried once. Expected retries: "answers the second request" ran 2 times
        // with 1 retry; "never answers" ran 2 times and still counts 2 retries, because the final
        // time-out adds one. Unreachable and send failures run once with 0 retries.
        EXPECT_EQ(check.retries(), c.echoes - 1 + (c.net.text == "Превышено время ожидания"));
    }
    // The echo parameters: 56 data bytes, TTL 64, 4 s, one request.
    EXPECT_EQ(fakeArguments(), "-n -c 1 -s 56 -t 64 -W 4 127.0.0.1");
}

// The configured program does not exist. The text after the fixed prefix depends on how starting
// the process fails, so only the prefix is compared.
TEST_F(PingTest, NoWayToSendSaysWhatWasTried) {
    echo.methods = {EchoMethod::PingProgram};
    echo.pingProgram = homePath("нет-такой-программы");
    check.ApingExecute("127.0.0.1");
    const ShownStatus net = outcome();
    EXPECT_EQ(net.state, S::Fail);
    EXPECT_TRUE(net.text.startsWith("11050: эхо-запрос не отправлен (программа ping: "))
        << net.text.toStdString();
}

// The speed is data bytes × 1000 / milliseconds, rounded. 56 / 14 × 1000 = 4000. 56000 / 3 =
// 18666.67, which rounds to 18667. A 0 ms reply is taken as 0.001 ms, giving 56000000.
TEST(PingSpeed, DataBytesPerMillisecond) {
    EXPECT_EQ(ReachabilityCheck::speedText(56, 14), "скорость ответа 4000 Kb/ceк");
    EXPECT_EQ(ReachabilityCheck::speedText(56, 3), "скорость ответа 18667 Kb/ceк");
    // Too quick to measure: counted as a microsecond.
    EXPECT_EQ(ReachabilityCheck::speedText(56, 0), "скорость ответа 56000000 Kb/ceк");
}

} // namespace
} // namespace fots
