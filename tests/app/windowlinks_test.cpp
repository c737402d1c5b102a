// The network and GPRS pages, the port settings, the confirmation dialog and the window-wide
// helpers.

#include "windowfixture.h"

#include "app/paths.h"
#include "app/settings.h"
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
    for (quint16 port = 5001; port < 9999 && gateway.state() != QAbstractSocket::BoundState; ++port)
        gateway.bind(QHostAddress::LocalHost, port);
    ASSERT_EQ(gateway.state(), QAbstractSocket::BoundState);
    QObject::connect(&gateway, &QUdpSocket::readyRead, [&] {
        while (gateway.hasPendingDatagrams()) {
            const QNetworkDatagram d = gateway.receiveDatagram();
            seen << d.data();
            gateway.writeDatagram(TabToStr(device->answer(StrToTab(d.data()))), d.senderAddress(),
                                  d.senderPort());
        }
    });
    openWindow();
    LinkPages& l = window->device.link;
    l.MEip->setText("127.0.0.1");
    l.SEp->setValue(gateway.localPort());
    l.PCcon->setCurrentWidget(l.TSnet);
    EXPECT_EQ(l.LNstate->text(), "не определено");
    EXPECT_EQ(statusText(), "Связь по сети");
    EXPECT_TRUE(l.Ma->isHidden());

    window->AreadNoTuExecute();
    EXPECT_EQ(statusText(), TuName(234) + " № 501: НА СВЯЗИ!");
    action("Areadstate")->trigger();
    EXPECT_EQ(statusText(), TuName(234) + " № 501: Cостояние прочитано успешно");
    EXPECT_EQ(window->device.TCSP->count(), 2);

    // An empty address sends nothing and shows the page's own state again.
    QTest::qWait(50); // requests of the earlier attempts still on their way
    seen.clear();
    l.MEip->clear();
    window->EtypeDblClick();
    window->AreadNoTuExecute();
    EXPECT_TRUE(seen.isEmpty());
    EXPECT_EQ(statusText(), "НЕТ СВЯЗИ");
}

TEST_F(WindowTest, TheGprsPageIsNotOfferedYet) {
    openWindow();
    LinkPages& l = window->device.link;
    l.PCcon->setCurrentWidget(l.TSgprs);
    EXPECT_EQ(statusText(), "НЕ РЕАЛИЗОВАНО В ЭТОЙ ВЕРСИИ");
    EXPECT_EQ(window->engine().linkPage, LinkPage::Gprs);
}

TEST_F(WindowTest, PortSettingsAreShownAppliedAndResetByStandard) {
    sim::DeviceOptions o;
    startDevice(o);
    openWindow();
    LinkPages& l = window->device.link;
    EXPECT_TRUE(l.cbBaudRate->isHidden());
    EXPECT_EQ(window->port().inputTimeout(), 1000); // not yet applied, although sed shows 2000
    EXPECT_EQ(l.sed->value(), 2000);
    l.CBPortSet->click();
    EXPECT_FALSE(l.cbBaudRate->isHidden());
    EXPECT_FALSE(l.cbC->isEnabled());

    l.cbs->setCurrentIndex(2);
    emit l.cbs->activated(2);
    EXPECT_EQ(window->port().stopBits(), QSerialPort::TwoStop);
    EXPECT_EQ(window->port().inputTimeout(), 2000);
    EXPECT_TRUE(window->PortReady()); // checked again
    EXPECT_FALSE(window->port().isOpen());

    l.sed->setValue(3500);
    l.cbz->setCurrentIndex(0);
    l.BuPortDef->click();
    EXPECT_EQ(l.sed->value(), 2000);
    EXPECT_EQ(l.cbs->currentText(), "2");
    EXPECT_EQ(l.cbz->currentText(), "8");
    EXPECT_EQ(l.CBeo->currentText(), "НЕТ");
    EXPECT_EQ(l.cbBaudRate->currentText(), "9600");
    EXPECT_EQ(window->port().inputTimeout(), 3500); // selections only, until applied
    EXPECT_EQ(window->port().dataBits(), 8);

    l.CBPortSet->click();
    EXPECT_TRUE(l.cbBaudRate->isHidden());
    EXPECT_TRUE(l.cbC->isEnabled());
}

TEST_F(WindowTest, SplitterButtonPaintsEverySplitterRed) {
    openWindow();
    QToolButton* button = window->device.link.SBSPC;
    button->setChecked(true);
    for (QSplitter* s : window->findChildren<QSplitter*>())
        EXPECT_TRUE(s->styleSheet().contains("red"));
    button->setChecked(false);
    for (QSplitter* s : window->findChildren<QSplitter*>())
        EXPECT_TRUE(s->styleSheet().isEmpty());
}

TEST_F(WindowTest, SetControlsStateByNameIgnoringCase) {
    openWindow();
    window->SetControlsState({"areadnotu", "tsa", "cbgt"}, 1, false);
    EXPECT_FALSE(action("AreadNoTu")->isEnabled());
    EXPECT_FALSE(window->PCW->isTabEnabled(window->PCW->indexOf(window->TSa)));
    EXPECT_FALSE(window->device.link.CBgt->isEnabled());
    window->SetControlsState({"TSdeb"}, 0, false);
    EXPECT_FALSE(window->PCW->isTabVisible(window->PCW->indexOf(window->TSdeb)));

    QLineEdit edit("x");
    QSpinBox spin;
    spin.setValue(5);
    QComboBox combo;
    combo.addItems({"a", "b"});
    TFfots::ClearControls({&edit, &spin, &combo});
    EXPECT_TRUE(edit.text().isEmpty());
    EXPECT_EQ(spin.value(), 0);
    EXPECT_EQ(combo.currentIndex(), -1);
}

