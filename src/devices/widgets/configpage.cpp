/*
 * Builds the configuration page: a host widget that borrows the shared grid on top, and the
 * scrolled panel Ppar carrying the ConfigEditor below. Reading a configuration asks the session,
 * writes a dump file, then rebuilds the control set through TSwrShow and refills the grid through
 * showConfigGrid; activation runs the same pair in that order. enableWriting makes the writing
 * actions and the page's own enabled state follow program().ConfigRead, re-evaluated on the
 * session's configuration and device signals. The service operations of the pop-up menu PMs all go
 * through runPageOperation, whose callback can bring this page forward.
 */
#include "devices/widgets/configpage.h"

#include "app/devicereading.h"
#include "app/program.h"
#include "app/session.h"
#include "app/widgets/dialogs.h"
#include "app/widgets/indicator.h"
#include "app/widgets/tsgsl.h"
#include "base/textfile.h"
#include "devices/widgets/configeditor.h"
#include "devices/widgets/servicecommands.h"

#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace fots {

// More than one heating system gives 1.5; one system, or a type with no known features, gives 1.0.
// The editor's layout unit follows, e.g. round(5 x 1.5) = 8 pixels instead of 5.
double configPageScale(int type) {
    const auto features = featuresOf(type);
    return features && features->heatingSystems > 1 ? 1.5 : 1.0;
}

ConfigPage::ConfigPage(const PageContext& context) : Page(context, QStringLiteral("TSwr")) {
    PconfGrid = new QWidget(this);
    PconfGrid->setObjectName(QStringLiteral("PconfGrid"));
    auto* hostLayout = new QVBoxLayout(PconfGrid);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    // The grid host is held between 140 and 180 pixels high, so the scrolled panel, added with
    // stretch 1, takes the rest of the page.
    PconfGrid->setMinimumHeight(140);
    PconfGrid->setMaximumHeight(180);
    Ppar = new QWidget;
    PparScroll = scrolledPanel(Ppar, QStringLiteral("Ppar"), this);
    // The editor starts as a child of Ppar, the same panel build() later receives, so the first
    // build does not have to move it.
    editor_ = new ConfigEditor(program(), configEditorRelays(*this), Ppar);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PconfGrid);
    layout->addWidget(PparScroll, 1);

    editor_->showStatus = [this](StatusState state, const QString& text) {
        status().show(StatusLabel::Device, state, text);
    };
    // Edits in the controls are passed on to the session's announcement of a changed
    // configuration.
    connect(editor_, &ConfigEditor::configChanged, &session(), &Session::announceConfigurationChanged);

    bind(ActionKey::AreadParam, [this] { AreadParamExecute(); });
    bind(ActionKey::ASetPar, [this] { operation(ServiceOp::WriteConfig); });
    bind(ActionKey::ASaveDateTime, [this] { operation(ServiceOp::SetDateTime); });
    bind(ActionKey::ASetDevice, [this] { operation(ServiceOp::Initialise); });
    bind(ActionKey::AsetWorkTime, [this] { operation(ServiceOp::RestartWorkTime); });
    bind(ActionKey::ASetArh, [this] { operation(ServiceOp::EraseArchives); });
    bind(ActionKey::ASaveGlobal, [] {}); // the drop-down's own press does nothing
    setPopupMenu(QStringLiteral("PMs"), {ActionKey::ASetPar, ActionKey::ASaveDateTime,
                                         ActionKey::AsetWorkTime, ActionKey::ASetDevice, ActionKey::ASetArh});
    // Each of these four session events can change ConfigRead or the current device, so the
    // writing actions are re-evaluated on every one.
    connect(&session(), &Session::configurationRead, this, &ConfigPage::enableWriting);
    connect(&session(), &Session::configurationChanged, this, &ConfigPage::enableWriting);
    connect(&session(), &Session::deviceIdentified, this, &ConfigPage::enableWriting);
    connect(&session(), &Session::deviceCleared, this, &ConfigPage::enableWriting);

    // The control set's own actions exist for the types whose panel has those controls.
    Families& families = program().families;
    // AConChange needs a family for the type, AnoSysChange more than one shown system, and
    // VesChange a weight-form field among the type's configuration fields.
    enableForDevice(ActionKey::AConChange, [&families](int type) { return families.of(type) != nullptr; });
    enableForDevice(ActionKey::AnoSysChange, [](int type) {
        const auto features = featuresOf(type);
        return features && features->shownSystems > 1;
    });
    enableForDevice(ActionKey::VesChange, [&families](int type) {
        const Family* family = families.of(type);
        if (!family)
            return false;
        const std::vector<ConfigField>& fields = family->configFields(type);
        return std::any_of(fields.begin(), fields.end(),
                           [](const ConfigField& f) { return f.slot.kind == SlotKind::WeightForm; });
    });
}

