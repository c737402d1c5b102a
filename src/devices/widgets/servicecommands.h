#pragma once
// The row of service buttons of the page "КАЛИБРОВКА" with the new-number spin box SEDN, and
// the running of an operation that changes the calculator from a page (the rules are
// app/serviceops.h's).

#include "app/serviceops.h"
#include "app/widgets/actions.h"

#include <QWidget>

#include <functional>

class QPushButton;
class QSpinBox;
class QToolButton;

namespace fots {

class Dialogs;
class Session;
class StatusSink;

// "Конфигурация по умолчанию" (BConDef), then the buttons of "запись конфигурации",
// "обнулить время работы", "инициализация", "стереть архивы", 10 pixels apart,
// and "Уст дату/время" under the last one; beside them the new number SEDN with the button of
// "задать №". The buttons show the window's actions (named "Bu" + the action's name).
class ServiceButtons : public QWidget {
    Q_OBJECT
public:
    ServiceButtons(const WindowActions& actions, QWidget* parent = nullptr);
    QPushButton* BConDef = nullptr;
    QSpinBox* SEDN = nullptr;

private:
    QToolButton* actionButton(QAction* action, const QString& name);
};

// Runs an operation as a page's action: the calculator is busy meanwhile, questions and
// messages go through the window's dialogs, and `showPage` shows the page the operation
// names first. A new serial number is announced through the Session.
ServiceResult runPageOperation(Session& session, StatusSink& status, Dialogs& dialogs, QWidget* parent,
                               const std::function<void()>& showPage, ServiceOp op, int newNumber = 0);

} // namespace fots
