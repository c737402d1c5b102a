// The network and GPRS pages, the port settings, the confirmation dialog and the window-wide
// helpers.

#include "windowfixture.h"

#include "app/session.h"
#include "app/widgets/indicator.h"
#include "devices/widgets/devicepage.h"
#include "links/widgets/portlist.h"

#include "app/settings.h"
#include "base/paths.h"
#include "devices/registry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkDatagram>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QUdpSocket>

namespace fots {
namespace {

using test::WindowTest;

TEST_F(WindowTest, TheNetworkPageReachesTheCalculatorOverUdp) {
    sim::DeviceOptions o;
    o.type = 234;
    o.number = 501;
    startDevice(o);
    QUdpSocket gateway; // on a port the page's spin box can hold (1..9999)
    // Tries ports upward from 5001 until one binds and stays below the spin box's upper limit. If
    // none binds, the assertion below stops the test.
    for (quint16 port = 5001; port < 9999 && gateway.state() != QAbstractSocket::BoundState; ++port)
        gateway.bind(QHostAddress::LocalHost, port);
    ASSERT_EQ(gateway.state(), QAbstractSocket::BoundState);
    // The socket plays the calculator over the network. Each datagram is logged in `seen`,
    // answered by the simulator and sent back to the sender's address and port.
    QObject::connect(&gateway, &QUdpSocket::readyRead, [&] {
        while (gateway.hasPendingDatagrams()) {
            const QNetworkDatagram d = gateway.receiveDatagram();
            seen << d.data();
            gateway.writeDatagram(TabToStr(device->answer(StrToTab(d.data()))), d.senderAddress(),
                                  d.senderPort());
        }
    });
    openWindow();
    find<QLineEdit>("MEip")->setText("127.0.0.1");
    find<QSpinBox>("SEp")->setValue(gateway.localPort());
    // No exchange has taken place yet on the network page, so both labels show their initial texts
    // and Ma stays hidden.
    find<QTabWidget>("PCcon")->setCurrentWidget(find<QWidget>("TSnet"));
    EXPECT_EQ(find<QLabel>("LNstate")->text(), "не определено");
    EXPECT_EQ(statusText(), "Связь по сети");
    EXPECT_TRUE(find<QPlainTextEdit>("Ma")->isHidden());

    action("AreadNoTu")->trigger();
    // The status is built from TuName of the type and the number given in the options, so both
    // must match the simulator.
    EXPECT_EQ(statusText(), TuName(234) + " № 501: НА СВЯЗИ!");
    action("Areadstate")->trigger();
    EXPECT_EQ(statusText(), TuName(234) + " № 501: Cостояние прочитано успешно");
    EXPECT_EQ(find<QTabBar>("TCSP")->count(), 2);

    // An empty address sends nothing and shows the page's own state again.
    QTest::qWait(50); // requests of the earlier attempts still on their way
    seen.clear();
    find<QLineEdit>("MEip")->clear();
    QTest::mouseDClick(find<QLineEdit>("ENo"), Qt::LeftButton);
    action("AreadNoTu")->trigger();
    // With an empty address no datagram reaches the socket, and the status falls back to the
    // page's own no-link text.
    EXPECT_TRUE(seen.isEmpty());
    EXPECT_EQ(statusText(), "НЕТ СВЯЗИ");
}

TEST_F(WindowTest, TheGprsPageIsNotOfferedYet) {
    openWindow();
    find<QTabWidget>("PCcon")->setCurrentWidget(find<QWidget>("TSgprs"));
    EXPECT_EQ(statusText(), "НЕ РЕАЛИЗОВАНО В ЭТОЙ ВЕРСИИ");
    // The page only reports that GPRS is not implemented, yet the engine still records Gprs as its
    // link page.
    EXPECT_EQ(engine().linkPage, LinkPage::Gprs);
}

TEST_F(WindowTest, PortSettingsAreShownAppliedAndResetByStandard) {
    sim::DeviceOptions o;
    startDevice(o);
    openWindow();
    auto* baud = find<QComboBox>("cbBaudRate");
    auto* parity = find<QComboBox>("CBeo");
    auto* size = find<QComboBox>("cbz");
    auto* stop = find<QComboBox>("cbs");
    auto* timeout = find<QSpinBox>("sed");
    auto* shown = find<QCheckBox>("CBPortSet");
    EXPECT_TRUE(baud->isHidden());
    // The port keeps its own timeout until a setting is applied, whatever sed shows.
    EXPECT_EQ(port().inputTimeout(), 1000); // not yet applied, although sed shows 2000
    EXPECT_EQ(timeout->value(), 2000);
    shown->click();
    EXPECT_FALSE(baud->isHidden());
    // Showing the port settings disables the port list, so the port cannot change while its
    // settings are edited.
    EXPECT_FALSE(find<QComboBox>("cbC")->isEnabled());

    stop->setCurrentIndex(2);
    // Activating one selection applies all the shown ones: the stop bits and sed's 2000 ms reach
    // the port. The port is then checked again and left closed.
    emit stop->activated(2);
    EXPECT_EQ(port().stopBits(), QSerialPort::TwoStop);
    EXPECT_EQ(port().inputTimeout(), 2000);
    EXPECT_TRUE(portReady()); // checked again
    EXPECT_FALSE(port().isOpen());

    timeout->setValue(3500);
    size->setCurrentIndex(0);
    // The reset changes only the selections. The port keeps the 3500 ms that the spin box change
    // already passed to it.
    find<QPushButton>("BuPortDef")->click();
    EXPECT_EQ(timeout->value(), 2000);
    EXPECT_EQ(stop->currentText(), "2");
    EXPECT_EQ(size->currentText(), "8");
    EXPECT_EQ(parity->currentText(), "НЕТ");
    EXPECT_EQ(baud->currentText(), "9600");
    EXPECT_EQ(port().inputTimeout(), 3500); // selections only, until applied
    EXPECT_EQ(port().dataBits(), 8);

    shown->click();
    // Hiding the settings enables the port list again.
    EXPECT_TRUE(baud->isHidden());
    EXPECT_TRUE(find<QComboBox>("cbC")->isEnabled());
}

TEST_F(WindowTest, SplitterButtonPaintsEverySplitterRed) {
    openWindow();
    auto* button = find<QToolButton>("SBSPC");
    // What a handle shows at its middle.
    auto handleColour = [](QSplitter* s) {
        // Grabs handle 1, the handle between the first two panes, and reads the pixel at its
        // centre. This tests what is painted, not only the style sheet.
        QSplitterHandle* handle = s->handle(1);
        return handle->grab().toImage().pixelColor(handle->rect().center());
    };
    button->setChecked(true);
    for (QSplitter* s : window->findChildren<QSplitter*>()) {
        EXPECT_TRUE(s->styleSheet().contains("red"));
        EXPECT_EQ(handleColour(s), QColor(Qt::red)) << s->objectName().toStdString();
    }
    button->setChecked(false);
    for (QSplitter* s : window->findChildren<QSplitter*>()) {
        EXPECT_TRUE(s->styleSheet().isEmpty());
        EXPECT_NE(handleColour(s), QColor(Qt::red)) << s->objectName().toStdString();
    }
}

TEST_F(WindowTest, SetControlsStateByNameIgnoringCase) {
    openWindow();
    // Lowercase names still find their controls. With 1 the flag sets enabled state (actions,
    // tabs, widgets); with 0 it sets tab visibility.
    window->SetControlsState({"areadnotu", "tsa", "cbgt"}, 1, false);
    EXPECT_FALSE(action("AreadNoTu")->isEnabled());
    auto* pcw = find<QTabWidget>("PCW");
    EXPECT_FALSE(pcw->isTabEnabled(pcw->indexOf(find<QWidget>("TSa"))));
    EXPECT_FALSE(find<QCheckBox>("CBgt")->isEnabled());
    window->SetControlsState({"TSdeb"}, 0, false);
    EXPECT_FALSE(pcw->isTabVisible(pcw->indexOf(find<QWidget>("TSdeb"))));

    QLineEdit edit("x");
    QSpinBox spin;
    spin.setValue(5);
    QComboBox combo;
    combo.addItems({"a", "b"});
    // ClearControls empties a line edit, sets a spin box to 0 and leaves a combo box with no
    // current item.
    TFfots::ClearControls({&edit, &spin, &combo});
    EXPECT_TRUE(edit.text().isEmpty());
    EXPECT_EQ(spin.value(), 0);
    EXPECT_EQ(combo.currentIndex(), -1);
}

TEST_F(WindowTest, AValueFieldHighlightsItsLabelWhileFocused) {
    openWindow();
    // Simulation, identification and one reading fill POi with value fields. The last visible
    // direct line edit becomes the field under test.
    action("Aimit")->trigger();
    action("AreadNoTu")->trigger();
    action("Areadstate")->trigger();
    QWidget* poi = find<QWidget>("POi");
    QLineEdit* field = nullptr;
    for (QLineEdit* e : poi->findChildren<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly))
        if (e->isVisibleTo(poi))
            field = e;
    ASSERT_TRUE(field);
    QLabel* label = nullptr;
    const int y = field->geometry().center().y();
    // The label must lie to the left of the field with its centre within 10 pixels of the field's
    // centre line; when several match, the last one wins.
    for (QLabel* l : poi->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
        if (l->isVisibleTo(poi) && l->geometry().right() < field->x() &&
            std::abs(l->geometry().center().y() - y) < 10)
            label = l;
    ASSERT_TRUE(label);
    // Focus events are sent straight to the field, so the test does not depend on the window
    // having real focus.
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(field, &in);
    EXPECT_EQ(label->palette().color(QPalette::Window), QToolTip::palette().color(QPalette::ToolTipBase));
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(field, &out);
    EXPECT_EQ(label->palette().color(QPalette::Window), window->palette().color(QPalette::Button));
}

TEST_F(WindowTest, ADoubleClickOnAnErrorFieldAsksForItsDecoding) {
    openWindow();
    action("Aimit")->trigger();
    find<QRadioButton>("rbs")->click();
    auto* types = find<QComboBox>("CBTu");
    // Emitting activated after setCurrentIndex makes the type choice take effect as a user's
    // choice would.
    types->setCurrentIndex(types->findText(TuName(229)));
    emit types->activated(types->currentIndex());
    find<QRadioButton>("rbu")->click();
    action("AreadNoTu")->trigger();
    action("Areadstate")->trigger();
    // The second tab of TCSP is where the error fields of the reading are shown.
    find<QTabBar>("TCSP")->setCurrentIndex(1);
    QList<std::pair<int, int>> asked;
    QObject::connect(find<DevicePage>("TSW"), &DevicePage::errorFieldDoubleClicked, [&](int tag, int system) {
        asked.append({tag, system});
    });
    QWidget* poi = find<QWidget>("POi");
    // Every visible field is double-clicked. The expectation below shows that only fields that
    // emit the signal count, and in this order.
    for (QLineEdit* e : poi->findChildren<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly))
        if (e->isVisibleTo(poi))
            QTest::mouseDClick(e, Qt::LeftButton);
    // Only the two error fields answer: the system's code (2) and the device's (1), of system 2.
    EXPECT_EQ(asked, (QList<std::pair<int, int>>{{2, 1}, {1, 1}}));
    for (QLineEdit* e : poi->findChildren<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly)) {
        // Each field with a nonzero tag carries the double-click hint as its tooltip.
        if (e->property("tag").toInt() != 0) {
            EXPECT_EQ(e->toolTip(), "Дв.щ.-расшифровать");
        }
    }
}

