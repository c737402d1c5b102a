// fots-cli send against the simulator on a pseudo-terminal, with the shipped tables.

#include "base/gridfile.h"
#include "console/cmdtable.h"
#include "console/debugconsole.h"
#include "console/shippedtables.h"
#include "devices/family.h"
#include "processes.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>

namespace fots {
namespace {

// Each test runs the fots-cli executable as a child process against a simulator on a
// pseudo-terminal, after the shipped command tables are installed into the test's program folders.
class CliSendTest : public test::FotsTest {
protected:
    void SetUp() override {
        test::FotsTest::SetUp();
        // fots-cli is looked for in a tools folder beside the folder that holds the test binary.
        cli = QCoreApplication::applicationDirPath() + QStringLiteral("/../tools/fots-cli");
        if (!QFileInfo(cli).isExecutable() || !QFileInfo(test::toolPath(QStringLiteral("fots-sim"))).isExecutable())
            GTEST_SKIP() << "fots-cli or fots-sim is not built next to the tests";
        // An empty list means every shipped table was installed without error.
        ASSERT_EQ(InstallShippedTables(program), QStringList());
        // The simulator plays device type 225, number 22. Its line is copied only when start
        // succeeds; otherwise pty stays empty and the next assertion fails.
        if (simulator.start({QStringLiteral("--type"), QStringLiteral("225"), QStringLiteral("--number"),
                             QStringLiteral("22"), QStringLiteral("--seconds"), QStringLiteral("60")}))
            pty = simulator.line;
        ASSERT_TRUE(pty.startsWith(QStringLiteral("/dev/"))) << pty.toStdString();
    }
    void TearDown() override { test::FotsTest::TearDown(); }
    struct Run {
        int code;
        QStringList out;
        QString err;
    };
    // Waits up to 30 seconds for the tool to finish. Output is split on newlines with empty lines
    // dropped, so out holds only the lines that were printed.
    Run run(const QStringList& args) {
        QProcess p;
        p.start(cli, args);
        EXPECT_TRUE(p.waitForFinished(30000));
        return {p.exitCode(),
                QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
                QString::fromUtf8(p.readAllStandardError())};
    }
    QString tablePath(const QString& name) {
        // Tables for type 225 live in the program's command-table folder for that type.
        return commandTableFolder(program, 225) + QLatin1Char('/') + name;
    }
    TextGrid load(const QString& name) {
        TextGrid grid;
        // The file is read as a tab-separated grid; an empty error means it was found and parsed.
        EXPECT_EQ(LoadGridFile(grid, tablePath(name), QLatin1Char('\t')), QString());
        return grid;
    }

    QString cli, pty;
    test::SimProcess simulator;
};

TEST_F(CliSendTest, AStateRequestFromAShippedTableIsAnsweredAndDecoded) {
    // Encodes the shipped state request for type 225, number 22 into the raw frame that send is
    // given as hex.
    const EncodedTable request = EncodeCommandTable(load(QStringLiteral("СОСТОЯНИЕ запрос.txt")), 225, 22);
    ASSERT_TRUE(request.error.isEmpty());
    const Run r = run({QStringLiteral("send"), hexText(request.frame), QStringLiteral("--port"), pty,
                       QStringLiteral("--table"), tablePath(QStringLiteral("СОСТОЯНИЕ ответ.txt"))});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    ASSERT_GE(r.out.size(), 3);
    // The first output line echoes the sent frame after "> ", the second holds the reply after "<
    // ", and the lines after that are the decoded fields.
    EXPECT_EQ(r.out[0], QStringLiteral("> 06 E1 16 00 01 02"));
    ASSERT_TRUE(r.out[1].startsWith(QStringLiteral("< ")));
    Tab reply;
    ASSERT_TRUE(parseHex(r.out[1].mid(2), reply));
    // The state reply is expected to be 41 bytes long.
    ASSERT_EQ(reply.size(), 41u);

    // The decoded lines are those of the table, and their values those the state decoder shows
    // under the program's Russian locale, which fots-cli uses whatever the system's is.
    const TextGrid table = load(QStringLiteral("СОСТОЯНИЕ ответ.txt"));
    // Decoding the same reply in this process with the same table must give exactly the lines
    // fots-cli printed.
    EXPECT_EQ(r.out.mid(2), DecodeReply(table, reply));
    // DecState and SLfromState work on the program's current device, so the type and number are
    // set first.
    program.CurType = 225;
    program.CurNo = 22;
    Family* family = program.families.of(225);
    ASSERT_EQ(family->DecState(program, reply), QString());
    const QStringList shown = family->SLfromState(program);
    // Entries 0 and 10 are checked in the name=value form that fots-cli prints for decoded fields.
    const QStringList names = family->tables(225).StateNames;
    EXPECT_TRUE(r.out.contains(names[0] + QLatin1Char('=') + shown[0]));   // heat, a single with two decimals
    EXPECT_TRUE(r.out.contains(names[10] + QLatin1Char('=') + shown[10])); // the error code
}

TEST_F(CliSendTest, SilenceAndWrongUse) {
    // A frame for another number: the calculator keeps silent.
    const Run silent =
        run({QStringLiteral("send"), QStringLiteral("06 E1 17 00 01 01"), QStringLiteral("--port"), pty,
             QStringLiteral("--timeout"), QStringLiteral("300")});
    // Exit code 1 means no answer: the request was sent, as the echo shows, but nothing came back
    // within the given timeout.
    EXPECT_EQ(silent.code, 1);
    EXPECT_EQ(silent.out, QStringList{QStringLiteral("> 06 E1 17 00 01 01")});
    EXPECT_TRUE(silent.err.contains(QStringLiteral("НЕТ ОТВЕТА"))) << silent.err.toStdString();

    // Exit code 2 marks wrong use, as with an incomplete hex byte here or a missing table file
    // below. A port that cannot be opened gives 1, the same as silence.
    EXPECT_EQ(run({QStringLiteral("send"), QStringLiteral("06 E"), QStringLiteral("--port"), pty}).code, 2);
    const Run missing =
        run({QStringLiteral("send"), QStringLiteral("06 E1 16 00 01 02"), QStringLiteral("--port"), pty,
             QStringLiteral("--table"), tablePath(QStringLiteral("нет.txt"))});
    EXPECT_EQ(missing.code, 2);
    EXPECT_TRUE(missing.err.contains(QStringLiteral("не найден файл:"))) << missing.err.toStdString();
    EXPECT_EQ(run({QStringLiteral("send"), QStringLiteral("06 E1 16 00 01 02"), QStringLiteral("--port"),
                   QStringLiteral("/dev/нет-порта")})
                  .code,
              1);
}

TEST_F(CliSendTest, JsonOutput) {
    // Spaces inside the hex text are optional: "06E1160000 03" parses to six bytes.
    const Run r = run({QStringLiteral("send"), QStringLiteral("06E1160000 03"), QStringLiteral("--port"), pty,
                       QStringLiteral("--json"), QStringLiteral("--table"),
                       tablePath(QStringLiteral("ИДЕНТИФИКАЦИЯ ответ.txt"))});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    ASSERT_EQ(r.out.size(), 1);
    // A single JSON object holds the decoded lines, the reply and the request in this key order;
    // here the reply has the same bytes as the request.
    EXPECT_EQ(
        r.out[0],
        QStringLiteral("{\"lines\":[\"длина кадра=6\",\"тип устройства=225\",\"№ устройства=22\","
                       "\"команда=0\"],\"reply\":\"06 E1 16 00 00 03\",\"request\":\"06 E1 16 00 00 03\"}"));
}

} // namespace
} // namespace fots
