/*
 * Runs the table encode and table decode commands of fots-cli on a small table written in SetUp,
 * then checks what is printed and the exit codes. Each row of the table names a frame field and
 * gives its format cell. encode builds a frame for the given type and number and prints one report
 * line per formatted row, followed by the frame in hex. decode splits a hex reply back into named
 * values. Exit code 2 marks wrong use: bad hex, missing options or a missing table file.
 */
#include "base/textfile.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>

namespace fots {
namespace {

class CliTableTest : public test::FotsTest {
protected:
    void SetUp() override {
        test::FotsTest::SetUp();
        cli = QCoreApplication::applicationDirPath() + QStringLiteral("/../tools/fots-cli");
        // Written in the test's home folder. W@04 covers bytes 2 and 3, so the empty fourth row is
        // the word's second byte and gets no report line of its own.
        table = homePath(QStringLiteral("идентификация.txt"));
        ASSERT_EQ(
            writeTextLines(table, {QStringLiteral("№\tимя\tформат\t"), QStringLiteral("\tдлина\tB@01\t"),
                                   QStringLiteral("\tтип\tB@03\t"), QStringLiteral("\tномер\tW@04\t"),
                                   QStringLiteral("\t\t\t"), QStringLiteral("\tкоманда\tB=0\t"),
                                   QStringLiteral("\tсумма\tB@02\t")}),
            QString());
    }
    // Exit code and standard output of fots-cli.
    std::pair<int, QString> run(const QStringList& args) {
        QProcess p;
        p.start(cli, args);
        EXPECT_TRUE(p.waitForFinished(30000));
        // Only standard output is kept; what the tool writes to its error stream is ignored.
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput())};
    }
    QString cli;
    QString table;
};

TEST_F(CliTableTest, EncodeAndDecode) {
    if (!QFileInfo(cli).isExecutable())
        GTEST_SKIP() << "fots-cli is not built next to the tests";
    const auto [code, out] =
        run({QStringLiteral("table"), QStringLiteral("encode"), table, QStringLiteral("--type"),
             QStringLiteral("225"), QStringLiteral("--number"), QStringLiteral("10000")});
    EXPECT_EQ(code, 0);
    // 10000 is 0x2710 and is written low byte first as 10 27. The checksum B@02 is 226 (E2)
    // because 6+225+16+39+0 = 286, which is 30 mod 256, and 30 + 226 = 256, so all six bytes sum
    // to 0 mod 256.
    EXPECT_EQ(out, QStringLiteral("табл ф-т №зн зн итого\nB@01 B 1 6 длина=6\nB@03 B 3 225 тип=225\n"
                                  "W@04 W 4 16 номер=10000\nB=0 B -1 0 команда=0\nB@02 B 2 226 сумма=226\n"
                                  "06 E1 10 27 00 E2\n"));
    const auto [dcode, dout] =
        run({QStringLiteral("table"), QStringLiteral("decode"), table, QStringLiteral("06 E1 10 27 00 E2")});
    EXPECT_EQ(dcode, 0);
    // The constant row B=0 prints a bracketed value after its own, and the last row (the checksum)
    // is not printed.
    EXPECT_EQ(dout, QStringLiteral("длина=6\nтип=225\nномер=10000\nкоманда=0(0)\n"));
    // "0G" is not hex, encode needs --type and --number, and a missing table file also ends with
    // code 2.
    EXPECT_EQ(run({QStringLiteral("table"), QStringLiteral("decode"), table, QStringLiteral("0G")}).first, 2);
    EXPECT_EQ(run({QStringLiteral("table"), QStringLiteral("encode"), table}).first, 2);
    EXPECT_EQ(run({QStringLiteral("table"), QStringLiteral("encode"), homePath(QStringLiteral("нет.txt")),
                   QStringLiteral("--type"), QStringLiteral("225"), QStringLiteral("--number"),
                   QStringLiteral("1")})
                  .first,
              2);
}

} // namespace
} // namespace fots
