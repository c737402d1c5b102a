#include "protocol/exchange.h"

#include "links/serialport.h"
#include "links/udplink.h"
#include "ptypeer.h"
#include "testsupport.h"

#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QTimer>
#include <QUdpSocket>

#include <functional>

namespace fots {
namespace {

using test::hexBytes;

// The log prints each byte as three decimal digits, so this reply appears there as
// 006|229|160|008|000|109.
const QByteArray kIdentity = hexBytes("06 E5 A0 08 00 6D"); // type 229, number 2208

class ExchangeTest : public test::FotsTest {
protected:
    void SetUp() override {
        FotsTest::SetUp();
        port = std::make_unique<SerialPort>(program);
        engine = std::make_unique<ExchangeEngine>(program, *port, udp);
        // Every log line the engine writes goes into one string, so tests can compare it whole or
        // count its parts.
        engine->log = [this](const QString& s) { log += s; };
        // Replies return as soon as their bytes are there; the generous time-out keeps a
        // loaded machine from turning a slow reply into a second attempt.
        port->setInputTimeout(1000);
    }
    // Paths that end in silence wait their time-outs out: keep them short.
    void expectSilence() { port->setInputTimeout(100); }
    // Switching to another peer needs the port closed first, as the echo and leftover tests do.
    void attach(test::PtyPeer& peer) { port->setPortName(peer.slavePath()); }

