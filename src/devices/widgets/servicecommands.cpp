/*
 * Builds the service button row and runs a service operation on behalf of a page. ServiceButtons
 * lays out BConDef and tool buttons that each carry one window action as their default action, so
 * each button's text, enabled state and click follow that action. The number row joins SEDN to the
 * ASetNO button. runPageOperation adapts the Session and Dialogs to the ServiceCall callbacks and
 * keeps the session busy for the whole runService call. Afterwards it announces the address again
 * when a SetNumber has completed.
 */
#include "devices/widgets/servicecommands.h"

#include "app/program.h"
#include "app/session.h"
#include "app/widgets/dialogs.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

namespace fots {

ServiceButtons::ServiceButtons(const WindowActions& actions, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PService"));
    BConDef = new QPushButton(QStringLiteral("Конфигурация по умолчанию"), this);
    BConDef->setObjectName(QStringLiteral("BConDef"));
    BConDef->setToolTip(QStringLiteral("задать значения конфигурации по умолчанию"));
    BConDef->setAccessibleName(BConDef->text());

    SEDN = new QSpinBox(this);
    SEDN->setObjectName(QStringLiteral("SEDN"));
    // Zero is excluded; the upper bound is the largest unsigned 16-bit value.
    SEDN->setRange(1, 65535);
    SEDN->setValue(1);
    SEDN->setToolTip(QStringLiteral("№ устройства (для записи)"));
    SEDN->setAccessibleName(SEDN->toolTip());

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(10);
    grid->addWidget(BConDef, 0, 0);
    // "калибровка" is the calibration panel's own button, beside the channels it calibrates.
    const std::pair<ActionKey, const char*> row[] = {{ActionKey::ASetPar, "ASetPar"},
                                                     {ActionKey::AsetWorkTime, "AsetWorkTime"},
                                                     {ActionKey::ASetDevice, "ASetDevice"},
                                                     {ActionKey::ASetArh, "ASetArh"}};
    // BConDef takes column 0 and the four actions take columns 1 to 4, so column is 5 after the
    // loop.
    int column = 1;
    for (const auto& [key, name] : row)
        grid->addWidget(actionButton(actions[key], QString::fromLatin1(name)), 0, column++);
    // column - 1 is 4, so "Уст дату/время" sits in row 1 under the last button of row 0 (ASetArh).
    grid->addWidget(actionButton(actions[ActionKey::ASaveDateTime], QStringLiteral("ASaveDateTime")), 1,
                    column - 1);
    auto* number = new QHBoxLayout;
    auto* caption = new QLabel(QStringLiteral("новый №"), this);
    caption->setBuddy(SEDN);
    number->addWidget(caption);
    number->addWidget(SEDN);
    number->addWidget(actionButton(actions[ActionKey::ASetNO], QStringLiteral("ASetNO")));
    number->addStretch();
    // Row 1, columns 0 to 3 (a span of column - 1 = 4): the number row runs under BConDef and the
    // first three action buttons.
    grid->addLayout(number, 1, 0, 1, column - 1);
    // Only column 5 stretches, so the buttons stay packed to the left when the widget widens.
    grid->setColumnStretch(column, 1);
}

QToolButton* ServiceButtons::actionButton(QAction* action, const QString& name) {
    auto* b = new QToolButton(this);
    // For example, ASetPar gives the object name "BuASetPar".
    b->setObjectName(QStringLiteral("Bu") + name);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setDefaultAction(action);
    // The accessible name is a QString copy of the action's text as it is now, so it does not
    // follow later changes to the action's text.
    b->setAccessibleName(action->text());
    return b;
}

ServiceResult runPageOperation(Session& session, StatusSink& status, Dialogs& dialogs, QWidget* parent,
                               const std::function<void()>& showPage, ServiceOp op, int newNumber) {
    Program& program = session.program();
    ServiceCall call;
    // session and dialogs are captured by reference and parent by value; identification is
    // delegated to the session.
    call.identify = [&session] { return session.ensureIdentified(); };
    call.confirm = [&dialogs, parent](const QString& q) { return dialogs.confirm(parent, q); };
    call.messageBox = [&dialogs, parent](const QString& text) { dialogs.message(parent, text); };
    // The page name passed by the operation is ignored; whatever page it names, this page is shown
    // through showPage.
    call.selectPage = [showPage](const QString&) { showPage(); };
    // The session stays busy until the function returns; the scope's destructor also releases it
    // if runService throws.
    const Session::BusyScope busy(session);
    const ServiceResult result = runService(program, session.engine(), status, call, op, newNumber);
    // Only a SetNumber that reports done() announces the address, using the program's CurType and
    // CurNo as they stand after runService.
    if (op == ServiceOp::SetNumber && result.done())
        session.setAddress(program.CurType, program.CurNo);
    return result;
}

} // namespace fots
