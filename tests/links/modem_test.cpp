// The modem dialogue: dial strings and cleaned answers, then the whole dialogue against the
// simulator talking like a modem on a pseudo-terminal, with identification and an archive
// read through the connection, and the connection breaking in the middle of a read.

#include "base/dates.h"
#include "archives/arhread.h"
#include "archives/arhview.h"
#include "links/modem.h"
#include "links/portsettings.h"
#include "links/rawreceiver.h"
#include "links/serialport.h"
#include "links/udplink.h"
#include "modemsim.h"
#include "protocol/exchange.h"
#include "protocol/identify.h"
#include "recordingstatus.h"
#include "processes.h"
#include "testsupport.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace fots {
namespace {

using test::RecordingStatus;
using test::ShownStatus;
using test::SimProcess;
using L = StatusLabel;
using S = StatusState;

// ATDT is for tone and ATDP for pulse; the outside code and the long-distance code each get a W
// after them, the city code runs straight into the number, and CR ends the command.
TEST(DialString, CodesTonePulseAndPauses) {
    struct Case {
        DialPlan plan;
        const char* expected;
    } cases[] = {
        {{"1234567", true, true, "9", true, "8", "495"}, "ATDT9W8W4951234567\r"},
        {{"525", false, false, "9", false, "8", "495"}, "ATDP525\r"}, // codes of unticked boxes unused
        {{"525", true, true, "0", false, "8", "495"}, "ATDT0W525\r"},
        {{"2223344", false, false, "", true, "8", "812"}, "ATDP8W8122223344\r"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DialString(c.plan), c.expected);
}

// Spaces, slashes and line ends vanish too, so CONNECT 9600/ARQ leaves CONNECTARQ; DialFailureNote
// explains only NOCARRIER, NODIALTONE and BUSY.
TEST(ModemAnswerText, CleanedAndExplained) {
    struct Case {
        QByteArray received, command, cleaned;
        QString note;
    } cases[] = {
        {"ATDT525\r\r\nCONNECT 9600/ARQ\r\n", "ATDT525\r", "CONNECTARQ", ""},
        {"\r\nNO CARRIER\r\n", "ATDP525\r", "NOCARRIER", " (нет несущей)"},
        {"\r\nNO DIALTONE\r\n", "ATDP525\r", "NODIALTONE", " (нет гудка)"},
        {"\r\nBUSY\r\n", "ATDP525\r", "BUSY", " (занято)"},
        {"\r\nERROR\r\n", "ATDP525\r", "ERROR", ""},
        // Only the first echo goes; small letters and digits never count.
        {"AT\rAT\r\r\nok 0\r\n", "AT\r", "AT", ""},
        {"ATDT525\r", "ATDT525\r", "", ""},
    };
    for (const Case& c : cases) {
        const QByteArray cleaned = CleanModemAnswer(c.received, c.command);
        EXPECT_EQ(cleaned, c.cleaned);
        EXPECT_EQ(DialFailureNote(cleaned), c.note);
    }
}

// The dialogue's reading of answers, fed by hand.
class ModemAnswerTest : public test::FotsTest {
protected:
    // The modem's pauses go through the engine's Pause, and the dialogue shares this fixture's
    // port, receiver and status.
    void SetUp() override {
        FotsTest::SetUp();
        engine = std::make_unique<ExchangeEngine>(program, port, udp);
        modem = std::make_unique<ModemDialogue>(program, port, receiver, status,
                                                [this](unsigned ms) { engine->Pause(ms); });
        modem->phone = "525";
    }
    SerialPort port{program};
    UdpLink udp;
    RecordingStatus status;
    RawReceiver receiver{program, port, status};
    std::unique_ptr<ExchangeEngine> engine;
    std::unique_ptr<ModemDialogue> modem;
};

// Each answer arrives while dialling: CONNECT or a bare OK connects and sets PortEventsOff, BUSY
// or ERROR returns to idle with the failure shown, and the echo alone keeps dialling.
TEST_F(ModemAnswerTest, DialAnswers) {
    struct Case {
        QByteArray received;
        int state;
        ShownStatus device, modem;
    } cases[] = {
        {"ATDP525\r\r\nCONNECT 9600/ARQ\r\n",
         kModemConnected,
         {L::Device, S::Ok, "525 НА СВЯЗИ!"},
         {L::Modem, S::Ok, "связь установлена"}},
        {"\r\nOK\r\n",
         kModemConnected,
         {L::Device, S::Ok, "525 НА СВЯЗИ!"},
         {L::Modem, S::Ok, "связь установлена"}},
        {"\r\nBUSY\r\n",
         kModemIdle,
         {L::Device, S::Fail, "номер: 525-НET СВЯЗИ!"},
         {L::Modem, S::Fail, "BUSY (занято)"}},
        {"\r\nERROR\r\n",
         kModemIdle,
         {L::Device, S::Fail, "номер: 525-НET СВЯЗИ!"},
         {L::Modem, S::Fail, "ERROR"}},
        // The echo alone: the call goes on, and what comes later is read with it.
        {"ATDP525\r",
         kModemDialling,
         {L::Device, S::Busy, "Вызываю №... 525"},
         {L::Modem, S::Busy, "набор: ATDP525\r"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.received.toStdString());
        program.ModemState = kModemDialling;
        program.PortEventsOff = false;
        modem->ModemCmd = "ATDP525\r";
        modem->ModemAnswer(c.received);
        EXPECT_EQ(program.ModemState, c.state);
        EXPECT_EQ(status.last(L::Device), c.device);
        EXPECT_EQ(status.last(L::Modem), c.modem);
        EXPECT_EQ(program.PortEventsOff, c.state == kModemConnected);
        if (c.state != kModemDialling)
            EXPECT_TRUE(modem->discEnabled());
    }
    // The echo left nothing; the CONNECT that follows completes the call.
    EXPECT_EQ(receiver.RxText, QByteArray());
    // The first tick notes the 16 bytes; the second finds no growth and hands the text on to the
    // dialogue.
    receiver.PortReceiveData("\r\nCONNECT 9600\r\n");
    receiver.TrxTimer();
    receiver.TrxTimer();
    EXPECT_EQ(program.ModemState, kModemConnected);
}

// An answer to any other command changes no state and shows no status; it reaches showAnswer only
// once memoShown is set.
TEST_F(ModemAnswerTest, OtherAnswersOnlyReachTheMemo) {
    QList<QByteArray> memo;
    modem->showAnswer = [&](const QByteArray& text) { memo << text; };
    modem->ModemCmd = "ATI\r";
    modem->ModemAnswer("ATI\r\r\nMODEM\r\n");
    EXPECT_TRUE(memo.isEmpty()); // the memo is hidden
    modem->memoShown = true;
    modem->ModemAnswer("ATI\r\r\nMODEM\r\n");
    EXPECT_EQ(memo, QList<QByteArray>{"ATI\r\r\nMODEM\r\n"});
    EXPECT_EQ(program.ModemState, kModemIdle);
    EXPECT_TRUE(status.shown.isEmpty());
}

// CheckPort of a missing port also drops a connected modem back to idle.
TEST_F(ModemAnswerTest, APortCheckForgetsTheConnection) {
    program.ModemState = kModemConnected;
    CheckPort(program, port, homePath("ttyNONE"), 9600, status);
    EXPECT_EQ(program.ModemState, kModemIdle);
}

// Ties the engine's lost-line check to the dialogue so reads through the modem notice a broken
// line; TearDown closes the port before the base teardown.
class ModemDialogueTest : public ModemAnswerTest {
protected:
    void SetUp() override {
        ModemAnswerTest::SetUp();
        engine->linkPage = LinkPage::Modem;
        engine->serialLineLost = [this] { return modem->lineLost(); };
        port.setInputTimeout(2000);
    }
    void TearDown() override {
        port.close();
        ModemAnswerTest::TearDown();
    }
    // Dials and waits until the call is decided.
    // Starts the simulator as a modem; its pseudo-terminal becomes the port.
    void startModem(SimProcess& sim, const QStringList& options = {}) {
        // sim.line holds the slave path only when start succeeds; otherwise the empty string fails
        // the /dev/ check.
        const QString slave = sim.start(test::simModemOptions(options)) ? sim.line : QString();
        ASSERT_TRUE(slave.startsWith("/dev/")) << slave.toStdString();
        port.setPortName(slave);
    }
    // Dials by pulse, since tone is false.
    void call(const QString& phone = "525") {
        DialPlan plan;
        plan.phone = phone;
        plan.tone = false;
        modem->AcallExecute(plan);
        QTRY_VERIFY_WITH_TIMEOUT(program.ModemState != kModemDialling, 10000);
    }
    // Selects the whole archive up to today, and an empty result means the selection was accepted
    // before the read starts.
    ArchiveReader::Outcome readWholeArchive(TArhiveType kind) {
        EXPECT_TRUE(RGdtpClick(program, status, kPresetWholeArchive, kind, QDate::currentDate()).isEmpty());
        ArchiveReader reader(program, *engine, status);
        return reader.AreadArhExecute(kind);
    }
    const std::vector<Tarh229>& days() { return program.archives.U29.ArhDay; }
    const std::vector<Tarh229>& hours() { return program.archives.U29.ArhHour; }
};

// Dials the simulator, identifies it, reads the daily archive, then hangs up and checks that
// frames are no longer answered.
TEST_F(ModemDialogueTest, ConnectIdentifyReadTheDailyArchiveAndHangUp) {
    SimProcess sim;
    startModem(sim);
    QSignalSpy discEnabled(modem.get(), &ModemDialogue::discEnabledChanged);
    call();
    ASSERT_EQ(program.ModemState, kModemConnected);
    EXPECT_EQ(status.last(L::Device), (ShownStatus{L::Device, S::Ok, "525 НА СВЯЗИ!"}));
    EXPECT_EQ(status.last(L::Modem), (ShownStatus{L::Modem, S::Ok, "связь установлена"}));
    EXPECT_TRUE(program.PortEventsOff);
    // "отсоединить" is withheld while dialling and offered again with the answer.
    ASSERT_EQ(discEnabled.size(), 2);
    EXPECT_FALSE(discEnabled[0][0].toBool());
    EXPECT_TRUE(discEnabled[1][0].toBool());

    ASSERT_TRUE(identifyDevice(program, *engine));
    EXPECT_EQ(program.CurType, 229);
    EXPECT_EQ(program.CurNo, 2208);
    program.PortEventsOff = true;
    ASSERT_EQ(readWholeArchive(TArhiveType::atDay), ArchiveReader::Outcome::Read);
    EXPECT_GT(days().size(), 30u);
    // The first day record is today's program day less kRecordDayOffset.
    EXPECT_EQ(days().front().Sys[0].Day, programDays(QDate::currentDate()) - kRecordDayOffset);

    // Disconnecting returns the modem to idle and closes the port.
    modem->AdisconExecute();
    EXPECT_EQ(program.ModemState, kModemIdle);
    EXPECT_FALSE(port.isOpen());
    // Success texts name the device identified.
    EXPECT_EQ(status.last(L::Device).text, "ФОЦ-1 П14 № 2208: связь по модему отключена");
    EXPECT_EQ(status.last(L::Modem).text, "ФОЦ-1 П14 № 2208: отключен");
    // The modem hung up: a frame now reaches its command interpreter and nothing answers.
    port.setInputTimeout(200);
    EXPECT_FALSE(identifyDevice(program, *engine));
}

// Each case makes the simulator answer the dial with the given failure; the port is closed after
// each so the next simulator's port opens anew.
TEST_F(ModemDialogueTest, FailedCalls) {
    struct Case {
        const char* answer;
        const char* shown;
    } cases[] = {
        {"busy", "BUSY (занято)"},
        {"no-carrier", "NOCARRIER (нет несущей)"},
        {"no-dialtone", "NODIALTONE (нет гудка)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        SimProcess sim;
        startModem(sim, {"--dial", c.answer});
        call("84951234567");
        EXPECT_EQ(program.ModemState, kModemIdle);
        EXPECT_EQ(status.last(L::Device), (ShownStatus{L::Device, S::Fail, "номер: 84951234567-НET СВЯЗИ!"}));
        EXPECT_EQ(status.last(L::Modem), (ShownStatus{L::Modem, S::Fail, c.shown}));
        EXPECT_TRUE(modem->discEnabled());
        port.close();
    }
}

// AcommandExecute appends CR and shows Busy; the answer "AT\r\r\nOK\r\n" is 9 bytes and reaches
// the memo.
TEST_F(ModemDialogueTest, CommandsAndTheirAnswers) {
    SimProcess sim;
    startModem(sim);
    QList<QByteArray> memo;
    modem->memoShown = true;
    modem->showAnswer = [&](const QByteArray& text) { memo << text; };
    ASSERT_TRUE(modem->AcommandExecute("AT"));
    EXPECT_EQ(status.last(L::Device), (ShownStatus{L::Device, S::Busy, "ПОСЫЛАЮ... AT"}));
    EXPECT_EQ(modem->ModemCmd, "AT\r");
    QTRY_COMPARE_WITH_TIMEOUT(memo.size(), 1, 5000);
    EXPECT_EQ(memo[0], QByteArray("AT\r\r\nOK\r\n"));
    EXPECT_EQ(status.last(L::Device), (ShownStatus{L::Device, S::Ok, "Принял ответ 9 байт"}));

    // A hang-up command answered OK ends a connection and closes the port.
    program.ModemState = kModemConnected;
    ASSERT_TRUE(modem->AcommandExecute("ATH"));
    // The enum is cast to int to match ModemState's type in the comparison.
    QTRY_COMPARE_WITH_TIMEOUT(program.ModemState, int(kModemIdle), 5000);
    EXPECT_EQ(status.last(L::Device), (ShownStatus{L::Device, S::Ok, "связь по модему отключена"}));
    EXPECT_EQ(status.last(L::Modem), (ShownStatus{L::Modem, S::Ok, "отключен"}));
    EXPECT_FALSE(port.isOpen());
}

// A port that cannot open fails both the command and the call, leaving the modem idle, disconnect
// enabled, and the same text on both labels.
TEST_F(ModemDialogueTest, APortThatCannotBeOpened) {
    port.setPortName(homePath("ttyNONE"));
    const QString busy = homePath("ttyNONE") + " занят (отсутсвует)";
    EXPECT_FALSE(modem->AcommandExecute("AT"));
    EXPECT_EQ(status.last(L::Modem), (ShownStatus{L::Modem, S::Fail, busy}));
    DialPlan plan;
    plan.phone = "525";
    modem->AcallExecute(plan);
    EXPECT_EQ(program.ModemState, kModemIdle);
    EXPECT_TRUE(modem->discEnabled());
    EXPECT_EQ(status.last(L::Device), (ShownStatus{L::Device, S::Fail, busy}));
    EXPECT_EQ(status.last(L::Modem), (ShownStatus{L::Modem, S::Fail, busy}));
    modem->AdisconExecute(); // not connected: nothing happens
    EXPECT_EQ(status.last(L::Modem), (ShownStatus{L::Modem, S::Fail, busy}));
}

// The link breaks mid-read either by the carrier dropping after 1500 ms or by the simulator being
// destroyed 700 ms in; either way the read ends as NoLink, the modem goes idle and lineLost
// reports true.
TEST_F(ModemDialogueTest, ConnectionBreakingDuringAnArchiveRead) {
    struct Case {
        const char* what;
        QStringList options;
        bool killModem;
    } cases[] = {
        {"the carrier drops", {"--carrier-ms", "1500"}, false},
        {"the modem vanishes", {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Hours are cleared first, so a non-empty archive afterwards proves records were kept from
        // this read.
        program.archives.U29.ArhHour.clear();
        // Held in a unique_ptr so the timer can destroy the simulator with reset while the read
        // runs.
        auto sim = std::make_unique<SimProcess>();
        startModem(*sim, c.options);
        call();
        ASSERT_EQ(program.ModemState, kModemConnected);
        ASSERT_TRUE(identifyDevice(program, *engine));
        if (c.killModem) {
            // Gone a moment into the read.
            QTimer::singleShot(700, [&sim] { sim.reset(); });
        }
        EXPECT_EQ(readWholeArchive(TArhiveType::atHour), ArchiveReader::Outcome::NoLink);
        EXPECT_EQ(status.last(L::Device), (ShownStatus{L::Device, S::Fail, "НЕТ СВЯЗИ"}));
        EXPECT_EQ(program.ModemState, kModemIdle);
        EXPECT_EQ(status.last(L::Modem).state, S::Fail);
        // What was read before stays.
        EXPECT_FALSE(hours().empty());
        EXPECT_TRUE(modem->lineLost());
        port.close();
    }
}

} // namespace
} // namespace fots
