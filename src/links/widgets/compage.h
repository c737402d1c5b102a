#pragma once
// The "COM-порт" link page `TScom`: the port list, the port state, the line settings and the
// "штатные" button.

#include "links/widgets/linktab.h"

#include <QList>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QToolButton;

namespace fots {

class PortList;

class ComPage : public LinkTab {
    Q_OBJECT
public:
    explicit ComPage(const PageContext& context);

    void shown() override { TScomShow(); }
    // Refills the port and settings lists, then selects each port in turn until one is free.
    void prepare() override;
    void started() override { CBPortSetClick(); }

    void TScomShow();
    void CheckComPort();
    void cbBaudRateChange();
    void BuPortDefClick();
    void CBPortSetClick();
    void SBSPCClick(bool down);

private:
    void fillSettingsLists();

    PortList* cbC;
    QLabel* LPState;
    QCheckBox* CBPortSet;
    QPushButton* BuPortDef;
    QComboBox *cbBaudRate, *CBeo, *cbz, *cbs;
    QSpinBox* sed;
    QList<QLabel*> settingLabels_; // the captions of the line settings
    QToolButton* SBSPC;
};

} // namespace fots
