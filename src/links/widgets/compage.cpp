/*
 * Builds the COM link page and keeps its line-setting lists in step with the session's serial
 * port. prepare() fills the port list, resets the port to 9600 baud 8N1 and selects ports in order
 * until the session reports one ready. Each setting change passes the four list indices and the
 * time-out to ApplyPortSettings and then rechecks the port. cbBaudRateChange and CBPortSetClick do
 * nothing while program().UiReady is false; prepare and BuPortDefClick wrap their multi-list
 * changes in UiNotReady guards.
 */
#include "links/widgets/compage.h"

#include "app/program.h"
#include "app/session.h"
#include "app/uiready.h"
#include "app/widgets/controls.h"
#include "app/widgets/indicator.h"
#include "links/portsettings.h"
#include "links/widgets/portlist.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QToolButton>

namespace fots {
namespace {

QComboBox* settingList(const QString& name, const QString& hint, QWidget* parent) {
    auto* list = new QComboBox(parent);
    list->setObjectName(name);
    list->setToolTip(hint);
    return list;
}

// Gives the parity's row in the parity list as this page uses it: none 0, odd 1, even 2, mark 3,
// space 4; any other value falls back to row 0.
int parityIndex(QSerialPort::Parity parity) {
    switch (parity) {
    case QSerialPort::OddParity:
        return 1;
    case QSerialPort::EvenParity:
        return 2;
    case QSerialPort::MarkParity:
        return 3;
    case QSerialPort::SpaceParity:
        return 4;
    default:
        return 0;
    }
}

int stopBitsIndex(QSerialPort::StopBits bits) {
    // One stop bit and any unmatched value give row 0, one and a half give 1, two give 2.
    return bits == QSerialPort::OneAndHalfStop ? 1 : bits == QSerialPort::TwoStop ? 2 : 0;
}

} // namespace

ComPage::ComPage(const PageContext& context) : LinkTab(context, QStringLiteral("TScom")) {
    cbC = new PortList(this);
    cbC->setObjectName(QStringLiteral("cbC"));
    cbC->setToolTip(QStringLiteral("COM-порт"));
    cbC->setMinimumWidth(150);
    LPState = stateLabel(QStringLiteral("LPState"), QStringLiteral("НЕ ВЫБРАН"),
                         QStringLiteral("Состояние порта"), this);
    CBPortSet = new QCheckBox(QStringLiteral("настройки"), this);
    CBPortSet->setObjectName(QStringLiteral("CBPortSet"));
    CBPortSet->setToolTip(QStringLiteral("показать настройки порта"));
    BuPortDef = new QPushButton(QStringLiteral("штатные"), this);
    BuPortDef->setObjectName(QStringLiteral("BuPortDef"));
    cbBaudRate = settingList(QStringLiteral("cbBaudRate"), QStringLiteral("СКОРОСТЬ ОБМЕНА"), this);
    CBeo = settingList(QStringLiteral("CBeo"), QStringLiteral("четность"), this);
    cbz = settingList(QStringLiteral("cbz"), QStringLiteral("размер"), this);
    cbs = settingList(QStringLiteral("cbs"), QStringLiteral("стоп бит"), this);
    sed = new QSpinBox(this);
    sed->setObjectName(QStringLiteral("sed"));
    sed->setToolTip(QStringLiteral("таймаут приема,мс"));
    // The input time-out runs from 1000 to 5000 ms in 500 ms steps and starts at 2000.
    sed->setRange(1000, 5000);
    sed->setSingleStep(500);
    sed->setValue(2000);
    SBSPC = new QToolButton(this);
    SBSPC->setObjectName(QStringLiteral("SBSPC"));
    SBSPC->setToolTip(QStringLiteral("подсветить бегунки красным (нажимай смело)"));
    SBSPC->setText(QStringLiteral("‖"));
    SBSPC->setCheckable(true);

    auto* grid = new QGridLayout(this);
    grid->addWidget(cbC, 0, 0, 1, 2);
    grid->addWidget(LPState, 0, 2, 1, 4);
    grid->addWidget(CBPortSet, 1, 0);
    grid->addWidget(BuPortDef, 1, 1);
    grid->addWidget(SBSPC, 1, 2, Qt::AlignLeft);
    // Each line setting with a short caption above it.
    const std::pair<QWidget*, const char*> settings[] = {{cbBaudRate, "скорость"},
                                                         {CBeo, "четность"},
                                                         {cbz, "размер"},
                                                         {cbs, "стоп бит"},
                                                         {sed, "таймаут, мс"}};
    int column = 0;
    // Each caption is named "L" plus its box's name, e.g. Lsed, and is kept in settingLabels_ so
    // CBPortSetClick can hide it together with its box.
    for (const auto& [box, caption] : settings) {
        auto* label = new QLabel(QString::fromUtf8(caption), this);
        label->setObjectName(QStringLiteral("L") + box->objectName());
        label->setBuddy(box);
        settingLabels_ << label;
        grid->addWidget(label, 2, column);
        grid->addWidget(box, 3, column++);
    }
    // Stretch goes to the empty row and column after the controls, which keeps the controls packed
    // at the top left.
    grid->setRowStretch(4, 1);
    grid->setColumnStretch(5, 1);

    status().setLabel(StatusLabel::Port, LPState);
    // Opening the port list's drop-down first triggers the Acreate action.
    connect(cbC, &PortList::aboutToDropDown, this, [this] { action(ActionKey::Acreate)->trigger(); });
    handle(cbC, &QComboBox::activated, [this] { CheckComPort(); });
    // All four lists and the time-out share one handler, which reapplies the whole set of
    // settings, not only the one that changed.
    for (QComboBox* list : {cbBaudRate, CBeo, cbz, cbs})
        handle(list, &QComboBox::activated, [this] { cbBaudRateChange(); });
    handle(sed, &QSpinBox::valueChanged, [this] { cbBaudRateChange(); });
    handle(BuPortDef, &QPushButton::clicked, [this] { BuPortDefClick(); });
    handle(CBPortSet, &QCheckBox::clicked, [this] { CBPortSetClick(); });
    connect(SBSPC, &QToolButton::toggled, this, &ComPage::SBSPCClick);
}

void ComPage::fillSettingsLists() {
    const SerialPort& port = session().links().port();
    const std::pair<QComboBox*, const QStringList*> lists[] = {{cbBaudRate, &baudRateItems()},
                                                               {CBeo, &parityItems()},
                                                               {cbz, &dataBitsItems()},
                                                               {cbs, &stopBitsItems()}};
    for (const auto& [list, items] : lists) {
        list->clear();
        list->addItems(*items);
    }
    // indexOf gives -1 when the port's rate is not in baudRates(), which leaves the list with no
    // current item.
    cbBaudRate->setCurrentIndex(int(SerialPort::baudRates().indexOf(port.baudRate())));
    CBeo->setCurrentIndex(parityIndex(port.parity()));
    // Data bits 5..8 map to rows 0..3; 8 bits selects row 3.
    cbz->setCurrentIndex(port.dataBits() - 5);
    cbs->setCurrentIndex(stopBitsIndex(port.stopBits()));
}

void ComPage::prepare() {
    {
        const Quiet quiet(cbC);
        cbC->clear();
        cbC->addItems(ListPorts(session().extraPorts()));
    }
    {
        const UiNotReady filling(program());
        SerialPort& port = session().links().port();
        // The port is reset before the lists are filled, because fillSettingsLists reads its
        // selections back from the port.
        port.setBaudRate(9600);
        port.setParity(QSerialPort::NoParity);
        port.setStopBits(QSerialPort::OneStop);
        port.setDataBits(8);
        fillSettingsLists();
    }
    // Tries each listed port in order and stops at the first one the session reports ready; if
    // none is ready, the last port stays selected, and an empty list tries nothing.
    for (int i = 0; i < cbC->count(); ++i) {
        cbC->setCurrentIndex(i);
        CheckComPort();
        if (session().portReady())
            break;
    }
}

void ComPage::TScomShow() {
    CheckComPort();
}

void ComPage::CheckComPort() {
    // The rate is parsed from the baud list's shown text, not taken from its index.
    session().setPort(cbC->currentText(), cbBaudRate->currentText().toInt());
    session().checkPort();
}

void ComPage::cbBaudRateChange() {
    // Ignored while the UI is not ready, so list changes made under a UiNotReady guard do not
    // reach the port one by one.
    if (!program().UiReady)
        return;
    ApplyPortSettings(session().links().port(), {cbBaudRate->currentIndex(), CBeo->currentIndex(),
                                                 cbz->currentIndex(), cbs->currentIndex(), sed->value()});
    CheckComPort();
}

void ComPage::BuPortDefClick() {
    {
        const UiNotReady selecting(program());
        // Each default is found by its shown text; a text a list lacks gives index -1 and clears
        // that list's choice.
        sed->setValue(2000);
        cbs->setCurrentIndex(cbs->findText(QStringLiteral("2")));
        cbz->setCurrentIndex(cbz->findText(QStringLiteral("8")));
        CBeo->setCurrentIndex(CBeo->findText(QStringLiteral("НЕТ")));
    }
    // The baud rate is set after the guard has ended.
    cbBaudRate->setCurrentIndex(cbBaudRate->findText(QStringLiteral("9600")));
}

void ComPage::CBPortSetClick() {
    if (!program().UiReady)
        return;
    const bool shown = CBPortSet->isChecked();
    // The settings, the defaults button and the splitter button are shown or hidden together with
    // the captions; cbC stays enabled only while the settings are hidden.
    for (QWidget* w : std::initializer_list<QWidget*>{cbBaudRate, CBeo, cbz, cbs, sed, BuPortDef, SBSPC})
        w->setVisible(shown);
    for (QLabel* label : settingLabels_)
        label->setVisible(shown);
    cbC->setEnabled(!shown);
}

void ComPage::SBSPCClick(bool down) {
    const QString red = QStringLiteral("QSplitter::handle { background: red; }");
    // Every splitter in the window gets the red handle sheet while the button is down; on release
    // an empty sheet replaces whatever the splitter had.
    for (QSplitter* s : window()->findChildren<QSplitter*>())
        s->setStyleSheet(down ? red : QString());
}

} // namespace fots
