#pragma once
// The "КАЛИБРОВКА" page `TSk`: the device's serial number `Enok` with the identification
// button `BuNoTu`. Calibration and the service buttons are not offered yet: the page says so.

#include "app/widgets/page.h"

class QLineEdit;
class QToolButton;

namespace fots {

class CalibrationPage : public Page {
    Q_OBJECT
public:
    explicit CalibrationPage(const PageContext& context);

    bool showsConfiguration() const override { return true; }
    bool keepsShownWhileIdentifying() const override { return true; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* Enok;
    QToolButton* BuNoTu; // bound to the identification action
};

} // namespace fots
