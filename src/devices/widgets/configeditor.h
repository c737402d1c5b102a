#pragma once
// The editing control set of the configuration: one set for every family, built from the
// family's field description (devices/configpanel.h). It lives on the panel `Ppar` of the
// page "КОНФИГУРАЦИЯ" or `Pcal` of "КАЛИБРОВКА" and moves between them. It shows the current
// records (or the family's defaults before any configuration exists), runs the change handler
// AConChange on every edit, and shows what the family's reader says.

#include "app/status.h"
#include "devices/configpanel.h"

#include <QWidget>

#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QScrollArea;

namespace fots {

class ActionRelay;
class Page;
struct Program;

// A panel (Ppar, Pcal) named `name` inside a scroll area named `name` + "Scroll", so that the
// control set is never cut on a small window.
QScrollArea* scrolledPanel(QWidget* panel, const QString& name, QWidget* parent);

class ConfigEditor : public QWidget {
    Q_OBJECT
public:
    // The actions the controls press: AConChange (an edit), AnoSysChange (the system
    // selector), VesChange (a weight label).
    struct Relays {
        ActionRelay& change;
        ActionRelay& system;
        ActionRelay& weight;
    };
    ConfigEditor(Program& program, const Relays& relays, QWidget* parent = nullptr);

    // The builder: moves the set onto `panel` when it is elsewhere, creates the controls of
    // the current type's fields laid out with the unit u = round(5 x scale), fills them from
    // the records and runs the change handler once. The selector is hidden for 230 and 235.
    void build(QWidget* panel, double scale);
    // Refills the controls from the records of the selected system and runs the change handler.
    void refill();
    // The selected heating system, 0 or 1.
    int system() const;
    // The type the controls were built for; -1 before the first build.
    int builtType() const { return type_; }

    // AConChange: reads the controls into the records (when UiReady).
    void AConChange();
    // AnoSysChange: the system selector was clicked.
    void AnoSysChange();

    // Where ShowStatus goes: a text and its colour, without the device prefix.
    std::function<void(StatusState, const QString&)> showStatus;

signals:
    // The records changed through the page.
    void configChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The change handler; `edited` when the user changed a control (not the builder's run).
    void changed(bool edited);
    void clear();
    void create();
    PanelValues values() const;
    void setValues(const PanelValues& v);
    void applyView(const PanelView& view);
    void weightLabelClicked(int weight);
    QLabel* label(const QString& name, QWidget* buddy);

    // A control was used: its handler runs as a press of the action.
    void editedControl();
    void selectorClicked();

    Program& program_;
    Relays relays_;
    int type_ = -1;
    int unit_ = 5;
    double scale_ = 1;
    QWidget* body_ = nullptr; // the controls of one build

    QGroupBox* RGsys = nullptr;
    QRadioButton *rbSys1 = nullptr, *rbSys2 = nullptr;
    QComboBox* CBsys = nullptr;
    std::array<QLineEdit*, kPanelEdits> E{};
    std::array<QLabel*, kPanelEdits> L{};
    std::array<QCheckBox*, kPanelChecks> CB{};
    std::array<QLineEdit*, kPanelTimes> ME{};
    std::array<QLabel*, kPanelTimes> LME{};
    std::array<QDateEdit*, kPanelDates> DTP{};
    std::array<QLineEdit*, kPanelContracts> EC{};
    std::array<QCheckBox*, kPanelContracts> CBC{};
    std::array<QLabel*, kPanelContracts> LC{};
    std::array<bool, kPanelWeightForms> perLitre_{};
};

// The relays of a page's control set; the first page that asks binds their actions.
ConfigEditor::Relays configEditorRelays(Page& page);

} // namespace fots
