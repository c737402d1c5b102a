/*
 * Builds the archive page: date pickers and presets, options, action buttons, a database picker,
 * the tab bar of archive kinds, the table over its chart and a read progress bar, then ties their
 * signals to handlers that run only while Program::UiReady is set. Dates, presets and tabs all end
 * in TCaChange, which copies the pickers into ArhBegin/ArhEnd and rebuilds the table model from
 * the archive in memory. A read from the device or from a logger file goes through runReading,
 * whose reader reports each kept record so that the table follows the read with a delayed redraw.
 * Archive files, CSV tables and the archive database are the other sources and sinks. A loaded
 * file sets showingFile_, which keeps TSaShow and recordRead from replacing its table until
 * TCaChange runs again.
 */
#include "archives/widgets/archivepage.h"

#include "app/session.h"
#include "app/widgets/dialogs.h"
#include "app/widgets/icons.h"
#include "app/widgets/indicator.h"
#include "archives/arhcsv.h"
#include "archives/arhfile.h"
#include "archives/arhread.h"
#include "archives/widgets/arhchart.h"
#include "archives/widgets/arhtablemodel.h"
#include "archives/widgets/arhtableview.h"
#include "base/dates.h"
#include "base/paths.h"
#include "devices/errors.h"
#include "devices/registry.h"
#include "logger/loggerimport.h"
#include "logger/widgets/tolmwindow.h"
#include "protocol/exchange.h"
#include "protocol/identify.h"
#include "store/arhdb.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QTabBar>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <stdexcept>

namespace fots {

namespace {

// Filters in the "Name|patterns|Name|patterns" form, turned by qtFilter into the form the file
// dialogs take.
const QString kArhFilter = QStringLiteral("Архивы(*.arh)|*.arh|Bсе файлы(*.*)|*.*");
const QString kLoggerFilter =
    QStringLiteral("Архивы TOLM-1|*.225;*.227;*.228;*.229;*.230;*.234;*.235;|Bсе файлы(*.*)|*.*");
const QString kCsvFilter = QStringLiteral("Таблицы CSV|*.csv|Bсе файлы(*.*)|*.*");

// A filter of the form "Name|*.a;*.b|Name|*.*" as the file dialogs take it: "Name (*.a *.b);;
// Name (*)". Extensions are offered in every letter case the program writes them in.
// How long the table waits before it draws the rows a read added.
constexpr int kDrawDelayMs = 20;

// Example with kArhFilter: the parts are "Архивы(*.arh)", "*.arh", "Bсе файлы(*.*)" and "*.*". The
// result is "Архивы(*.arh) (*.arh *.ARH *.Arh);;Bсе файлы(*.*) (*)".
QString qtFilter(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    // Parts are taken in name/pattern pairs. An odd last part, a name without patterns, is
    // dropped.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        // SkipEmptyParts drops the empty piece after the trailing ";" of kLoggerFilter, so no
        // empty pattern is offered.
        for (const QString& p : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString pattern = p == QLatin1String("*.*") ? QStringLiteral("*") : p;
            // For "*.arh" the four variants are "*.arh", "*.arh", "*.ARH" and "*.Arh". The
            // duplicate is skipped. Numeric extensions such as "*.225" give one pattern, and "*"
            // stays "*".
            for (const QString& variant :
                 {pattern, pattern.toLower(), pattern.toUpper(),
                  pattern.left(2) + pattern.mid(2, 1).toUpper() + pattern.mid(3).toLower()})
                if (!patterns.contains(variant))
                    patterns << variant;
        }
        entries << parts[i] + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return entries.join(QStringLiteral(";;"));
}

// The handlers of the page do nothing while the program fills its controls itself.
class Quiet {
public:
    // Saves UiReady and clears it for its lifetime. The destructor restores the saved value rather
    // than setting true, so a Quiet nested inside another leaves UiReady cleared until the outer
    // one ends.
    explicit Quiet(Program& program) : program_(program), saved_(program.UiReady) { program.UiReady = false; }
    ~Quiet() { program_.UiReady = saved_; }
    Quiet(const Quiet&) = delete;
    Quiet& operator=(const Quiet&) = delete;

private:
    Program& program_;
    bool saved_;
};

// Turns the program's day count (as kept in ArhBegin and ArhEnd) into the pickers' QDate.
QDate dateOfDays(int programDay) {
    return programDaysToDate(programDay);
}

// The tool tip announces the double click that eventFilter routes to LotDblClick. The label itself
// is bold blue Arial.
QLabel* dateLabel(const QString& name, const QString& caption, QWidget* parent) {
    auto* l = new QLabel(caption, parent);
    l->setObjectName(name);
    l->setToolTip(QStringLiteral("Дв.Щелк- весь архив"));
    l->setAccessibleName(caption);
    QFont f(QStringLiteral("Arial"));
    f.setBold(true);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, Qt::blue);
    l->setPalette(p);
    return l;
}

// A date picker with a calendar popup, showing day, month name and year followed by "г.".
QDateEdit* datePicker(const QString& name, const QString& accessible, QWidget* parent) {
    auto* d = new QDateEdit(parent);
    d->setObjectName(name);
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("d MMMM yyyy 'г.'"));
    d->setToolTip(QStringLiteral("установка дат чтения/индикации архива"));
    d->setAccessibleName(accessible);
    return d;
}

} // namespace

// build must run before wire, because wire connects to the widgets build creates. Any signal build
// fires reaches no handler.
ArchivePage::ArchivePage(const PageContext& context)
    : Page(context, QStringLiteral("TSa")), program_(context.program) {
    build();
    wire();
    FTOLM = new TFTOLM(program_, dialogs(), this);
}

ArchivePage::~ArchivePage() = default;

// Clearing ArhReading through AstopArhReadExecute is what lets a running read leave.
void ArchivePage::finish() {
    // The program ends: a read in progress leaves at its next record.
    AstopArhReadExecute();
}