TEST_F(WindowTest, AValueFieldHighlightsItsLabelWhileFocused) {
    openWindow();
    action("Aimit")->trigger();
    window->AreadNoTuExecute();
    action("Areadstate")->trigger();
    QLineEdit* field = nullptr;
    for (QLineEdit* e : window->device.POi->findChildren<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly))
        if (e->isVisibleTo(window->device.POi))
            field = e;
    ASSERT_TRUE(field);
    QLabel* label = nullptr;
    const int y = field->geometry().center().y();
    for (QLabel* l : window->device.POi->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
        if (l->isVisibleTo(window->device.POi) && l->geometry().right() < field->x() &&
            std::abs(l->geometry().center().y() - y) < 10)
            label = l;
    ASSERT_TRUE(label);
    window->AEnterExecute(field);
    EXPECT_EQ(label->palette().color(QPalette::Window), QToolTip::palette().color(QPalette::ToolTipBase));
    window->AExitExecute(field);
    EXPECT_EQ(label->palette().color(QPalette::Window), window->palette().color(QPalette::Button));
}

TEST_F(WindowTest, ADoubleClickOnAnErrorFieldAsksForItsDecoding) {
    openWindow();
    action("Aimit")->trigger();
    DevicePage& d = window->device;
    d.rbs->click();
    d.CBTu->setCurrentIndex(d.CBTu->findText(TuName(229)));
    emit d.CBTu->activated(d.CBTu->currentIndex());
    d.rbu->click();
    window->AreadNoTuExecute();
    action("Areadstate")->trigger();
    d.TCSP->setCurrentIndex(1);
    QList<std::pair<int, int>> asked;
    QObject::connect(window.get(), &TFfots::errorFieldDoubleClicked, [&](int tag, int system) {
        asked.append({tag, system});
    });
    for (QLineEdit* e : d.POi->findChildren<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly))
        if (e->isVisibleTo(d.POi))
            QTest::mouseDClick(e, Qt::LeftButton);
    // Only the two error fields answer: the system's code (2) and the device's (1), of system 2.
    EXPECT_EQ(asked, (QList<std::pair<int, int>>{{2, 1}, {1, 1}}));
    for (QLineEdit* e : d.POi->findChildren<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly))
        if (e->property("tag").toInt() != 0)
            EXPECT_EQ(e->toolTip(), "Дв.щ.-расшифровать");
}

TEST(ConfirmationDialog, YesNoAndEscape) {
    Dialogs dialogs;
    struct Case {
        const char* button; // object name of the button pressed, or none for Escape
        bool expected;
    };
    for (const Case& c : {Case{"BitBtnYes", true}, Case{"BitBtnNo", false}, Case{nullptr, false}}) {
        QTimer::singleShot(50, [&] {
            auto* fmd = qobject_cast<TFmd*>(QApplication::activeModalWidget());
            ASSERT_TRUE(fmd);
            EXPECT_EQ(fmd->windowTitle(), "ВОПРОС");
            EXPECT_EQ(fmd->L->text(), "\n\n   А ВЫ УВЕРЕНЫ В ТОМ, ЧТО НЕОБХОДИМО\n\n   ЗАДАТЬ НОМЕР 5 ???");
            if (c.button)
                fmd->findChild<QPushButton*>(c.button)->click();
            else
                QTest::keyClick(fmd, Qt::Key_Escape);
        });
        EXPECT_EQ(
            dialogs.confirm(nullptr, "\r\r   А ВЫ УВЕРЕНЫ В ТОМ, ЧТО НЕОБХОДИМО\r\r   ЗАДАТЬ НОМЕР 5 ???"),
            c.expected);
    }
}

TEST_F(WindowTest, TheStartScanStopsAtTheFirstFreePort) {
    test::PtyPeer first([](const QByteArray&) { return QByteArray(); });
    test::PtyPeer second([](const QByteArray&) { return QByteArray(); });
    window = std::make_unique<TFfots>(program, nullptr, &dialogs,
                                      QStringList{first.slavePath(), second.slavePath()});
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    EXPECT_TRUE(window->PortReady());
    EXPECT_EQ(window->device.link.cbC->currentText(), first.slavePath());
    EXPECT_EQ(window->device.link.cbC->findText(second.slavePath()), 1);
}

TEST_F(WindowTest, LoadingSettingsRunsNoHandlers) {
    ASSERT_TRUE(ensureFolder(homePath("ДАННЫЕ")));
    const QString longName = QString(300, QLatin1Char('x'));
    ASSERT_EQ(saveSettingsFile(settingsFilePath(program), {{"sed", "3000"},
                                                           {"SEp", "5002"},
                                                           {"CBgt", "0"},
                                                           {"CBstinf", "0"},
                                                           {"EFst", longName},
                                                           {"SEno", "abc"},
                                                           {"nothing", "1"}}),
              QString());
    openWindow();
    EXPECT_EQ(window->device.link.sed->value(), 3000);
    EXPECT_EQ(window->port().inputTimeout(), 1000); // shown, not applied
    EXPECT_EQ(window->device.link.SEp->value(), 5002);
    EXPECT_TRUE(window->device.link.CBgt->isChecked());
    EXPECT_FALSE(window->device.link.Ma->isHidden());
    EXPECT_TRUE(window->device.CBstinf->isChecked());
    EXPECT_EQ(window->device.EFst->text(), longName.left(255));
    EXPECT_EQ(window->device.SEno->value(), 1); // not a number: 0, held at the spin box's least
    EXPECT_EQ(program.CurNo, -1);
    EXPECT_TRUE(QDir(home.path()).entryList({"x*"}).isEmpty()); // no state file written by loading
}

} // namespace
} // namespace fots
