#pragma once
// The six operations that change a calculator as the window runs them (ASetPar, ASetNO,
// ASaveDateTime, ASetDevice, AsetWorkTime, ASetArh), the default-configuration button
// BConDef, and the row of service buttons of the page "КАЛИБРОВКА" with the new-number spin
// box SEDN. The rules are app/serviceops.h's; this holds the wiring to the window.

#include "app/serviceops.h"

#include <QWidget>

#include <functional>

class QAction;
class QPushButton;
class QSpinBox;
class QToolButton;

namespace fots {

struct Program;
class Dialogs;
class ExchangeEngine;
class StatusSink;

// What the handlers need from the window.
struct ServiceWiring {
    Program* program = nullptr;
    ExchangeEngine* engine = nullptr;
    StatusSink* status = nullptr;
    Dialogs* dialogs = nullptr;
    QWidget* dialogParent = nullptr;
    std::function<bool()> identify;                         // identification (Part of the device page)
    std::function<void(const QString& caption)> selectPage; // a page of the window by caption
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
};

// The row of service buttons: "Конфигурация по умолчанию" (BConDef), then the buttons of
// "запись конфигурации", "калибровка", "обнулить время работы", "инициализация", "стереть
// архивы" and under the last one "Уст дату/время"; beside them the new number SEDN with the
// button of "задать №". The buttons show the window's actions.
class ServiceButtons : public QWidget {
    Q_OBJECT
public:
    // `action` gives the window's action of a name ("ASetPar", "Acal", ...), or nullptr.
    ServiceButtons(const std::function<QAction*(const QString& name)>& action, QWidget* parent = nullptr);
    QPushButton* BConDef = nullptr;
    QSpinBox* SEDN = nullptr;

private:
    QToolButton* actionButton(QAction* action, const QString& name);
};

class ServiceCommands : public QObject {
    Q_OBJECT
public:
    explicit ServiceCommands(ServiceWiring wiring, QObject* parent = nullptr);

    // The new serial number for ASetNO (the value of SEDN).
    std::function<int()> newNumber;

    void ASetParExecute();
    void ASetNOExecute();
    void ASaveDateTimeExecute();
    void ASetDeviceExecute();
    void AsetWorkTimeExecute();
    void ASetArhExecute();
    // "задать значения конфигурации по умолчанию"
    void BConDefClick();
    // The new number was changed: is it one a device can have?
    void SEDNChange(int value);

signals:
    // A new serial number was set: the device fields show it.
    void numberChanged(int number);
    // The records changed (defaults loaded): the configuration panel is rebuilt.
    void configReplaced();

private:
    ServiceResult run(ServiceOp op, int number = 0);
    ServiceWiring w_;
};

} // namespace fots
