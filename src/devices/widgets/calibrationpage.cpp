/*
 * Builds the calibration page: a serial-number field with an identify button, the calibration
 * panel, the service buttons, and a scrolled panel where ConfigEditor builds the configuration
 * controls. Session signals keep the page current. Identification refreshes the number, and also
 * the calibration panel while the page is shown; clearing the device empties the number; a
 * configuration reading rebuilds the controls if the page is shown. Button handlers load default
 * configurations, check a new number and run the set-number operation, and double-clicking the
 * number forgets the device.
 */
#include "devices/widgets/calibrationpage.h"

#include "app/program.h"
#include "app/session.h"
#include "app/widgets/controls.h"
#include "app/widgets/indicator.h"
#include "devices/registry.h"
#include "devices/widgets/calibrationpanel.h"
#include "devices/widgets/configeditor.h"
#include "devices/widgets/servicecommands.h"
#include "protocol/upo.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace fots {

CalibrationPage::CalibrationPage(const PageContext& context) : Page(context, QStringLiteral("TSk")) {
    Enok = readOnlyEdit(QStringLiteral("Enok"), QStringLiteral("Серийный номер дв.щ-очистить"), this);
    Enok->setMaximumWidth(120);
    BuNoTu = new QToolButton(this);
    BuNoTu->setObjectName(QStringLiteral("BuNoTu"));
    BuNoTu->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    BuNoTu->setDefaultAction(action(ActionKey::AreadNoTu));
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("№"), this));
    row->addWidget(Enok);
    row->addWidget(BuNoTu);
    row->addStretch();
    buttons_ = new ServiceButtons(context.actions, this);
    Pcal = new QWidget;
    // The editor builds into Pcal only from showPanel; creating it here places no controls yet.
    editor_ = new ConfigEditor(program(), configEditorRelays(*this), Pcal);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    calibration = new CalibrationPanel(session(), dialogs(), action(ActionKey::Acal), this);
    layout->addWidget(calibration);
    bind(ActionKey::Acal, [this] { AcalExecute(); });
    // A calibration needs a device whose channels can be calibrated.
    enableForDevice(ActionKey::Acal, [](int type) {
        // When featuresOf gives nothing for the type, or the type has no calibration kinds, the
        // predicate is false.
        const auto features = featuresOf(type);
        return features && features->calibrationKinds > 0;
    });
    // Refreshes only while the page is current; activated() does the same refresh when the page is
    // shown later.
    connect(&session(), &Session::deviceIdentified, this, [this] {
        if (isCurrent())
            calibration->TSkShow();
    });
    layout->addWidget(buttons_);
    layout->addWidget(scrolledPanel(Pcal, QStringLiteral("Pcal"), this), 1);

    setPopupMenu(QStringLiteral("PMk"),
                 {ActionKey::ASetNO, ActionKey::ASetPar, ActionKey::Acal, ActionKey::AsetWorkTime,
                  ActionKey::ASetDevice, ActionKey::ASaveDateTime, ActionKey::ASetArh,
                  ActionKey::AreadParam});
    bind(ActionKey::ASetNO, [this] { ASetNOExecute(); });
    handle(buttons_->BConDef, &QPushButton::clicked, [this] { BConDefClick(); });
    handle(buttons_->SEDN, &QSpinBox::valueChanged, [this] { SEDNChange(); });
    // The editor's status messages go to the device status label.
    editor_->showStatus = [this](StatusState state, const QString& text) {
        status().show(StatusLabel::Device, state, text);
    };
    connect(editor_, &ConfigEditor::configChanged, &session(), &Session::announceConfigurationChanged);
    // Lets eventFilter catch double-clicks on the number field.
    Enok->installEventFilter(this);
    connect(&session(), &Session::deviceIdentified, this,
            [this] { Enok->setText(QString::number(program().CurNo)); });
    connect(&session(), &Session::deviceCleared, Enok, &QLineEdit::clear);
    // A reading made while this page is shown rebuilds its control set.
    connect(&session(), &Session::configurationRead, this, [this] {
        if (isCurrent())
            showPanel();
    });
}

void CalibrationPage::activated() {
    calibration->TSkShow();
    showPanel();
}

void CalibrationPage::showPanel() {
    // Nothing is built before the UI is ready or while no device type is known, that is, while
    // CurType is below 0.
    if (program().UiReady && program().CurType >= 0)
        editor_->build(Pcal, 1.0);
}

void CalibrationPage::AcalExecute() {
    // From elsewhere the press shows this page first: the kind and the reference values the
    // calculator would be given are chosen here, and the next press calibrates.
    if (!isCurrent()) {
        host().showPage(*this);
        return;
    }
    calibration->AcalExecute();
}

void CalibrationPage::ASetNOExecute() {
    runPageOperation(
        session(), status(), dialogs(), this, [this] { host().showPage(*this); }, ServiceOp::SetNumber,
        buttons_->SEDN->value());
}

// The OK status is shown after the check even when the family has no defaults and nothing was
// loaded.
void CalibrationPage::BConDefClick() {
    Program& p = program();
    Family* family = p.families.of(p.CurType);
    if (family && family->HasDefaultConfig()) {
        family->LoadDefaultConfig();
        // The user chose the defaults for this calculator.
        p.ConfigRead = true;
        // ConfigType and ConfigNo are set to the current type and number alongside ConfigRead.
        p.ConfigType = p.CurType;
        p.ConfigNo = p.CurNo;
        showPanel();
        session().announceConfigurationChanged();
    }
    status().ShowOk(p, StatusLabel::Device, QStringLiteral("Конфигурация задана по умолчанию"));
}

// Runs on every spin-box change and checks the value against the current type; it does nothing
// until the UI is ready.
void CalibrationPage::SEDNChange() {
    if (!program().UiReady)
        return;
    if (ValidNoTu(buttons_->SEDN->value(), program().CurType))
        status().ShowOk(program(), StatusLabel::Device, QStringLiteral("новый номер правильный"));
    else
        status().ShowFail(program(), StatusLabel::Device,
                          QStringLiteral("новый номер должен быть от 1 до 65535"));
}

bool CalibrationPage::eventFilter(QObject* watched, QEvent* event) {
    // Returning true consumes the double-click so the line edit does not handle it; runGuarded
    // wraps the call to forgetDevice.
    if (watched == Enok && event->type() == QEvent::MouseButtonDblClick) {
        runGuarded([this] { session().forgetDevice(); });
        return true;
    }
    return Page::eventFilter(watched, event);
}

} // namespace fots
