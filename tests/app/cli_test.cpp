// fots-cli state and config as a script runs them: against imitation and a simulated
// calculator on a pty.

#include "app/devicereading.h"
#include "base/format.h"
#include "base/textfile.h"
#include "devices/registry.h"
#include "modemsim.h"
#include "processes.h"
#include "ptypeer.h"
#include "simdescribe.h"
#include "simdevice.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>

#include <memory>

namespace fots {
namespace {

using test::hexBytes;

using test::CliRun;
using test::runCli;

// Drives the command-line tool end to end through runCli and judges each run only by its exit
// code, its output lines and its error text. Links come from three sources: the --imitate option,
// an in-process sim::SimDevice answered through a test::PtyPeer pseudo-terminal, and a separate
// test::SimProcess whose line the tool opens, directly or through a simulated modem. Exit code 0
// marks success, 1 a link that fails or a calculator that refuses, and 2 wrong usage. Files the
// tool writes go under the fixture's home directory and are read back with readTextLines or QFile.
// SimOnPty pairs a device with its peer for the commands that change the calculator.
class CliTest : public test::FotsTest {};

TEST_F(CliTest, StateAsJsonHasEveryTabWithNamesHeadsAndValues) {
    // Two readings one second apart at four decimals, each printed as one JSON object per line and
    // also appended to the log file under the home directory.
    const CliRun run = runCli({"state", "--imitate", "229", "--json", "--count", "2", "--interval", "1",
                               "--prec", "4", "--log", homePath("СОСТОЯНИЕ.TXT")});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    ASSERT_EQ(run.lines.size(), 2);
    for (const QString& line : run.lines) {
        // Each output line is parsed on its own; a line that is not JSON gives an empty object, so
        // the size assertions below fail instead of indexing missing data.
        const QJsonObject o = QJsonDocument::fromJson(line.toUtf8()).object();
        EXPECT_EQ(o["type"].toInt(), 229);
        EXPECT_EQ(o["number"].toInt(), 20560);
        const QJsonArray systems = o["systems"].toArray();
        ASSERT_EQ(systems.size(), 2);
        // Tab names are checked on the second system only, the values on the first.
        EXPECT_EQ(systems[1].toObject()["tab"].toString(), "состояние 2-й системы");
        const QJsonArray values = systems[0].toObject()["values"].toArray();
        ASSERT_EQ(values.size(), 14);
        EXPECT_EQ(values[0].toObject()["name"].toString(), "тепло, Гкал");
        EXPECT_EQ(values[0].toObject()["head"].toArray()[0].toString(), "ТЕПЛО");
        // Splitting on either '.' or ',' keeps the check independent of the separator in use; for
        // "1234,5678" the part after it is "5678", the four digits --prec asked for.
        EXPECT_EQ(values[0].toObject()["value"].toString().section(QRegularExpression("[.,]"), 1).size(), 4);
    }
    const TextReadResult log = readTextLines(homePath("СОСТОЯНИЕ.TXT"));
    ASSERT_TRUE(log.ok);
    EXPECT_EQ(log.lines.size(), 4); // two header rows and two readings
}

TEST_F(CliTest, TheStateFileOfTwoTypesInTurnGivesEachTypeItsOwnHeaderRows) {
    const QString path = homePath("СОСТОЯНИЕ.TXT");
    // Both runs append to the same file, one reading each, so the 225 block takes rows 0 to 2 and
    // the 229 block rows 3 to 5.
    for (const char* type : {"225", "229"}) {
        const CliRun run = runCli({"state", "--imitate", type, "--log", path});
        ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    }
    const TextReadResult log = readTextLines(path);
    ASSERT_TRUE(log.ok);
    ASSERT_EQ(log.lines.size(), 6);
    for (const int type : {225, 229}) {
        // Setting CurType before stateRows gives the header rows the tool should have written for
        // that type.
        program.CurType = type;
        const StateRows rows = stateRows(program, 0);
        const int block = type == 225 ? 0 : 3;
        for (int r : {0, 1})
            EXPECT_TRUE(log.lines[block + r].startsWith(rows.heads[r].join('\t') + '\t')) << type << " " << r;
        EXPECT_EQ(log.lines[block + 2].count('\t'), 14) << type; // as wide as the widest
    }
}

TEST_F(CliTest, StateAndConfigOfASimulatedCalculator) {
    sim::DeviceOptions o;
    o.type = 225;
    o.number = 10000;
    sim::SimDevice device(o);
    // Each request read from the pty is converted with StrToTab, answered by the simulated device,
    // and written back through TabToStr.
    test::PtyPeer peer([&](const QByteArray& r) { return TabToStr(device.answer(StrToTab(r))); });

    CliRun run = runCli({"state", "--port", peer.slavePath()});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_TRUE(run.lines.value(0).startsWith("225 "));
    EXPECT_EQ(run.lines.value(1), "[состояние]");
    // A line naming the device, the section heading, then one line per value of the single system:
    // 2 + 11.
    EXPECT_EQ(run.lines.size(), 2 + 11);
    EXPECT_TRUE(run.lines.value(2).startsWith("  ТЕПЛО, Гкал = "));

    // The same peer serves this second run; with --json the whole configuration is one line, and
    // its value count matches the 11 state lines above.
    run = runCli({"config", "--port", peer.slavePath(), "--json"});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    const QJsonObject config = QJsonDocument::fromJson(run.lines.value(0).toUtf8()).object();
    const QJsonArray systems = config["systems"].toArray();
    ASSERT_EQ(systems.size(), 1);
    const QJsonArray values = systems[0].toObject()["values"].toArray();
    ASSERT_EQ(values.size(), 11);
    EXPECT_EQ(values[0].toObject()["head"].toArray()[1].toString(), "датч №1");
}

TEST_F(CliTest, IdentificationRetriesDamagedRepliesAndSaysWhatFailed) {
    struct Case {
        QStringList command;
        int damaged; // identity replies damaged before a good one
        int exitCode;
        const char* said;
    } cases[] = {
        {{"identify"}, 1, 0, "229 "},
        {{"identify"}, 100, 1, "ответ не является ответом на запрос идентификации"},
        {{"archive", "--kind", "day", "--preset", "день"},
         100,
         1,
         "ответ не является ответом на запрос идентификации"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command.join(' ').toStdString());
        // Declared inside the loop, so each case starts counting replies from zero with a fresh
        // peer.
        int answered = 0;
        test::PtyPeer peer([&](const QByteArray&) {
            // The first c.damaged replies are the damaged bytes and every later one the good
            // bytes: with 1 a single retry reaches the good reply, while 100 outlasts the tool's
            // retries, as the expected exit 1 shows.
            return ++answered <= c.damaged ? hexBytes("06 E5 A0 08 00 6C") : hexBytes("06 E5 A0 08 00 6D");
        });
        const CliRun run = runCli(c.command + QStringList{"--port", peer.slavePath()});
        EXPECT_EQ(run.exitCode, c.exitCode) << run.errors.toStdString();
        // The expected text may appear on either stream, so output and errors are searched
        // together.
        EXPECT_TRUE((run.lines.join('\n') + run.errors).contains(QString::fromUtf8(c.said)))
            << run.errors.toStdString();
        // A damaged reply must be reported as damaged, never as the device not answering.
        EXPECT_FALSE(run.errors.contains(QStringLiteral("НЕТ СВЯЗИ")));
    }
}

TEST_F(CliTest, AnAddressGivenIsTheOnlyOneAskedWithoutItTheBroadcastFindsTheDevice) {
    sim::DeviceOptions o;
    o.type = 225;
    o.number = 10000;
    sim::SimDevice device(o);
    QList<QByteArray> asked;
    test::PtyPeer peer([&](const QByteArray& r) {
        // Every request is recorded, so the test can check which requests were sent.
        asked << r;
        return TabToStr(device.answer(StrToTab(r)));
    });
    // A short timeout keeps the run that gets no answer brief.
    const QStringList link = {"--port", peer.slavePath(), "--timeout", "200"};
    // The address differs from the device's 225 and 10000, so nothing answers and the run ends in
    // НЕТ СВЯЗИ.
    CliRun run = runCli(QStringList{"identify", "--address", "229:2208"} + link);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.errors.contains(QStringLiteral("НЕТ СВЯЗИ"))) << run.errors.toStdString();
    EXPECT_FALSE(asked.isEmpty());
    // With an address given, the broadcast identity request is never sent, though other requests
    // were.
    EXPECT_FALSE(asked.contains(TabToStr(kBroadcastIdentity)));

