#include "archives/widgets/archivepage.h"

#include "app/dates.h"
#include "app/paths.h"
#include "app/widgets/dialogs.h"
#include "archives/arhcsv.h"
#include "archives/arhfile.h"
#include "archives/arhread.h"
#include "archives/widgets/arhchart.h"
#include "archives/widgets/arhtablemodel.h"
#include "archives/widgets/arhtableview.h"
#include "devices/errors.h"
#include "logger/loggerimport.h"
#include "protocol/exchange.h"
#include "protocol/identify.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QStyle>
#include <QTabBar>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <stdexcept>

namespace fots {

namespace {

const QString kArhFilter = QStringLiteral("Архивы(*.arh)|*.arh|Bсе файлы(*.*)|*.*");
const QString kLoggerFilter =
    QStringLiteral("Архивы TOLM-1|*.225;*.227;*.228;*.229;*.230;*.234;*.235;|Bсе файлы(*.*)|*.*");
const QString kCsvFilter = QStringLiteral("Таблицы CSV|*.csv|Bсе файлы(*.*)|*.*");

// The handlers of the page do nothing while the program fills its controls itself.
class Quiet {
public:
    explicit Quiet(Program& program) : program_(program), saved_(program.UiReady) { program.UiReady = false; }
    ~Quiet() { program_.UiReady = saved_; }
    Quiet(const Quiet&) = delete;
    Quiet& operator=(const Quiet&) = delete;

private:
    Program& program_;
    bool saved_;
};

QDate dateOfDays(int programDay) {
    return programDaysToDate(programDay);
}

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

ArchivePage::ArchivePage(ArchivePageHost host, QWidget* parent)
    : QWidget(parent), host_(std::move(host)), program_(*host_.program) {
    setObjectName(QStringLiteral("TSa"));
    build();
    wire();
}

ArchivePage::~ArchivePage() {
    if (reader_)
        reader_->AstopArhReadExecute();
}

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
    for (int i = 0; i < names.size(); ++i) {
        auto* r = new QRadioButton(names[i], RGdtp);
        r->setObjectName(QStringLiteral("RGdtp%1").arg(i));
        r->setAccessibleName(names[i]);
        presetGrid->addWidget(r, i / 4, i % 4);
        presets_ << r;
    }
    presets_[kPresetWholeArchive]->setChecked(true);
    top->addWidget(RGdtp);

    auto* options = new QVBoxLayout;
    options->setSpacing(2);
    auto* precRow = new QHBoxLayout;
    SEprec = new QSpinBox(this);
    SEprec->setObjectName(QStringLiteral("SEprec"));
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

    // The actions of the page, the window's own where it has them.
    auto actionOf = [this](const QString& name, const QString& caption, const QString& hint) {
        QAction* a = host_.action ? host_.action(name) : nullptr;
        if (!a) {
            a = new QAction(caption, this);
            a->setObjectName(name);
            a->setToolTip(hint);
        }
        return a;
    };
    auto button = [this](const QString& name, QAction* action) {
        auto* b = new QToolButton(this);
        b->setObjectName(name);
        b->setDefaultAction(action);
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setAccessibleName(action->text());
        return b;
    };
    QAction* read = actionOf(QStringLiteral("AreadArh"), QStringLiteral("архив"),
                             QStringLiteral("читать суточный архив"));
    QAction* stop = actionOf(QStringLiteral("AstopArhRead"), QStringLiteral("стоп"),
                             QStringLiteral("остановить чтение архива"));
    QAction* save = actionOf(QStringLiteral("Asavearh"), QStringLiteral("запись архива"),
                             QStringLiteral("запись архива в файл"));
    QAction* load = actionOf(QStringLiteral("AreadFileArh"), QStringLiteral("чтение архива"),
                             QStringLiteral("читать архив из файла"));
    load->setCheckable(true);
    QAction* tolm = actionOf(QStringLiteral("AGetDataLogger"), QStringLiteral("чтение из носилки"),
                             QStringLiteral("чтение архива из файла TOLM-1 и др."));
    QAction* print = actionOf(QStringLiteral("AArhPrint"), QStringLiteral("печать архива"),
                              QStringLiteral("пр.просмотр и печать архива"));
    AsaveCsv = new QAction(
        QIcon::fromTheme(QStringLiteral("x-office-spreadsheet"), style()->standardIcon(QStyle::SP_FileIcon)),
        QStringLiteral("CSV"), this);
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
    for (QToolButton* b : {BBread, BBstop, BBsave, BBload, BBcsv, BBtolm, BBprint})
        top->addWidget(b);
    stop->setEnabled(false);
    print->setEnabled(false);
    save->setEnabled(false);
    AsaveCsv->setEnabled(false);