void ConfigPage::enableWriting() {
    // ASetPar and ASaveDateTime depend only on whether the held configuration belongs to the
    // current device, not on ConfigRead. With ConfigRead false and this page current, the page's
    // enabled state is left as it was.
    const bool on = program().ConfigRead;
    // What is written goes to the device whose configuration the page holds.
    action(ActionKey::ASetPar)->setEnabled(configOfCurrentDevice(program()));
    action(ActionKey::ASaveDateTime)->setEnabled(configOfCurrentDevice(program()));
    // A shown page stays (disabling the current tab would move to another page while a
    // reading is about to fill it).
    if (on || !isCurrent())
        host().setPageEnabled(*this, on);
}

void ConfigPage::settingsLoaded() {
    enableWriting();
}

// op selects the service operation; the callback passed along brings this page forward.
void ConfigPage::operation(ServiceOp op) {
    runPageOperation(
        session(), status(), dialogs(), this, [this] { host().showPage(*this); }, op);
}

void ConfigPage::activated() {
    TSGSL& grid = host().sharedGrid();
    // The shared grid is moved into PconfGrid only when another page holds it; addWidget reparents
    // it out of that page's layout.
    if (grid.parentWidget() != PconfGrid)
        PconfGrid->layout()->addWidget(&grid);
    // The builder first: it gives system 2 the common values, which the grid then shows.
    TSwrShow();
    showConfigGrid();
}

void ConfigPage::TSwrShow() {
    enableWriting();
    // Ppar stays hidden until the device number is above 0; with CurNo 0 the checks below still
    // let the editor build, but hidden.
    PparScroll->setVisible(program().CurNo > 0);
    // Without a configuration the page only reports busy, and the editor keeps whatever it last
    // built.
    if (!program().ConfigRead) {
        status().ShowBusy(program(), StatusLabel::Device,
                          QStringLiteral("страница недоступна, пока конфигурация не прочитана"));
        return;
    }
    // Nothing is built while the interface is not ready or before any device number exists (CurNo
    // -1).
    if (!program().UiReady || program().CurNo < 0)
        return;
    // A type without a family is reported as a mismatch rather than building controls with no
    // field description.
    if (!program().families.of(program().CurType)) {
        status().ShowFail(program(), StatusLabel::Device,
                          QStringLiteral("TFfots.TSwrShow: НЕСОВПАДЕНИЕ ТИПА УСТРОЙСТВА"));
        return;
    }
    editor_->build(Ppar, configPageScale(program().CurType));
}

void ConfigPage::AreadParamExecute() {
    // A false result from ensureIdentified stops the read here, before the page is switched.
    if (!session().ensureIdentified())
        return;
    // A shown page that already shows a configuration stays in front; any other page is replaced
    // by this one.
    const Page* current = host().currentPage();
    if (!current || !current->showsConfiguration())
        host().showPage(*this);
    const ReadResult result = session().readConfig();
    // An unserved read is explained in a dialog; any failed read then stops before anything is
    // dumped or rebuilt.
    if (result.kind == ReadResult::Unserved)
        dialogs().message(this, result.message);
    if (!result.ok())
        return;
    // A failure to write the dump is reported, but the display below still goes ahead.
    const QStringList dump = configDumpFile(program(), result.reply);
    const QString error = writeTextLines(configDumpPath(program()), dump);
    if (!error.isEmpty())
        dialogs().message(this, error);
    if (session().terminalShown())
        session().log(dump.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    // Only a current page is rebuilt here; otherwise activated() rebuilds it when the page is next
    // shown.
    if (isCurrent()) {
        TSwrShow();
        showConfigGrid();
    }
    // After the messages of the page that was rebuilt.
    status().ShowOk(program(), StatusLabel::Device, QStringLiteral("Конфигурация успешно прочитана"));
}

void ConfigPage::showConfigGrid() {
    if (!program().ConfigRead || !program().UiReady || program().CurNo < 0)
        return;
    const TextGrid table = configGrid(program());
    TSGSL& grid = host().sharedGrid();
    grid.setTextGrid(table);
    // The tag differs from DevicePage's state tags, so a later state display replaces the grid
    // instead of appending to it, and double-clicks do not decode its cells.
    grid.setProperty("content", QStringLiteral("configuration"));
    QFont bold = grid.font();
    bold.setBold(true);
    const QFontMetrics heavy(bold), plain(grid.font());
    // Each column fits the widest of the two bold header rows and the first value row, plus 13
    // pixels (5 + 8); e.g. a 60-pixel header gives 73.
    for (int c = 0; c < table.columnCount(); ++c) {
        const int w =
            std::max({heavy.horizontalAdvance(table.cell(0, c)), heavy.horizontalAdvance(table.cell(1, c)),
                      plain.horizontalAdvance(table.cell(2, c))});
        grid.setColumnWidth(c, w + 5 + 8);
    }
    grid.show();
}

} // namespace fots
