// The "МОДЕМ" link page through the window: the phone book, dialling the simulator that talks
// like a modem, identification through the connection, the question before a port check
// breaks it, hang-up; and the reachability check of the "СЕТЬ" page.

#include "windowfixture.h"

#include "app/session.h"
#include "base/textfile.h"
#include "devices/registry.h"
#include "links/modem.h"
#include "links/phonebook.h"
#include "links/serialport.h"
#include "links/widgets/portlist.h"
#include "modemsim.h"
#include "processes.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDropEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>

namespace fots {
namespace {

class ModemPageTest : public test::WindowTest {
protected:
    // The window with the simulated modem's port offered, on the modem page.
    void openOnModemPage(const QStringList& simOptions = {}) {
        slave = sim.start(test::simModemOptions(simOptions)) ? sim.line : QString();
        // If the simulator did not start, `slave` is empty, and the assertion prints that empty
        // text. A failed ASSERT here returns only from this helper, so the calling test goes on
        // with whatever was set up.
        ASSERT_TRUE(slave.startsWith("/dev/")) << slave.toStdString();
        // The window's list of ports is just the simulator's line, so CBmod offers exactly that
        // one port.
        window = std::make_unique<TFfots>(program, nullptr, &dialogs, QStringList{slave});
        window->show();
        // The page switch comes only after the window is exposed. Showing the TSmod page is what
        // creates the phone book and checks the chosen port, as the first test expects.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        find<QTabWidget>("PCcon")->setCurrentWidget(find<QWidget>("TSmod"));
    }
    // The modem state label LMstate, which the page rewrites as it dials, connects and hangs up.
    QString modemState() const { return find<QLabel>("LMstate")->text(); }
    // Item texts of CBcon in the combo's own order, so the tests also check the order the page
    // gives them.
    QStringList connections() const {
        QStringList names;
        auto* list = find<QComboBox>("CBcon");
        for (int i = 0; i < list->count(); ++i)
            names << list->itemText(i);
        return names;
    }
    // Types a connection into the fields and saves it.
    void saveConnection(const QString& name, const QString& phone) {
        // The CBton and CBsta boxes are left as the caller set them, so their states go into the
        // saved entry.
        auto* cbcon = find<QComboBox>("CBcon");
        // Setting the edit text names a new or existing entry without selecting an item.
        cbcon->setEditText(name);
        auto* etel = find<QLineEdit>("Etel");
        // keyClicks appends to what is there, so the number field is cleared first. Typing rather
        // than setText sends the text through the field's own input handling.
        etel->clear();
        QTest::keyClicks(etel, phone);
        auto* cbmod = find<QComboBox>("CBmod");
        // findText gives -1 if the simulator's port is not listed, and that would clear the port
        // selection.
        cbmod->setCurrentIndex(cbmod->findText(slave));
        action("Asave")->trigger();
    }
    void choose(const QString& name) {
        auto* cbcon = find<QComboBox>("CBcon");
        cbcon->setCurrentIndex(cbcon->findText(name));
        // setCurrentIndex alone does not emit activated, which Qt emits only on a user's choice.
        // The signal is emitted here so the page's handler runs as it would for a click.
        emit cbcon->activated(cbcon->currentIndex());
    }