    CBchart = new QCheckBox(QStringLiteral("график"), this);
    CBchart->setObjectName(QStringLiteral("CBchart"));
    CBchart->setToolTip(QStringLiteral("показать график под таблицей"));
    CBchart->setAccessibleName(CBchart->text());
    CBchart->setChecked(true);
    top->addWidget(CBchart);
    top->addStretch(1);

    TCa = new QTabBar(this);
    TCa->setObjectName(QStringLiteral("TCa"));
    TCa->setAccessibleName(QStringLiteral("вид архива"));
    TCa->setExpanding(false);
    TCa->setDrawBase(true);

    model_ = new ArhTableModel(this);
    SGa = new ArhTableView(model_, this);
    SGa->setObjectName(QStringLiteral("SGa"));
    SGa->setAccessibleName(QStringLiteral("таблица архива"));
    SGa->setContextMenuPolicy(Qt::ActionsContextMenu);
    SGa->addActions({read, stop, print});

    chart_ = new ArhChart(this);
    SPa = new QSplitter(Qt::Vertical, this);
    SPa->setObjectName(QStringLiteral("SPa"));
    SPa->addWidget(SGa);
    SPa->addWidget(chart_);
    SPa->setStretchFactor(0, 3);
    SPa->setStretchFactor(1, 2);
    SPa->setChildrenCollapsible(false);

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
    layout->addWidget(TCa);
    layout->addWidget(SPa, 1);
    layout->addWidget(PBarh);

    const QDate today = QDate::currentDate();
    DTPb->setDate(today);
    DTPe->setDate(today);
}

void ArchivePage::wire() {
    auto guarded = [this](auto handler) {
        return [this, handler] {
            if (program_.UiReady)
                (this->*handler)();
        };
    };
    connect(TCa, &QTabBar::currentChanged, this, guarded(&ArchivePage::TCaChange));
    for (QRadioButton* r : presets_)
        connect(r, &QRadioButton::clicked, this, guarded(&ArchivePage::RGdtpClick));
    connect(DTPb, &QDateEdit::dateChanged, this, guarded(&ArchivePage::DTPbChange));
    connect(DTPe, &QDateEdit::dateChanged, this, guarded(&ArchivePage::DTPbChange));
    connect(EnUpdate, &QCheckBox::toggled, this, [this](bool on) {
        if (reader_)
            reader_->EnUpdate = on;
    });
    connect(SEprec, &QSpinBox::valueChanged, this, guarded(&ArchivePage::SEprecChange));
    Lot->installEventFilter(this);
    Ldo->installEventFilter(this);
    connect(SGa, &QTableView::pressed, this, &ArchivePage::SGaMouseDown);
    connect(SGa, &QTableView::doubleClicked, this, guarded(&ArchivePage::SGaDblClick));
    connect(BBread->defaultAction(), &QAction::triggered, this, guarded(&ArchivePage::AreadArhExecute));
    connect(BBstop->defaultAction(), &QAction::triggered, this, [this] { AstopArhReadExecute(); });
    connect(BBsave->defaultAction(), &QAction::triggered, this, guarded(&ArchivePage::AsavearhExecute));
    connect(BBload->defaultAction(), &QAction::triggered, this, [this](bool checked) {
        if (program_.UiReady)
            AreadFileArhExecute(checked);
    });
    connect(BBtolm->defaultAction(), &QAction::triggered, this, guarded(&ArchivePage::AGetDataLoggerExecute));
    connect(AsaveCsv, &QAction::triggered, this, guarded(&ArchivePage::AsaveCsvExecute));
    connect(CBchart, &QCheckBox::toggled, chart_, &QWidget::setVisible);
    connect(model_, &ArhTableModel::rowsFollowed, this, &ArchivePage::tableChanged);
    connect(model_, &QAbstractItemModel::modelReset, this,
            [this] { tableChanged(0, model_->rowCount() - 1); });
}

bool ArchivePage::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick && (watched == Lot || watched == Ldo)) {
        if (program_.UiReady)
            LotDblClick();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void ArchivePage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    TSaShow();
}