// Only creates and lays out widgets. Because no signal is connected yet, checking the default
// preset and setting the pickers to today here runs no handler.
void ArchivePage::build() {
    auto* top = new QHBoxLayout;
    top->setSpacing(6);

    auto* dates = new QGridLayout;
    dates->setHorizontalSpacing(4);
    dates->setVerticalSpacing(2);
    Lot = dateLabel(QStringLiteral("Lot"), QStringLiteral("ОТ"), this);
    Ldo = dateLabel(QStringLiteral("Ldo"), QStringLiteral("ДО"), this);
    DTPb = datePicker(QStringLiteral("DTPb"), QStringLiteral("начало диапазона дат"), this);
    DTPe = datePicker(QStringLiteral("DTPe"), QStringLiteral("конец диапазона дат"), this);
    dates->addWidget(Lot, 0, 0);
    dates->addWidget(DTPb, 0, 1);
    dates->addWidget(Ldo, 1, 0);
    dates->addWidget(DTPe, 1, 1);
    top->addLayout(dates);

    RGdtp = new QGroupBox(this);
    RGdtp->setObjectName(QStringLiteral("RGdtp"));
    RGdtp->setAccessibleName(QStringLiteral("выбор дат"));
    auto* presetGrid = new QGridLayout(RGdtp);
    presetGrid->setContentsMargins(4, 2, 4, 2);
    presetGrid->setVerticalSpacing(0);
    const QStringList names = arhPresetNames();
    // presets_ gets one button per name, in order, so a button's index is the ArhPreset value that
    // RGdtpClick passes on. The grid is four wide: i = 5 lands in row 1, column 1.
    for (int i = 0; i < names.size(); ++i) {
        auto* r = new QRadioButton(names[i], RGdtp);
        r->setObjectName(QStringLiteral("RGdtp%1").arg(i));
        r->setAccessibleName(names[i]);
        presetGrid->addWidget(r, i / 4, i % 4);
        presets_ << r;
    }
    // "весь архив" is the preset the page starts with; TSaShow applies it through RGdtpClick.
    presets_[kPresetWholeArchive]->setChecked(true);
    top->addWidget(RGdtp);

    auto* options = new QVBoxLayout;
    options->setSpacing(2);
    auto* precRow = new QHBoxLayout;
    SEprec = new QSpinBox(this);
    SEprec->setObjectName(QStringLiteral("SEprec"));
    // Two to nine decimals. At the default of 2, settingsLoaded and SEprecChange set NumFmt to
    // "%.2f".
    SEprec->setRange(2, 9);
    SEprec->setValue(2);
    SEprec->setToolTip(QStringLiteral("кол-во отображаемых знаков после запятой"));
    SEprec->setAccessibleName(SEprec->toolTip());
    auto* precLabel = new QLabel(QStringLiteral("знаков:"), this);
    precLabel->setBuddy(SEprec);
    precRow->addWidget(precLabel);
    precRow->addWidget(SEprec);
    precRow->addStretch(1);
    options->addLayout(precRow);
    EnUpdate = new QCheckBox(QStringLiteral("отображать архив при чтении"), this);
    EnUpdate->setObjectName(QStringLiteral("EnUpdate"));
    EnUpdate->setChecked(true);
    EnUpdate->setAccessibleName(EnUpdate->text());
    options->addWidget(EnUpdate);
    top->addLayout(options);

    // Each button carries an action, so enabling or disabling the action also enables or disables
    // its button and its menu item.
    auto button = [this](const QString& name, QAction* action) {
        auto* b = new QToolButton(this);
        b->setObjectName(name);
        b->setDefaultAction(action);
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setAccessibleName(action->text());
        return b;
    };
    QAction* read = action(ActionKey::AreadArh);
    QAction* stop = action(ActionKey::AstopArhRead);
    QAction* save = action(ActionKey::Asavearh);
    QAction* load = action(ActionKey::AreadFileArh);
    QAction* tolm = action(ActionKey::AGetDataLogger);
    QAction* print = action(ActionKey::AArhPrint);
    AsaveCsv = new QAction(themeIcon(QStringLiteral("x-office-spreadsheet")), QStringLiteral("CSV"), this);
    AsaveCsv->setObjectName(QStringLiteral("AsaveCsv"));
    AsaveCsv->setToolTip(QStringLiteral("запись таблицы в файл CSV для электронных таблиц"));
    BBread = button(QStringLiteral("BBread"), read);
    BBstop = button(QStringLiteral("BBstop"), stop);
    BBsave = button(QStringLiteral("BBsave"), save);
    BBload = button(QStringLiteral("BBload"), load);
    BBcsv = button(QStringLiteral("BBcsv"), AsaveCsv);
    BBtolm = button(QStringLiteral("BBtolm"), tolm);
    BBtolm->setText(QStringLiteral("ТОЛМ"));
    BBprint = button(QStringLiteral("BBprint"), print);
    Bint = new QToolButton(this);
    Bint->setObjectName(QStringLiteral("Bint"));
    Bint->setText(QStringLiteral("0"));
    Bint->setToolTip(QStringLiteral("межстрочный интервал при печати архива"));
    Bint->setAccessibleName(Bint->toolTip());
    BBspa = new QToolButton(this);
    BBspa->setObjectName(QStringLiteral("BBspa"));
    BBspa->setText(QStringLiteral("выбор принтера"));
    BBspa->setIcon(themeIcon(QStringLiteral("printer")));
    BBspa->setToolButtonStyle(Qt::ToolButtonIconOnly);
    BBspa->setToolTip(BBspa->text());
    BBspa->setAccessibleName(BBspa->text());
    // The buttons in a bar of their own, which offers what does not fit in a narrow window
    // through its extension button.
    auto* buttons = new QToolBar(this);
    buttons->setObjectName(QStringLiteral("TBa"));
    buttons->setAccessibleName(QStringLiteral("действия с архивом"));
    buttons->setIconSize(QSize(16, 16));
    for (QToolButton* b : {BBread, BBstop, BBsave, BBload, BBcsv, BBtolm, BBprint})
        buttons->addWidget(b);
    auto* spacingLabel = new QLabel(QStringLiteral("интервал:"), this);
    spacingLabel->setBuddy(Bint);
    buttons->addWidget(spacingLabel);
    buttons->addWidget(Bint);
    buttons->addWidget(BBspa);

    // The archive database the collection fills: a stored device's archive for the dates.
    AfromDb = new QAction(themeIcon(QStringLiteral("network-server")), QStringLiteral("из базы"), this);
    AfromDb->setObjectName(QStringLiteral("AfromDb"));
    AfromDb->setToolTip(QStringLiteral("показать архив устройства из базы архивов за выбранные даты"));
    BBdb = button(QStringLiteral("BBdb"), AfromDb);
    CBdb = new QComboBox(this);
    CBdb->setObjectName(QStringLiteral("CBdb"));
    CBdb->setToolTip(QStringLiteral("устройство, архив которого показать из базы"));
    CBdb->setAccessibleName(CBdb->toolTip());
    CBdb->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    CBdb->setMinimumContentsLength(6);
    CBdb->setPlaceholderText(QStringLiteral("база пуста"));
    EDb = new QLineEdit(this);
    EDb->setObjectName(QStringLiteral("EDb"));
    EDb->setPlaceholderText(QStringLiteral("ДАННЫЕ/архивы.sqlite"));
    EDb->setToolTip(QStringLiteral("база архивов: файл SQLite или postgresql://пользователь@сервер/база; "
                                   "пусто - база программы"));
    EDb->setAccessibleName(QStringLiteral("база архивов"));
    // Narrow at the design size; the placeholder and the hint say the rest.
    EDb->setMinimumWidth(EDb->fontMetrics().horizontalAdvance(QStringLiteral("ДАННЫЕ/архивы")));
    // A column of its own at the right of the dates, so that the buttons' bar keeps its width.
    auto* store = new QVBoxLayout;
    store->setSpacing(2);
    store->addWidget(BBdb, 0, Qt::AlignLeft);
    store->addWidget(CBdb);
    store->addWidget(EDb);
    // Stop, print, save and CSV wait for a read or a table. readingChanged and tableChanged turn
    // them on.
    stop->setEnabled(false);
    print->setEnabled(false);
    save->setEnabled(false);
    AsaveCsv->setEnabled(false);

    CBchart = new QCheckBox(QStringLiteral("график"), this);
    CBchart->setObjectName(QStringLiteral("CBchart"));
    CBchart->setToolTip(QStringLiteral("показать график под таблицей"));
    CBchart->setAccessibleName(CBchart->text());
    CBchart->setChecked(true);
    options->addWidget(CBchart);
    top->addStretch(1);
    top->addLayout(store);

    // The tabs are filled by setTabs from the current type's ArhTabCaptions. Tab i maps to
    // ArhTabKind[i] and ArhTabSystem[i].
    TCa = new QTabBar(this);
    TCa->setObjectName(QStringLiteral("TCa"));
    TCa->setAccessibleName(QStringLiteral("вид архива"));
    TCa->setExpanding(false);
    TCa->setDrawBase(true);

    // model_ holds the shown ArhTable. SGa draws it, and chart_ is pointed at the same table in
    // tableChanged.
    model_ = new ArhTableModel(this);
    SGa = new ArhTableView(model_, this);
    SGa->setObjectName(QStringLiteral("SGa"));
    SGa->setAccessibleName(QStringLiteral("таблица архива"));

    chart_ = new ArhChart(this);
    SPa = new QSplitter(Qt::Vertical, this);
    SPa->setObjectName(QStringLiteral("SPa"));
    SPa->addWidget(SGa);
    SPa->addWidget(chart_);
    SPa->setStretchFactor(0, 1);
    SPa->setStretchFactor(1, 1);
    SPa->setChildrenCollapsible(false);

    // Hidden until the reader's progressShown callback shows it; runReading hides it again when
    // the read returns.
    PBarh = new QProgressBar(this);
    PBarh->setObjectName(QStringLiteral("PBarh"));
    PBarh->setAccessibleName(QStringLiteral("ход чтения архива"));
    PBarh->setTextVisible(false);
    PBarh->setMaximumHeight(12);
    PBarh->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 2);
    layout->setSpacing(3);
    layout->addLayout(top);
    layout->addWidget(buttons);
    layout->addWidget(TCa);
    layout->addWidget(SPa, 1);
    layout->addWidget(PBarh);

    // wire has not run yet, so these setDate calls start no DTPbChange.
    const QDate today = QDate::currentDate();
    DTPb->setDate(today);
    DTPe->setDate(today);
    setPopupMenu(QStringLiteral("PMa"), {ActionKey::AreadArh, ActionKey::AstopArhRead, ActionKey::AArhPrint},
                 SGa);
}

