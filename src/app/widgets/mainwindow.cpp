/*
 * Builds the program's main window and runs its start and its end. The constructor makes the tool
 * bar and puts an indicator and a tab control inside a scroll area. It then creates the status and
 * the Session and hands every page the same PageContext of shared references. The first showing
 * runs AcreateExecute: pages prepare, settings are read and applied, pages get settingsLoaded, the
 * first page is shown, and every page gets started. Tab changes go through PCWChange, which tells
 * the page left and the page shown and moves the help window along. FormDestroy runs once, at
 * close or at destruction, to finish the pages and save the settings.
 */
#include "app/widgets/mainwindow.h"

#include "app/help.h"
#include "app/program.h"
#include "app/serviceops.h"
#include "app/session.h"
#include "app/settings.h"
#include "app/uiready.h"
#include "app/widgets/controls.h"
#include "app/widgets/controlsettings.h"
#include "app/widgets/helpwindow.h"
#include "app/widgets/indicator.h"
#include "app/widgets/toolbarfit.h"
#include "app/widgets/tsgsl.h"
#include "archives/widgets/archivepage.h"
#include "base/clock.h"
#include "base/textfile.h"
#include "console/widgets/debugpage.h"
#include "devices/widgets/calibrationpage.h"
#include "devices/widgets/configpage.h"
#include "devices/widgets/devicepage.h"
#include "reports/widgets/printpage.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace fots {