int ArchivePage::currentTab() const {
    return TCa->currentIndex();
}

int ArchivePage::currentKind() const {
    const ArhTables* tables = arhTablesOf(program_.CurType);
    const int tab = currentTab();
    if (!tables || tab < 0 || tab >= int(tables->ArhTabKind.size()))
        return kArhDaily;
    return tables->ArhTabKind[std::size_t(tab)];
}

const ArhTable& ArchivePage::table() const {
    return model_->table();
}

QStringList ArchivePage::chartColumns() const {
    return chart_->chosen();
}

void ArchivePage::setChartColumns(const QStringList& names) {
    chart_->setChosen(names);
}

void ArchivePage::enable(const QString& actionName, bool on) {
    for (QToolButton* b : {BBread, BBstop, BBsave, BBload, BBcsv, BBtolm, BBprint})
        if (b->defaultAction()->objectName() == actionName)
            b->defaultAction()->setEnabled(on);
}

QString ArchivePage::folderOfDevice() const {
    return arhFolder(program_, [this](const QString& text) { host_.dialogs->message(window(), text); });
}

void ArchivePage::setTabs() {
    const Quiet quiet(program_);
    const ArhTables* tables = arhTablesOf(program_.CurType);
    const QStringList captions = tables ? tables->ArhTabCaptions : QStringList();
    const int index = TCa->currentIndex();
    bool same = TCa->count() == captions.size();
    for (int i = 0; same && i < captions.size(); ++i)
        same = TCa->tabText(i) == captions[i];
    if (!same) {
        while (TCa->count() > 0)
            TCa->removeTab(0);
        for (const QString& c : captions)
            TCa->addTab(c);
    }
    if (TCa->count() > 0)
        TCa->setCurrentIndex(std::clamp(index, 0, TCa->count() - 1));
}

void ArchivePage::showDates() {
    const Quiet quiet(program_);
    DTPb->setDate(dateOfDays(program_.ArhBegin));
    DTPe->setDate(dateOfDays(program_.ArhEnd));
}

void ArchivePage::TSaShow() {
    if (!program_.UiReady)
        return;
    if (program_.CurNo >= 0 && program_.CurType >= 0)
        host_.status->ShowOk(program_, StatusLabel::Device, QStringLiteral("НА СВЯЗИ!"));
    else if (host_.portState)
        host_.status->ShowBusy(program_, StatusLabel::Device, host_.portState());
    // A loaded archive file stays shown until its action is unchecked.
    if (program_.CurType < 0 || program_.ArhReading || showingFile_)
        return;
    if (!arhTablesOf(program_.CurType)) {
        model_->clear();
        host_.dialogs->message(window(), QStringLiteral("TFfots.TSaShow:НЕСОВПАДЕНИЕ ТИПА УСТРОЙСТВА"));
        return;
    }
    setTabs();
    RGdtpClick();
}

void ArchivePage::RGdtpClick() {
    int item = -1;
    for (int i = 0; i < presets_.size(); ++i)
        if (presets_[i]->isChecked())
            item = i;
    const QString box = fots::RGdtpClick(program_, *host_.status, item, arhTypeOfKind(currentKind()),
                                         host_.today ? host_.today() : QDate::currentDate());
    if (!box.isEmpty()) {
        host_.dialogs->message(window(), box);
        return;
    }
    showDates();
    TCaChange();
}

