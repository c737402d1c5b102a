// fots-cli state and config as a script runs them: against imitation and a simulated
// calculator on a pty.

#include "app/devicereading.h"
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

TEST_F(CliTest, TheStateFileOfTwoTypesInTurnGivesEachTypeItsOwnHeaderRows) {
    const QString path = homePath("СОСТОЯНИЕ.TXT");
    for (const char* type : {"225", "229"}) {
        const CliRun run = runCli({"state", "--imitate", type, "--log", path});
        ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    }
    const TextReadResult log = readTextLines(path);
    ASSERT_TRUE(log.ok);
    ASSERT_EQ(log.lines.size(), 6);
    for (const int type : {225, 229}) {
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
        int answered = 0;
        test::PtyPeer peer([&](const QByteArray&) {
            return ++answered <= c.damaged ? hexBytes("06 E5 A0 08 00 6C") : hexBytes("06 E5 A0 08 00 6D");
        });
        const CliRun run = runCli(c.command + QStringList{"--port", peer.slavePath()});
        EXPECT_EQ(run.exitCode, c.exitCode) << run.errors.toStdString();
        EXPECT_TRUE((run.lines.join('\n') + run.errors).contains(QString::fromUtf8(c.said)))
            << run.errors.toStdString();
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
        asked << r;
        return TabToStr(device.answer(StrToTab(r)));
    });
    const QStringList link = {"--port", peer.slavePath(), "--timeout", "200"};
    CliRun run = runCli(QStringList{"identify", "--address", "229:2208"} + link);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.errors.contains(QStringLiteral("НЕТ СВЯЗИ"))) << run.errors.toStdString();
    EXPECT_FALSE(asked.isEmpty());
    EXPECT_FALSE(asked.contains(TabToStr(kBroadcastIdentity)));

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
    const QJsonArray expected = sim::describeDevice(device)["journal"].toArray();

    CliRun run = runCli({"journal", "--port", peer.slavePath(), "--json"});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    const QJsonObject journal = QJsonDocument::fromJson(run.lines.value(0).toUtf8()).object();
    EXPECT_TRUE(journal["complete"].toBool());
    const QJsonArray entries = journal["entries"].toArray();
    ASSERT_EQ(entries.size(), expected.size());
    for (int i = 0; i < entries.size(); ++i) {
        const QJsonObject e = entries[i].toObject();
        EXPECT_EQ(e["date"].toString(), expected[i].toObject()["date"].toString()) << i;
        const QJsonArray rows = e["rows"].toArray();
        ASSERT_EQ(rows.size(), 2);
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
        EXPECT_EQ(run.lines, c.lines);
    }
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

TEST_F(CliTest, ThroughAModem) {
    test::SimProcess sim;
    const QString slave = sim.start(test::simModemOptions()) ? sim.line : QString();
    CliRun run = runCli({"identify", "--modem", slave, "--phone", "525", "--pulse"});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_EQ(run.lines, QStringList{"229 ФОЦ-1 П14 № 2208"});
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
    const QString slave = sim.start(test::simModemOptions({"--dial", "busy"})) ? sim.line : QString();
    const CliRun run = runCli({"state", "--modem", slave, "--phone", "525"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.errors.contains("номер: 525-НET СВЯЗИ!")) << run.errors.toStdString();
    EXPECT_TRUE(run.errors.contains("fots-cli: BUSY (занято)")) << run.errors.toStdString();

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
    explicit SimOnPty(int type, bool jumperOpen = false) {
        sim::DeviceOptions o;
        o.type = type;
        o.number = 2208;
        o.jumperOpen = jumperOpen;
        device = std::make_unique<sim::SimDevice>(o);
        peer = std::make_unique<test::PtyPeer>(
            [this](const QByteArray& r) { return TabToStr(device->answer(StrToTab(r))); });
    }
    QStringList args(QStringList command) const { return command << "--port" << peer->slavePath(); }
    std::unique_ptr<sim::SimDevice> device;
    std::unique_ptr<test::PtyPeer> peer;
};

TEST_F(CliTest, ConfigPrintsEveryValueWithTheNameToSetIt) {
    SimOnPty sim(234);
    const CliRun run = runCli(sim.args({"config", "--home", home.path()}));
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    const QString text = run.lines.join('\n');
    for (const char* name :
         {"contractTsupply@2 ", "usePcold ", "contractMask ", "kept2@2 ", "secondEnd ", "weight3unit "})
        EXPECT_TRUE(text.contains(QString::fromUtf8(name))) << name;
    EXPECT_TRUE(text.contains("Договорное Pх = ")) << text.toStdString();

    const CliRun json = runCli(sim.args({"config", "--home", home.path(), "--json"}));
    ASSERT_EQ(json.exitCode, 0) << json.errors.toStdString();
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
            EXPECT_EQ(f["value"].toString().toInt(),
                      sim.device->configPayload()[41 - 5] | (sim.device->configPayload()[42 - 5] << 8));
        }
        if (f["name"] == "reportDay") {
            sawDay = true;
            EXPECT_TRUE(f["common"].toBool());
            EXPECT_EQ(f["range"].toArray(), QJsonArray({1, 31}));
        }
    }
    EXPECT_TRUE(sawMask && sawDay);
}

TEST_F(CliTest, ConfigSetShowsTheChangeAndWritesOnlyWithYes) {
    SimOnPty sim(229);
    const Tab before = sim.device->configPayload();
    CliRun run = runCli(
        sim.args({"config", "--home", home.path(), "--set", "reportDay=28", "--set", "weight2@2=12.5"}));
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_TRUE(run.lines.join('\n').contains("Отчетный день: ")) << run.lines.join('\n').toStdString();
    EXPECT_TRUE(run.lines.join('\n').contains("→ 12.5"));
    EXPECT_EQ(sim.device->configPayload(), before);

    run = runCli(sim.args(
        {"config", "--home", home.path(), "--set", "reportDay=28", "--set", "weight2@2=12.5", "--yes"}));
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    const Tab& stored = sim.device->configPayload();
    EXPECT_EQ(stored[41 - 5], 28);
    EXPECT_EQ(stored[13 - 5] | (stored[14 - 5] << 8), 125);
    EXPECT_TRUE(run.lines.join('\n').contains("резервная копия: "));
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
        {234, false, {"time", "--set", "12:00"}, 2, "--set alone"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command.join(' ').toStdString());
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
    EXPECT_EQ(sim.device->number(), 77);
    EXPECT_EQ(run.lines.value(0), "228 ФОЦ-1 П12 № 77");
}

} // namespace
} // namespace fots
