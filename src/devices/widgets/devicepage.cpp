/*
 * Builds the device page: a splitter with the link pages and the device box on top, a tab bar of
 * heating systems, and a vertical splitter holding the scrolled state panel above the shared grid.
 * Identification starts from the box (a click, a dropped port or AreadNoTu), and the session's
 * identify and clear signals fill or empty the box and the state view. Reading state rebuilds the
 * system tabs, asks the session, then StateDisplay fills the panel and either a three-row state
 * grid or the growing state log; the timer Tst repeats the read while polling is ticked. The
 * grid's "content" property records what it holds, so a shown log can grow by one row and
 * double-clicks decode only state cells.
 */
#include "devices/widgets/devicepage.h"

#include "app/devicereading.h"
#include "app/program.h"
#include "app/session.h"
#include "app/uiready.h"
#include "app/widgets/controls.h"
#include "app/widgets/controlsettings.h"
#include "app/widgets/dialogs.h"
#include "app/widgets/icons.h"
#include "app/widgets/indicator.h"
#include "app/widgets/tsgsl.h"
#include "base/textfile.h"
#include "devices/errors.h"
#include "devices/registry.h"
#include "devices/widgets/changejournal.h"
#include "devices/widgets/errorexplainer.h"
#include "devices/widgets/statepanel.h"
#include "links/widgets/linkpages.h"
#include "links/widgets/portlist.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDropEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace fots {
namespace {

// What the shared grid shows, kept on the grid: a state log may grow by one row at a time.
const char* const kGridContent = "content";
// The two content tags of this page: fillStateGrid sets the state tag, the log branch of
// StateDisplay sets the log tag, and StateDisplay and sgspDblClick compare against both.
const QString kStateLogContent = QStringLiteral("state log");
const QString kStateGridContent = QStringLiteral("state");

} // namespace