void ArchivePage::DTPbChange() {
    fots::DTPbChange(program_);
    TCaChange();
}

void ArchivePage::TCaChange() {
    {
        const Quiet quiet(program_);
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
        host_.dialogs->message(window(), QStringLiteral("TFfots.TCaChange:НЕСОВПАДЕНИЕ ТИПА УСТРОЙСТВА:") +
                                             QString::number(program_.CurType));
        return;
    }
    QAction* read = BBread->defaultAction();
    const bool daily = arhTypeOfKind(tables->ArhTabKind[std::size_t(tab)]) == TArhiveType::atDay;
    read->setToolTip(QStringLiteral("чтение ") + tables->ArhTabWords[tab] + QStringLiteral(" архива"));
    read->setIcon(daily ? QIcon::fromTheme(QStringLiteral("x-office-calendar"),
                                           style()->standardIcon(QStyle::SP_FileDialogDetailedView))
                        : QIcon::fromTheme(QStringLiteral("appointment-soon"),
                                           style()->standardIcon(QStyle::SP_FileDialogListView)));
    showingFile_ = false;
    BBload->defaultAction()->setChecked(false);
    model_->rebuild(program_, tab);
    followStarted_ = program_.ArhReading;
}

void ArchivePage::tableChanged(int firstRow, int lastRow) {
    const bool printable = model_->table().printable;
    enable(QStringLiteral("AArhPrint"), printable && !program_.ArhReading);
    enable(QStringLiteral("Asavearh"), printable && !program_.ArhReading);
    AsaveCsv->setEnabled(printable && !program_.ArhReading);
    SGa->widenColumns(firstRow, lastRow);
    chart_->follow(&model_->table(), showingFile_ ? kArhDaily : model_->kind());
}

void ArchivePage::LotDblClick() {
    const TArhiveType kind = arhTypeOfKind(currentKind());
    withArhStore(program_.archives, program_.CurType, [&](const auto& store) {
        const auto& records = store.of(kind);
        if (records.empty())
            return; // nothing read yet: the range stays
        const Quiet quiet(program_);
        DTPb->setDate(recordDayToDate(arhPart(records.back(), 0).Day));
        DTPe->setDate(recordDayToDate(arhPart(records.front(), 0).Day));
    });
    fots::DTPbChange(program_);
    TCaChange();
}

void ArchivePage::SEprecChange() {
    program_.NumFmt = arhNumFmt(SEprec->value());
    if (host_.precisionChanged)
        host_.precisionChanged();
    if (showingFile_)
        model_->show(arhTableOf(program_, program_.CurType, fileKind_, 0));
    else
        TCaChange();
}

void ArchivePage::SGaMouseDown(const QModelIndex& cell) {
    pressed_ = cell;
}

void ArchivePage::SGaDblClick() {
    if (!pressed_.isValid())
        return;
    const ArhTable& t = model_->table();
    const QString header = t.rows.size() > 1 ? t.rows[1].value(pressed_.column()) : QString();
    bool number = false;
    int code = model_->data(pressed_).toString().trimmed().toInt(&number);
    if (!number)
        code = -1;
    const int tag = errorTagOfColumn(program_.CurType, header);
    if (host_.decodeError)
        host_.decodeError(tag, code);
}

void ArchivePage::AreadArhExecute() {
    if (program_.ArhReading)
        return; // a second press while a read runs does nothing
    if (program_.CurNo < 0 || program_.CurType < 0) {
        if (host_.identify)
            host_.identify();
        else
            identifyDevice(program_, *host_.engine);
        if (program_.CurNo >= 0 && program_.CurType >= 0 && arhTablesOf(program_.CurType))
            setTabs();
    }
    if (DTPb->date() > DTPe->date()) {
        const Quiet quiet(program_);
        DTPb->setDate(DTPe->date());
    }
    if (host_.select)
        host_.select();
    runReading([this](ArchiveReader& reader) { reader.AreadArhExecute(arhTypeOfKind(currentKind())); });
    if (program_.CurType >= 0 && arhTablesOf(program_.CurType)) {
        showDates();
        TCaChange();
    }
    enable(QStringLiteral("AArhPrint"), model_->table().printable);
    enable(QStringLiteral("Asavearh"), model_->table().printable);
    chart_->refresh();
}

