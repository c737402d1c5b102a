#pragma once
// The "УСТРОЙСТВО" page `TSW`: the link pages and the device box `GBNT` on top (a splitter
// `SPcon` between them, as tall as their content), the device tabs `TCSP`, and below them
// the state panel `POi` with the polling strip `PAcSt`, the splitter `SPmapoi` and the state
// grid `sgsp`, which take the rest of the page. Identification, the manual address and state
// reading with its polling and state file.

#include "app/statelog.h"
#include "app/widgets/page.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QSplitter;
class QTabBar;
class QTimer;
class QToolButton;

namespace fots {

class ChangeJournal;
class ErrorExplainer;
class LinkPages;
class StatePanel;

// The caption of the single tab while no state is shown.
inline const QString kNoStateTab = QStringLiteral("настроить связь и щелкнуть по устройству");

class DevicePage : public Page {
    Q_OBJECT
public:
    explicit DevicePage(const PageContext& context);

    void activated() override;
    void deactivated() override;
    void prepare() override;
    void settingsLoaded() override;
    void started() override;
    void finish() override;

    // --- Identification and the device box.
    void AreadNoTuExecute();
    void SEnoChange();
    void rbuClick();
    void EtypeDblClick();
    void TSWShow();
    void TCSPChange();
    // --- State.
    void AreadstateExecute();
    // One reading as the polling timer runs it: identification when needed, the display, the
    // state file, the dump.
    void readStateNow();
    void StateDisplay();
    void TstTimer();
    void CBfireClick();
    void CBstinfClick();
    void BitBtn3Click();
    void AimitExecute();
    // A double click on the state grid: the error columns are decoded.
    void sgspDblClick(int row, int column);

signals:
    // A double click on an error field of the state panel (tag 1 device, 2 system): the error
    // decoding explains the code kept for that system.
    void errorFieldDoubleClicked(int tag, int system);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillStateGrid(const QStringList heads[2], const QStringList& values);
    QString stateFilePath() const;
    void writeDump(const QString& path, const QStringList& lines);
    void showDevice();
    void clearDevice();
    // The single tab shown while no state is.
    void showNoStateTab();
    // The first time the grid shows below the state panel, unless the settings placed the
    // splitter, the grid gets room for ten rows below its headers.
    void placeGridOnce();
    void placeGrid();

    LinkPages* links;
    QSplitter* SPcon; // the link pages | the device box
    QGroupBox* GBNT;
    QLineEdit *ENo, *Etype;
    QSpinBox* SEno;
    QComboBox* CBTu;
    QRadioButton *rbu, *rbs;
    QTabBar* TCSP;
    QWidget* lower; // the lower panel with the menu PMr
    QSplitter* SPmapoi;
    StatePanel* POi;
    QWidget* PAcSt;
    QCheckBox* CBfire;
    QSpinBox* SEfire;
    QCheckBox* CBstinf;
    QLineEdit* EFst;
    QToolButton* BitBtn3;
    QTimer* Tst; // state polling
    StateLog stateLog_;
    QList<int> gridSizes_;    // SPmapoi as the page was left, for the grid's return
    bool gridPlaced_ = false; // the user, the settings or placeGridOnce placed SPmapoi
    ErrorExplainer* errors;
    ChangeJournal* journal;
};

} // namespace fots