DevicePage::DevicePage(const PageContext& context) : Page(context, QStringLiteral("TSW")) {
    links = new LinkPages(context, this);

    GBNT = new QGroupBox(QStringLiteral("         УСТРОЙСТВО"), this);
    GBNT->setObjectName(QStringLiteral("GBNT"));
    GBNT->setToolTip(QStringLiteral("для связи с устройством щелкнуть здесь один раз"));
    GBNT->setAcceptDrops(true);
    GBNT->setCursor(Qt::PointingHandCursor);
    // ENo and Etype are filled only by the page; a double-click on either forgets the device
    // through eventFilter.
    ENo = readOnlyEdit(QStringLiteral("ENo"), QStringLiteral("Серийный номер дв.щ-очистить"), GBNT);
    Etype = readOnlyEdit(QStringLiteral("Etype"), QStringLiteral("тип прибора дв.щ-очистить"), GBNT);
    SEno = new QSpinBox(GBNT);
    SEno->setObjectName(QStringLiteral("SEno"));
    SEno->setToolTip(QStringLiteral("№ для связи по сети"));
    // Network numbers run from 1 to 65535; SEnoChange passes the value to session().setAddress,
    // which decides validity.
    SEno->setRange(1, 65535);
    SEno->setValue(1);
    CBTu = new QComboBox(GBNT);
    CBTu->setObjectName(QStringLiteral("CBTu"));
    CBTu->setToolTip(QStringLiteral("Тип прибора для связи по сети"));
    CBTu->setPlaceholderText(QStringLiteral("тип прибора"));
    // Single-device mode is the default: ENo and Etype show, while SEno and CBTu are hidden just
    // below and again by rbuClick.
    rbu = new QRadioButton(QStringLiteral("одно устройство"), GBNT);
    rbu->setObjectName(QStringLiteral("rbu"));
    rbu->setToolTip(QStringLiteral("подключен один вычислитель"));
    rbu->setChecked(true);
    rbs = new QRadioButton(QStringLiteral("система"), GBNT);
    rbs->setObjectName(QStringLiteral("rbs"));
    rbs->setToolTip(QStringLiteral("подключено несколько устройств"));
    auto* box = new QGridLayout(GBNT);
    box->setContentsMargins(10, 18, 10, 8);
    box->addWidget(rbu, 0, 0);
    box->addWidget(rbs, 0, 1);
    box->addWidget(ENo, 1, 0);
    box->addWidget(Etype, 1, 1);
    box->addWidget(SEno, 2, 0);
    box->addWidget(CBTu, 2, 1);
    // Column 1 gets twice the extra width of column 0, and the empty row 3 takes any extra height
    // so the controls stay at the top.
    box->setColumnStretch(1, 2);
    box->setColumnStretch(0, 1);
    box->setRowStretch(3, 1);
    SEno->setVisible(false);
    CBTu->setVisible(false);

    // The link pages and the device box side by side, as tall as the shown link page needs.
    SPcon = new QSplitter(Qt::Horizontal, this);
    SPcon->setObjectName(QStringLiteral("SPcon"));
    // Neither side can collapse to zero width; extra width is shared 3 to 2 between the link pages
    // and the box.
    SPcon->setChildrenCollapsible(false);
    SPcon->addWidget(links);
    SPcon->addWidget(GBNT);
    SPcon->setStretchFactor(0, 3);
    SPcon->setStretchFactor(1, 2);

    TCSP = new QTabBar(this);
    TCSP->setObjectName(QStringLiteral("TCSP"));
    TCSP->setAccessibleName(QStringLiteral("системы"));
    TCSP->setExpanding(false);
    // A single placeholder tab stands for "no state read"; showNoStateTab restores this same
    // state.
    TCSP->addTab(kNoStateTab);

    lower = new QWidget(this);
    lower->setObjectName(QStringLiteral("Plower"));
    SPmapoi = new QSplitter(Qt::Vertical, lower);
    SPmapoi->setObjectName(QStringLiteral("SPmapoi"));
    SPmapoi->setChildrenCollapsible(false);
    // Once the user drags this splitter, placeGridOnce no longer computes sizes.
    connect(SPmapoi, &QSplitter::splitterMoved, this, [this] { gridPlaced_ = true; });
    POi = new StatePanel;

    PAcSt = new QWidget;
    PAcSt->setObjectName(QStringLiteral("PAcSt"));
    PAcSt->setToolTip(QStringLiteral("панель управления чтением состояния"));
    CBfire = new QCheckBox(QStringLiteral("очередями"), PAcSt);
    CBfire->setObjectName(QStringLiteral("CBfire"));
    CBfire->setToolTip(QStringLiteral("периодический запрос состояния"));
    SEfire = new QSpinBox(PAcSt);
    SEfire->setObjectName(QStringLiteral("SEfire"));
    SEfire->setToolTip(QStringLiteral("период опроса, сек"));
    // The poll period is 1 to 60 seconds; every place that arms Tst multiplies it by 1000 ms.
    SEfire->setRange(1, 60);
    SEfire->setValue(1);
    CBstinf = new QCheckBox(QStringLiteral("писать в файл"), PAcSt);
    CBstinf->setObjectName(QStringLiteral("CBstinf"));
    CBstinf->setToolTip(QStringLiteral("писать информацию в файл"));
    EFst = new QLineEdit(QStringLiteral("СОСТОЯНИЕ.TXT"), PAcSt);
    EFst->setObjectName(QStringLiteral("EFst"));
    EFst->setToolTip(QStringLiteral("имя файла для записи состояния"));
    EFst->setMinimumWidth(220);
    BitBtn3 = new QToolButton(PAcSt);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    BitBtn3->setToolTip(QStringLiteral("уничтожить файл"));
    BitBtn3->setIcon(themeIcon(QStringLiteral("user-trash")));
    auto* strip = new QHBoxLayout(PAcSt);
    strip->setContentsMargins(6, 2, 6, 2);
    strip->addWidget(CBfire);
    strip->addWidget(SEfire);
    strip->addSpacing(16);
    strip->addWidget(CBstinf);
    strip->addWidget(EFst);
    strip->addWidget(BitBtn3);
    strip->addStretch();
    // The strip is shown only while state reading is on (AreadstateExecute).
    PAcSt->setVisible(false);
    POi->setStrip(PAcSt);

    // The state panel scrolls where the splitter leaves it less room than its fields need;
    // the grid below takes what the panel does not.
    auto* poiScroll = new QScrollArea;
    poiScroll->setObjectName(QStringLiteral("POiScroll"));
    poiScroll->setAccessibleName(QStringLiteral("панель состояния"));
    poiScroll->setWidgetResizable(true);
    poiScroll->setFrameShape(QFrame::NoFrame);
    poiScroll->setWidget(POi);
    TSGSL& grid = host().sharedGrid();
    SPmapoi->addWidget(poiScroll);
    SPmapoi->addWidget(&grid);
    // The panel keeps its height when the page resizes (stretch 0), while the grid takes all extra
    // height.
    SPmapoi->setStretchFactor(0, 0);
    SPmapoi->setStretchFactor(1, 1);
    auto* lowerLayout = new QVBoxLayout(lower);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    lowerLayout->addWidget(SPmapoi);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(SPcon);
    layout->addWidget(TCSP);
    layout->addWidget(lower, 1);

    // The log is set up once here from knownStateHeads; BitBtn3Click later forgets it.
    stateLog_ = StateLog(knownStateHeads(program()));

    Tst = new QTimer(this);
    Tst->setObjectName(QStringLiteral("Tst"));
    // 1000 ms matches the spin box's default of 1 second.
    Tst->setInterval(1000);

    bind(ActionKey::AreadNoTu, [this] { AreadNoTuExecute(); });
    bind(ActionKey::Areadstate, [this] { AreadstateExecute(); });
    bind(
        ActionKey::Aimit, [this] { AimitExecute(); }, kWhileNotReady);
    bind(
        ActionKey::AEnter, [this] { POi->AEnterExecute(QApplication::focusWidget()); }, kWhileBusy);
    bind(
        ActionKey::AExit, [this] { POi->AExitExecute(QApplication::focusWidget()); }, kWhileBusy);
    setPopupMenu(QStringLiteral("PMr"),
                 {ActionKey::AreadNoTu, ActionKey::Areadstate, ActionKey::AreadParam, ActionKey::AreadArh,
                  ActionKey::AreadFileArh, ActionKey::AReadChang, ActionKey::AArhPrint},
                 lower);

    // Both the number and the manual type go through SEnoChange, which re-sets the session
    // address.
    handle(SEno, &QSpinBox::valueChanged, [this] { SEnoChange(); });
    handle(CBTu, &QComboBox::activated, [this] { SEnoChange(); });
    handle(rbu, &QRadioButton::clicked, [this] { rbuClick(); });
    handle(rbs, &QRadioButton::clicked, [this] { rbuClick(); });
    for (QLineEdit* e : {ENo, Etype})
        e->installEventFilter(this);
    GBNT->installEventFilter(this);
    handle(TCSP, &QTabBar::currentChanged, [this] { TCSPChange(); });
    handle(Tst, &QTimer::timeout, [this] { TstTimer(); });
    // The interval follows the spin box at once, even while polling is off.
    connect(SEfire, &QSpinBox::valueChanged, Tst, [this](int v) { Tst->setInterval(v * 1000); });
    handle(CBfire, &QCheckBox::clicked, [this] { CBfireClick(); });
    handle(CBstinf, &QCheckBox::clicked, [this] { CBstinfClick(); });
    handle(BitBtn3, &QToolButton::clicked, [this] { BitBtn3Click(); });
    // The double-clicked field is reported with the heating system of the selected tab.
    connect(POi, &StatePanel::errorFieldDoubleClicked, this, [this](int tag) {
        emit errorFieldDoubleClicked(tag, tabSystem(program(), program().CurType, TCSP->currentIndex()));
    });
    errors = new ErrorExplainer(program(), dialogs(), relay(ActionKey::AErrDec), this);
    enableForDevice(ActionKey::AErrDec, [](int type) {
        const auto features = featuresOf(type);
        return features && features->errors != ErrorDecoding::None;
    });
    connect(this, &DevicePage::errorFieldDoubleClicked, errors, &ErrorExplainer::decodeStateField);
    connect(POi, &StatePanel::backgroundDoubleClicked, errors, [this] {
        errors->PoioldDblClick(tabSystem(program(), program().CurType, TCSP->currentIndex()));
    });
    bind(ActionKey::AReadChang, [this] { journal->AReadChangExecute(); });
    // After the binding, which enables the action: the journal's rules decide from here on.
    journal = new ChangeJournal(*this, host(), session(), action(ActionKey::AReadChang),
                                action(ActionKey::Areadstate), action(ActionKey::AreadFileArh));
    connect(&grid, &QTableWidget::cellDoubleClicked, this, &DevicePage::sgspDblClick);
    connect(&session(), &Session::errorDecodingWanted, errors,
            [this](int tag, int, int code) { errors->decodeCell(tag, code); });

    connect(&session(), &Session::deviceIdentified, this, &DevicePage::showDevice);
    connect(&session(), &Session::deviceCleared, this, &DevicePage::clearDevice);
    connect(&session(), &Session::numberFormatChanged, this, &DevicePage::StateDisplay);
    // These placeholder texts stay until showDevice or clearDevice replaces them.
    connect(&session(), &Session::identifying, this, [this] {
        ENo->setText(QStringLiteral("определение"));
        Etype->setText(QStringLiteral("ЖДИТЕ..."));
    });
}

