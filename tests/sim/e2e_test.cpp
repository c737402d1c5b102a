// The built fots-sim executable on its lines: a pseudo-terminal opened by hand and through
// the program's serial port, a UDP port on 127.0.0.1, and its one-shot modes.

#include "simtest.h"

#include "processes.h"

#include "app/program.h"
#include "links/serialport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

using namespace simtest;

namespace {

using fots::test::SimProcess;

// Resolves the simulator executable through the shared test helper. DescribeAndLoggerFiles checks
// that this path exists before it launches the program by hand.
QString simPath() {
    return fots::test::toolPath(QStringLiteral("fots-sim"));
}

// Reads up to n bytes from a descriptor, waiting at most `ms` for each next byte.
Bytes readFd(int fd, std::size_t n, int ms) {
    Bytes out;
    // Returns fewer than n bytes when a poll times out or fails, or when read reports end of file
    // or an error. An empty result therefore means nothing arrived within `ms`.
    while (out.size() < n) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, ms) <= 0)
            break;
        std::uint8_t buf[256];
        // Asks for no more than the bytes still wanted and the buffer holds, so bytes past n stay
        // in the descriptor for the next read.
        const ssize_t got = read(fd, buf, std::min(sizeof buf, n - out.size()));
        if (got <= 0)
            break;
        out.insert(out.end(), buf, buf + got);
    }
    return out;
}

} // namespace

TEST(SimEndToEnd, APtyAnswersTheBroadcastSentByHand) {
    SimProcess sim;
    // sim.line holds the line the started simulator announced; without --udp it is expected to be
    // a pseudo-terminal path.
    ASSERT_TRUE(sim.start({"--type", "229", "--number", "2208"}));
    EXPECT_TRUE(sim.line.startsWith("/dev/pts/")) << sim.line.toStdString();
    // O_NOCTTY keeps the pty from becoming the controlling terminal of the test process.
    const int fd = open(sim.line.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    const Bytes broadcast = hex("06 00 00 00 00 FA");
    ASSERT_EQ(write(fd, broadcast.data(), broadcast.size()), 6);
    // Waits up to 2 s for each byte of the six-byte answer, which is compared byte for byte.
    EXPECT_EQ(readFd(fd, 6, 2000), hex("06 E5 A0 08 00 6D"));
    // Nothing more follows: our own bytes are not echoed by the terminal.
    EXPECT_TRUE(readFd(fd, 1, 200).empty());
    close(fd);
}

TEST(SimEndToEnd, TheProgramsSerialPortTalksToIt) {
    SimProcess sim;
    ASSERT_TRUE(sim.start({"--type", "234", "--number", "501", "--seed", "3"}));
    fots::Program program;
    fots::SerialPort port(program);
    port.setPortName(sim.line);
    port.setInputTimeout(1000);
    for (int round = 0; round < 2; ++round) { // closing and opening again is served
        SCOPED_TRACE(round);
        ASSERT_TRUE(port.open()) << port.lastError().toStdString();
        // Each send returns the count of bytes written. Command 0 is answered with a frame equal
        // to the request itself.
        ASSERT_EQ(port.send(raw(request(234, 501, 0))), 6);
        EXPECT_EQ(bytes(port.read(6)), request(234, 501, 0));
        ASSERT_EQ(port.send(raw(request(234, 501, 1))), 6);
        // Reads exactly the expected length, so a short reply fails on its size rather than on its
        // contents.
        const Bytes state = bytes(port.read(129));
        ASSERT_EQ(state.size(), 129u);
        EXPECT_TRUE(sealed(state));
        // Bit 15 of the record word selects the day archive (see files_test), so {0x05, 0x80} is
        // the word 0x8005, day record 5, sent low byte first.
        ASSERT_EQ(port.send(raw(request(234, 501, 3, {0x05, 0x80}))), 8);
        const Bytes record = bytes(port.read(222));
        ASSERT_EQ(record.size(), 222u);
        EXPECT_TRUE(sealed(record));
        port.close();
    }
}

TEST(SimEndToEnd, AModemOnThePty) {
    SimProcess sim;
    ASSERT_TRUE(sim.start({"--type", "225", "--number", "10000", "--modem", "--dial-ms", "100"}));
    fots::Program program;
    fots::SerialPort port(program);
    port.setPortName(sim.line);
    port.setInputTimeout(500);
    ASSERT_TRUE(port.open());
    // Before a connection the calculator is out of reach.
    port.send(raw(hex("06 00 00 00 00 FA")));
    // With the 500 ms input timeout, an empty read means the broadcast got no answer in that time.
    EXPECT_TRUE(port.read(6).isEmpty());
    port.sendText(QStringLiteral("AT\r"));
    // The modem echoes the command line before its result, so "AT\r" leads the nine expected
    // bytes.
    EXPECT_EQ(port.read(9), QByteArray("AT\r\r\nOK\r\n"));
    port.sendText(QStringLiteral("ATDP525\r"));
    EXPECT_EQ(port.read(24), QByteArray("ATDP525\r\r\nCONNECT 9600\r\n"));
    port.send(raw(hex("06 00 00 00 00 FA")));
    EXPECT_EQ(bytes(port.read(6)), hex("06 E1 10 27 00 E2"));
    // Closing the port drops the terminal off the line: the modem hangs up.
    port.close();
    // Spins the Qt event loop for 100 ms between the close and the reopen.
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 100)
        QCoreApplication::processEvents();
    ASSERT_TRUE(port.open());
    port.send(raw(hex("06 00 00 00 00 FA")));
    // After the reopen, with no new dial, the broadcast again goes unanswered.
    EXPECT_TRUE(port.read(6).isEmpty());
}