TEST(ConfirmationDialog, YesNoAndEscape) {
    Dialogs dialogs;
    struct Case {
        const char* button; // object name of the button pressed, or none for Escape
        bool expected;
    };
    for (const Case& c : {Case{"BitBtnYes", true}, Case{"BitBtnNo", false}, Case{nullptr, false}}) {
        // confirm blocks in the dialog's own event loop, so this timer fires while the dialog is
        // open and `c` is still the current case.
        QTimer::singleShot(50, [&] {
            auto* fmd = qobject_cast<TFmd*>(QApplication::activeModalWidget());
            ASSERT_TRUE(fmd);
            EXPECT_EQ(fmd->windowTitle(), "ВОПРОС");
            // The question was passed with carriage returns; the label shows them as line feeds.
            EXPECT_EQ(fmd->L->text(), "\n\n   А ВЫ УВЕРЕНЫ В ТОМ, ЧТО НЕОБХОДИМО\n\n   ЗАДАТЬ НОМЕР 5 ???");
            if (c.button)
                fmd->findChild<QPushButton*>(c.button)->click();
            else
                QTest::keyClick(fmd, Qt::Key_Escape);
        });
        // Escape gives the same result as the No button.
        EXPECT_EQ(
            dialogs.confirm(nullptr, "\r\r   А ВЫ УВЕРЕНЫ В ТОМ, ЧТО НЕОБХОДИМО\r\r   ЗАДАТЬ НОМЕР 5 ???"),
            c.expected);
    }
}