template <class Read> void ArchivePage::runReading(Read&& read) {
    ArchiveReader reader(program_, *host_.engine, *host_.status);
    reader.EnUpdate = EnUpdate->isChecked();
    reader.memoVisible = host_.memoVisible && host_.memoVisible();
    reader.memo = host_.memo;
    reader.message = [this](const QString& text) { host_.dialogs->message(window(), text); };
    reader.recordAdded = [this] { recordRead(); };
    reader.readingChanged = [this](bool reading) {
        enable(QStringLiteral("AstopArhRead"), reading);
        for (const char* name : {"Asavearh", "AreadFileArh", "AGetDataLogger", "AArhPrint"})
            enable(QString::fromLatin1(name), !reading);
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
    followStarted_ = false;
    read(reader);
    reader_ = nullptr;
    PBarh->hide();
}

// A record was kept by the read: the table follows, its last row in view.
void ArchivePage::recordRead() {
    if (showingFile_)
        return;
    if (!followStarted_) {
        // The first record of this read: the table starts from the emptied archive.
        followStarted_ = true;
        model_->rebuild(program_, currentTab());
    } else if (!model_->follow()) {
        return;
    }
    SGa->showLastRow();
}

void ArchivePage::AstopArhReadExecute() {
    program_.ArhReading = false;
    enable(QStringLiteral("AstopArhRead"), false);
}

void ArchivePage::AsavearhExecute() {
    if (program_.ArhReading)
        return;
    if (host_.select)
        host_.select();
    const ArhTables* tables = arhTablesOf(program_.CurType);
    if (!tables)
        return;
    const int tab = showingFile_ ? 0 : std::max(0, currentTab());
    const QString folder = folderOfDevice();
    const QString proposed = folder + QLatin1Char('/') +
                             ArhFileName(tables->ArhTabCaptions[tab], dateOfDays(program_.ArhBegin),
                                         dateOfDays(program_.ArhEnd), QDateTime::currentDateTime());
    const QString file = host_.saveFile(QStringLiteral("запись архива"), proposed, kArhFilter);
    if (file.isEmpty())
        return;
    try {
        SaveArhFile(program_, file, tab, model_->table());
        host_.status->ShowOk(program_, StatusLabel::Device,
                             QStringLiteral("архив записан в файл: ") + QFileInfo(file).fileName());
    } catch (const std::exception& e) {
        host_.dialogs->message(window(), QString::fromUtf8(e.what()));
    }
}

void ArchivePage::AsaveCsvExecute() {
    if (program_.ArhReading)
        return;
    const ArhTables* tables = arhTablesOf(program_.CurType);
    if (!tables)
        return;
    const int tab = showingFile_ ? 0 : std::max(0, currentTab());
    QString name = ArhFileName(tables->ArhTabCaptions[tab], dateOfDays(program_.ArhBegin),
                               dateOfDays(program_.ArhEnd), QDateTime::currentDateTime());
    name.replace(QStringLiteral(".Arh"), QStringLiteral(".csv"));
    const QString file = host_.saveFile(QStringLiteral("запись таблицы CSV"),
                                        folderOfDevice() + QLatin1Char('/') + name, kCsvFilter);
    if (file.isEmpty())
        return;
    try {
        SaveArhCsv(program_, file, model_->table());
        host_.status->ShowOk(program_, StatusLabel::Device,
                             QStringLiteral("таблица записана в файл: ") + QFileInfo(file).fileName());
    } catch (const std::exception& e) {
        host_.dialogs->message(window(), QString::fromUtf8(e.what()));
    }
}

void ArchivePage::AreadFileArhExecute(bool checked) {
    if (program_.ArhReading)
        return;
    QAction* action = BBload->defaultAction();
    if (!checked) { // the table shows the archive of the tab again
        TCaChange();
        return;
    }
    const bool device = program_.CurNo >= 0 && program_.CurType >= 0;
    const QString folder =
        device ? folderOfDevice() : MakePath(program_, {kDataFolder, QStringLiteral("АРХИВЫ")});
    const QString file = host_.openFile(QStringLiteral("чтение архива"), folder, kArhFilter);
    if (file.isEmpty()) {
        action->setChecked(false);
        return;
    }
    if (host_.select)
        host_.select();
    const QString name = QFileInfo(file).fileName();
    host_.status->ShowBusy(program_, StatusLabel::Device, QStringLiteral("чтение архива из файла: ") + name);
    if (!isArhFileName(file))
        host_.status->ShowFail(program_, StatusLabel::Device,
                               QStringLiteral("файл: ") + file +
                                   QStringLiteral(" - не опознан как архивный"));
    const ArhFileLoad load = LoadArhFile(program_, file);
    if (!load.error.isEmpty()) {
        // The table keeps what it showed.
        action->setChecked(false);
        host_.dialogs->message(window(), kTypeMismatch + QStringLiteral("\r") + load.error);
        return;
    }
    showingFile_ = true;
    fileKind_ = !load.table.dates.empty() && load.table.dates.back().Day < 0 ? kArhDailyDiff : kArhDaily;
    model_->show(load.table);
    enable(QStringLiteral("AArhPrint"), true);
    host_.status->ShowOk(program_, StatusLabel::Device,
                         QStringLiteral("архива из файла: ") + name + QStringLiteral(" - прочитан"));
}

void ArchivePage::AGetDataLoggerExecute() {
    if (program_.ArhReading)
        return;
    const QString file = host_.openFile(
        QStringLiteral("чтение из носилки"),
        MakePath(program_, {kDataFolder, QStringLiteral("АРХИВЫ"), QStringLiteral("TOLM-1")}), kLoggerFilter);
    if (file.isEmpty()) {
        BBload->defaultAction()->setChecked(false);
        return;
    }
    // The file's device and archive choose the tabs, the tab and "все записи" before the read,
    // so that the table follows it.
    LoggerFile probe;
    if (!probe.AnalyseLoggerFile(file, archiveDescription(program_)).isEmpty()) {
        host_.status->ShowFail(program_, StatusLabel::Device,
                               QStringLiteral("файл: ") + file +
                                   QStringLiteral(" - не опознан как архивный"));
        return;
    }
    const int savedType = program_.CurType, savedNumber = program_.CurNo;
    program_.CurType = probe.type;
    program_.CurNo = probe.number;
    if (host_.select)
        host_.select();
    setTabs();
    {
        const Quiet quiet(program_);
        presets_[kPresetAllRecords]->setChecked(true);
        TCa->setCurrentIndex(loggerImportTab(probe.type, probe.period));
    }
    if (host_.deviceChanged)
        host_.deviceChanged();

    LoggerImport result;
    runReading([&](ArchiveReader& reader) {
        result = importLoggerFile(
            program_, *host_.engine, reader, *host_.status, logger_, file, QDate::currentDate(),
            [this](const QString& text) { host_.status->ShowBusy(program_, StatusLabel::Device, text); });
    });
    if (!result.message.isEmpty()) {
        // A file that cannot be read: the device and the table stay as they were.
        program_.CurType = savedType;
        program_.CurNo = savedNumber;
        setTabs();
        if (host_.deviceChanged)
            host_.deviceChanged();
        host_.dialogs->message(window(), result.message);
        return;
    }
    showDates();
    TCaChange();
    enable(QStringLiteral("AArhPrint"), model_->table().printable);
    chart_->refresh();
}

} // namespace fots