// Connects every control and action. Handlers that the page's own setters would set off are
// wrapped so they are skipped while a Quiet is alive.
void ArchivePage::wire() {
    // The controls' handlers run only while UiReady: the page sets its controls itself with
    // UiReady cleared.
    auto guarded = [this](void (ArchivePage::*handler)()) {
        // UiReady is tested when the signal arrives, not when it is connected. A Quiet around
        // setDate or setCurrentIndex therefore silences the handler for that change only.
        return [this, handler] {
            if (program_.UiReady)
                (this->*handler)();
        };
    };
    handle(TCa, &QTabBar::currentChanged, guarded(&ArchivePage::TCaChange));
    for (QRadioButton* r : presets_)
        handle(r, &QRadioButton::clicked, guarded(&ArchivePage::RGdtpClick));
    handle(DTPb, &QDateEdit::dateChanged, guarded(&ArchivePage::DTPbChange));
    handle(DTPe, &QDateEdit::dateChanged, guarded(&ArchivePage::DTPbChange));
    handle(SEprec, &QSpinBox::valueChanged, guarded(&ArchivePage::SEprecChange));
    // reader_ is non-null only inside runReading. A toggle during a read changes that read's live
    // drawing; otherwise only the box's state for the next read changes.
    connect(EnUpdate, &QCheckBox::toggled, this, [this](bool on) {
        if (reader_)
            reader_->EnUpdate = on;
    });
    Lot->installEventFilter(this);
    Ldo->installEventFilter(this);
    // Not guarded: the pressed cell is stored whatever UiReady is, so that SGaDblClick, which is
    // guarded, always has the cell of the click.
    connect(SGa, &QTableView::pressed, this, &ArchivePage::SGaMouseDown);
    handle(SGa, &QTableView::doubleClicked, guarded(&ArchivePage::SGaDblClick));
    bind(ActionKey::AreadArh, [this] { AreadArhExecute(); });
    bind(
        ActionKey::AstopArhRead, [this] { AstopArhReadExecute(); }, kWhileBusy);
    bind(ActionKey::Asavearh, [this] { AsavearhExecute(); });
    bind(ActionKey::AreadFileArh,
         [this] { AreadFileArhExecute(action(ActionKey::AreadFileArh)->isChecked()); });
    bind(ActionKey::AGetDataLogger, [this] { AGetDataLoggerExecute(); });
    // ARA225 ... ARA234: the families' readings, run by "архив" for the identified type's family.
    for (ActionKey family :
         {ActionKey::ARA225, ActionKey::ARA227, ActionKey::ARA228, ActionKey::ARA229, ActionKey::ARA234}) {
        bind(family, [this] { readArchive(); });
        // Each family's action is enabled only for a type whose reading action is that family, so
        // at most one of them is enabled at a time.
        enableForDevice(family, [family](int type) { return archiveReadingAction(type) == family; });
    }
    // "архив" identifies an unknown device; a known one without archives has nothing to read.
    enableForDevice(ActionKey::AreadArh, [](int type) { return type < 0 || archiveReadingAction(type); });
    // Besides UiReady, the CSV and database actions refuse while the session is busy, for example
    // during a read.
    handle(AsaveCsv, &QAction::triggered, [this] {
        if (program_.UiReady && !session().busy())
            AsaveCsvExecute();
    });
    handle(AfromDb, &QAction::triggered, [this] {
        if (program_.UiReady && !session().busy())
            AfromDbExecute();
    });
    handle(EDb, &QLineEdit::editingFinished, [this] {
        if (program_.UiReady)
            listStoredDevices();
    });
    // The spacing and printer choices belong to the session. Bint only shows the spacing the
    // session reports back.
    connect(Bint, &QToolButton::clicked, &session(), &Session::askLineSpacingStep);
    connect(BBspa, &QToolButton::clicked, &session(), &Session::askPrinterChoice);
    connect(&session(), &Session::lineSpacingChanged, Bint,
            [this](int spacing) { Bint->setText(QString::number(spacing)); });
    connect(CBchart, &QCheckBox::toggled, chart_, &QWidget::setVisible);
    // Both a followed read and a full reset reach tableChanged. On reset of an empty model,
    // lastRow is -1.
    connect(model_, &ArhTableModel::rowsFollowed, this, &ArchivePage::tableChanged);
    connect(model_, &QAbstractItemModel::modelReset, this,
            [this] { tableChanged(0, model_->rowCount() - 1); });
    // A device identified elsewhere brings its family's tabs when the page is shown next.
    connect(&session(), &Session::deviceIdentified, this, [this] {
        if (isCurrent())
            TSaShow();
    });
    // The actions start disabled. runReading's readingChanged and tableChanged enable them later.
    action(ActionKey::AstopArhRead)->setEnabled(false);
    action(ActionKey::Asavearh)->setEnabled(false);
}