void DevicePage::showDevice() {
    ENo->setText(QString::number(program().CurNo));
    Etype->setText(TuName(program().CurType));
}

void DevicePage::clearDevice() {
    ENo->clear();
    Etype->clear();
    // Nothing of a forgotten device stays shown: its state fields, the captions of its
    // heating systems and what the grid holds of it (state, log, configuration, journal).
    POi->removeFields();
    showNoStateTab();
    TSGSL& grid = host().sharedGrid();
    grid.setTextGrid(TextGrid());
    // With no content tag, the next StateDisplay replaces the grid rather than appending to it.
    grid.setProperty(kGridContent, QVariant());
}

void DevicePage::showNoStateTab() {
    // The tabs are removed and the placeholder re-added under a Quiet guard scoped to this
    // function.
    const Quiet quiet(TCSP);
    while (TCSP->count() > 0)
        TCSP->removeTab(0);
    TCSP->addTab(kNoStateTab);
}

void DevicePage::activated() {
    TSGSL& grid = host().sharedGrid();
    if (grid.parentWidget() != SPmapoi) {
        // Back from a page that showed the grid: it takes its place again.
        SPmapoi->insertWidget(1, &grid);
        // Saved sizes are reused only when they match the splitter's widget count (panel and grid:
        // two).
        if (gridSizes_.size() == SPmapoi->count())
            SPmapoi->setSizes(gridSizes_);
    }
    TSWShow();
}