TEST_F(WindowTest, TheStartScanStopsAtTheFirstFreePort) {
    test::PtyPeer first([](const QByteArray&) { return QByteArray(); });
    test::PtyPeer second([](const QByteArray&) { return QByteArray(); });
    // The window is built directly rather than through openWindow, so its startup port scan is
    // what gets checked. Both silent peers can be opened; the scan settles on the first, and the
    // second stays in the list at index 1.
    window = std::make_unique<TFfots>(program, nullptr, &dialogs,
                                      QStringList{first.slavePath(), second.slavePath()});
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    EXPECT_TRUE(portReady());
    EXPECT_EQ(find<QComboBox>("cbC")->currentText(), first.slavePath());
    EXPECT_EQ(find<QComboBox>("cbC")->findText(second.slavePath()), 1);
}

TEST_F(WindowTest, LoadingSettingsRunsNoHandlers) {
    ASSERT_TRUE(ensureFolder(homePath("ДАННЫЕ")));
    const QString longName = QString(300, QLatin1Char('x'));
    // One value of each kind: a timeout, a network port, check boxes, a 300-character name, a
    // non-numeric number and a key that matches no control.
    ASSERT_EQ(saveSettingsFile(settingsFilePath(program), {{"sed", "3000"},
                                                           {"SEp", "5002"},
                                                           {"CBgt", "0"},
                                                           {"CBstinf", "0"},
                                                           {"EFst", longName},
                                                           {"SEno", "abc"},
                                                           {"nothing", "1"}}),
              QString());
    openWindow();
    EXPECT_EQ(find<QSpinBox>("sed")->value(), 3000);
    // Loading puts 3000 into the spin box but does not apply it to the port.
    EXPECT_EQ(port().inputTimeout(), 1000); // shown, not applied
    EXPECT_EQ(find<QSpinBox>("SEp")->value(), 5002);
    EXPECT_TRUE(find<QCheckBox>("CBgt")->isChecked());
    EXPECT_FALSE(find<QPlainTextEdit>("Ma")->isHidden());
    EXPECT_TRUE(find<QCheckBox>("CBstinf")->isChecked());
    // The field holds at most 255 characters of the loaded name.
    EXPECT_EQ(find<QLineEdit>("EFst")->text(), longName.left(255));
    // "abc" reads as 0, which the spin box raises to its least value, 1; the current number stays
    // unset.
    EXPECT_EQ(find<QSpinBox>("SEno")->value(), 1); // not a number: 0, held at the spin box's least
    EXPECT_EQ(program.CurNo, -1);
    // No file named after EFst's value appears in the home folder, which shows loading did not
    // write a state file.
    EXPECT_TRUE(QDir(home.path()).entryList({"x*"}).isEmpty()); // no state file written by loading
}

} // namespace
} // namespace fots
