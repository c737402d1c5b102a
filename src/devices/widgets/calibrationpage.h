#pragma once
// The "КАЛИБРОВКА" page `TSk`: the device's serial number `Enok` with the identification
// button `BuNoTu`; the room `Pd` for the calibration controls; the row of service buttons
// with the default-configuration button `BConDef` and the new number `SEDN`; and the panel
// `Pcal` with the editing control set of the configuration.

#include "app/widgets/page.h"

class QLineEdit;
class QToolButton;

namespace fots {

class CalibrationPanel;
class ConfigEditor;
class ServiceButtons;

class CalibrationPage : public Page {
    Q_OBJECT
public:
    explicit CalibrationPage(const PageContext& context);

    void activated() override;
    bool showsConfiguration() const override { return true; }
    bool keepsShownWhileIdentifying() const override { return true; }

    // "калибровка": on this page it calibrates; elsewhere it shows this page.
    void AcalExecute();
    void ASetNOExecute();
    void BConDefClick();
    void SEDNChange();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The control set built on Pcal from the records (TSkShow's part of it).
    void showPanel();

    QLineEdit* Enok;
    QToolButton* BuNoTu; // bound to the identification action
    CalibrationPanel* calibration;
    ServiceButtons* buttons_;
    QWidget* Pcal;
    ConfigEditor* editor_;
};

} // namespace fots
