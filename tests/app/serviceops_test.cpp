// The operations that change a calculator, end to end through the real serial port against a
// simulated calculator: closed and open service jumper, wrong unlock pattern, the written
// bytes against what the calculator stores, the backup and the change list, and the
// refusals that send nothing.

#include "app/devicereading.h"
#include "app/serviceops.h"
#include "base/textfile.h"
#include "devices/u29.h"
#include "devices/u34.h"
#include "links/serialport.h"
#include "links/udplink.h"
#include "protocol/exchange.h"
#include "ptypeer.h"
#include "recordingstatus.h"
#include "simdevice.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>

#include <memory>

namespace fots {
namespace {

// The number the simulated calculator is given, which also becomes program.CurNo in start.
constexpr int kNumber = 2208;

class ServiceOpsTest : public test::FotsTest {
protected:
    // Wires the port, the exchange engine and the call callbacks once per test; questions,
    // messages and pages are recorded, and confirm answers with the member answer.
    void SetUp() override {
        FotsTest::SetUp();
        port = std::make_unique<SerialPort>(program);
        port->setInputTimeout(150);
        engine = std::make_unique<ExchangeEngine>(program, *port, udp);
        // A test sets answer to false to play a user who declines the question.
        call.confirm = [this](const QString& q) {
            questions << q;
            return answer;
        };
        call.messageBox = [this](const QString& text) { messages << text; };
        call.selectPage = [this](const QString& page) { pages << page; };
        // The operations and the simulated device share this fixed clock, so backup names and
        // clock payloads are predictable.
        call.now = [this] { return now; };
    }

    // Must come before run: it replaces any previous device and pty peer, points the port at the
    // new peer and makes the program address the simulated calculator.
    void start(int type, sim::DeviceOptions options = {}) {
        options.type = type;
        options.number = kNumber;
        device = std::make_unique<sim::SimDevice>(options, [this] { return now; });
        peer = std::make_unique<test::PtyPeer>([this](const QByteArray& request) {
            // Each request is recorded as a Tab before the device answers it, so tests can inspect
            // what was sent.
            requests << StrToTab(request);
            return TabToStr(device->answer(StrToTab(request)));
        });
        port->setPortName(peer->slavePath());
        program.CurType = type;
        program.CurNo = kNumber;
    }
    sim::DeviceOptions jumperOpen() {
        sim::DeviceOptions o;
        o.jumperOpen = true;
        return o;
    }
    sim::DeviceOptions wrongPassword() {
        sim::DeviceOptions o;
        o.wrongPassword = true;
        return o;
    }
    // Reads the configuration and shows it on the page (which gives system 2 the common
    // values the reply carries once).
    void readConfiguration() {
        // The configuration is read and then shown on the panel, since the write operations work
        // from what the page shows.
        ASSERT_TRUE(readConfig(program, *engine, status).ok());
        PanelValues shown = fillPanel(*program.families.of(program.CurType), program.CurType, 0, 2011);
        applyPanel(program, 0, shown, false);
    }
    // newNumber defaults to 0; only the cases that set a number pass their own.
    ServiceResult run(ServiceOp op, int newNumber = 0) {
        return runService(program, *engine, status, call, op, newNumber);
    }
    // The payload of the last request sent.
    Tab lastPayload() const { return Tab(requests.last().begin() + 5, requests.last().end() - 1); }
    QStringList backups() const {
        // Backups are kept in one folder per calculator type.
        return QDir(homePath("ДАННЫЕ/КОНФИГУРАЦИИ/%1").arg(program.CurType)).entryList(QDir::Files);
    }