    // Without an address the broadcast reaches the simulated device, which reports its own type
    // and number.
    run = runCli(QStringList{"identify"} + link);
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_EQ(run.lines.value(0), QStringLiteral("225 %1 № 10000").arg(TuName(225)));
}

TEST_F(CliTest, JournalOfASimulatedCalculator) {
    sim::DeviceOptions o;
    o.type = 234;
    o.number = 777;
    sim::SimDevice device(o);
    test::PtyPeer peer([&](const QByteArray& r) { return TabToStr(device.answer(StrToTab(r))); });
    // The simulator's own description of its journal is the expected content.
    const QJsonArray expected = sim::describeDevice(device)["journal"].toArray();

    CliRun run = runCli({"journal", "--port", peer.slavePath(), "--json"});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    const QJsonObject journal = QJsonDocument::fromJson(run.lines.value(0).toUtf8()).object();
    // The tool reports having read the whole journal.
    EXPECT_TRUE(journal["complete"].toBool());
    const QJsonArray entries = journal["entries"].toArray();
    ASSERT_EQ(entries.size(), expected.size());
    for (int i = 0; i < entries.size(); ++i) {
        const QJsonObject e = entries[i].toObject();
        EXPECT_EQ(e["date"].toString(), expected[i].toObject()["date"].toString()) << i;
        const QJsonArray rows = e["rows"].toArray();
        ASSERT_EQ(rows.size(), 2);
        // Each entry has two rows, and the first cell of the second row ends with the entry's
        // time.
        EXPECT_TRUE(rows[1].toArray()[0].toString().endsWith(expected[i].toObject()["time"].toString()));
    }

    run = runCli({"journal", "--port", peer.slavePath()});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_EQ(run.lines.size(), 1 + 2 + 66); // the device, two header rows, a row per entry and system
}

TEST_F(CliTest, ErrorCodesExplained) {
    struct Case {
        QStringList args;
        int exit;
        QStringList lines;
    };
    // 33 is 0x21, bits 1 and 32, so each set bit gets a Код line, and a bit type 229 has no text
    // for is called неизвестный; hex input is accepted, 0 gives the single НОРМА line, type 200 is
    // refused with exit 2, and a malformed code or a missing --type gives exit 2 with no output.
    const QList<Case> cases = {
        {{"33", "--type", "229"}, 0, {"Код=1:", "Ошибка АЦП.", "Код=32:", "неизвестный"}},
        {{"0x2", "--type", "234", "--system", "2"},
         0,
         {"Код=2:", "Температура первого или второго термопреобразователя меньше 0 или больше 150°C. При "
                    "возникновении этой ошибки прекращается расчет тепловой энергии."}},
        {{"0", "--type", "225"}, 0, {" НОРМА"}},
        {{"5", "--type", "200"}, 2, {"НЕСОВПАДЕНИЕ ТИПА УСТРОЙСТВА"}},
        {{"x5", "--type", "229"}, 2, {}},
        {{"5"}, 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const CliRun run = runCli(QStringList{"errors"} + c.args);
        EXPECT_EQ(run.exitCode, c.exit) << run.errors.toStdString();
        // Exact comparison means nothing beyond the expected lines is printed.
        EXPECT_EQ(run.lines, c.lines);
    }
}

// Wrong usage is said in Russian, as every other message, and ends with status 2.
TEST_F(CliTest, WrongUsageIsSaidInRussian) {
    struct Case {
        QStringList args;
        const char* says;
    };
    // Each case holds one mistake; --port followed by another option counts as having no value
    // instead of taking that option as its value.
    const Case cases[] = {
        {{}, "fots-cli: не указана команда (см. --help)"},
        {{"bogus", "--imitate", "229"}, "fots-cli: неизвестная команда: bogus (см. --help)"},
        {{"state", "--imitate", "229", "--frob"}, "fots-cli: неизвестный параметр: --frob (см. --help)"},
        {{"state", "--imitate", "229", "--port"}, "fots-cli: у параметра --port нет значения"},
        {{"state", "--port", "--imitate", "229"}, "fots-cli: у параметра --port нет значения"},
        {{"state", "--imitate", "229", "--json=yes"}, "fots-cli: параметр --json не принимает значения"},
        {{"state", "--imitate", "229", "--prec", "12"}, "fots-cli: --prec: \"12\" - не число от 2 до 9"},
        {{"archive", "--imitate", "229", "--kind", "day", "--precision", "x"},
         "fots-cli: --precision: \"x\" - не число от 2 до 9"},
        {{"state", "--imitate", "229", "--interval", "0"},
         "fots-cli: --interval: \"0\" - не число от 1 до 60"},
        {{"state", "--imitate", "22x"}, "fots-cli: --imitate: \"22x\" - не число от 128 до 235"},
        {{"config", "--imitate", "200"}, "fots-cli: --imitate: тип 200 не обслуживается"},
        {{"identify", "extra", "--imitate", "229"}, "fots-cli: identify не принимает аргументов: extra"},
        {{"state"}, "fots-cli: выберите одну связь"},
        {{"archive", "--imitate", "229", "--kind", "week"},
         "fots-cli: archive требует --kind day или --kind hour"},
        {{"archive", "--imitate", "229", "--kind", "day", "--from", "1.13.2026"},
         "fots-cli: --from: \"1.13.2026\" - не дата ДД.ММ.ГГГГ"},
        {{"errors", "5"}, "fots-cli: errors требует --type ТИП"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const CliRun run = runCli(c.args);
        EXPECT_EQ(run.exitCode, 2);
        // The message must open the error text, not just appear somewhere in it.
        EXPECT_TRUE(run.errors.startsWith(QString::fromUtf8(c.says))) << run.errors.toStdString();
        // Wrong usage prints nothing to the output.
        EXPECT_TRUE(run.lines.isEmpty());
    }
}

// A port that is not there is not a silent device: both fail with status 1, each with its own
// message that names the port.
TEST_F(CliTest, AMissingPortIsToldApartFromASilentDevice) {
    // The empty reply means this peer never answers but still counts the requests it reads.
    test::PtyPeer silent([](const QByteArray&) { return QByteArray(); });
    const QString missing = QStringLiteral("/dev/nonexistent-port");
    struct Case {
        QStringList command;
        QString port;
        QString says;
    };
    const Case cases[] = {
        {{"identify"}, missing, "fots-cli: нет порта " + missing + ": такого устройства нет"},
        {{"state"}, missing, "fots-cli: нет порта " + missing + ": такого устройства нет"},
        {{"send", "06 E1 16 00 01 02"},
         missing,
         "fots-cli: нет порта " + missing + ": такого устройства нет"},
        {{"identify"}, silent.slavePath(), "НЕТ СВЯЗИ: устройство не ответило (" + silent.slavePath() + ")"},
        {{"state"}, silent.slavePath(), "НЕТ СВЯЗИ: устройство не ответило (" + silent.slavePath() + ")"},
        {{"send", "06 E1 16 00 01 02"}, silent.slavePath(), "НЕТ ОТВЕТА (" + silent.slavePath() + ")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.command.join(' ') + " --port " + c.port).toStdString());
        // A 50 ms timeout keeps the silent cases short.
        const CliRun run = runCli(c.command + QStringList{"--port", c.port, "--timeout", "50"});
        EXPECT_EQ(run.exitCode, 1);
        // A missing port and a silent device both end in exit 1 and are told apart only by their
        // messages; send reports the silence with its own НЕТ ОТВЕТА text.
        EXPECT_TRUE(run.errors.contains(c.says)) << run.errors.toStdString();
    }
    // Proves the silent cases really reached the pty instead of failing before opening it.
    EXPECT_GT(silent.requests(), 0);
}

// Dates and numbers are Russian under the C locale, on screen and in the archive's text file,
// byte for byte what a Russian system writes; the option or the environment variable follow the
// system's locale instead.
TEST_F(CliTest, DatesAndNumbersAreRussianUnlessTheSystemLocaleIsAskedFor) {
    test::SimProcess sim;
    // A fixed seed gives the simulator the same archive on every run, so the saved files can be
    // compared byte for byte.
    ASSERT_TRUE(sim.start({"--type", "229", "--number", "2208", "--seed", "7"}));
    // The base environment forces the C locale and drops FOTS_LOCALE; the two copies below each
    // change one thing, the system locale or the variable.
    QProcessEnvironment c = QProcessEnvironment::systemEnvironment();
    c.insert("LC_ALL", "C");
    c.insert("LANG", "C");
    c.remove("FOTS_LOCALE");
    QProcessEnvironment russianSystem = c;
    russianSystem.insert("LC_ALL", "ru_RU.UTF-8");
    QProcessEnvironment followSystem = c;
    followSystem.insert("FOTS_LOCALE", "system");
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    // Closed days only: today's record still grows between the runs.
    const QDate first = QDate::currentDate().addDays(-3), last = QDate::currentDate().addDays(-1);
    // file is the --out name and, with .txt appended, the saved file read back; locale is what
    // dates and numbers should follow, Russian for the first two cases and the C locale when the
    // system locale is asked for.
    struct Case {
        const char* file;
        QStringList options;
        QProcessEnvironment environment;
        QLocale locale;
    } cases[] = {
        {"c", {}, c, russian},
        {"ru", {}, russianSystem, russian},
        {"option", {"--system-locale"}, c, QLocale::c()},
        {"variable", {}, followSystem, QLocale::c()},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.file);
        const CliRun run =
            runCli(QStringList{"archive", "--port", sim.line, "--kind", "day", "--from",
                               first.toString("dd.MM.yyyy"), "--to", last.toString("dd.MM.yyyy"), "--home",
                               home.path(), "--out", homePath(k.file)} +
                       k.options,
                   k.environment);
        ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
        // The expected day text is built after making the case's locale the default.
        QLocale::setDefault(k.locale);
        QStringList days;
        // Days are listed newest first, from yesterday back to three days ago, in the same order
        // as the rows.
        for (QDate d = last; d >= first; d = d.addDays(-1))
            days << FormatDateTime(QStringLiteral("dd mmmm yyyyг."), QDateTime(d, QTime(0, 0)));
        const QString point = k.locale.decimalPoint();
        const QString otherPoint = point == "," ? "." : ",";
        // Two header rows, then one row per day.
        ASSERT_EQ(run.lines.size(), 2 + days.size());
        for (int row = 0; row < days.size(); ++row) {
            const QStringList cells = run.lines[2 + row].split('\t');
            EXPECT_EQ(cells[0], days[row]);
            EXPECT_TRUE(cells[2].contains(point)) << cells[2].toStdString();
            // The date cell is left out because its "г." ends in a dot, which would trip the check
            // whenever the decimal point is a comma.
            EXPECT_FALSE(cells.mid(1).join('\t').contains(otherPoint)) << run.lines[2 + row].toStdString();
        }
        const TextReadResult saved = readTextLines(homePath(QString(k.file) + ".txt"));
        ASSERT_TRUE(saved.ok) << saved.error.toStdString();
        EXPECT_TRUE(saved.lines.join('\n').contains(days.first())) << saved.lines.join('\n').toStdString();
    }
    // A file that cannot be opened reads as empty bytes.
    auto bytes = [this](const char* file) {
        QFile f(homePath(QString(file) + ".txt"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    // The C locale and a Russian system produce identical files; asking for the system locale
    // changes them.
    EXPECT_EQ(bytes("c"), bytes("ru"));
    EXPECT_NE(bytes("c"), bytes("option"));
}

// The decimals have one option in every command that takes them; its older name still works
// and --help shows the one.
TEST_F(CliTest, OneNameForTheDecimalsInEveryCommand) {
    test::SimProcess sim;
    ASSERT_TRUE(sim.start({"--type", "234", "--number", "2208", "--seed", "7"}));
    struct Case {
        QStringList command;
        bool showsDecimals; // values in NumFmt
    } cases[] = {
        {{"state", "--port", sim.line}, true},
        {{"archive", "--port", sim.line, "--kind", "day", "--preset", "день"}, true},
        {{"logger", "/nonexistent/2208D.234"}, false}, // the option is taken before the file is read
        {{"config", "--port", sim.line}, false},
        {{"journal", "--port", sim.line}, true},
    };
    // A digit, a comma, exactly four digits, then whitespace or the end: "12,3456 " matches,
    // "12,34567" does not.
    static const QRegularExpression fourDecimals("\\d,\\d{4}(\\s|$)");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command.first().toStdString());
        const CliRun plain = runCli(c.command);
        for (const char* name : {"--precision", "--prec"}) {
            SCOPED_TRACE(name);
            const CliRun run = runCli(c.command + QStringList{name, "4"});
            // Adding the option must not change whether the command succeeds or how many lines it
            // prints, including the logger run on a missing file.
            EXPECT_EQ(run.exitCode, plain.exitCode) << run.errors.toStdString();
            EXPECT_EQ(run.lines.size(), plain.lines.size());
            EXPECT_EQ(run.lines.join('\n').contains(fourDecimals), c.showsDecimals);
            // 10 is outside the allowed 2 to 9 under either name, so it is wrong usage.
            EXPECT_EQ(runCli(c.command + QStringList{name, "10"}).exitCode, 2);
        }
        // Without the option no command prints four decimals, so a match above comes from the
        // option itself.
        EXPECT_FALSE(plain.lines.join('\n').contains(fourDecimals));
    }
    const CliRun help = runCli({"--help"});
    // Help lists only the newer name.
    EXPECT_TRUE(help.lines.join('\n').contains("--precision <N>"));
    EXPECT_FALSE(help.lines.join('\n').contains("--prec "));
}

TEST_F(CliTest, ThroughAModem) {
    test::SimProcess sim;
    // If the simulator fails to start, slave is empty and the run fails the assertion below.
    const QString slave = sim.start(test::simModemOptions()) ? sim.line : QString();
    CliRun run = runCli({"identify", "--modem", slave, "--phone", "525", "--pulse"});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_EQ(run.lines, QStringList{"229 ФОЦ-1 П14 № 2208"});
    // Progress of the call is reported on the error stream while the result goes to the output.
    EXPECT_TRUE(run.errors.contains("525 НА СВЯЗИ!"));
    EXPECT_TRUE(run.errors.contains("связь по модему отключена")); // hung up at the end

    // The modem hung up, so the next command dials again.
    run = runCli({"archive", "--modem", slave, "--phone", "9W525", "--kind", "day", "--preset", "неделя",
                  "--json", "--home", home.path()});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    const QJsonObject archive = QJsonDocument::fromJson(run.lines.value(0).toUtf8()).object();
    EXPECT_EQ(archive["rows"].toArray().size(), 8); // today and the seven days before
}

TEST_F(CliTest, AModemCallThatFails) {
    test::SimProcess sim;
    // The simulated modem answers the dial as busy.
    const QString slave = sim.start(test::simModemOptions({"--dial", "busy"})) ? sim.line : QString();
    const CliRun run = runCli({"state", "--modem", slave, "--phone", "525"});
    EXPECT_EQ(run.exitCode, 1);
    // The failed call is reported with the number dialled, then the modem's answer.
    EXPECT_TRUE(run.errors.contains("номер: 525-НET СВЯЗИ!")) << run.errors.toStdString();
    EXPECT_TRUE(run.errors.contains("fots-cli: BUSY (занято)")) << run.errors.toStdString();

    // A modem without a phone, a phone without a modem, and a port together with a modem are each
    // wrong usage.
    const QStringList wrong[] = {
        {"identify", "--modem", slave},
        {"identify", "--port", slave, "--phone", "525"},
        {"identify", "--port", slave, "--modem", slave, "--phone", "525"},
    };
    for (const QStringList& args : wrong)
        EXPECT_EQ(runCli(args).exitCode, 2) << args.join(' ').toStdString();
}

// A simulated calculator on a pty for the commands that change it.
struct SimOnPty {
    // The peer's callback captures this and reaches the device through the member, so the device
    // is built before the peer can receive a request; every instance uses number 2208.
    explicit SimOnPty(int type, bool jumperOpen = false) {
        sim::DeviceOptions o;
        o.type = type;
        o.number = 2208;
        o.jumperOpen = jumperOpen;
        device = std::make_unique<sim::SimDevice>(o);
        peer = std::make_unique<test::PtyPeer>(
            [this](const QByteArray& r) { return TabToStr(device->answer(StrToTab(r))); });
    }
    // The command is taken by value, so the port pair is added to a copy that callers can extend
    // further.
    QStringList args(QStringList command) const { return command << "--port" << peer->slavePath(); }
    std::unique_ptr<sim::SimDevice> device;
    std::unique_ptr<test::PtyPeer> peer;
};

TEST_F(CliTest, ConfigPrintsEveryValueWithTheNameToSetIt) {
    SimOnPty sim(234);
    const CliRun run = runCli(sim.args({"config", "--home", home.path()}));
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    const QString text = run.lines.join('\n');
    // The trailing space makes each name match whole, so "kept2@2 " would not be satisfied by a
    // longer name that merely starts with it.
    for (const char* name :
         {"contractTsupply@2 ", "usePcold ", "contractMask ", "kept2@2 ", "secondEnd ", "weight3unit "})
        EXPECT_TRUE(text.contains(QString::fromUtf8(name))) << name;
    EXPECT_TRUE(text.contains("Договорное Pх = ")) << text.toStdString();

    const CliRun json = runCli(sim.args({"config", "--home", home.path(), "--json"}));
    ASSERT_EQ(json.exitCode, 0) << json.errors.toStdString();
    // Fields of the second system, where contractMask and reportDay are looked for.
    const QJsonArray fields = QJsonDocument::fromJson(json.lines.value(0).toUtf8())
                                  .object()["systems"]
                                  .toArray()[1]
                                  .toObject()["fields"]
                                  .toArray();
    bool sawMask = false, sawDay = false;
    for (const QJsonValue& v : fields) {
        const QJsonObject f = v.toObject();
        if (f["name"] == "contractMask") {
            sawMask = true;
            EXPECT_FALSE(f["editable"].toBool());
            // The shown value must equal two configuration payload bytes combined low byte first.
            EXPECT_EQ(f["value"].toString().toInt(),
                      sim.device->configPayload()[41 - 5] | (sim.device->configPayload()[42 - 5] << 8));
        }
        if (f["name"] == "reportDay") {
            sawDay = true;
            EXPECT_TRUE(f["common"].toBool());
            EXPECT_EQ(f["range"].toArray(), QJsonArray({1, 31}));
        }
    }
    // Both fields must be present, or the checks inside the loop would never run.
    EXPECT_TRUE(sawMask && sawDay);
}

TEST_F(CliTest, ConfigSetShowsTheChangeAndWritesOnlyWithYes) {
    SimOnPty sim(229);
    // Snapshot of the stored configuration before any run.
    const Tab before = sim.device->configPayload();
    CliRun run = runCli(
        sim.args({"config", "--home", home.path(), "--set", "reportDay=28", "--set", "weight2@2=12.5"}));
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_TRUE(run.lines.join('\n').contains("Отчетный день: ")) << run.lines.join('\n').toStdString();
    EXPECT_TRUE(run.lines.join('\n').contains("→ 12,5")); // shown with the Russian decimal comma
    // Without --yes the change is only shown, and the device's configuration stays byte for byte
    // the same.
    EXPECT_EQ(sim.device->configPayload(), before);

    run = runCli(sim.args(
        {"config", "--home", home.path(), "--set", "reportDay=28", "--set", "weight2@2=12.5", "--yes"}));
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    const Tab& stored = sim.device->configPayload();
    // The report day is stored in one byte; 12.5 is stored as 125 in two bytes, low byte first.
    EXPECT_EQ(stored[41 - 5], 28);
    EXPECT_EQ(stored[13 - 5] | (stored[14 - 5] << 8), 125);
    EXPECT_TRUE(run.lines.join('\n').contains("резервная копия: "));
    // The write leaves exactly one backup file in the type's configuration folder under home.
    EXPECT_EQ(QDir(home.path() + "/ДАННЫЕ/КОНФИГУРАЦИИ/229").entryList(QDir::Files).size(), 1);
}

TEST_F(CliTest, ChangingCommandsSayWhatTheCalculatorAnswered) {
    struct Case {
        int type;
        bool jumperOpen;
        QStringList command;
        int exitCode;
        QString text; // on stderr
    };
    // An open jumper makes the calculator refuse with exit 1, a successful change reports success
    // with exit 0, and a bad value, an unknown or non-editable name, or a missing --yes, --set N
    // or --set value is wrong usage with exit 2 naming the problem.
    const Case cases[] = {
        {229, true, {"config", "--set", "reportDay=3", "--yes"}, 1, "не замкнута перемычка"},
        {229, true, {"init"}, 1, "не замкнута перемычка"},
        {225, true, {"worktime", "--reset"}, 1, "не замкнута перемычка или нет связи"},
        {234, false, {"time", "--set"}, 0, "Успешно установлено "},
        {234, false, {"erase", "--yes"}, 0, "успешно начата очистка архивов"},
        {227, false, {"worktime", "--reset"}, 0, "успешно начат отсчет времени работы"},
        {229,
         false,
         {"config", "--set", "reportDay=32", "--yes"},
         2,
         "Отчетный день=\"32\"-неправильное значение"},
        {229, false, {"config", "--set", "nosuch=1"}, 2, "nosuch"},
        {229, false, {"config", "--set", "contractMask=1"}, 2, "contractMask"},
        {234, false, {"erase"}, 2, "--yes"},
        {234, false, {"number"}, 2, "--set N"},
        {234, false, {"time", "--set", "12:00"}, 2, "--set без значения"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command.join(' ').toStdString());
        // A fresh device per case, so a change made by one case never reaches the next.
        SimOnPty sim(c.type, c.jumperOpen);
        const CliRun run = runCli(sim.args(c.command) << "--home" << home.path() << "--timeout"
                                                      << "200");
        EXPECT_EQ(run.exitCode, c.exitCode) << run.errors.toStdString();
        EXPECT_TRUE(run.errors.contains(c.text)) << run.errors.toStdString();
    }
}

TEST_F(CliTest, NumberSetReaddressesTheCalculator) {
    SimOnPty sim(228);
    const CliRun run = runCli(sim.args({"number", "--set", "77", "--home", home.path()}));
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    // The simulated device now carries the new number.
    EXPECT_EQ(sim.device->number(), 77);
    // The tool reports the calculator under its new number, showing it is reached at the new
    // address after the change.
    EXPECT_EQ(run.lines.value(0), "228 ФОЦ-1 П12 № 77");
}

} // namespace
} // namespace fots