TFfots::TFfots(Program& program, QWidget* parent, Dialogs* dialogs, const QStringList& extraPorts)
    : QMainWindow(parent), program_(program), dialogs_(dialogs ? *dialogs : ownDialogs_) {
    setObjectName(QStringLiteral("Ffots"));
    setWindowTitle(QStringLiteral("ВЫЧИСЛИТЕЛЬ ТЕПЛОВОЙ ЭНЕРГИИ"));
    resize(969, 671); // the design size; the program shows the window maximised
    // The tool bar's captions switch between beside and under their icons as its width changes
    // (see toolbarfit.cpp).
    actions_ = createActions(*this);
    keepToolBarItemsInView(*actions_.toolBar);
    // A window smaller than its pages need scrolls them instead of cutting them.
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("SCcentral"));
    scroll->setAccessibleName(QStringLiteral("окно программы"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* central = new QWidget;
    central->setObjectName(QStringLiteral("Pcentral"));
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    Pind = new TIndicator(central);
    // The order matters: the status is built on the indicator, the Session on the status, and the
    // PageContext below on both. None of these lines can move after the pages are made.
    status_ = std::make_unique<WindowStatus>(*Pind);
    session_ = std::make_unique<Session>(program_, *status_);
    session_->setExtraPorts(extraPorts);

    PCW = new QTabWidget(central);
    PCW->setObjectName(QStringLiteral("PCW"));
    PCW->setAccessibleName(QStringLiteral("страницы программы"));
    // Three rows and one column, with no parent and no layout here: a page that shows the grid
    // puts it into its own layout. Its two fixed rows paint bold and stay at the top when it
    // scrolls.
    sgsp_ = new TSGSL(3, 1);
    sgsp_->setObjectName(QStringLiteral("sgsp"));
    sgsp_->setAccessibleName(QStringLiteral("таблица состояния"));
    sgsp_->setFixedRowCount(2);
    sgsp_->setMinimumHeight(11); // the splitter never shrinks a pane to 10 pixels or less
    sgsp_->setVisible(false);    // shown with the first state or configuration
    // The context holds references, so every page shares this window's Program, Session, dialogs,
    // actions and status. Those objects must outlive the pages, which the destructor arranges.
    const PageContext context{program_, *session_, dialogs_, actions_, *status_, *this};
    // The first page added becomes shown_ without its activated() being called. The tab order set
    // here is the order that pages() and every preparation and end step follow.
    addPage(new DevicePage(context), QStringLiteral("УСТРОЙСТВО"));
    addPage(new ArchivePage(context), QStringLiteral("АРХИВЫ"));
    addPage(new ConfigPage(context), QStringLiteral("КОНФИГУРАЦИЯ"));
    addPage(new CalibrationPage(context), QStringLiteral("КАЛИБРОВКА"));
    addPage(new PrintPage(context), QStringLiteral("настройка печати"));
    addPage(new DebugPage(context), QStringLiteral("ОТЛАДКА"));
    layout->addWidget(Pind);
    layout->addWidget(PCW, 1);
    scroll->setWidget(central);
    setCentralWidget(scroll);

    bindAction(
        actions_[ActionKey::Acreate], this, program_, *session_, dialogs_, [this] { AcreateExecute(); },
        kWhileNotReady);
    bindAction(
        actions_[ActionKey::Ahelp], this, program_, *session_, dialogs_, [this] { AhelpExecute(); },
        kWhileBusy);
    help_ = new HelpWindow(program_.home, QStringLiteral("Fhelp"), QStringLiteral("Справка"), this);
    // However the help window is closed, the "Справка" action is unchecked, so the check and the
    // window never disagree.
    connect(help_, &HelpWindow::shownChanged, actions_[ActionKey::Ahelp], &QAction::setChecked);
    connect(Pind, &TIndicator::dateTimeDoubleClicked, this, [this] {
        if (QAction* setClock = actions_[ActionKey::ASaveDateTime]; setClock->isEnabled())
            setClock->trigger();
        else // the double click is answered, not dropped
            status_->ShowFail(program_, StatusLabel::Device, kClockNeedsConfigText);
    });
    // This is connected after the pages are added, so adding them runs no PCWChange. An exception
    // from a page's activated or deactivated is shown by runShowingErrors instead of leaving the
    // signal.
    connect(PCW, &QTabWidget::currentChanged, this,
            [this](int i) { runShowingErrors(this, dialogs_, [this, i] { PCWChange(i); }); });
    nameForScreenReaders(*this);
    keepSplitterPositions(*this);
}

TFfots::~TFfots() {
    // The end runs here too for a window destroyed without a close; ended_ keeps it to one run.
    FormDestroy();
    // The pages go before the Session and the status they hold; their last signals are quiet.
    PCW->blockSignals(true);
    // Members are destroyed before the QMainWindow base deletes its children. Without this line
    // the pages would outlive session_ and status_ while still referring to them.
    delete centralWidget();
}

void TFfots::addPage(Page* page, const QString& caption) {
    page->setAccessibleName(caption);
    PCW->addTab(page, caption);
    if (!shown_)
        shown_ = page;
}

std::vector<Page*> TFfots::pages() const {
    std::vector<Page*> all;
    // Tabs whose widget is not a Page are skipped, and the result follows the tab order.
    for (int i = 0; i < PCW->count(); ++i)
        if (auto* page = qobject_cast<Page*>(PCW->widget(i)))
            all.push_back(page);
    return all;
}

void TFfots::showPage(Page& page) {
    PCW->setTabEnabled(PCW->indexOf(&page), true);
    PCW->setCurrentWidget(&page);
}

void TFfots::setPageEnabled(Page& page, bool enabled) {
    PCW->setTabEnabled(PCW->indexOf(&page), enabled);
}

Page* TFfots::currentPage() const {
    return qobject_cast<Page*>(PCW->currentWidget());
}

void TFfots::PCWChange(int) {
    Page* page = currentPage();
    // A repeated signal for the page already shown does nothing, so a page is never activated
    // twice in a row.
    if (page == shown_)
        return;
    Page* left = shown_;
    // shown_ changes before the callbacks, so a tab switch made inside deactivated or activated is
    // compared against the new page.
    shown_ = page;
    if (left)
        left->deactivated();
    if (page)
        page->activated();
    if (help_->isVisible())
        helpAtShownPage(false); // the focus stays with the page the user chose
}

void TFfots::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    // Only the first showing prepares; a later show event, after a hide or a minimise, leaves the
    // window as it is.
    if (!prepared_) {
        prepared_ = true;
        runShowingErrors(this, dialogs_, [this] { AcreateExecute(); });
    }
}

void TFfots::closeEvent(QCloseEvent* e) {
    // The close is never refused; the settings are saved before the window goes.
    FormDestroy();
    e->accept();
}

// --- Preparation, end, help -------------------------------------------------------------

void TFfots::AcreateExecute() {
    // Prepared is set even while the UI is not ready, and in that case nothing else runs.
    program_.Prepared = true;
    if (!program_.UiReady)
        return;
    const QString caption = QStringLiteral("ВЫЧИСЛИТЕЛЬ ТЕПЛОВОЙ ЭНЕРГИИ версия XYZ");
    // Each error from installing the missing help files goes to the session log, and the
    // preparation goes on.
    for (const QString& error : installMissingHelp(program_.home))
        session_->log(error);
    // The caption is cut just before "XYZ" and the build version is appended, giving "ВЫЧИСЛИТЕЛЬ
    // ТЕПЛОВОЙ ЭНЕРГИИ версия " followed by FOTS_VERSION.
    setWindowTitle(caption.left(caption.indexOf(QLatin1String("XYZ"))) + QStringLiteral(FOTS_VERSION));
    for (Page* page : pages())
        page->prepare();
    {
        // Pages are told that settingsLoaded runs with UiReady false and started with it true. The
        // lifetime of `loading` marks that span, which ends before the started loop.
        const UiNotReady loading(program_);
        Pind->LDT->setText(dateTimeText(QDateTime::currentDateTime()));
        const SettingsReadResult settings = loadProgramSettings(program_);
        // A failed read applies no control settings, yet the pages still get settingsLoaded.
        if (settings.ok)
            applyControlSettings(*this, settings.pairs);
        // The splitters take their positions once: a later preparation leaves the user's.
        if (settings.ok && !splittersPlaced_)
            placeSplitters(*this, settings.pairs);
        // This is set even when the read failed, so no later preparation moves the splitters:
        // whatever positions the first one left stay.
        splittersPlaced_ = true;
        for (Page* page : pages())
            page->settingsLoaded();
        // Both values are set to -1, so each preparation ends with no current device.
        program_.CurNo = -1;
        program_.CurType = -1;
        // The first page added is shown. If it is already the current tab, no tab signal comes and
        // PCWChange does not run.
        if (!pages().empty())
            showPage(*pages().front());
    }
    for (Page* page : pages())
        page->started();
}

