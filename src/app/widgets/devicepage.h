#pragma once
// The "УСТРОЙСТВО" page `TSW`: the link pages and the device box `GBNT` on top, the device
// tabs `TCSP`, and below them the field panel `POi` with the polling strip `PAcSt`, a
// splitter and the state grid `sgsp`. Also the other pages of the main page control, each
// built by a function of its own.

#include "app/widgets/linkpages.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QSplitter;
class QTabBar;
class QToolButton;

namespace fots {

class TSGSL;

struct DevicePage {
    QWidget* TSW = nullptr;
    LinkPages link;
    QGroupBox* GBNT = nullptr;
    QLineEdit *ENo = nullptr, *Etype = nullptr;
    QSpinBox* SEno = nullptr;
    QComboBox* CBTu = nullptr;
    QRadioButton *rbu = nullptr, *rbs = nullptr;
    QTabBar* TCSP = nullptr;
    QWidget* lower = nullptr; // the lower panel with the menu PMr
    QSplitter* splitter = nullptr;
    QWidget* POi = nullptr;
    QWidget* PAcSt = nullptr;
    QCheckBox* CBfire = nullptr;
    QSpinBox* SEfire = nullptr;
    QCheckBox* CBstinf = nullptr;
    QLineEdit* EFst = nullptr;
    QToolButton* BitBtn3 = nullptr;
    TSGSL* sgsp = nullptr;
};

DevicePage buildDevicePage();

// The caption of the single tab while no state is shown.
inline const QString kNoStateTab = QStringLiteral("настроить связь и щелкнуть по устройству");

struct CalibrationPage {
    QWidget* TSk = nullptr;
    QLineEdit* Enok = nullptr;
    QToolButton* BuNoTu = nullptr; // bound to the identification action
};

QWidget* buildArchivePage();
// The calibration page; the window adds its service area (devices/widgets/configpage.h).
CalibrationPage buildCalibrationPage();
QWidget* buildPrintPage();
// The debug page with its state label `LDstate`.
QWidget* buildDebugPage(QLabel** LDstate);

} // namespace fots