void DevicePage::deactivated() {
    // Sizes are remembered only while the grid is shown inside the splitter.
    if (host().sharedGrid().isVisibleTo(SPmapoi))
        gridSizes_ = SPmapoi->sizes();
}

void DevicePage::placeGridOnce() {
    // The flag is set first, so a placement from saved settings, a queued placeGrid or an earlier
    // drag all end later calls.
    if (gridPlaced_)
        return;
    gridPlaced_ = true;
    if (splitterPlacedFromSettings(*SPmapoi))
        return;
    // After the splitter has taken in the grid that has just been shown.
    QMetaObject::invokeMethod(this, [this] { placeGrid(); }, Qt::QueuedConnection);
}

void DevicePage::placeGrid() {
    // Room for the header rows and ten rows of a log; the state panel keeps what its fields
    // need where there is more room than that, and scrolls where there is less.
    const TSGSL& grid = host().sharedGrid();
    // E.g. frame 1, scroll bar 17, 2 fixed rows and 20-pixel rows: 2 + 17 + 12 x 20 = 259 pixels.
    const int wanted = 2 * grid.frameWidth() + grid.horizontalScrollBar()->sizeHint().height() +
                       (grid.fixedRowCount() + 10) * grid.verticalHeader()->defaultSectionSize();
    const int total = SPmapoi->height() - SPmapoi->handleWidth();
    // The panel's scroll area has no frame: the panel's own hint is what it needs.
    const int least = SPmapoi->widget(0)->minimumSizeHint().height();
    // The panel gets whatever is left after the grid's wish, held between its minimum hint and its
    // full hint; e.g. total 600, wanted 259, least 100, hint 250: 341 clamps to 250, and the grid
    // gets 350.
    const int panelHeight = std::clamp(total - wanted, least, std::max(least, POi->sizeHint().height()));
    SPmapoi->setSizes({panelHeight, total - panelHeight});
}

