#include "devices/widgets/servicecommands.h"

#include "app/program.h"
#include "app/widgets/dialogs.h"
#include "protocol/upo.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

namespace fots {

ServiceButtons::ServiceButtons(const std::function<QAction*(const QString&)>& action, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("PService"));
    BConDef = new QPushButton(QStringLiteral("Конфигурация по умолчанию"), this);
    BConDef->setObjectName(QStringLiteral("BConDef"));
    BConDef->setToolTip(QStringLiteral("задать значения конфигурации по умолчанию"));
    BConDef->setAccessibleName(BConDef->text());

    SEDN = new QSpinBox(this);
    SEDN->setObjectName(QStringLiteral("SEDN"));
    SEDN->setRange(1, 65535);
    SEDN->setValue(1);
    SEDN->setToolTip(QStringLiteral("№ устройства (для записи)"));
    SEDN->setAccessibleName(SEDN->toolTip());

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(10);
    grid->addWidget(BConDef, 0, 0);
    int column = 1;
    for (const char* name : {"ASetPar", "Acal", "AsetWorkTime", "ASetDevice", "ASetArh"})
        grid->addWidget(actionButton(action(QString::fromLatin1(name)), QString::fromLatin1(name)), 0,
                        column++);
    grid->addWidget(actionButton(action(QStringLiteral("ASaveDateTime")), QStringLiteral("ASaveDateTime")), 1,
                    column - 1);
    auto* number = new QHBoxLayout;
    auto* caption = new QLabel(QStringLiteral("новый №"), this);
    caption->setBuddy(SEDN);
    number->addWidget(caption);
    number->addWidget(SEDN);
    number->addWidget(actionButton(action(QStringLiteral("ASetNO")), QStringLiteral("ASetNO")));
    number->addStretch();
    grid->addLayout(number, 1, 0, 1, column - 1);
    grid->setColumnStretch(column, 1);
}

QToolButton* ServiceButtons::actionButton(QAction* action, const QString& name) {
    auto* b = new QToolButton(this);
    b->setObjectName(QStringLiteral("Bu") + name);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    if (action) {
        b->setDefaultAction(action);
        b->setAccessibleName(action->text());
    }
    return b;
}

ServiceCommands::ServiceCommands(ServiceWiring wiring, QObject* parent)
    : QObject(parent), w_(std::move(wiring)) {}

ServiceResult ServiceCommands::run(ServiceOp op, int number) {
    ServiceCall call;
    call.identify = w_.identify;
    call.confirm = [this](const QString& q) { return w_.dialogs->confirm(w_.dialogParent, q); };
    call.messageBox = [this](const QString& text) { w_.dialogs->message(w_.dialogParent, text); };
    call.selectPage = w_.selectPage;
    call.now = w_.now;
    return runService(*w_.program, *w_.engine, *w_.status, call, op, number);
}

void ServiceCommands::ASetParExecute() {
    run(ServiceOp::WriteConfig);
}

void ServiceCommands::ASetNOExecute() {
    const int number = newNumber ? newNumber() : 1;
    if (run(ServiceOp::SetNumber, number).done())
        emit numberChanged(number);
}

void ServiceCommands::ASaveDateTimeExecute() {
    run(ServiceOp::SetDateTime);
}

void ServiceCommands::ASetDeviceExecute() {
    run(ServiceOp::Initialise);
}

void ServiceCommands::AsetWorkTimeExecute() {
    run(ServiceOp::RestartWorkTime);
}

void ServiceCommands::ASetArhExecute() {
    run(ServiceOp::EraseArchives);
}

void ServiceCommands::BConDefClick() {
    Program& p = *w_.program;
    Family* family = p.families.of(p.CurType);
    if (family && family->HasDefaultConfig()) {
        family->LoadDefaultConfig();
        // The defaults are on the page now: the user has chosen them for this device.
        p.ConfigRead = true;
        p.ConfigType = p.CurType;
        p.ConfigNo = p.CurNo;
        emit configReplaced();
    }
    w_.status->ShowOk(p, StatusLabel::Device, QStringLiteral("Конфигурация задана по умолчанию"));
}

void ServiceCommands::SEDNChange(int value) {
    Program& p = *w_.program;
    if (!p.UiReady)
        return;
    if (ValidNoTu(value, p.CurType))
        w_.status->ShowOk(p, StatusLabel::Device, QStringLiteral("новый номер правильный"));
    else
        w_.status->ShowFail(p, StatusLabel::Device, QStringLiteral("новый номер должен быть от 1 до 65535"));
}

} // namespace fots
