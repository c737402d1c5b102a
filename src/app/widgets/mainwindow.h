#pragma once
// The main window TFfots: tool bar, indicator strip and the page control `PCW` with the pages
// "УСТРОЙСТВО", "АРХИВЫ", "КОНФИГУРАЦИЯ", "КАЛИБРОВКА", "настройка печати" and "ОТЛАДКА".
// Each page is built by a function of its own (devicepage.h); the handlers live here.

#include "app/statelog.h"
#include "app/widgets/actions.h"
#include "app/widgets/devicepage.h"
#include "app/widgets/dialogs.h"
#include "app/widgets/indicator.h"
#include "links/imitation.h"
#include "links/serialport.h"
#include "links/udplink.h"
#include "protocol/exchange.h"

#include <QMainWindow>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QTabWidget;

namespace fots {

struct Program;
class ConfigEditor;
class ConfigPage;
class CalibrationServiceArea;
class ServiceCommands;

class TFfots : public QMainWindow {
    Q_OBJECT
public:
    // `extraPorts`: ports the system does not list (pseudo-terminals), offered after its own.
    // `dialogs`: where questions and messages go (the window's own when null).
    explicit TFfots(Program& program, QWidget* parent = nullptr, Dialogs* dialogs = nullptr,
                    const QStringList& extraPorts = {});
    ~TFfots() override;

    // --- The preparation, the end and help.
    void AcreateExecute();
    void FormDestroy();
    void AhelpExecute();

    // --- Identification and the device box.
    void AreadNoTuExecute();
    void SEnoChange();
    void rbuClick();
    void EtypeDblClick();
    void TSWShow();
    void TCSPChange();

    // --- State.
    void AreadstateExecute();
    // One reading as the polling timer runs it: identification when needed, the attempts,
    // the display, the state file, the dump.
    void readStateNow();
    void TstTimer();
    void CBstinfClick();
    void BitBtn3Click();

    // --- Configuration.
    void AreadParamExecute();

    // --- Link pages.
    void CheckComPort();
    void cbBaudRateChange();
    void BuPortDefClick();
    void CBPortSetClick();
    void TScomShow();
    void TSnetShow();
    void TSgprsShow();
    void CBgtClick();
    void AimitExecute();

    // The focus highlight of the state panel's value fields (AEnter, AExit).
    void AEnterExecute(QWidget* field);
    void AExitExecute(QWidget* field);

    // `SetControlsState`: mode 1 sets the enabled state, mode 0 the visibility (a page: its
    // tab) of every control or action whose name is among `names` (ignoring case).
    void SetControlsState(const QStringList& names, int mode, bool value);
    // Empties edits and labels, unselects combo boxes, sets spin boxes to 0.
    static void ClearControls(const QList<QWidget*>& controls);

    ExchangeEngine& engine() { return *engine_; }
    WindowStatus& status() { return *status_; }
    SerialPort& port() { return port_; }
    const StateLog& stateLog() const { return stateLog_; }
    bool PortReady() const { return status_->portReady(); }
    // Appends text to the terminal memo at its end, without separators of its own.
    void appendToMemo(const QString& text);

    WindowActions actions;
    TIndicator* Pind = nullptr;
    QTabWidget* PCW = nullptr;
    DevicePage device;
    CalibrationPage calibration;
    QWidget *TSa = nullptr, *TSwr = nullptr, *TSp = nullptr, *TSdeb = nullptr;
    QWidget* configGridHost = nullptr;
    // The configuration pages and the operations that change the calculator.
    ConfigEditor* configEditor = nullptr;
    ConfigPage* configPage = nullptr;
    CalibrationServiceArea* calibrationArea = nullptr;
    ServiceCommands* service = nullptr;
    QLabel* LDstate = nullptr;
    QTimer Tst; // state polling

signals:
    // A double click on an error field of the state panel (tag 1 device, 2 system): the error
    // decoding explains the code kept for that system.
    void errorFieldDoubleClicked(int tag, int system);

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildWindow();
    void wire();
    void wireService();
    // Runs a handler, showing an unexpected error's message instead of ending the program.
    void guarded(const std::function<void()>& handler);
    bool ensureIdentified();
    void StateDisplay();
    void destroyStateFields();
    void fillStateGrid(const QStringList heads[2], const QStringList& values);
    void showConfigGrid();
    void PCWChange(int index);
    void PCconChange(int index);
    void activateLinkPage();
    void fillSettingsLists();
    void selectPortSettingsOf();
    QString stateFilePath() const;
    void moveGrid(QWidget* host);
    void MaDblClick();
    void SBSPCClick(bool down);
    void writeDump(const QString& path, const QStringList& lines);
    QLabel* labelOf(const QWidget* field) const;

    Program& program_;
    Dialogs ownDialogs_;
    Dialogs& dialogs_;
    QStringList extraPorts_;
    SerialPort port_;
    UdpLink udp_;
    std::unique_ptr<ExchangeEngine> engine_;
    Imitation imitation_;
    std::unique_ptr<WindowStatus> status_;
    StateLog stateLog_;
    bool gridShowsLog_ = false; // sgsp mirrors stateLog_.grid()
    bool prepared_ = false;     // the preparation ran at the first showing
    bool ended_ = false;        // FormDestroy ran
    bool memoShown_ = false;    // the terminal memo is to be visible
    struct StateField {
        QLabel* label;
        QLineEdit* edit;
    };
    std::vector<StateField> stateFields_;
};

} // namespace fots