// A double click on either date label is consumed even while UiReady is cleared, so the label
// never handles it itself. All other events go on to the base filter.
bool ArchivePage::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick && (watched == Lot || watched == Ldo)) {
        if (program_.UiReady)
            LotDblClick();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Each time the page is shown, the database list and the tabs are refreshed. TSaShow then
// reapplies the checked preset.
void ArchivePage::activated() {
    listStoredDevices();
    TSaShow();
}

// Applies the loaded precision. SEprec's own handler is not relied on here, because settings may
// set the value while UiReady is cleared.
void ArchivePage::settingsLoaded() {
    program_.NumFmt = arhNumFmt(SEprec->value());
}

int ArchivePage::currentTab() const {
    return TCa->currentIndex();
}

// Falls back to kArhDaily when the type has no archive tables or no tab is current (index -1), so
// callers always get a kind.
int ArchivePage::currentKind() const {
    const ArhTables* tables = arhTablesOf(program_.CurType);
    const int tab = currentTab();
    if (!tables || tab < 0 || tab >= int(tables->ArhTabKind.size()))
        return kArhDaily;
    return tables->ArhTabKind[std::size_t(tab)];
}

void ArchivePage::enable(ActionKey key, bool on) {
    action(key)->setEnabled(on);
}

QString ArchivePage::folderOfDevice() const {
    return arhFolder(program_, [this](const QString& text) { dialogs().message(window(), text); });
}

// Under Quiet, so adding, removing or selecting tabs does not call TCaChange. The caller decides
// when the table is rebuilt.
void ArchivePage::setTabs() {
    const Quiet quiet(program_);
    const ArhTables* tables = arhTablesOf(program_.CurType);
    const QStringList captions = tables ? tables->ArhTabCaptions : QStringList();
    const int index = TCa->currentIndex();
    // Tabs are rebuilt only when the captions differ in count or text. The same family keeps its
    // tabs and the current tab.
    bool same = TCa->count() == captions.size();
    for (int i = 0; same && i < captions.size(); ++i)
        same = TCa->tabText(i) == captions[i];
    if (!same) {
        while (TCa->count() > 0)
            TCa->removeTab(0);
        for (const QString& c : captions)
            TCa->addTab(c);
    }
    // The old index is clamped into the new tab count. From 3 with two new tabs it becomes 1; from
    // -1 (no tabs before) it becomes 0.
    if (TCa->count() > 0)
        TCa->setCurrentIndex(std::clamp(index, 0, TCa->count() - 1));
}

// Under Quiet, so the pickers take ArhBegin and ArhEnd without DTPbChange ending the presets'
// modes.
void ArchivePage::showDates() {
    const Quiet quiet(program_);
    DTPb->setDate(dateOfDays(program_.ArhBegin));
    DTPe->setDate(dateOfDays(program_.ArhEnd));
}

// Refreshes the link state, then rebuilds the tabs and the table for the current type. The return
// before the message leaves a running read's table and a loaded file's table alone.
void ArchivePage::TSaShow() {
    if (!program_.UiReady)
        return;
    session().showLinkState();
    // A read in progress keeps its table; a loaded archive file stays shown until its action
    // is unchecked.
    if (program_.CurType < 0 || program_.ArhReading || showingFile_)
        return;
    if (!arhTablesOf(program_.CurType)) {
        model_->clear();
        setTabs();
        dialogs().message(window(), QStringLiteral("TFfots.TSaShow:НЕСОВПАДЕНИЕ ТИПА УСТРОЙСТВА"));
        return;
    }
    setTabs();
    RGdtpClick();
}

// Reapplies the checked preset. The last checked button wins, and item stays -1 when none is
// checked.
void ArchivePage::RGdtpClick() {
    int item = -1;
    for (int i = 0; i < presets_.size(); ++i)
        if (presets_[i]->isChecked())
            item = i;
    const QString box =
        fots::RGdtpClick(program_, status(), item, arhTypeOfKind(currentKind()), QDate::currentDate());
    // With a message box the dates are left as they are and the table is not rebuilt.
    if (!box.isEmpty()) {
        dialogs().message(window(), box);
        return;
    }
    showDates();
    TCaChange();
}

// A manual date: the "весь архив" and "все записи" modes end before the table is rebuilt for the
// new range.
void ArchivePage::DTPbChange() {
    fots::DTPbChange(program_);
    TCaChange();
}

// The one place that takes the pickers into ArhBegin/ArhEnd and rebuilds the table model for the
// current tab. It drops any shown file and tells the session which tab is shown.
void ArchivePage::TCaChange() {
    {
        const Quiet quiet(program_);
        // The begin never follows the end. With a begin of the 10th and an end of the 5th, the
        // begin becomes the 5th. Quiet keeps this setDate from calling DTPbChange and recursing.
        if (DTPe->date() < DTPb->date())
            DTPb->setDate(DTPe->date());
        program_.ArhBegin = programDays(DTPb->date());
        program_.ArhEnd = programDays(DTPe->date());
    }
    const int tab = currentTab();
    if (tab < 0 || program_.CurType < 0)
        return;
    const ArhTables* tables = arhTablesOf(program_.CurType);
    if (!tables) {
        dialogs().message(window(), QStringLiteral("TFfots.TCaChange:НЕСОВПАДЕНИЕ ТИПА УСТРОЙСТВА:") +
                                        QString::number(program_.CurType));
        return;
    }
    QAction* read = action(ActionKey::AreadArh);
    // The read action's tool tip and icon follow the tab: a daily kind gets the daily icon, any
    // other kind the hourly one.
    const bool daily = arhTypeOfKind(tables->ArhTabKind[std::size_t(tab)]) == TArhiveType::atDay;
    read->setToolTip(QStringLiteral("чтение ") + tables->ArhTabWords[tab] + QStringLiteral(" архива"));
    read->setIcon(themeIcon(daily ? kDailyArchiveIcon : kHourlyArchiveIcon));
    showingFile_ = false;
    // The file mode ends whenever the table is rebuilt from memory, so the load action is
    // unchecked to match.
    action(ActionKey::AreadFileArh)->setChecked(false);
    model_->rebuild(program_, tab);
    // During a read, the table just rebuilt already holds what was read, so the next record only
    // follows instead of rebuilding from scratch.
    followStarted_ = program_.ArhReading;
    session().announceArchiveShown(tab);
}

// Save and CSV are offered only for a table whose last row is a data row, and never during a read.
// The new rows' columns are widened and the chart is redrawn with the file's kind or the tab's
// kind.
void ArchivePage::tableChanged(int firstRow, int lastRow) {
    const bool offered = model_->table().printable && !program_.ArhReading;
    enable(ActionKey::Asavearh, offered);
    AsaveCsv->setEnabled(offered);
    SGa->widenColumns(firstRow, lastRow);
    chart_->follow(&model_->table(), showingFile_ ? fileKind_ : model_->kind());
}

// Takes the range of the records in memory for the tab's kind into the pickers, so that the table
// shows the whole archive read so far.
void ArchivePage::LotDblClick() {
    const TArhiveType kind = arhTypeOfKind(currentKind());
    bool held = false;
    withArhStore(program_.archives, program_.CurType, [&](const auto& store) {
        const auto& records = store.of(kind);
        if (records.empty())
            return; // nothing read yet: the range stays
        held = true;
        const Quiet quiet(program_);
        // back() feeds the begin picker and front() the end picker, matching records kept newest
        // first. Both dates are set under Quiet, so no partial range is applied.
        DTPb->setDate(recordDayToDate(arhPart(records.back(), 0).Day));
        DTPe->setDate(recordDayToDate(arhPart(records.front(), 0).Day));
    });
    // With no records the range is left untouched and the status reports that no archive is in
    // memory.
    if (!held) { // the double click is answered: there is no range to take yet
        status().ShowFail(program_, StatusLabel::Device, kNoArchiveInMemoryText);
        return;
    }
    fots::DTPbChange(program_);
    TCaChange();
}

// Updates the number format and announces it. The shown table is then re-rendered: a loaded file
// from its kind with system 0, otherwise through TCaChange.
void ArchivePage::SEprecChange() {
    program_.NumFmt = arhNumFmt(SEprec->value());
    session().announceNumberFormatChanged();
    if (showingFile_)
        model_->show(arhTableOf(program_, program_.CurType, fileKind_, 0));
    else
        TCaChange();
}

void ArchivePage::SGaMouseDown(const QModelIndex& cell) {
    pressed_ = cell;
}

// Every row of the model is a data row (the grid's rows from the third on): the column's
// second header tells which error the cell holds.
void ArchivePage::SGaDblClick() {
    // Without a pressed cell there is nothing to explain.
    if (!pressed_.isValid())
        return;
    const ArhTable& t = model_->table();
    const QString header = t.rows.size() > 1 ? t.rows[1].value(pressed_.column()) : QString();
    bool number = false;
    // The cell's text is its error code. " 12 " gives 12, and a text that is not a whole number
    // gives -1.
    int code = model_->data(pressed_).toString().trimmed().toInt(&number);
    if (!number)
        code = -1;
    const ArhTables* tables = arhTablesOf(program_.CurType);
    const int system = tables ? tables->ArhTabSystem[std::size_t(TCa->currentIndex())] : 0;
    session().announceErrorCell(errorTagOfColumn(program_.CurType, header), system, code);
}

// Reads the archive of the current tab's kind from the device, then shows it. A device that is not
// yet known is identified first.
void ArchivePage::AreadArhExecute() {
    if (program_.ArhReading)
        return; // a second press while a read runs does nothing
    // When no device is chosen, identification runs. Its family's tabs are set only when that type
    // has archive tables.
    if (program_.CurNo < 0 || program_.CurType < 0) {
        if (session().ensureIdentified() && arhTablesOf(program_.CurType))
            setTabs();
    }
    // The begin is pulled to the end before the read, so the read and the table use the same
    // range.
    if (DTPb->date() > DTPe->date()) {
        const Quiet quiet(program_);
        DTPb->setDate(DTPe->date());
    }
    host().showPage(*this);
    // The family's reading action reads; without a device of a family with archives the
    // reader says why nothing is read.
    const std::optional<ActionKey> family = archiveReadingAction(program_.CurType);
    // The identified family's own action reads when it is enabled. Otherwise readArchive runs
    // anyway and the reader reports why nothing is read.
    if (family && action(*family)->isEnabled())
        action(*family)->trigger();
    else
        readArchive();
    // After the read, the pickers take the range the read left in ArhBegin/ArhEnd and the table is
    // rebuilt from the archive in memory.
    if (program_.CurType >= 0 && arhTablesOf(program_.CurType)) {
        showDates();
        TCaChange();
    }
    chart_->refresh();
    session().announceArchiveRead();
}

// Reads the archive of the current tab's kind through runReading.
void ArchivePage::readArchive() {
    runReading([this](ArchiveReader& reader) { reader.AreadArhExecute(arhTypeOfKind(currentKind())); });
}

// Runs one read with the session busy for its whole length. The reader lives on this stack frame,
// and reader_ points to it only until read returns.
template <class Read> void ArchivePage::runReading(Read&& read) {
    const Session::BusyScope busy(session());
    ArchiveReader reader(program_, session().engine(), status());
    reader.EnUpdate = EnUpdate->isChecked();
    reader.memoVisible = session().terminalShown();
    reader.memo = [this](const QString& text) { session().log(text); };
    reader.message = [this](const QString& text) { dialogs().message(window(), text); };
    reader.recordAdded = [this] { recordRead(); };
    // While the read runs, stop is enabled. Save, file load, logger import and CSV wait, so that
    // neither the table nor the device changes under the read.
    reader.readingChanged = [this](bool reading) {
        enable(ActionKey::AstopArhRead, reading);
        // What would change the table or the device while the read runs waits for its end.
        for (ActionKey key : {ActionKey::Asavearh, ActionKey::AreadFileArh, ActionKey::AGetDataLogger})
            enable(key, !reading);
        AsaveCsv->setEnabled(!reading);
    };
    reader.progressShown = [this](int maximum) {
        PBarh->setRange(0, maximum);
        PBarh->setValue(maximum);
        PBarh->show();
    };
    reader.progressMoved = [this](int position) { PBarh->setValue(position); };
    reader.progressRemoved = [this] { PBarh->hide(); };
    reader_ = &reader;
    // Cleared so that the first record of this read rebuilds the table from the archive the read
    // has emptied.
    followStarted_ = false;
    read(reader);
    // Draws any rows still waiting for the delayed redraw, since that timer may not have fired
    // before the read returned.
    showFollowedTable();
    reader_ = nullptr;
    PBarh->hide();
    enable(ActionKey::AstopArhRead, false);
}

// A record was kept by the read: the table follows, its last row in view.
void ArchivePage::recordRead() {
    if (showingFile_)
        return;
    // A loaded file keeps its table while a read runs behind it.
    if (!followStarted_) {
        // The first record of this read: the table starts from the emptied archive.
        followStarted_ = true;
        model_->rebuild(program_, currentTab());
    } else if (!model_->follow()) {
        return;
    }
    // The table is drawn a little later, while the next record is on its way: drawn at once,
    // it would be drawn while the read waits before sending its next request.
    if (!SGa->updatesEnabled())
        return;
    SGa->setUpdatesEnabled(false);
    QTimer::singleShot(kDrawDelayMs, this, [this] { showFollowedTable(); });
}

// Draws the rows held back by recordRead and scrolls to the last one. When no redraw is pending it
// does nothing, so the timer and runReading can both call it.
void ArchivePage::showFollowedTable() {
    if (SGa->updatesEnabled())
        return;
    SGa->setUpdatesEnabled(true);
    SGa->showLastRow();
}

// Only clears the flag. The read checks ArhReading and stops at its next record, and runReading
// tidies up after it returns.
void ArchivePage::AstopArhReadExecute() {
    program_.ArhReading = false;
    enable(ActionKey::AstopArhRead, false);
}

// Proposes a file in the device's folder, named after the tab (tab 0 for a shown file) and the
// shown range. The name ArhFileName gives loses its four-letter ending so that any extension can
// replace it.
QString ArchivePage::proposedName(const QString& extension) const {
    const ArhTables& tables = *arhTablesOf(program_.CurType);
    const int tab = showingFile_ ? 0 : std::max(0, currentTab());
    QString name = ArhFileName(tables.ArhTabCaptions[tab], dateOfDays(program_.ArhBegin),
                               dateOfDays(program_.ArhEnd), QDateTime::currentDateTime());
    name.chop(4); // ".Arh"
    return folderOfDevice() + QLatin1Char('/') + name + extension;
}

// The save dialog's file, with the question before an existing file is replaced; empty when
// the user cancelled or would not replace it.
QString ArchivePage::chooseSaveFile(const QString& caption, const QString& proposed, const QString& filter) {
    const QString file = dialogs().saveFile(window(), caption, proposed, filter);
    if (file.isEmpty() || !QFileInfo::exists(file))
        return file;
    return dialogs().confirm(window(),
                             QStringLiteral("Файл ") + file + QStringLiteral(" уже есть.\rЗаменить?"))
               ? file
               : QString();
}

// Writes the shown table to an archive file, with the session busy during the write.
void ArchivePage::AsavearhExecute() {
    host().showPage(*this);
    if (!arhTablesOf(program_.CurType))
        return;
    // A shown file is saved as tab 0; otherwise the current tab, or 0 when there is no tab.
    const int tab = showingFile_ ? 0 : std::max(0, currentTab());
    const QString file = chooseSaveFile(QStringLiteral("запись архива"), proposedName(QStringLiteral(".Arh")),
                                        qtFilter(kArhFilter));
    if (file.isEmpty())
        return;
    const Session::BusyScope busy(session());
    SaveArhFile(program_, file, tab, model_->table()); // an error is shown by the action's catch
    status().ShowOk(program_, StatusLabel::Device,
                    QStringLiteral("архив записан в файл: ") + QFileInfo(file).fileName());
}

// Writes the shown table as CSV. The session is not marked busy here.
void ArchivePage::AsaveCsvExecute() {
    if (!arhTablesOf(program_.CurType))
        return;
    const QString file = chooseSaveFile(QStringLiteral("запись таблицы CSV"),
                                        proposedName(QStringLiteral(".csv")), qtFilter(kCsvFilter));
    if (file.isEmpty())
        return;
    SaveArhCsv(program_, file, model_->table());
    status().ShowOk(program_, StatusLabel::Device,
                    QStringLiteral("таблица записана в файл: ") + QFileInfo(file).fileName());
}

// Checking the action loads an archive file into the table, and unchecking it returns to the tab's
// archive. A cancelled dialog or a failed load unchecks the action again.
void ArchivePage::AreadFileArhExecute(bool checked) {
    QAction* load = action(ActionKey::AreadFileArh);
    if (!checked) { // the table shows the archive of the tab again
        TCaChange();
        return;
    }
    const bool device = program_.CurNo >= 0 && program_.CurType >= 0;
    // The device's folder when a device is chosen, otherwise the АРХИВЫ folder under the data
    // folder.
    const QString folder =
        device ? folderOfDevice() : MakePath(program_, {kDataFolder, QStringLiteral("АРХИВЫ")});
    const QString file =
        dialogs().openFile(window(), QStringLiteral("чтение архива"), folder, qtFilter(kArhFilter));
    if (file.isEmpty()) {
        load->setChecked(false);
        return;
    }
    host().showPage(*this);
    const QString name = QFileInfo(file).fileName();
    status().ShowBusy(program_, StatusLabel::Device, QStringLiteral("чтение архива из файла: ") + name);
    // An unexpected name is only reported on the status. The load is still attempted, and its own
    // error decides.
    if (!isArhFileName(file))
        status().ShowFail(program_, StatusLabel::Device,
                          QStringLiteral("файл: ") + file + QStringLiteral(" - не опознан как архивный"));
    const ArhFileLoad loaded = LoadArhFile(program_, file);
    if (!loaded.error.isEmpty()) {
        // The table keeps what it showed.
        load->setChecked(false);
        dialogs().message(window(), kTypeMismatch + QStringLiteral("\r") + loaded.error);
        return;
    }
    showingFile_ = true;
    // A last row with a negative day is a totals row, so the file holds a difference view.
    // dates.back().Day = -1 gives kArhDailyDiff; an empty or plain table gives kArhDaily.
    fileKind_ = !loaded.table.dates.empty() && loaded.table.dates.back().Day < 0 ? kArhDailyDiff : kArhDaily;
    model_->show(loaded.table);
    status().ShowOk(program_, StatusLabel::Device,
                    QStringLiteral("архива из файла: ") + name + QStringLiteral(" - прочитан"));
    session().setArchiveFile(file);
    session().announceArchiveLoaded();
}

// Imports a logger (TOLM-1) file as a read. The file's device and archive choose the address, the
// tab and "все записи", and the table follows the import as it follows a device read.
void ArchivePage::AGetDataLoggerExecute() {
    const std::optional<QString> chosen = FTOLM->chooseFile();
    // No value means the user cancelled the choice.
    if (!chosen)
        return;
    QString file = *chosen;
    // An empty choice asks for the file in the TOLM-1 folder under the data folder's АРХИВЫ.
    if (file.isEmpty())
        file = dialogs().openFile(
            window(), QStringLiteral("чтение из носилки"),
            MakePath(program_, {kDataFolder, QStringLiteral("АРХИВЫ"), QStringLiteral("TOLM-1")}),
            qtFilter(kLoggerFilter));
    if (file.isEmpty()) {
        action(ActionKey::AreadFileArh)->setChecked(false);
        return;
    }
    // The file's device and archive choose the tabs, the tab and "все записи" before the read,
    // so that the table follows it.
    LoggerFile probe;
    // The probe only identifies the file. A non-empty text is its failure, and then nothing
    // changes.
    if (!probe.AnalyseLoggerFile(file, archiveDescription(program_)).isEmpty()) {
        status().ShowFail(program_, StatusLabel::Device,
                          QStringLiteral("файл: ") + file + QStringLiteral(" - не опознан как архивный"));
        return;
    }
    // Kept so that a failed import can give back the device that was chosen before.
    const int savedType = program_.CurType, savedNumber = program_.CurNo;
    session().setAddress(probe.type, probe.number);
    host().showPage(*this);
    setTabs();
    {
        // Set under Quiet, so neither RGdtpClick nor TCaChange runs before the import.
        const Quiet quiet(program_);
        presets_[kPresetAllRecords]->setChecked(true);
        TCa->setCurrentIndex(loggerImportTab(probe.type, probe.period));
    }
    LoggerImport result;
    runReading([&](ArchiveReader& reader) {
        result = importLoggerFile(
            program_, session().engine(), reader, status(), logger_, file, QDate::currentDate(),
            [this](const QString& text) { status().ShowBusy(program_, StatusLabel::Device, text); });
    });
    if (!result.message.isEmpty()) {
        // A file that cannot be read: the device and the table stay as they were.
        session().setAddress(savedType, savedNumber);
        setTabs();
        dialogs().message(window(), result.message);
        return;
    }
    showDates();
    TCaChange();
    chart_->refresh();
    session().announceArchiveRead();
}

} // namespace fots