    // The fixed time 2011-03-05 14:07:31 shows up in the backup name "2208 2011-03-05
    // 14-07-31.txt" and in the clock-setting texts.
    QDateTime now{QDate(2011, 3, 5), QTime(14, 7, 31)};
    std::unique_ptr<SerialPort> port;
    UdpLink udp;
    std::unique_ptr<ExchangeEngine> engine;
    test::RecordingStatus status;
    ServiceCall call;
    bool answer = true;
    QStringList questions, messages, pages;
    QList<Tab> requests;
    std::unique_ptr<sim::SimDevice> device;
    std::unique_ptr<test::PtyPeer> peer;
};

TEST_F(ServiceOpsTest, AWrittenConfigurationIsWhatTheCalculatorStores) {
    for (int type : {225, 227, 228, 229, 234}) {
        SCOPED_TRACE(type);
        start(type);
        readConfiguration();
        Family& family = *program.families.of(type);
        PanelValues v = fillPanel(family, type, 0, 2011);
        // Edit field 2 is changed so that every family has something to write.
        v.edit[2] = "9"; // a weight of every family
        applyPanel(program, 0, v);
        // Requests from the read are cleared so only the write itself is counted.
        requests.clear();
        const ServiceResult r = run(ServiceOp::WriteConfig);
        ASSERT_EQ(r.outcome, ServiceOutcome::Done) << r.text.toStdString();
        EXPECT_EQ(status.last(StatusLabel::Device).text.section(": ", -1), "успешно обновлена конфигурация");
        ASSERT_EQ(requests.size(), 1);
        EXPECT_EQ(requests[0][4], 4);
        // The payload sent has to equal what the device stores and what the family builds, so
        // frame, device and family all agree.
        EXPECT_EQ(lastPayload(), device->configPayload());
        EXPECT_EQ(lastPayload(), family.BuildConfigWrite(program).payload);
        EXPECT_TRUE(questions.last().startsWith(
            "\r\r   А ВЫ УВЕРЕНЫ В ТОМ, ЧТО НЕОБХОДИМО\r\r   СМЕНИТЬ КОНФИГУРАЦИЮ ???"));
    }
}

TEST_F(ServiceOpsTest, TheQuestionShowsTheChangesAndTheValuesAsReadAreSavedFirst) {
    start(229);
    readConfiguration();
    U29& f = static_cast<U29&>(*program.families.of(229));
    PanelValues v = fillPanel(f, 229, 0, 2011);
    const QString oldDay = v.edit[3];
    // The new report day always differs from the old: 18 if it was 17, otherwise 17.
    v.edit[3] = oldDay == "17" ? "18" : "17";
    applyPanel(program, 0, v);
    ASSERT_EQ(run(ServiceOp::WriteConfig).outcome, ServiceOutcome::Done);
    // The question lists each changed value as old → new and leaves out unchanged ones such as the
    // pulse weight.
    EXPECT_TRUE(questions.last().contains(QStringLiteral("Отчетный день: %1 → %2").arg(oldDay, v.edit[3])))
        << questions.last().toStdString();
    EXPECT_FALSE(questions.last().contains("вес имп"));

    // The backup name comes from kNumber and the fixed time: 2208 and 2011-03-05 14-07-31.
    ASSERT_EQ(backups(), QStringList{"2208 2011-03-05 14-07-31.txt"});
    const TextReadResult file =
        readTextLines(homePath("ДАННЫЕ/КОНФИГУРАЦИИ/229/2208 2011-03-05 14-07-31.txt"));
    ASSERT_TRUE(file.ok);
    EXPECT_EQ(file.lines.value(0), "имя\tзначение\t1-я система\t2-я система\t");
    // The backup holds the old report day in both system columns, so it is saved from the values
    // as read, before the edit.
    EXPECT_TRUE(file.lines.contains(QStringLiteral("reportDay\tОтчетный день\t%1\t%1\t").arg(oldDay)));
}

TEST_F(ServiceOpsTest, NothingIsSentThatTheUserDidNotSee) {
    start(229);
    // Nothing read and nothing edited.
    ServiceResult r = run(ServiceOp::WriteConfig);
    EXPECT_EQ(r.outcome, ServiceOutcome::NotSent);
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_TRUE(requests.isEmpty());

    // Read from another calculator of the same family.
    readConfiguration();
    // A configuration read from calculator 2208 is not written to 2209.
    program.CurNo = kNumber + 1;
    r = run(ServiceOp::WriteConfig);
    EXPECT_EQ(r.outcome, ServiceOutcome::NotSent);
    program.CurNo = kNumber;

    // Common values that differ between the systems: the list, nothing sent.
    U29& f = static_cast<U29&>(*program.families.of(229));
    // Both systems are made equal, then two common values are made to differ; the result text
    // names both, and no backup or request is made.
    f.config(1) = f.config(0);
    f.config(1).reportDay = f.config(0).reportDay + 1;
    f.config(1).coldWater1 = f.config(0).coldWater1 + 1;
    requests.clear();
    r = run(ServiceOp::WriteConfig);
    EXPECT_EQ(r.outcome, ServiceOutcome::NotSent);
    EXPECT_EQ(r.text, "Не совпадает: t°С XBC  отч.день ");
    EXPECT_EQ(status.last(StatusLabel::Device).state, StatusState::Fail);
    EXPECT_TRUE(requests.isEmpty());
    EXPECT_TRUE(backups().isEmpty());

    // "НЕТ": nothing sent, the status line as it was.
    f.config(1) = f.config(0);
    // The count of shown statuses is kept so the test can check that declining adds none.
    const int shown = status.shown.size();
    answer = false;
    r = run(ServiceOp::WriteConfig);
    EXPECT_EQ(r.outcome, ServiceOutcome::Declined);
    EXPECT_TRUE(requests.isEmpty());
    EXPECT_EQ(status.shown.size(), shown);
}

TEST_F(ServiceOpsTest, JumperAndPasswordAreToldApart) {
    struct Case {
        int type;
        sim::DeviceOptions options;
        ServiceOp op;
        ServiceOutcome outcome;
        QString text;
    };
    // A 225 never answers a refused request, so it only reports no reply; a 229 initialises
    // despite a wrong pattern, and a 128 writes its configuration with the jumper open.
    const Case cases[] = {
        {229, jumperOpen(), ServiceOp::WriteConfig, ServiceOutcome::JumperOpen, "не замкнута перемычка"},
        {234, jumperOpen(), ServiceOp::Initialise, ServiceOutcome::JumperOpen, "не замкнута перемычка"},
        {227, jumperOpen(), ServiceOp::RestartWorkTime, ServiceOutcome::JumperOpen, "не замкнута перемычка"},
        {229, wrongPassword(), ServiceOp::SetNumber, ServiceOutcome::PasswordMismatch, "не совпал пароль"},
        {228, wrongPassword(), ServiceOp::EraseArchives, ServiceOutcome::PasswordMismatch,
         "не совпал пароль"},
        {229, wrongPassword(), ServiceOp::Initialise, ServiceOutcome::Done,
         "успешно инициализировано устройство"},
        // A 225 with an open jumper or another pattern stays silent.
        {225, jumperOpen(), ServiceOp::WriteConfig, ServiceOutcome::NoReply,
         "не замкнута перемычка или нет связи"},
        {225, wrongPassword(), ServiceOp::EraseArchives, ServiceOutcome::NoReply,
         "не замкнута перемычка или нет связи"},
        {225, {}, ServiceOp::EraseArchives, ServiceOutcome::Done, "успешно начата очистка архивов"},
        {128, jumperOpen(), ServiceOp::SetNumber, ServiceOutcome::JumperOpen, "не замкнута перемычка"},
        {128, jumperOpen(), ServiceOp::WriteConfig, ServiceOutcome::Done, "успешно обновлена конфигурация"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << int(c.op));
        start(c.type, c.options);
        // Only the configuration write needs a configuration read first.
        if (c.op == ServiceOp::WriteConfig)
            readConfiguration();
        // 77 is passed as the new number in every case.
        const ServiceResult r = run(c.op, 77);
        EXPECT_EQ(r.outcome, c.outcome);
        EXPECT_EQ(r.text, c.text);
        EXPECT_EQ(status.last(StatusLabel::Device).text.section(": ", -1), c.text);
    }
}

TEST_F(ServiceOpsTest, ANewNumberAddressesTheCalculatorFromThenOn) {
    for (int type : {128, 229}) {
        SCOPED_TRACE(type);
        start(type);
        readConfiguration();
        const ServiceResult r = run(ServiceOp::SetNumber, 77);
        ASSERT_EQ(r.outcome, ServiceOutcome::Done) << r.text.toStdString();
        EXPECT_EQ(questions.last(), "\r\r   А ВЫ УВЕРЕНЫ В ТОМ, ЧТО НЕОБХОДИМО\r\r   ЗАДАТЬ НОМЕР 77 ???");
        EXPECT_EQ(pages.last(), "КАЛИБРОВКА");
        EXPECT_EQ(device->number(), 77);
        // After the renumbering the program addresses calculator 77, and the configuration read is
        // treated as belonging to it.
        EXPECT_EQ(program.CurNo, 77);
        // The configuration read belongs to the renamed calculator, which now answers.
        EXPECT_EQ(program.ConfigNo, 77);
        EXPECT_TRUE(readConfig(program, *engine, status).ok());
    }
    requests.clear();
    // Type 226 is refused before anything is sent, with a message naming the type mismatch.
    program.CurType = 226;
    EXPECT_EQ(run(ServiceOp::SetNumber, 5).outcome, ServiceOutcome::NotSent);
    EXPECT_EQ(messages.last(), "ASetNOExecute: НЕСОВПАДЕНИЕ ТИПА УСТРОЙСТВА");
    EXPECT_TRUE(requests.isEmpty());
}

TEST_F(ServiceOpsTest, TheClockIsSetFromTheComputersClock) {
    start(229);
    const ServiceResult r = run(ServiceOp::SetDateTime);
    ASSERT_EQ(r.outcome, ServiceOutcome::Done);
    EXPECT_EQ(lastPayload(), Tab({0x4F, 0x03, 0x05, 0x03, 0x0B}));
    EXPECT_EQ(questions.last(),
              "\r\r   А ВЫ УВЕРЕНЫ В ТОМ, ЧТО НЕОБХОДИМО\r\r   ЗАДАТЬ ДАТУ И ВРЕМЯ 05 марта 2011  14:07 ???");
    EXPECT_EQ(r.text, "Успешно установлено 05.03.2011 14:07:31");
    // The configuration page is selected twice during the clock setting.
    EXPECT_EQ(pages, QStringList({"КОНФИГУРАЦИЯ", "КОНФИГУРАЦИЯ"}));
    EXPECT_EQ(device->deviceTime().toString("yyyy-MM-dd HH:mm"), "2011-03-05 14:07");
    EXPECT_TRUE(status.shown.contains(test::ShownStatus{
        StatusLabel::Device, StatusState::Busy,
        decoratedStatus(program, StatusState::Busy, "Установление 05 марта 2011  14:07 Ждите...")}));
}

TEST_F(ServiceOpsTest, UnlockPatternsComeFromTheDataFolderWhenGiven) {
    sim::DeviceOptions o;
    o.numberUnlock = {0x12, 0x34};
    o.eraseUnlock = {0xAB, 0xCD};
    start(234, o);
    // The device expects patterns other than the built-in ones, so both operations fail until a
    // file supplies them.
    EXPECT_EQ(run(ServiceOp::SetNumber, 300).outcome, ServiceOutcome::PasswordMismatch);
    EXPECT_EQ(run(ServiceOp::EraseArchives).outcome, ServiceOutcome::PasswordMismatch);

    QDir().mkpath(homePath("ДАННЫЕ"));
    // A comment line is skipped, and spaces are allowed around "=" and between bytes; the Done
    // outcomes below show "1234" is read as the bytes 0x12 0x34 the device expects.
    ASSERT_EQ(writeTextLines(unlockFilePath(program), {"; другая серия", "номер=1234", "стирание = AB CD"}),
              "");
    EXPECT_EQ(run(ServiceOp::SetNumber, 300).outcome, ServiceOutcome::Done);
    EXPECT_EQ(run(ServiceOp::EraseArchives).outcome, ServiceOutcome::Done);
    EXPECT_EQ(lastPayload(), Tab({0xAB, 0xCD}));

    ASSERT_EQ(writeTextLines(unlockFilePath(program), {"номер=12345"}), "");
    requests.clear();
    const ServiceResult r = run(ServiceOp::EraseArchives);
    EXPECT_EQ(r.outcome, ServiceOutcome::NotSent);
    EXPECT_TRUE(r.text.contains("ПАРОЛИ.txt, строка 1")) << r.text.toStdString();
    EXPECT_TRUE(requests.isEmpty());
}

TEST_F(ServiceOpsTest, ABackupThatCannotBeWrittenCancelsTheWrite) {
    start(227);
    readConfiguration();
    QDir().mkpath(homePath("ДАННЫЕ"));
    // A plain file where the backups folder should be makes the backup fail, and with it the whole
    // write.
    QFile blocker(homePath("ДАННЫЕ/КОНФИГУРАЦИИ"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
    blocker.close();
    requests.clear();
    const ServiceResult r = run(ServiceOp::WriteConfig);
    EXPECT_EQ(r.outcome, ServiceOutcome::NotSent);
    EXPECT_TRUE(r.text.contains("КОНФИГУРАЦИИ")) << r.text.toStdString();
    EXPECT_TRUE(requests.isEmpty());
}

} // namespace
} // namespace fots