void DevicePage::prepare() {
    links->prepare();
    // The defaults are set while `filling` is alive. CBTu is left at index -1, the state in which
    // SEnoChange keeps program().CurType.
    const UiNotReady filling(program());
    EFst->setText(QStringLiteral("СОСТОЯНИЕ.TXT"));
    CBTu->clear();
    CBTu->addItems(manualTypeList());
    CBTu->setCurrentIndex(-1);
}

void DevicePage::settingsLoaded() {
    // The mode switch shows the boxes of its mode; the saved texts stay as they were loaded.
    const QString number = ENo->text(), type = Etype->text();
    rbuClick();
    ENo->setText(number);
    Etype->setText(type);
}

void DevicePage::started() {
    links->started();
}

void DevicePage::finish() {
    // Polling stops so no tick reads state after the program finishes.
    Tst->stop();
}

// --- Identification and the device box ---------------------------------------------------

void DevicePage::AreadNoTuExecute() {
    // The palette of the number field is reset before any check, so this happens even when
    // identification is refused.
    ENo->setPalette(QPalette());
    if (!program().UiReady || session().busy())
        return;
    const Page* current = host().currentPage();
    // A current page that keeps itself shown while identifying stays in front; any other page is
    // replaced by this one.
    if (current != this && !(current && current->keepsShownWhileIdentifying()))
        host().showPage(*this);
    session().identify();
}

void DevicePage::SEnoChange() {
    if (!program().UiReady)
        return;
    ENo->setText(QString::number(SEno->value()));
    int type = program().CurType;
    // A manually chosen type overrides CurType for the address and becomes ImitType; with no
    // choice (index -1) the current type is used.
    if (CBTu->currentIndex() >= 0) {
        type = typeFromName(CBTu->currentText());
        program().ImitType = type;
        Etype->setText(CBTu->currentText());
    }
    // Only a valid address with a manual type is passed to the journal. The state fields are
    // removed on every call, valid or not.
    const bool valid = session().setAddress(type, SEno->value());
    if (valid && CBTu->currentIndex() >= 0)
        journal->typeChosen(type);
    if (valid)
        status().ShowOk(program(), StatusLabel::Device, QStringLiteral("номер правильный"));
    else
        status().ShowFail(program(), StatusLabel::Device, QStringLiteral("номер должен быть от 1 до 65535"));
    POi->removeFields();
}

void DevicePage::rbuClick() {
    // The mode and the visibility of the boxes switch together; SEnoChange then re-applies the
    // address for the new mode.
    const bool single = rbu->isChecked();
    session().setLineMode(single ? LineMode::SingleDevice : LineMode::System);
    ENo->setVisible(single);
    Etype->setVisible(single);
    SEno->setVisible(!single);
    CBTu->setVisible(!single);
    SEnoChange();
}

void DevicePage::EtypeDblClick() {
    // Reached from a double-click on ENo or Etype through eventFilter.
    session().forgetDevice();
}

void DevicePage::TSWShow() {
    session().showLinkState();
}