namespace fots {

// Fills target with the program's default database and, when EDb holds an address, with that
// address. Returns the parse error, which is empty for an empty address.
QString ArchivePage::dbTarget(DbTarget& target) const {
    target = defaultDbTarget(program_);
    const QString address = EDb->text().trimmed();
    return address.isEmpty() ? QString() : parseDbUrl(address, target);
}

// Refills CBdb with the devices stored in the chosen database, under Quiet. An address error, a
// missing program file or a failed query leaves the list empty, and a database error is shown as
// the box's tool tip.
void ArchivePage::listStoredDevices() {
    const Quiet quiet(program_);
    CBdb->clear();
    DbTarget target;
    if (!dbTarget(target).isEmpty())
        return;
    // The program's own file is made by the first collection, not by looking at the page.
    if (target.driver == QLatin1String("QSQLITE") && !QFileInfo::exists(target.database))
        return;
    ArhDatabase db(target);
    std::vector<StoredDevice> devices;
    QString error = db.open();
    if (error.isEmpty())
        error = db.devices(devices);
    if (!error.isEmpty()) {
        CBdb->setToolTip(error);
        return;
    }
    CBdb->setToolTip(QStringLiteral("устройство, архив которого показать из базы"));
    for (const StoredDevice& d : devices) {
        QString text = TuName(d.type) + QStringLiteral(" № ") + QString::number(d.number);
        if (!d.name.isEmpty())
            text += QStringLiteral("  ") + d.name;
        // The item's data packs the device as QPoint(type, number), which AfromDbExecute unpacks.
        CBdb->addItem(text, QPoint(d.type, d.number));
        if (d.type == program_.CurType && d.number == program_.CurNo)
            CBdb->setCurrentIndex(CBdb->count() - 1);
    }
    // When the current device is not stored, the first stored device is selected.
    if (CBdb->currentIndex() < 0 && CBdb->count() > 0)
        CBdb->setCurrentIndex(0);
}

// Loads the chosen stored device's archive of the tab's kind for the shown days from the database,
// then shows it. Choosing another device switches the session's address and tabs first.
void ArchivePage::AfromDbExecute() {
    DbTarget target;
    if (const QString error = dbTarget(target); !error.isEmpty()) {
        dialogs().message(window(), error);
        return;
    }
    // An empty list may only mean the page was not shown yet, so the list is filled once before
    // giving up.
    if (CBdb->count() == 0)
        listStoredDevices();
    if (CBdb->currentIndex() < 0) {
        status().ShowFail(program_, StatusLabel::Device,
                          QStringLiteral("в базе архивов нет устройств: ") + target.describe());
        return;
    }
    const QPoint device = CBdb->currentData().toPoint();
    if (device.x() != program_.CurType || device.y() != program_.CurNo) {
        session().setAddress(device.x(), device.y());
        setTabs();
    }
    host().showPage(*this);
    const TArhiveType kind = arhTypeOfKind(currentKind());
    // shownDays gives the day range loaded from the database.
    const auto [begin, end] = shownDays(program_);
    QString error;
    {
        const Session::BusyScope busy(session());
        status().ShowBusy(program_, StatusLabel::Device,
                          QStringLiteral("чтение архива из базы: ") + target.describe());
        error = LoadArhFromDb(program_, target, device.x(), device.y(), kind, begin, end);
    }
    if (!error.isEmpty()) {
        status().ShowFail(program_, StatusLabel::Device, QStringLiteral("архив из базы не прочитан"));
        dialogs().message(window(), error);
        return;
    }
    // The count of records now in memory for the kind, reported on the status after the table is
    // rebuilt.
    std::size_t records = 0;
    withArhStore(program_.archives, program_.CurType,
                 [&](const auto& store) { records = store.of(kind).size(); });
    TCaChange();
    chart_->refresh();
    session().announceArchiveRead();
    status().ShowOk(program_, StatusLabel::Device,
                    QStringLiteral("архив из базы: записей %1").arg(records));
}

} // namespace fots