TEST(SimEndToEnd, AUdpPortOnLoopback) {
    SimProcess sim;
    ASSERT_TRUE(sim.start({"--type", "229", "--number", "2208", "--udp", "0"}));
    ASSERT_TRUE(sim.line.startsWith("127.0.0.1:")) << sim.line.toStdString();
    // Takes the text after the first colon; toUInt gives 0 for text that is not a number, which
    // the next assertion rejects.
    const quint16 port = quint16(sim.line.section(':', 1).toUInt());
    ASSERT_GT(port, 0);
    QUdpSocket socket;
    // Binding to an ephemeral loopback port gives the socket a source address for the reply to
    // come back to.
    ASSERT_TRUE(socket.bind(QHostAddress::LocalHost, 0));
    socket.writeDatagram(raw(hex("06 00 00 00 00 FA")), QHostAddress::LocalHost, port);
    ASSERT_TRUE(socket.waitForReadyRead(2000));
    // Sizes the buffer from the pending datagram so the whole reply is taken in one call.
    QByteArray reply(int(socket.pendingDatagramSize()), 0);
    socket.readDatagram(reply.data(), reply.size());
    EXPECT_EQ(bytes(reply), hex("06 E5 A0 08 00 6D"));
}

TEST(SimEndToEnd, StopsAfterTheGivenSeconds) {
    SimProcess sim;
    // --seconds 0.3 makes the run end by itself; the wait below allows up to 5 s for that.
    ASSERT_TRUE(sim.start({"--type", "128", "--seconds", "0.3"}));
    ASSERT_TRUE(sim.process.waitForFinished(5000));
    EXPECT_EQ(sim.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(sim.process.exitCode(), 0);
}

TEST(SimEndToEnd, DescribeAndLoggerFiles) {
    if (!QFileInfo::exists(simPath()))
        FAIL() << "fots-sim is not built next to the tests: " << simPath().toStdString();
    QProcess p;
    // With --describe the program writes a JSON description of the device to standard output, and
    // the test parses it.
    p.start(simPath(), {"--type", "235", "--number", "77", "--seed", "4", "--describe"});
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitCode(), 0);
    const QJsonDocument doc = QJsonDocument::fromJson(p.readAllStandardOutput());
    ASSERT_TRUE(doc.isObject());
    EXPECT_EQ(doc.object()["identity"].toObject()["number"].toInt(), 77);
    EXPECT_EQ(doc.object()["archives"].toObject()["hour"].toObject()["ringSize"].toInt(), 1081);

    QTemporaryDir dir;
    QProcess w;
    // With --write-logger the program writes the file into the directory and prints its path on
    // standard output.
    w.start(simPath(), {"--type", "229", "--number", "2208", "--write-logger", dir.path(), "--kind", "hour"});
    ASSERT_TRUE(w.waitForFinished(10000));
    EXPECT_EQ(w.exitCode(), 0);
    const QString written = QString::fromLocal8Bit(w.readAllStandardOutput()).trimmed();
    // The name is the number, the letter H for the hour archive, then the type as the extension.
    EXPECT_EQ(written, dir.filePath("2208H.229"));
    // A two-byte pointer word, then 960 records of 160 bytes: 2 + 153600 = 153602 bytes.
    EXPECT_EQ(QFileInfo(written).size(), 2 + 960 * 160);

    // The program refuses logger files of 227 (no group of the description table has it), so
    // the simulator writes none.
    for (const QStringList& args :
         {QStringList{"--type", "300"}, QStringList{"--type", "227", "--write-logger", dir.path()}}) {
        QProcess bad;
        bad.start(simPath(), args);
        ASSERT_TRUE(bad.waitForFinished(5000));
        // Both an unknown type and a logger file for 227 end with exit code 2, the code
        // parseArguments gives for wrong usage.
        EXPECT_EQ(bad.exitCode(), 2) << args.join(' ').toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("1D.227")));
}
