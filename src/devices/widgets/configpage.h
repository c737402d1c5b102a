#pragma once
// The page "КОНФИГУРАЦИЯ" (TSwr): the configuration grid on top (its host PconfGrid; the
// window moves the grid there while the page is shown) and the panel Ppar with the editing
// control set, scrolled when the window is small. The calibration page's part of the same
// control set is CalibrationServiceArea: room for the calibration controls, the service
// buttons and the panel Pcal.

#include "devices/widgets/configeditor.h"
#include "devices/widgets/servicecommands.h"

#include <QWidget>

#include <functional>

class QScrollArea;

namespace fots {

struct Program;
class StatusSink;

// The scale of the control set: 1.5 for the two-system families on the configuration page,
// 1 for the others and on the calibration page.
double configPageScale(int type);

class ConfigPage : public QWidget {
    Q_OBJECT
public:
    ConfigPage(Program& program, StatusSink& status, ConfigEditor& editor, QWidget* parent = nullptr);

    // TSwrShow: enables the writing actions (through `enableWriting`) only with a
    // configuration, shows Ppar only for an identified device, and builds the control set on
    // Ppar.
    void TSwrShow();
    // Enables ASetPar, ASaveDateTime and the page itself.
    std::function<void(bool)> enableWriting;

    QWidget* gridHost() const { return PconfGrid; }
    QWidget* panel() const { return Ppar; }

private:
    Program& program_;
    StatusSink& status_;
    ConfigEditor& editor_;
    QWidget* PconfGrid = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* Ppar = nullptr;
};

// The lower part of the page "КАЛИБРОВКА": the room `Pd` where the calibration controls go,
// the row of service buttons, and the panel Pcal with the editing control set.
class CalibrationServiceArea : public QWidget {
    Q_OBJECT
public:
    CalibrationServiceArea(ConfigEditor& editor, const std::function<QAction*(const QString&)>& action,
                           QWidget* parent = nullptr);
    // Builds the control set on Pcal (TSkShow's part of it).
    void showPanel();

    QWidget* Pd = nullptr;
    ServiceButtons* buttons = nullptr;
    QWidget* panel() const { return Pcal; }

private:
    ConfigEditor& editor_;
    QWidget* Pcal = nullptr;
};

} // namespace fots