void TFfots::FormDestroy() {
    if (ended_)
        return;
    // The flag is set before any step, so a message box or an error below cannot start a second
    // run.
    ended_ = true;
    // Pages finish first, so their timers stop before the port closes and before their controls'
    // settings are collected and written.
    for (Page* page : pages())
        page->finish();
    session_->links().port().close();
    const SettingsSaveResult result = saveProgramSettings(program_, collectControlSettings(*this));
    // The folder message and the error each get their own message box, the folder message first.
    if (!result.folderMessage.isEmpty())
        dialogs_.message(this, result.folderMessage);
    if (!result.error.isEmpty())
        dialogs_.message(this, result.error);
}

void TFfots::AhelpExecute() {
    // The check is read after the action toggled, so `checked` is the new state.
    const bool checked = actions_[ActionKey::Ahelp]->isChecked();
    // The debug page has the full help alone: its terminal memo shows the console's lines.
    const bool debugPage = currentPage() && currentPage()->objectName() == QLatin1String("TSdeb");
    // The log gets the client help unless help is being switched on while the debug page is shown.
    // Example: checking on "ОТЛАДКА" leaves the log as it is, while unchecking there, or checking
    // on any other page, reloads the client help.
    if (!(checked && debugPage)) {
        const QString path = helpFilePath(program_.home, HelpFile::Client);
        const TextReadResult text = readTextLines(path);
        if (text.ok)
            session_->replaceLog(text.lines.join(QLatin1Char('\n')));
        else
            session_->log(QLatin1Char('\n') + missingHelpText(path));
    }
    if (checked)
        showHelp();
    else
        help_->hide();
}

void TFfots::showHelp() {
    helpAtShownPage(true);
}

void TFfots::helpAtShownPage(bool toFront) {
    // With no current page nothing is shown. PCWChange passes toFront false, so the focus stays
    // where it was.
    if (Page* page = currentPage())
        help_->showTopic(page->helpFile(), page->objectName(), toFront);
}

// --- Helpers for every page ----------------------------------------------------------------

void TFfots::SetControlsState(const QStringList& names, int mode, bool value) {
    // Names compare ignoring case, so "tsa" and "TSa" select the same control.
    auto wanted = [&](const QString& name) { return names.contains(name, Qt::CaseInsensitive); };
    for (QWidget* w : findChildren<QWidget*>()) {
        if (!wanted(w->objectName()))
            continue;
        // A widget found among the tab control's widgets is a page, so its tab is enabled or
        // hidden instead of the widget itself.
        const int page = PCW->indexOf(w);
        if (page >= 0) {
            // Any mode other than 1, not only 0, sets visibility.
            if (mode == 1)
                PCW->setTabEnabled(page, value);
            else
                PCW->setTabVisible(page, value);
        } else if (mode == 1) {
            w->setEnabled(value);
        } else {
            w->setVisible(value);
        }
    }
    // Actions are matched by object name the same way, so one name list reaches both a control and
    // an action.
    for (QAction* a : actions_.all())
        if (wanted(a->objectName()))
            mode == 1 ? a->setEnabled(value) : a->setVisible(value);
}

void TFfots::ClearControls(const QList<QWidget*>& controls) {
    // Widgets of other types are left unchanged; a combo box at index -1 shows no selection.
    for (QWidget* w : controls) {
        if (auto* e = qobject_cast<QLineEdit*>(w))
            e->clear();
        else if (auto* l = qobject_cast<QLabel*>(w))
            l->clear();
        else if (auto* c = qobject_cast<QComboBox*>(w))
            c->setCurrentIndex(-1);
        else if (auto* s = qobject_cast<QSpinBox*>(w))
            s->setValue(0);
    }
}

} // namespace fots