void DevicePage::TCSPChange() {
    // Tab switches are ignored until state has been read for a numbered device; StateDisplay
    // repeats these same checks.
    if (!program().UiReady || TCSP->currentIndex() < 0 || program().CurNo < 0 || !program().StateRead)
        return;
    StateDisplay();
}

void DevicePage::AimitExecute() {
    session().setImitation(action(ActionKey::Aimit)->isChecked());
}

// --- State ---------------------------------------------------------------------------------

void DevicePage::AreadstateExecute() {
    // Areadstate is a toggle. Switching it off hides the strip, stops and unticks polling, empties
    // the panel and returns the tabs to the placeholder.
    const bool on = action(ActionKey::Areadstate)->isChecked();
    TSGSL& grid = host().sharedGrid();
    PAcSt->setVisible(on);
    Tst->stop();
    if (!on)
        CBfire->setChecked(false);
    // The grid shows only while reading is on and writing to the file is ticked.
    grid.setVisible(on && CBstinf->isChecked());
    if (!on) {
        POi->removeFields();
        showNoStateTab();
        return;
    }
    {
        const Quiet quiet(TCSP);
        // Tab 0 is kept so the current index stays valid; readStateNow renames it.
        while (TCSP->count() > 1)
            TCSP->removeTab(TCSP->count() - 1);
    }
    action(ActionKey::AReadChang)->setChecked(false);
    action(ActionKey::AreadFileArh)->setChecked(false);
    host().showPage(*this);
    readStateNow();
}

