#pragma once
// The calibration controls of the "КАЛИБРОВКА" page: the kind selector `RGk`, the panel `Pd`
// with the four reference spin boxes and their labels, the "измерено" fields a calibration
// fills, the single/queued toggle `sbd` and the button that runs `Acal`. A run sends the
// reference values (command 13), shows what the calculator measures now and whether each
// channel is within tolerance, logs the bytes to the terminal memo and to
// "байты калибровки.txt", and leaves the line's receive time-out at 1000 ms however it ends.

#include "devices/calibration.h"

#include <QWidget>

#include <array>

class QAction;
class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QToolButton;

namespace fots {

class Dialogs;
class Session;

class CalibrationPanel : public QWidget {
    Q_OBJECT
public:
    CalibrationPanel(Session& session, Dialogs& dialogs, QAction* calibrate, QWidget* parent = nullptr);

    // The page is shown: the link state, the kinds of the current type, kind 0 when none.
    void TSkShow();
    void RGkClick();
    void sbdClick();
    void SEChange();
    void AcalExecute();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int selectedKind() const;
    void setMeasuredShown(bool shown);
    void clearMeasured();
    void apply(const CalibResult& result);
    // The wake-up of a serial line: a byte 0x00, a pause, the buffers cleared.
    void wakeLine();
    bool exchange(const Tab& request, Tab& reply);
    void logLines(const QStringList& lines);

    Session& session_;
    Dialogs& dialogs_;
    CalibrationStore store_;
    int selectedChannel_ = kNoPressureChannel;
    QStringList runLog_; // the lines the current run wrote to the memo

    QGroupBox* RGk;
    QButtonGroup* kinds;
    QWidget* Pd;
    std::array<QSpinBox*, 4> spins; // SE1Td1, SE1Od2, SE2Td1, SE2Od2
    std::array<QLabel*, 4> labels;  // L1Td1, L1Od2, L2Td1, L2Od2
    std::array<QLabel*, 4> measuredLabels;
    std::array<QLineEdit*, 4> measured; // the "измерено" fields
    QToolButton* sbd;
    QToolButton* BuCal;
};

} // namespace fots