    std::unique_ptr<SerialPort> port;
    UdpLink udp;
    std::unique_ptr<ExchangeEngine> engine;
    QString log;
};

TEST_F(ExchangeTest, SerialReplyOnTheFirstAttemptWithItsLog) {
    test::PtyPeer peer([](const QByteArray&) { return kIdentity; });
    attach(peer);
    engine->logVisible = true;
    Tab reply;
    ASSERT_TRUE(engine->Exchange(DefaultFrame(program), reply));
    EXPECT_EQ(TabToStr(reply), kIdentity);
    // With the log visible, the request (here 6|0|0|0|0|250) is logged with the length read and
    // the reply.
    EXPECT_EQ(log, QStringLiteral("ЗАПРОС=6|0|0|0|0|250|length(r)=6; ОТВЕТ=006|229|160|008|000|109\r\n"));
    EXPECT_EQ(peer.requests(), 1);
    EXPECT_TRUE(port->isOpen()); // the port stays open after the exchange
}

// Silence means four attempts, each waiting the full 100 ms, so the call takes at least 400 ms.
// Each attempt logs a length of 0 and a failed garbage search, and the caller's reply is left as
// it was.
TEST_F(ExchangeTest, SilenceCostsFourAttemptsOfOneTimeoutEach) {
    expectSilence();
    test::PtyPeer peer([](const QByteArray&) { return QByteArray(); });
    attach(peer);
    engine->logVisible = true;
    Tab reply{1, 2, 3};
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(engine->Exchange(DefaultFrame(program), reply));
    EXPECT_GE(clock.elapsed(), 4 * 100);
    EXPECT_EQ(reply, (Tab{1, 2, 3}));
    EXPECT_EQ(peer.requests(), 4);
    EXPECT_EQ(log.count(QStringLiteral("НЕТ В мУСОРЕ\r\n")), 4);
    EXPECT_EQ(log.count(QStringLiteral("length(r)=0;")), 4);
}

TEST_F(ExchangeTest, LengthLineIsLoggedEvenWithTheMemoHidden) {
    test::PtyPeer peer([](const QByteArray&) { return kIdentity; });
    attach(peer);
    Tab reply;
    ASSERT_TRUE(engine->Exchange(DefaultFrame(program), reply));
    // The length line is still written, without a line ending.
    EXPECT_EQ(log, QStringLiteral("length(r)=6;"));
}

TEST_F(ExchangeTest, StrayBytesBeforeTheReplyAreSearched) {
    // Two stray bytes come ahead of the frame, so 8 bytes are read. The garbage search finds the
    // frame at offset 2, logs it after "ЕСТЬ" and returns it.
    test::PtyPeer peer([](const QByteArray&) { return hexBytes("40 11") + kIdentity; });
    attach(peer);
    engine->logVisible = true;
    Tab reply;
    ASSERT_TRUE(engine->Exchange(DefaultFrame(program), reply));
    EXPECT_EQ(TabToStr(reply), kIdentity);
    EXPECT_TRUE(log.contains(QStringLiteral("length(r)=8;")));
    EXPECT_TRUE(log.endsWith(QStringLiteral("ЕСТЬ 006|229|160|008|000|109")));
    EXPECT_EQ(peer.requests(), 1);
}

TEST_F(ExchangeTest, EchoOfTheBroadcastIsNeverAReply) {
    expectSilence();
    test::PtyPeer echoOnly([](const QByteArray& request) { return request; });
    attach(echoOnly);
    Tab reply;
    // A reply that is only the request echoed back fails, and the empty reply stays empty.
    EXPECT_FALSE(engine->Exchange(DefaultFrame(program), reply));
    EXPECT_TRUE(reply.empty());
    port->close();

    // A two-wire line: the echo, then the device's answer.
    test::PtyPeer twoWire([](const QByteArray& request) { return request + kIdentity; });
    attach(twoWire);
    ASSERT_TRUE(engine->Exchange(DefaultFrame(program), reply));
    EXPECT_EQ(TabToStr(reply), kIdentity);
}

TEST_F(ExchangeTest, ShortLengthByteIsNoFrame) {
    expectSilence();
    // A first byte of 1..5 ends the read; the garbage search then finds nothing.
    test::PtyPeer peer([](const QByteArray&) { return hexBytes("03 01 02"); });
    attach(peer);
    Tab reply;
    EXPECT_FALSE(engine->Exchange(DefaultFrame(program), reply));
    // Each of the four attempts fails the same way.
    EXPECT_EQ(peer.requests(), 4);
}

TEST_F(ExchangeTest, PortThatCannotBeOpenedFailsAtOnce) {
    port->setPortName(homePath(QStringLiteral("no-such-port")));
    engine->logVisible = true;
    Tab reply;
    // An unopenable port fails without writing a single log line, not even the length.
    EXPECT_FALSE(engine->Exchange(DefaultFrame(program), reply));
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(ExchangeTest, SecondExchangeWhileOneWaitsIsRefused) {
    expectSilence();
    test::PtyPeer peer([](const QByteArray&) { return QByteArray(); });
    attach(peer);
    // Starting at true proves the nested call really returned false.
    bool nestedResult = true;
    bool nestedRan = false;
    // Fires 30 ms into the outer exchange's wait, which handles events while it waits.
    QTimer::singleShot(30, [&] {
        Tab r;
        nestedResult = engine->Exchange(DefaultFrame(program), r);
        nestedRan = true;
    });
    Tab reply;
    EXPECT_FALSE(engine->Exchange(DefaultFrame(program), reply));
    EXPECT_TRUE(nestedRan); // events were dispatched while the exchange waited
    EXPECT_FALSE(nestedResult);
    // The outer exchange still makes exactly four attempts, so the refused nested call sent
    // nothing.
    EXPECT_EQ(peer.requests(), 4);
}

TEST_F(ExchangeTest, FarEndGoneClosesThePort) {
    test::PtyPeer peer([](const QByteArray&) { return kIdentity; });
    attach(peer);
    Tab reply;
    ASSERT_TRUE(engine->Exchange(DefaultFrame(program), reply));
    peer.hangUp();
    QElapsedTimer clock;
    clock.start();
    // After the peer hangs up, the next exchange fails within 5 s and leaves the port closed.
    EXPECT_FALSE(engine->Exchange(DefaultFrame(program), reply));
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_FALSE(port->isOpen());
}

TEST_F(ExchangeTest, UdpWithoutAddressRunsTheNetworkPageAndSendsNothing) {
    engine->linkPage = LinkPage::Net;
    int activations = 0;
    // With no IP address set, the engine calls this hook once instead of sending, and the reply
    // keeps its value.
    engine->activateNetPage = [&] { ++activations; };
    Tab reply{9};
    EXPECT_FALSE(engine->Exchange(DefaultFrame(program), reply));
    EXPECT_EQ(activations, 1);
    EXPECT_EQ(reply, Tab{9});
}

// A device on 127.0.0.1 that answers the n-th datagram after delays[n - 1] ms (the last delay
// for every later one) with the request and, when `numbered`, the datagram's number appended
// (a real device answers one request alike every time: then 0 is appended).
class UdpDevice {
public:
    // Binds a free localhost port. The delay for datagram n is delays_[min(n - 1, size - 1)]: with
    // {1200, 300, 500}, datagram 1 waits 1200 ms, datagram 2 waits 300 ms, and datagram 3 and
    // every later one 500 ms.
    UdpDevice(std::vector<int> delays, bool numbered) : delays_(std::move(delays)) {
        socket.bind(QHostAddress::LocalHost, 0);
        QObject::connect(&socket, &QUdpSocket::readyRead, [this, numbered] {
            while (socket.hasPendingDatagrams()) {
                const QNetworkDatagram d = socket.receiveDatagram();
                const int n = ++requests;
                const int delay = delays_[std::min<std::size_t>(std::size_t(n) - 1, delays_.size() - 1)];
                QTimer::singleShot(delay, [this, d, n, numbered] {
                    socket.writeDatagram(d.data() + QByteArray(1, char(numbered ? n : 0)), d.senderAddress(),
                                         d.senderPort());
                });
            }
        });
    }
    // Points the engine at this socket's address and port on the network page.
    void aim(ExchangeEngine& engine) {
        engine.linkPage = LinkPage::Net;
        engine.ipAddress = QStringLiteral("127.0.0.1");
        engine.ipPort = socket.localPort();
    }
    QUdpSocket socket;
    int requests = 0;

private:
    std::vector<int> delays_;
};

TEST_F(ExchangeTest, UdpWaitsForTheFirstReplyBeforeSendingAgain) {
    UdpDevice device({300}, true);
    device.aim(*engine);
    Tab reply;
    ASSERT_TRUE(engine->Exchange(DefaultFrame(program), reply));
    // The answer came at 300 ms, before the first wait ended.
    EXPECT_EQ(device.requests, 1); // a reply within the first wait: the request went once
    EXPECT_EQ(reply.back(), 1);
    ASSERT_TRUE(engine->Exchange(DefaultFrame(program), reply));
    EXPECT_EQ(reply.back(), 2); // its own reply, no queued duplicate
}

TEST_F(ExchangeTest, UdpLateDuplicateAndStaleDatagramsAreNotTakenAsTheNextReply) {
    // The first record request is answered after the first wait (1 s), so it goes twice; the
    // answer to the second copy comes while the next record request waits for its own.
    UdpDevice device({1200, 300, 500}, false);
    // Timing: datagram 1 is sent at 0 ms and datagram 2 at 1000 ms. The reply to 1 arrives at 1200
    // ms and ends the first exchange. The second request goes out as datagram 3 and is answered at
    // about 1700 ms. The reply to datagram 2 lands at about 1300 ms, inside the second wait, and
    // is refused because it answers the first request.
    device.aim(*engine);
    program.CurType = 229;
    program.CurNo = 2208;
    const Tab first = BuildFrame(program, 3, {1, 0});
    const Tab second = BuildFrame(program, 3, {2, 0});
    Tab reply;
    ASSERT_TRUE(engine->Exchange(first, reply));
    // The device appends one byte, 0 here, so the frame without its last byte must equal the
    // request.
    EXPECT_EQ(Tab(reply.begin(), reply.end() - 1), first);
    ASSERT_TRUE(engine->Exchange(second, reply));
    EXPECT_EQ(Tab(reply.begin(), reply.end() - 1), second);
    EXPECT_EQ(device.requests, 3);
}

TEST_F(ExchangeTest, UdpHostNamesAreResolvedAndAnUnknownOneIsSaid) {
    UdpDevice device({0}, true);
    device.aim(*engine);
    // A host name is resolved, and both exchanges reach the device.
    engine->ipAddress = QStringLiteral("localhost");
    Tab reply;
    ASSERT_TRUE(engine->Exchange(DefaultFrame(program), reply));
    ASSERT_TRUE(engine->Exchange(DefaultFrame(program), reply));
    EXPECT_EQ(device.requests, 2);

    // A name that does not resolve (the .invalid domain never does): nothing is sent.
    UdpLink link;
    // Sending to a name that does not resolve returns false, and the error starts with that name.
    EXPECT_FALSE(link.send(QStringLiteral("no-such-host.invalid"), 5001, QByteArray("x")));
    EXPECT_TRUE(link.lastError().startsWith(QStringLiteral("no-such-host.invalid")))
        << link.lastError().toStdString();
}

TEST_F(ExchangeTest, ReplyMustAnswerItsRequest) {
    program.CurType = 229;
    program.CurNo = 2208;
    struct Case {
        const char* what;
        Tab request;
        const char* reply;
        bool answers;
    } cases[] = {
        {"same command and address", BuildFrame(program, 1), "06 E5 A0 08 01 00", true},
        {"another command", BuildFrame(program, 1), "06 E5 A0 08 05 00", false},
        {"another type", BuildFrame(program, 1), "06 E6 A0 08 01 00", false},
        {"another number", BuildFrame(program, 1), "06 E5 A1 08 01 00", false},
        {"broadcast: any device", kBroadcastIdentity, "06 E1 10 27 00 E2", true},
        {"broadcast: not an identity", kBroadcastIdentity, "06 E1 10 27 01 E2", false},
        {"new number from the new address", BuildFrame(program, 240, {0, 0, 1, 0}), "06 E5 01 00 F0 00",
         true},
        {"128's new number", Tab{8, 128, 0xA0, 0x08, 2, 1, 0, 0}, "06 80 01 00 02 00", true},
        {"too short", BuildFrame(program, 1), "05 E5 A0 08 01", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReplyAnswers(c.request, hexBytes(c.reply)), c.answers) << c.what;
}

TEST_F(ExchangeTest, SerialBytesLeftByAnEarlierReplyAreDiscardedBeforeTheNextRequest) {
    program.CurType = 229;
    program.CurNo = 2208;
    const Tab request = BuildFrame(program, 1);
    // Reply n carries n in its data byte and ends with the sum from FrameSum, so each reply can be
    // told apart.
    auto replyNumbered = [&](int n) {
        Tab r{7, 229, 0xA0, 0x08, 1, std::uint8_t(n)};
        r.push_back(FrameSum(r));
        return TabToStr(r);
    };
    struct Case {
        const char* what;
        std::function<QByteArray(int)> leftover; // bytes sent after the reply to request n
    } cases[] = {
        {"a whole frame answering the same command", [&](int n) { return replyNumbered(100 + n); }},
        {"noise", [](int) { return hexBytes("40 11 22 E5"); }},
        {"the head of a frame", [](int) { return hexBytes("07 E5 A0"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int n = 0;
        test::PtyPeer peer([&](const QByteArray&) {
            ++n;
            return replyNumbered(n) + c.leftover(n);
        });
        port->close();
        attach(peer);
        for (int expected = 1; expected <= 3; ++expected) {
            Tab reply;
            ASSERT_TRUE(engine->Exchange(request, reply));
            // The leftover arrives with the reply; let it land before the next request.
            engine->Pause(20);
            // Each exchange gets the reply to its own request, never the leftover from the one
            // before.
            EXPECT_EQ(TabToStr(reply), replyNumbered(expected));
        }
        EXPECT_EQ(peer.requests(), 3);
    }
}

TEST_F(ExchangeTest, SerialFrameAnsweringAnotherCommandIsNoReply) {
    expectSilence();
    program.CurType = 229;
    program.CurNo = 2208;
    // A correct frame from the right device that answers command 5 instead of 1 is ignored on
    // every attempt.
    test::PtyPeer peer([](const QByteArray&) { return hexBytes("06 E5 A0 08 05 6F"); });
    attach(peer);
    Tab reply;
    EXPECT_FALSE(engine->Exchange(BuildFrame(program, 1), reply));
    EXPECT_EQ(peer.requests(), 4);
}

// Records 0 and 1 are four bytes of 0x10 + number; any higher number gives an empty record.
class FakeLogger : public LoggerSource {
public:
    int deviceType() const override { return type; }
    int pointerWord() const override { return pointer; }
    int recordLength() const override { return 4; }
    QByteArray record(int number) const override {
        return number < 2 ? QByteArray(4, char(0x10 + number)) : QByteArray();
    }
    int type = 228;
    int pointer = 300;
};

TEST_F(ExchangeTest, LoggerSourceReplies) {
    FakeLogger file;
    engine->logger = &file;
    program.FromLogger = true;
    program.CurType = 228;
    // The number 0x1234 appears in every reply as 34 12, low byte first.
    program.CurNo = 0x1234;
    struct Case {
        int type;
        int command;
        const char* payload;
        const char* reply;
    } cases[] = {
        {228, 21, "", "0A E4 34 12 15 2C 01 2C 3C FF"},
        {225, 21, "", "09 E1 34 12 15 2C 01 2C FF"},
        {228, 20, "", "06 E4 34 12 14 FF"},
        {228, 254, "", "06 E4 34 12 FE FF"},
        {228, 3, "01 80", "0A E4 34 12 03 11 11 11 11 85"}, // the kind flag is cleared
        {228, 3, "05 00", "0A E4 34 12 03 C9"},             // beyond the last record: cut short
    };
    for (const auto& c : cases) {
        file.type = c.type;
        Tab reply;
        ASSERT_TRUE(engine->Exchange(BuildFrame(program, c.command, StrToTab(hexBytes(c.payload))), reply));
        EXPECT_EQ(TabToStr(reply), hexBytes(c.reply)) << c.command << " " << c.payload;
    }
    // The file gives no answer to command 5: the exchange still succeeds and leaves the reply
    // untouched.
    Tab untouched{7, 7};
    EXPECT_TRUE(engine->Exchange(BuildFrame(program, 5), untouched));
    EXPECT_EQ(untouched, (Tab{7, 7}));
}

class EchoImitator : public ImitationSource {
public:
    // Answers with the request reversed.
    void Imitate(const Tab& request, Tab& reply) override { reply = Tab(request.rbegin(), request.rend()); }
};

TEST_F(ExchangeTest, SourceChoiceOrder) {
    EchoImitator imitator;
    FakeLogger file;
    engine->imitator = &imitator;
    engine->logger = &file;
    engine->imitation = true;
    engine->linkPage = LinkPage::Net; // never reached while imitating
    Tab reply;
    ASSERT_TRUE(engine->Exchange(DefaultFrame(program), reply));
    // DefaultFrame is 06 00 00 00 00 FA, so the reversed reply shows the imitator answered, and
    // the network page was never used.
    EXPECT_EQ(TabToStr(reply), hexBytes("FA 00 00 00 00 06"));

    program.FromLogger = true; // the logger file wins over imitation
    program.CurNo = 1;
    ASSERT_TRUE(engine->Exchange(StrToTab(hexBytes("06 E4 01 00 14 00")), reply));
    // Imitation is still on, yet the logger file answers command 20.
    EXPECT_EQ(TabToStr(reply), hexBytes("06 E4 01 00 14 FF"));
}

} // namespace
} // namespace fots