void DevicePage::readStateNow() {
    if (!session().ensureIdentified())
        return;
    const QStringList tabs = stateTabCaptions(program(), program().CurType);
    // Without tab captions the type is treated as wrong, and nothing is read.
    if (tabs.isEmpty()) {
        dialogs().message(this, QStringLiteral("TFfots.AreadstateExecute.GetTab: Неправильный тип прибора"));
        return;
    }
    {
        const Quiet quiet(TCSP);
        while (TCSP->count() > 1)
            TCSP->removeTab(TCSP->count() - 1);
        // Tab 0 is renamed rather than recreated, so a current index of 0 survives; e.g. two
        // systems give two tabs, the second added after it.
        if (TCSP->count() == 0)
            TCSP->addTab(tabs[0]);
        TCSP->setTabText(0, tabs[0]);
        for (int i = 1; i < tabs.size(); ++i)
            TCSP->addTab(tabs[i]);
        if (TCSP->currentIndex() < 0)
            TCSP->setCurrentIndex(0);
        TCSP->show();
    }
    const ReadResult result = session().readState();
    // An unserved read is explained in a dialog; any failed read then stops before display, dump
    // and re-arming the timer.
    if (result.kind == ReadResult::Unserved)
        dialogs().message(this, result.message);
    if (!result.ok())
        return;
    if (action(ActionKey::Areadstate)->isChecked())
        StateDisplay();
    const QStringList dump =
        stateDumpFile(program(), result.reply, tabSystem(program(), program().CurType, TCSP->currentIndex()));
    if (session().terminalShown())
        session().log(dump.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    writeDump(stateDumpPath(program()), dump);
    // A successful read re-arms Tst, and TstTimer stops it before each read, so polling ends after
    // the first failed read.
    if (CBfire->isChecked())
        Tst->start(SEfire->value() * 1000);
}

QString DevicePage::stateFilePath() const {
    // EFst's text is taken relative to program().home.
    return QDir(program().home).filePath(EFst->text());
}

void DevicePage::StateDisplay() {
    // The same guard as TCSPChange: a ready interface, a selected tab, a device number and state
    // already read.
    if (!program().UiReady || TCSP->currentIndex() < 0 || program().CurNo < 0 || !program().StateRead)
        return;
    const Family* family = program().families.of(program().CurType);
    if (!family) {
        dialogs().message(this, QStringLiteral("TFfots.TCSPChange: неправильный тип прибора: ") +
                                    QString::number(program().CurType));
        return;
    }
    const int system = tabSystem(program(), program().CurType, TCSP->currentIndex());
    // The pulse counter (no heating system) shows the channels of its modification only.
    const auto features = featuresOf(program().CurType);
    POi->showValues(family->tables(program().CurType), family->SLfromState(program(), system),
                    features && features->heatingSystems == 0);

    TSGSL& grid = host().sharedGrid();
    // Read before the grid changes, so the append branch below checks what was shown before this
    // reading.
    const bool showsLog = grid.property(kGridContent).toString() == kStateLogContent;
    const StateRows rows = stateRows(program(), system);
    if (CBstinf->isChecked()) {
        // A long log read for the first time takes a moment: the wait cursor says so.
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        const auto restore = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
        // The reading is added to the log kept at stateFilePath; the result gives the kind of
        // change and any error text.
        const StateLog::Result logged = stateLog_.add(stateFilePath(), rows.heads, rows.values);
        // The grid shows the log's last block: the readings of this type under its own
        // header rows.
        const TextGrid& log = stateLog_.grid();
        const int first = stateLog_.blockStart();
        // A replaced log that reports an error and holds no rows falls back to the plain three-row
        // grid.
        if (logged.change == StateLog::Change::Replaced && !logged.error.isEmpty() && log.rowCount() == 0) {
            fillStateGrid(rows.heads, rows.values);
        } else if (logged.change == StateLog::Change::Appended && showsLog &&
                   grid.rowCount() == log.rowCount() - first - 1 && grid.columnCount() == log.columnCount()) {
            // Appending needs the grid to hold exactly the block's rows after its header: e.g. log
            // of 12 rows with block start 4 needs 12 - 4 - 1 = 7 grid rows; new row 7 copies log
            // row 11.
            const int r = grid.rowCount();
            grid.insertRow(r);
            for (int c = 0; c < log.columnCount(); ++c)
                grid.setCell(r, c, log.cell(first + r, c));
        } else {
            // Any other case replaces the whole grid with the last block and tags it as a log.
            grid.setTextGrid(stateLog_.lastBlock());
            grid.setProperty(kGridContent, kStateLogContent);
        }
        grid.scrollToBottom();
    } else {
        fillStateGrid(rows.heads, rows.values);
    }
    // Each column as wide as the widest of its header rows and the latest values.
    const bool keepWidths = grid.property(kGridContent).toString() == kStateLogContent;
    const QFontMetrics plain(grid.font());
    QFont bold = grid.font();
    bold.setBold(true);
    const QFontMetrics heavy(bold);
    // Only value columns are sized; QStringList::value gives empty text where a header row is
    // shorter. The width is the text plus 13 pixels, as on the configuration page.
    for (int c = 0; c < rows.values.size(); ++c) {
        const int w = std::max({heavy.horizontalAdvance(rows.heads[0].value(c)),
                                heavy.horizontalAdvance(rows.heads[1].value(c)),
                                plain.horizontalAdvance(rows.values[c])});
        // A log keeps its columns at least as wide as they were, so older rows stay readable.
        const int old = keepWidths ? grid.columnWidth(c) : 0;
        grid.setColumnWidth(c, std::max(old, w + 5 + 8));
    }
    grid.show();
    // The first display sizes the splitter once the grid is in it.
    placeGridOnce();
}

void DevicePage::fillStateGrid(const QStringList heads[2], const QStringList& values) {
    // Rows 0 and 1 are fixed header rows and row 2 holds the values; the column count follows the
    // values.
    TextGrid table(3, int(values.size()));
    table.setFixedRows(2);
    for (int c = 0; c < values.size(); ++c) {
        table.setCell(0, c, heads[0].value(c));
        table.setCell(1, c, heads[1].value(c));
        table.setCell(2, c, values[c]);
    }
    TSGSL& grid = host().sharedGrid();
    grid.setTextGrid(table);
    grid.setProperty(kGridContent, kStateGridContent);
}

void DevicePage::TstTimer() {
    if (!program().UiReady)
        return;
    // Every tick on a ready interface clears the shown values before any other check.
    POi->clearValues();
    if (!action(ActionKey::Areadstate)->isChecked())
        Tst->stop();
    Tst->setInterval(SEfire->value() * 1000);
    // Once the toggle is off, the tick has stopped Tst and ends here. A busy session skips this
    // tick, and the timer keeps running with the refreshed period.
    if (!Tst->isActive() || session().busy())
        return;
    // Tst stays stopped during the read; readStateNow re-arms it on success.
    Tst->stop();
    readStateNow();
}

void DevicePage::sgspDblClick(int row, int column) {
    TSGSL& grid = host().sharedGrid();
    const QString content = grid.property(kGridContent).toString();
    // Only state and log grids are decoded, and never their header rows; configuration and journal
    // contents are ignored.
    if ((content != kStateGridContent && content != kStateLogContent) || row < grid.fixedRowCount())
        return;
    bool number = false;
    const int code = grid.cell(row, column).trimmed().toInt(&number);
    // The error tag comes from the column's second header row; non-numeric cells and untagged
    // columns do nothing.
    const int tag = errorTagOfColumn(program().CurType, grid.cell(1, column));
    if (number && tag != kErrTagNone)
        errors->decodeCell(tag, code);
}

void DevicePage::CBfireClick() {
    if (!program().UiReady)
        return;
    // The polling tick is also applied on a ready interface only; the period comes from SEfire.
    if (CBfire->isChecked())
        Tst->start(SEfire->value() * 1000);
    else
        Tst->stop();
}

void DevicePage::CBstinfClick() {
    if (!program().UiReady)
        return;
    const bool ticked = CBstinf->isChecked();
    // The grid follows the tick; ticking redisplays at once, so the log is loaded and shown.
    host().sharedGrid().setVisible(ticked);
    if (ticked)
        StateDisplay();
}

void DevicePage::BitBtn3Click() {
    if (!program().UiReady)
        return;
    const QString name = EFst->text();
    if (!dialogs().confirm(
            this, QStringLiteral("\r\r   А ВЫ УВЕРЕНЫ В ТОМ, ЧТО НЕОБХОДИМО\r\r   УНИЧТОЖИТЬ ФАЙЛ ") + name +
                      QStringLiteral(" ???")))
        return;
    // The file is removed and the log forgotten, so the next logged display starts afresh.
    QFile::remove(stateFilePath());
    stateLog_.forget();
    dialogs().message(this, QStringLiteral("нет больше файла: ") + name);
}

void DevicePage::writeDump(const QString& path, const QStringList& lines) {
    const QString error = writeTextLines(path, lines);
    if (!error.isEmpty())
        dialogs().message(this, error);
}

bool DevicePage::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // A double-click on either read-only field forgets the device and is consumed.
    if (type == QEvent::MouseButtonDblClick && (watched == ENo || watched == Etype)) {
        runGuarded([this] { EtypeDblClick(); });
        return true;
    }
    if (watched == GBNT) {
        QAction* identify = action(ActionKey::AreadNoTu);
        // Clicks, drags and drops on the box act only while AreadNoTu is enabled and visible, but
        // they are consumed either way.
        const bool usable = identify->isEnabled() && identify->isVisible();
        if (type == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            if (usable)
                identify->trigger();
            return true;
        }
        if (type == QEvent::DragEnter || type == QEvent::DragMove) {
            auto* drag = static_cast<QDropEvent*>(event);
            // Only drags carrying PortList's MIME type are accepted, and only while identification
            // is usable.
            if (usable && drag->mimeData()->hasFormat(QString::fromLatin1(PortList::kMimeType)))
                drag->acceptProposedAction();
            else
                drag->ignore();
            return true;
        }
        if (type == QEvent::Drop) {
            // The drop itself is always accepted and consumed; identification runs only when
            // usable.
            static_cast<QDropEvent*>(event)->acceptProposedAction();
            if (usable)
                identify->trigger();
            return true;
        }
    }
    return Page::eventFilter(watched, event);
}

} // namespace fots