    // The simulator process; it lives as long as the fixture.
    test::SimProcess sim;
    // The line path of the simulator, or empty when it failed to start.
    QString slave;
};

TEST_F(ModemPageTest, ControlsWithTheirTextsAndTheSampleBook) {
    openOnModemPage();
    struct Text {
        const char* name;
        const char* hint;
    } hints[] = {
        {"CBcon", "соединения ввод-добавить"},
        {"Etel", "номер телефона"},
        {"CBmod", "COM-порт"},
        {"CBton", "галочка-тоновый набор, иначе-импульсный"},
        {"CBtru", "набор кода города с ожиданием зуммера"},
        {"CBsta", "выход в город через код с зуммером"},
        {"Ekmg", "код межгорода (без скобок)"},
        {"Etru", "код города (без скобок)"},
        {"Esta", "код города (без скобок)"},
        {"LMstate", "состояние, щ-обновить список"},
    };
    // Each listed control must carry exactly this tool tip and some non-empty accessible name.
    for (const Text& t : hints) {
        QWidget* w = find<QWidget>(t.name);
        EXPECT_EQ(w->toolTip(), t.hint) << t.name;
        EXPECT_FALSE(w->accessibleName().isEmpty()) << t.name;
    }
    struct Action {
        const char* name;
        const char* caption;
        const char* hint;
    } actions[] = {
        {"Asave", "запомнить", "добавить/изменить"},
        {"Adelete", "уничтожить", "уничтожить выбранную запись"},
        {"Acommand", "послать...", "послать команду c\"номер телефона'  "},
        {"Acall", "позвонить", "установить связь с удаленным модемом"},
        {"Adiscon", "отсоединить", "положить трубку, закрыть порт"},
    };
    // The tool bar that must hold all five modem actions.
    auto* bar = find<QToolBar>("ActionToolBar2");
    for (const Action& a : actions) {
        QAction* act = action(a.name);
        EXPECT_EQ(act->text(), a.caption);
        EXPECT_EQ(act->toolTip(), a.hint);
        EXPECT_TRUE(bar->actions().contains(act)) << a.name;
        EXPECT_EQ(act->iconText(), a.caption); // as the tool bar shows it
    }
    EXPECT_EQ(find<QCheckBox>("CBton")->text(), "тоновый набор");
    EXPECT_EQ(find<QCheckBox>("CBtru")->text(), "межгород");
    EXPECT_EQ(find<QCheckBox>("CBsta")->text(), "выход в город");

    // Showing the page created the book with its sample and chose it.
    EXPECT_EQ(readTextLines(phoneBookPath(program)).lines.value(1), "ОБРАЗЕЦ\t525\tCOM5\tT\t\t\t\t");
    EXPECT_EQ(connections(), QStringList{"ОБРАЗЕЦ"});
    EXPECT_EQ(find<QLineEdit>("Etel")->text(), "525");
    EXPECT_TRUE(find<QCheckBox>("CBton")->isChecked());
    EXPECT_FALSE(action("Adelete")->isEnabled()); // the last connection stays
    EXPECT_TRUE(find<QComboBox>("CBmod")->findText(slave) >= 0);
    // "Связь через модем", then the chosen connection's port is checked.
    EXPECT_EQ(statusText(), slave + " свободен (подключен)");
    // Showing the page sets the port's input timeout to 2000.
    EXPECT_EQ(port().inputTimeout(), 2000);
    EXPECT_FALSE(program.PortEventsOff);

    // The codes are typed only while their box is ticked; the number field takes capitals.
    EXPECT_FALSE(find<QLineEdit>("Etru")->isEnabled());
    // click() toggles the box and emits its signals. Ticking CBtru enables both Etru and Ekmg,
    // while Esta follows only CBsta.
    find<QCheckBox>("CBtru")->click();
    EXPECT_TRUE(find<QLineEdit>("Etru")->isEnabled());
    EXPECT_TRUE(find<QLineEdit>("Ekmg")->isEnabled());
    EXPECT_FALSE(find<QLineEdit>("Esta")->isEnabled());
    find<QLineEdit>("Etel")->clear();
    QTest::keyClicks(find<QLineEdit>("Etel"), "atz");
    // The lower-case "atz" typed into the number field reads back in capitals.
    EXPECT_EQ(find<QLineEdit>("Etel")->text(), "ATZ");

    // Leaving the page gives the received bytes back to the exchanges.
    find<QTabWidget>("PCcon")->setCurrentWidget(find<QWidget>("TScom"));
    EXPECT_TRUE(program.PortEventsOff);
}

TEST_F(ModemPageTest, SavingChoosingAndDeletingConnections) {
    openOnModemPage();
    // Pulse dialling with CBsta ticked for the first entry. The second entry reverses both boxes,
    // so the two saved lines differ.
    find<QCheckBox>("CBsta")->setChecked(true);
    find<QCheckBox>("CBton")->setChecked(false);
    saveConnection("котельная", "1234567");
    find<QCheckBox>("CBsta")->setChecked(false);
    find<QCheckBox>("CBton")->setChecked(true);
    saveConnection("Абонент", "7654321");
    // The order expected here is the one the page produces after both saves; ОБРАЗЕЦ is still
    // present.
    EXPECT_EQ(connections(), QStringList({"Абонент", "котельная", "ОБРАЗЕЦ"}));
    EXPECT_EQ(find<QComboBox>("CBcon")->currentText(), "Абонент"); // the saved one stays chosen
    // With three entries there is more than one, so deleting is allowed again.
    EXPECT_TRUE(action("Adelete")->isEnabled());
    const QStringList lines = readTextLines(phoneBookPath(program)).lines;
    // Against the sample line, unticked CBton turns the flag from T into P, and ticked CBsta fills
    // the sixth field with 9.
    EXPECT_TRUE(lines.contains("котельная\t1234567\t" + slave + "\tP\t\t9\t\t"));

    // Choosing the entry loads every field and checkbox back from the book, including the port.
    choose("котельная");
    EXPECT_EQ(find<QLineEdit>("Etel")->text(), "1234567");
    EXPECT_FALSE(find<QCheckBox>("CBton")->isChecked());
    EXPECT_TRUE(find<QCheckBox>("CBsta")->isChecked());
    EXPECT_TRUE(find<QLineEdit>("Esta")->isEnabled());
    EXPECT_EQ(find<QComboBox>("CBmod")->currentText(), slave);
    // Choosing a connection checks its port and reports it in the state label.
    EXPECT_EQ(modemState(), "порт свободен (подключен)");

    // A "no" keeps the connection; a "ДА" deletes it.
    dialogs.answers = {false};
    action("Adelete")->trigger();
    EXPECT_TRUE(dialogs.questions.last().contains("УНИЧТОЖИТЬ ЗАПИСЬ\r\r  котельная  ???"));
    // The "no" left all three entries.
    EXPECT_EQ(connections().size(), 3);
    dialogs.answers = {true};
    action("Adelete")->trigger();
    EXPECT_EQ(connections(), QStringList({"Абонент", "ОБРАЗЕЦ"}));
    // Joining all lines and searching them shows that no line of the book still holds the deleted
    // name.
    EXPECT_FALSE(readTextLines(phoneBookPath(program)).lines.join('\n').contains("котельная"));

    // The choice is kept in the settings and made again at the next start.
    choose("ОБРАЗЕЦ");
    // The first window is destroyed before the second is built on the same program, so the
    // second's state comes only from what was stored.
    window.reset();
    window = std::make_unique<TFfots>(program, nullptr, &dialogs, QStringList{slave});
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // No page switch is made here, so opening on TSmod comes from the stored state alone.
    EXPECT_EQ(find<QTabWidget>("PCcon")->currentWidget(), find<QWidget>("TSmod"));
    EXPECT_EQ(find<QComboBox>("CBcon")->currentText(), "ОБРАЗЕЦ");
    EXPECT_EQ(find<QLineEdit>("Etel")->text(), "525");
}

TEST_F(ModemPageTest, DialIdentifyBreakAndHangUp) {
    openOnModemPage();
    // Saving also selects the simulator's port for the connection that is dialled.
    saveConnection("узел", "525");
    // The trigger only starts dialling; the connection is reported later through the state label.
    action("Acall")->trigger();
    EXPECT_FALSE(action("Adiscon")->isEnabled()); // withheld while dialling
    // Polls while processing events for up to 10 seconds until the simulator's answer sets the
    // connected state.
    QTRY_COMPARE_WITH_TIMEOUT(modemState(), QString("связь установлена"), 10000);
    EXPECT_TRUE(action("Adiscon")->isEnabled());
    // The status names the dialled number.
    EXPECT_EQ(statusText(), "525 НА СВЯЗИ!");

    // The modem's port list dropped on the device box identifies through the connection.
    QMimeData port;
    // The mime data carries the port name as UTF-8 under the port list's own type, as dragging
    // from that list would.
    port.setData(PortList::kMimeType, find<QComboBox>("CBmod")->currentText().toUtf8());
    // The drag-enter event comes before the drop, in the order a real drag delivers them to the
    // group box.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &port, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(find<QGroupBox>("GBNT"), &enter);
    QDropEvent dropped(QPointF(5, 5), Qt::CopyAction, &port, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(find<QGroupBox>("GBNT"), &dropped);
    // Identification through the connection set the current device type and number from the
    // simulator's reply.
    EXPECT_EQ(program.CurType, 229);
    EXPECT_EQ(program.CurNo, 2208);

    // Choosing a port while connected asks first; "no" keeps everything.
    dialogs.answers = {false};
    // Emitting activated for the current port acts as the user choosing a port while connected,
    // which brings up the break question.
    emit find<QComboBox>("CBmod")->activated(find<QComboBox>("CBmod")->currentIndex());
    EXPECT_EQ(dialogs.questions.last(), kBreakSessionQuestion);
    // After the "no", the modem state and the identified number are both unchanged.
    EXPECT_EQ(program.ModemState, int(kModemConnected));
    EXPECT_EQ(program.CurNo, 2208);

    action("Adiscon")->trigger();
    // Hanging up reports the identified device by its type name and number, then returns the modem
    // to idle.
    EXPECT_EQ(modemState(), TuName(229) + " № 2208: отключен");
    EXPECT_EQ(program.ModemState, int(kModemIdle));
}

TEST_F(ModemPageTest, AFailedCallAndACommand) {
    // The extra simulator options make the simulated modem report no dial tone when dialled.
    openOnModemPage({"--dial", "no-dialtone"});
    saveConnection("узел", "525");
    action("Acall")->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(modemState(), QString("NODIALTONE (нет гудка)"), 10000);
    EXPECT_EQ(statusText(), "номер: 525-НET СВЯЗИ!");
    // Hang-up stays enabled after the failed call, so the opened port can still be closed.
    EXPECT_TRUE(action("Adiscon")->isEnabled());

    // Enter in the number field sends it as a command.
    auto* etel = find<QLineEdit>("Etel");
    etel->setText("AT");
    // Return in the number field sends its text to the modem as a command.
    QTest::keyClick(etel, Qt::Key_Return);
    // The status reports the size of the reply that came back, here 9 bytes.
    QTRY_COMPARE_WITH_TIMEOUT(statusText(), QString("Принял ответ 9 байт"), 5000);
}

TEST_F(ModemPageTest, TheDialogueIsWatchedInTheMemoBelowThePage) {
    openOnModemPage();
    find<QCheckBox>("CBgt")->click(); // "гипертрминал" on the GPRS page
    auto* memo = find<QPlainTextEdit>("Ma");
    // With CBgt ticked and the modem page current, the memo Ma is moved onto TSmod, and the sgsp
    // widget is hidden.
    EXPECT_EQ(memo->parentWidget(), find<QWidget>("TSmod"));
    EXPECT_TRUE(memo->isVisibleTo(window.get()));
    EXPECT_FALSE(find<QWidget>("sgsp")->isVisibleTo(window.get()));

    auto* etel = find<QLineEdit>("Etel");
    etel->setText("AT");
    QTest::keyClick(etel, Qt::Key_Return);
    // Any reply will do here; the memo is checked after it has arrived.
    QTRY_VERIFY_WITH_TIMEOUT(statusText().startsWith("Принял ответ"), 5000);
    // One line per character received (position, code, hexadecimal code, name), then the text.
    const QString text = memo->toPlainText();
    // The first received character: position 001, decimal code 65, hexadecimal 41, the letter A.
    EXPECT_TRUE(text.contains("001=65(41) A")) << text.toStdString();
    EXPECT_TRUE(text.contains("(0D) CR(Carriage Return)")) << text.toStdString();
    EXPECT_TRUE(text.contains("OK")) << text.toStdString();

    // Another link page: the memo goes back to the GPRS page.
    find<QTabWidget>("PCcon")->setCurrentWidget(find<QWidget>("TScom"));
    EXPECT_EQ(memo->parentWidget(), find<QWidget>("TSgprs"));
    // Back on the GPRS page, the memo stays shown.
    EXPECT_FALSE(memo->isHidden());
}

// A plain window fixture; this test opens the window with openWindow and needs no simulator.
class NetCheckTest : public test::WindowTest {};

TEST_F(NetCheckTest, TheNetworkPageChecksTheAddress) {
    openWindow();
    find<QTabWidget>("PCcon")->setCurrentWidget(find<QWidget>("TSnet"));
    auto* address = find<QLineEdit>("MEip");
    auto* state = find<QLabel>("LNstate");
    address->clear();
    // Return with an empty address does not start a check; the status bar and the state label both
    // ask for an address.
    QTest::keyClick(address, Qt::Key_Return);
    EXPECT_EQ(statusText(), "ВВЕДИТЕ АДРЕС");
    EXPECT_EQ(state->text(), "НЕТ АДРЕСА");

    // Names under the reserved .invalid domain never resolve, so the lookup must fail.
    address->setText("fots-no-such-host.invalid");
    // A click on the state label starts the check and sets the checking text at once, before the
    // lookup ends.
    QTest::mouseClick(state, Qt::LeftButton);
    EXPECT_EQ(state->text(), "ПРОВЕРКА СЕТИ");
    // The name lookup may take a while, hence the 30-second wait for the "no such address" state.
    QTRY_COMPARE_WITH_TIMEOUT(state->text(), QString("НЕТ ТАКОГО АДРЕСА"), 30000);

    address->setText("127.0.0.1");
    action("Aping")->trigger();
    // Waits until the label has left both intermediate texts, whatever the outcome.
    QTRY_VERIFY_WITH_TIMEOUT(state->text() != "ПРОВЕРКА СЕТИ" && state->text() != "ждем ответа...", 15000);
    // A state starting with this prefix is taken to mean the machine sent no echo request, so the
    // test is skipped, not failed.
    if (state->text().startsWith("11050: "))
        GTEST_SKIP() << "this machine sends no echo request: " << state->text().toStdString();
    EXPECT_TRUE(state->text().startsWith("скорость ответа ")) << state->text().toStdString();
    EXPECT_EQ(statusText(), "IP-АДРЕС 127.0.0.1 НА СВЯЗИ");
}

} // namespace
} // namespace fots
