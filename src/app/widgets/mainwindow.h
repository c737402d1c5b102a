#pragma once
// The main window TFfots: a thin shell around the pages. It holds the tool bar, the indicator
// strip `Pind`, the page control `PCW` with the pages added by addPage, the shared state grid
// `sgsp`, the preparation with the settings load, the end with the settings save, and help.
// Every page owns its controls and handlers; the Session carries what they share.

#include "app/widgets/actions.h"
#include "app/widgets/dialogs.h"
#include "app/widgets/page.h"

#include <QMainWindow>
#include <QStringList>

#include <memory>
#include <vector>

class QTabWidget;

namespace fots {

class HelpWindow;
class Session;
class TIndicator;
class WindowStatus;
struct Program;

class TFfots : public QMainWindow, public PageHost {
    Q_OBJECT
public:
    // `extraPorts`: ports the system does not list (pseudo-terminals), offered before its own.
    // `dialogs`: where questions and messages go (the window's own when null).
    explicit TFfots(Program& program, QWidget* parent = nullptr, Dialogs* dialogs = nullptr,
                    const QStringList& extraPorts = {});
    ~TFfots() override;

    // Adds a page to `PCW` under its caption.
    void addPage(Page* page, const QString& caption);

    // --- The preparation, the end and help.
    void AcreateExecute();
    void FormDestroy();
    void AhelpExecute();

    // `SetControlsState`: mode 1 sets the enabled state, mode 0 the visibility (a page: its
    // tab) of every control or action whose name is among `names` (ignoring case).
    void SetControlsState(const QStringList& names, int mode, bool value);
    // Empties edits and labels, unselects combo boxes, sets spin boxes to 0.
    static void ClearControls(const QList<QWidget*>& controls);

    Session& session() { return *session_; }
    WindowStatus& status() { return *status_; }

    // PageHost
    void showPage(Page& page) override;
    void setPageEnabled(Page& page, bool enabled) override;
    Page* currentPage() const override;
    TSGSL& sharedGrid() override { return *sgsp_; }
    // The help window at the shown page's section; the check of "Справка" follows it.
    void showHelp() override;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void PCWChange(int index);
    void helpAtShownPage(bool toFront);
    std::vector<Page*> pages() const;

    Program& program_;
    Dialogs ownDialogs_;
    Dialogs& dialogs_;
    WindowActions actions_;
    TIndicator* Pind = nullptr;
    std::unique_ptr<WindowStatus> status_;
    std::unique_ptr<Session> session_;
    QTabWidget* PCW = nullptr;
    TSGSL* sgsp_ = nullptr;
    // The one help window, shown while "Справка" is checked.
    HelpWindow* help_ = nullptr;
    Page* shown_ = nullptr;        // the page activated last
    bool prepared_ = false;        // the preparation ran at the first showing
    bool ended_ = false;           // FormDestroy ran
    bool splittersPlaced_ = false; // the first preparation gave the splitters their positions
};

} // namespace fots
