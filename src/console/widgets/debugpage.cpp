/*
 * Lets the user probe a serial port, edit the command tables of one device type, encode a request
 * table into a frame, send it and decode the reply along a reply table. buildControls creates
 * every control once, and eventFilter routes drops, double clicks and Enter on the labels, grid
 * and views to handlers named after those events. Showing the page (TSdebShow) refills the port
 * list, probes the port, installs the shipped tables and reloads the table list. Hiding it
 * (TSdebHide) clears debugPageShown, which showAnswer and the noAnswer handler check before
 * writing output. Every sent and received frame goes into history_ and is mirrored in LBhist,
 * where each item holds the raw frame and its direction.
 */
#include "console/widgets/debugpage.h"

#include "app/help.h"
#include "app/program.h"
#include "app/session.h"
#include "app/status.h"
#include "app/uiready.h"
#include "app/widgets/controls.h"
#include "app/widgets/indicator.h"
#include "app/widgets/tsgsl.h"
#include "console/cmdtable.h"
#include "console/shippedtables.h"
#include "links/portsettings.h"
#include "links/rawreceiver.h"
#include "links/serialport.h"

#include <QCheckBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QVBoxLayout>

namespace fots {
namespace {

// Separator for every table file this page loads or saves.
const QChar kTab = QLatin1Char('\t');
// Appended to the port name in the device status after a successful open; the busy text below is
// used trimmed on the debug label.
const QString kPortFree = QStringLiteral(" свободен (подключен)");
const QString kPortBusy = QStringLiteral(" занят (отсутсвует)");
// Text MEMOD is reset to when it is double-clicked.
const QString kTerminalCleared = QStringLiteral("Гипертерминал");

// Sets the object name, and the tooltip only when hint is non-empty. The accessible name is the
// caption, else the hint, else the name: named(label, "LSEtu", {}, "тип") gives "тип", and empty
// hint and caption give "LSEtu". Returns the same pointer so creation and setup fit one
// expression.
template <class W>
W* named(W* widget, const QString& name, const QString& hint, const QString& caption = {}) {
    widget->setObjectName(name);
    if (!hint.isEmpty())
        widget->setToolTip(hint);
    widget->setAccessibleName(caption.isEmpty() ? (hint.isEmpty() ? name : hint) : caption);
    return widget;
}

// Yields the object name of the ConsoleList that started the drag, or empty for null data or a
// drag without this page's MIME format. Foreign drags therefore never match a list's name.
QString dragSource(const QMimeData* data) {
    if (!data || !data->hasFormat(ConsoleList::kMimeType))
        return {};
    return QString::fromUtf8(data->data(ConsoleList::kMimeType));
}

} // namespace

// MIME format that marks drags started from a ConsoleList.
const QString ConsoleList::kMimeType = QStringLiteral("application/x-fots-console-list");

ConsoleList::ConsoleList(QWidget* parent) : DragComboBox(parent) {}

// With no current item (index -1) this is the placeholder, e.g. kFormatsCaption for CBfmt, and
// DropOnTable receives that text.
QString ConsoleList::shownText() const {
    return currentIndex() < 0 ? placeholderText() : currentText();
}

// The payload is the list's object name in UTF-8, which dragSource reads back; the text part
// carries what the list shows.
QMimeData* ConsoleList::dragData() const {
    auto* data = new QMimeData;
    data->setData(kMimeType, objectName().toUtf8());
    data->setText(shownText());
    return data;
}

// Replies go through runGuarded. "НЕТ ОТВЕТА" is listed only while the page is shown.
DebugPage::DebugPage(const PageContext& context) : Page(context, QStringLiteral("TSdeb")) {
    buildControls();
    status().setLabel(StatusLabel::Debug, LDstate);
    RawReceiver& receiver = session().receiver();
    connect(&receiver, &RawReceiver::debugAnswer, this,
            [this](const QByteArray& text) { runGuarded([&] { showAnswer(text); }); });
    connect(&receiver, &RawReceiver::noAnswer, this, [this] {
        if (session().receiver().debugPageShown)
            addLines({QStringLiteral("НЕТ ОТВЕТА")});
    });
}

void DebugPage::activated() {
    TSdebShow();
}

void DebugPage::deactivated() {
    TSdebHide();
}

void DebugPage::buildControls() {
    // The port state label; CBCdClick and sendRaw change it through StatusLabel::Debug.
    LDstate = stateLabel(QStringLiteral("LDstate"), QStringLiteral("НЕ ВЫБРАН"),
                         QStringLiteral("Состояние порта"), this);
    LDstate->setAccessibleName(LDstate->toolTip());
    LDstate->setMinimumWidth(260); // room for the device in front of the port state
    CBCd = named(new QComboBox(this), QStringLiteral("CBCd"), QStringLiteral("COM-порт"));
    CBCd->setMinimumContentsLength(12);
    CBBd = named(new QComboBox(this), QStringLiteral("CBBd"), QStringLiteral("СКОРОСТЬ ОБМЕНА"));
    CBBd->addItems({"300", "1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"});
    CBBd->setCurrentText(QStringLiteral("9600"));
    // The device type chooses the table folder in fillTableList, and together with SEnou it goes
    // into EncodeCommandTable. The table list is only refilled when the page is shown.
    SEtu = named(new QSpinBox(this), QStringLiteral("SEtu"), QStringLiteral("Тип устройства"));
    SEtu->setRange(0, 255);
    SEtu->setValue(225);
    SEnou = named(new QSpinBox(this), QStringLiteral("SEnou"), QStringLiteral("№ устройства"));
    SEnou->setRange(0, 65535);
    SEnou->setValue(22);

    // Drag source for the four table labels; with no items the placeholder shows the list's name.
    CBcmd =
        named(new ConsoleList(this), QStringLiteral("CBcmd"), QStringLiteral("cписок таблиц тащи на метку"));
    CBcmd->setPlaceholderText(QStringLiteral("CBcmd"));
    CBcmd->setMinimumContentsLength(20);
    CBcmd->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    CBfmt = named(new ConsoleList(this), QStringLiteral("CBfmt"),
                  QStringLiteral("Форматы значений тащи на таблицу"));
    CBfmt->addItems(formatItems());
    CBfmt->setPlaceholderText(kFormatsCaption);
    // Index -1 keeps the placeholder shown until a format is picked, so a drop then passes the
    // caption.
    CBfmt->setCurrentIndex(-1);
    CBv = named(new ConsoleList(this), QStringLiteral("CBv"),
                QStringLiteral("предопределенные значения тащи на таблицу"));
    CBv->addItems(predefinedValueTexts());
    CBv->setPlaceholderText(kValuesCaption);
    CBv->setCurrentIndex(-1);

    // Shared by Label1 and Lcod, because double-clicking either one encodes and sends.
    const QString codeHint = QStringLiteral("дв.щ-закодировать и послать");
    Label1 = named(new QLabel(QStringLiteral("КОДИРОВКА:"), this), QStringLiteral("Label1"), codeHint,
                   QStringLiteral("КОДИРОВКА:"));
    Lcod = named(new QLabel(QStringLiteral("НЕ ОПРЕДЕЛЕНО"), this), QStringLiteral("Lcod"), codeHint,
                 QStringLiteral("таблица запроса"));
    Label2 = named(new QLabel(QStringLiteral("РАСКОДИРОВКА:"), this), QStringLiteral("Label2"), QString(),
                   QStringLiteral("РАСКОДИРОВКА:"));
    Ldec = named(new QLabel(QStringLiteral("НЕ ОПРЕДЕЛЕНО"), this), QStringLiteral("Ldec"), QString(),
                 QStringLiteral("таблица ответа"));
    // All four labels take drops, but eventFilter accepts only drags from CBcmd there.
    for (QLabel* label : {Label1, Lcod, Label2, Ldec})
        label->setAcceptDrops(true);
    for (QLabel* label : {Lcod, Ldec}) {
        label->setFrameShape(QFrame::StyledPanel);
        label->setMinimumWidth(180);
    }
    Button2 = named(new QPushButton(QStringLiteral("послать..."), this), QStringLiteral("Button2"),
                    QStringLiteral("Послать комаду в устройство"), QStringLiteral("послать..."));
    CBp = named(new QCheckBox(QStringLiteral("посылать"), this), QStringLiteral("CBp"),
                QStringLiteral("послать конкретно"), QStringLiteral("посылать"));
    CBdec = named(new QCheckBox(QStringLiteral("только значения"), this), QStringLiteral("CBdec"),
                  QStringLiteral("Не выдавать по байтам"), QStringLiteral("только значения"));
    CBant = named(new QCheckBox(QStringLiteral("только ответ"), this), QStringLiteral("CBant"),
                  QStringLiteral("Выдать только ответ устройства"), QStringLiteral("только ответ"));
    cbASCII = named(new QCheckBox(QStringLiteral("табл ASCII"), this), QStringLiteral("cbASCII"),
                    QStringLiteral("выдать таблицу ASCII в обл просмотра"), QStringLiteral("табл ASCII"));

    // Row 0 and column 0 are fixed title cells. Double click is left out of the edit triggers
    // because it inserts or deletes rows.
    SGcmd =
        named(new TSGSL(2, 3, this), QStringLiteral("SGcmd"), QString(), QStringLiteral("таблица команды"));
    SGcmd->setFixedRowCount(1);
    SGcmd->setFixedColumnCount(1);
    SGcmd->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed |
                           QAbstractItemView::SelectedClicked);
    // Drops arrive on the viewport, not on the view itself.
    SGcmd->viewport()->setAcceptDrops(true);
    SGcmd->verticalHeader()->setDefaultSectionSize(SGcmd->fontMetrics().height() + 6);
    LBq = named(new QListWidget(this), QStringLiteral("LBq"), QString(), QStringLiteral("результат"));
    // Monospace font with the system fixed font as fallback, shared by LBq and LBhist.
    QFont courier(QStringLiteral("Courier New"));
    courier.setStyleHint(QFont::Monospace);
    courier.setFamilies(
        {QStringLiteral("Courier New"), QFontDatabase::systemFont(QFontDatabase::FixedFont).family()});
    LBq->setFont(courier);
    // Read-only; replies are appended in showAnswer, and a double click resets the text.
    MEMOD = named(new QPlainTextEdit(QStringLiteral("гипертерминал"), this), QStringLiteral("MEMOD"),
                  QStringLiteral("дв.щ.-очистить"));
    MEMOD->setReadOnly(true);
    LBhist = named(new QListWidget(this), QStringLiteral("LBhist"),
                   QStringLiteral("кадры этого сеанса: щелчок по посланному - послать снова"),
                   QStringLiteral("история кадров"));
    LBhist->setFont(courier);

    auto* top = new QHBoxLayout;
    top->addWidget(LDstate);
    top->addWidget(CBCd);
    top->addWidget(CBBd);
    top->addWidget(named(new QLabel(QStringLiteral("тип"), this), QStringLiteral("LSEtu"), QString(),
                         QStringLiteral("тип")));
    top->addWidget(SEtu);
    top->addWidget(named(new QLabel(QStringLiteral("№"), this), QStringLiteral("LSEnou"), QString(),
                         QStringLiteral("№")));
    top->addWidget(SEnou);
    top->addStretch(1);
    // The check boxes on a row of their own, so that the page fits the window's design width.
    auto* options = new QHBoxLayout;
    options->addWidget(CBp);
    options->addWidget(CBdec);
    options->addWidget(CBant);
    options->addWidget(cbASCII);
    options->addStretch(1);

    auto* tables = new QGridLayout;
    tables->addWidget(CBcmd, 0, 0);
    tables->addWidget(CBfmt, 0, 1);
    tables->addWidget(CBv, 0, 2);
    tables->addWidget(Label1, 1, 0, Qt::AlignRight);
    tables->addWidget(Lcod, 1, 1);
    tables->addWidget(Button2, 1, 2);
    tables->addWidget(Label2, 2, 0, Qt::AlignRight);
    tables->addWidget(Ldec, 2, 1);
    tables->setColumnStretch(1, 1);

    auto* right = new QSplitter(Qt::Vertical, this);
    named(right, QStringLiteral("SPdebRight"), QString(), QStringLiteral("терминал и история"));
    right->addWidget(MEMOD);
    auto* historyBox = new QWidget(right);
    auto* historyLayout = new QVBoxLayout(historyBox);
    historyLayout->setContentsMargins(0, 0, 0, 0);
    historyLayout->addWidget(named(new QLabel(QStringLiteral("история кадров"), historyBox),
                                   QStringLiteral("LLBhist"), QString(), QStringLiteral("история кадров")));
    historyLayout->addWidget(LBhist);
    right->addWidget(historyBox);

    // Three panes: grid, result list, terminal with history. fitTableWidth recomputes their sizes
    // after each table load.
    splitter_ = new QSplitter(Qt::Horizontal, this);
    named(splitter_, QStringLiteral("SPdeb"), QString(), QStringLiteral("таблица, результат, терминал"));
    splitter_->addWidget(SGcmd);
    splitter_->addWidget(LBq);
    splitter_->addWidget(right);
    splitter_->setStretchFactor(0, 2);
    splitter_->setStretchFactor(1, 3);
    splitter_->setStretchFactor(2, 2);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(options);
    layout->addLayout(tables);
    layout->addWidget(splitter_, 1);

    // Drops, double clicks and Enter reach the handlers through the page (every control exists now).
    for (QObject* watched : std::initializer_list<QObject*>{
             Label1, Lcod, Label2, Ldec, SGcmd, SGcmd->viewport(), LBq->viewport(), MEMOD->viewport()})
        watched->installEventFilter(this);

    // Both combos reopen the port through CBCdClick, which reads name and speed from the combos
    // itself; the argument only goes into the status text.
    handle(CBCd, qOverload<int>(&QComboBox::activated), [this] { CBCdClick(CBCd->currentText()); });
    handle(CBBd, qOverload<int>(&QComboBox::activated), [this] { CBCdClick(CBBd->currentText()); });
    handle(CBcmd, qOverload<int>(&QComboBox::activated), [this] { CBcmdChange(); });
    // The button does the same as double-clicking the request label.
    handle(Button2, &QPushButton::clicked, [this] { Label1DblClick(); });
    handle(cbASCII, &QCheckBox::clicked, [this] { cbASCIIClick(); });
    // LBhist is not event-filtered; its clicks come through this signal.
    connect(LBhist, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { runGuarded([&] { LBhistClick(item); }); });
    // Enter that ends the editing of a cell saves the table as Enter on the grid does.
    connect(SGcmd->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget*, QAbstractItemDelegate::EndEditHint hint) {
                // The delegate sends this hint for Return or Enter; Escape and Tab end editing
                // without saving.
                if (hint == QAbstractItemDelegate::SubmitModelCache)
                    SGcmdKeyPress();
            });
}

// Returning true consumes the event; anything not handled falls through to the base class.
bool DebugPage::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    const bool tableLabel = watched == Label1 || watched == Lcod || watched == Label2 || watched == Ldec;
    // Only labels and the grid viewport take part in drag enter or move. Returning true after
    // setAccepted(false) refuses the drag instead of passing it on.
    if (type == QEvent::DragEnter || type == QEvent::DragMove) {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        const QString source = dragSource(drag->mimeData());
        // Label1DragOver: only the table list; SGcmdDragOver: the two lists whose drop fills cells.
        const bool accepted = tableLabel ? source == CBcmd->objectName()
                                         : source == CBfmt->objectName() || source == CBv->objectName();
        if (tableLabel || watched == SGcmd->viewport()) {
            drag->setAccepted(accepted);
            if (accepted)
                drag->acceptProposedAction();
            return true;
        }
    }
    // Any non-empty source dropped on the grid is passed on, and SGcmdDragDrop checks it again.
    // Label1 and Lcod set the request table, Label2 and Ldec the reply table.
    if (type == QEvent::Drop) {
        auto* drop = static_cast<QDropEvent*>(event);
        const QString source = dragSource(drop->mimeData());
        if (watched == SGcmd->viewport() && !source.isEmpty()) {
            drop->acceptProposedAction();
            SGcmdDragDrop(source, drop->position().toPoint());
            return true;
        }
        if (tableLabel && source == CBcmd->objectName()) {
            drop->acceptProposedAction();
            if (watched == Label1 || watched == Lcod)
                LcodDragDrop();
            else
                LdecDragDrop();
            return true;
        }
    }
    // Records the pressed cell, or -1 outside any cell, and the Ctrl state for SGcmdDblClick. Not
    // consumed, so selection still works.
    if (watched == SGcmd->viewport() && type == QEvent::MouseButtonPress) {
        // SGcmdMouseDown
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QModelIndex index = SGcmd->indexAt(mouse->position().toPoint());
        mouseRow_ = index.isValid() ? index.row() : -1;
        mouseColumn_ = index.isValid() ? index.column() : -1;
        mouseCtrl_ = mouse->modifiers() & Qt::ControlModifier;
    }
    // Consumed so no cell editor opens on double click.
    if (watched == SGcmd->viewport() && type == QEvent::MouseButtonDblClick) {
        SGcmdDblClick();
        return true;
    }
    // Enter outside an editor saves the table; inside an editor the closeEditor connection saves
    // it.
    if (watched == SGcmd && type == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            SGcmdKeyPress();
            return true;
        }
    }
    if (type == QEvent::MouseButtonDblClick) {
        if (watched == Label1 || watched == Lcod) {
            Label1DblClick();
            return true;
        }
        if (watched == LBq->viewport()) {
            LBqDblClick();
            return true;
        }
        if (watched == MEMOD->viewport()) {
            MEMODDblClick();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The combos are filled inside the UiNotReady scope, and the port is probed only after it closes.
// The speed is kept when the session's baud is not among the listed rates.
void DebugPage::TSdebShow() {
    {
        const UiNotReady filling(program());
        CBCd->clear();
        CBCd->addItems(ListPorts(session().extraPorts()));
        CBCd->setCurrentText(session().links().port().portName());
        const QString baud = QString::number(session().links().port().baudRate());
        if (CBBd->findText(baud) >= 0)
            CBBd->setCurrentText(baud);
    }
    // Port events come back on and replies are shown again before the port is probed.
    program().PortEventsOff = false;
    session().receiver().debugPageShown = true;
    CBCdClick(CBCd->currentText());
    // Installation errors are listed in the result pane; the list is then refilled, so newly
    // installed tables appear at once.
    const QStringList errors = InstallShippedTables(program());
    if (!errors.isEmpty())
        addLines(errors);
    fillTableList();
}

QString DebugPage::helpFile() const {
    return helpFilePath(program().home, HelpFile::Full);
}

// Turns port events off and stops reply output until the page is shown again.
void DebugPage::TSdebHide() {
    program().PortEventsOff = true;
    session().receiver().debugPageShown = false;
}

// Item text is the file name and item data the full path, which chosenTable reads. With no files a
// single kNoTablesText item without data remains, so chosenTable is empty and loading or saving
// does nothing.
void DebugPage::fillTableList() {
    CBcmd->clear();
    const QString folder = commandTableFolder(program(), SEtu->value());
    for (const QString& file : ListTableFiles(folder + QStringLiteral("/*.txt")))
        CBcmd->addItem(QFileInfo(file).fileName(), file);
    if (CBcmd->count() == 0) {
        CBcmd->addItem(kNoTablesText);
        CBcmd->setCurrentIndex(0);
        return;
    }
    CBcmd->setCurrentIndex(0);
    CBcmdChange();
}

QString DebugPage::chosenTable() const {
    return CBcmd->currentData().toString();
}

// Closes the port and applies the combos' name and speed to it and to the session, then opens it
// only to test it. The port counts as free when the name is non-empty and the open succeeds, and
// it is closed again either way; sendRaw opens it later. The port status is updated only on
// success.
void DebugPage::CBCdClick(const QString& clickedText) {
    if (!program().UiReady)
        return;
    Program& p = program();
    const QString text = QStringLiteral("определение состояния порта ") + clickedText;
    status().ShowBusy(p, StatusLabel::Debug, text);
    status().ShowBusy(p, StatusLabel::Device, text);
    SerialPort& port = session().links().port();
    port.close();
    const QString name = CBCd->currentText();
    const int baud = CBBd->currentText().toInt();
    port.setPortName(name);
    port.setBaudRate(baud);
    session().setPort(name, baud);
    const bool free = !name.isEmpty() && port.open();
    if (free) {
        status().ShowOk(p, StatusLabel::Port, QStringLiteral("свободен (подключен)"));
        status().ShowOk(p, StatusLabel::Debug, QStringLiteral("порт свободен (подключен)"));
        status().ShowOk(p, StatusLabel::Device, name + kPortFree);
    } else {
        status().ShowFail(p, StatusLabel::Debug, kPortBusy.trimmed());
        status().ShowFail(p, StatusLabel::Device, name + kPortBusy);
    }
    session().setPortReady(free);
    port.close();
}

// Loads into a copy of the current grid, so a failed load leaves the shown table as it was. At
// least three columns are kept.
void DebugPage::CBcmdChange() {
    const QString file = chosenTable();
    if (file.isEmpty())
        return;
    TextGrid grid = SGcmd->toTextGrid();
    const QString error = LoadGridFile(grid, file, kTab);
    if (!error.isEmpty())
        return; // the grid keeps its content
    if (grid.columnCount() < 3)
        grid.setColumnCount(3);
    SGcmd->setTextGrid(grid);
    fitTableWidth();
}

// Example: columns 40, 100 and 80 wide give 40 + 105 + 85 = 230, plus a 17-pixel scroll bar and
// frames of 1, giving 249. With total 1000 the cap is 450, so the grid gets 249, and the rest of
// 751 splits into 450 and 301. Before layout the total is 0 and nothing changes.
void DebugPage::fitTableWidth() {
    SGcmd->resizeColumnsToContents();
    int width = 0;
    for (int c = 0; c < SGcmd->columnCount(); ++c)
        width += SGcmd->columnWidth(c) + (c > 0 ? 5 : 0);
    width += SGcmd->verticalScrollBar()->sizeHint().width() + 2 * SGcmd->frameWidth();
    QList<int> sizes = splitter_->sizes();
    const int total = sizes.value(0) + sizes.value(1) + sizes.value(2);
    if (total <= 0)
        return;
    // The grid takes its columns' width, but leaves the other two panes most of the page.
    sizes[0] = std::min(width, total * 9 / 20);
    const int rest = total - sizes[0];
    sizes[1] = rest * 3 / 5;
    sizes[2] = rest - sizes[1];
    splitter_->setSizes(sizes);
}

// Writes the grid back to the chosen table file; with no table chosen nothing is written, and a
// write error goes to the debug status.
void DebugPage::SGcmdKeyPress() {
    const QString file = chosenTable();
    if (file.isEmpty())
        return;
    const QString error = SGcmd->SaveToFile(file, kTab);
    if (!error.isEmpty())
        status().ShowFail(program(), StatusLabel::Debug, error);
}

// The target must be a real cell. DropOnTable gets the shown format text and the value index (-1
// when none is chosen); when it reports a change, the grid is shown and saved at once.
void DebugPage::SGcmdDragDrop(const QString& source, const QPoint& viewportPos) {
    if (source != CBfmt->objectName() && source != CBv->objectName())
        return;
    const QModelIndex index = SGcmd->indexAt(viewportPos);
    if (!index.isValid())
        return;
    TextGrid grid = SGcmd->toTextGrid();
    if (!DropOnTable(grid, index.row(), index.column(), CBfmt->shownText(), CBv->currentIndex()))
        return;
    SGcmd->setTextGrid(grid);
    SGcmdKeyPress();
}

// Ctrl held at the press deletes the pressed row, otherwise a row is inserted there. The change is
// not saved here; the next Enter or drop saves it.
void DebugPage::SGcmdDblClick() {
    TextGrid grid = SGcmd->toTextGrid();
    const bool changed = mouseCtrl_ ? DeleteTableRow(grid, mouseRow_) : InsertTableRow(grid, mouseRow_);
    if (changed)
        SGcmd->setTextGrid(grid);
}

// The label shows the bare file name, and the full path goes into the tooltip and the "tableFile"
// property, which tableFile reads.
void DebugPage::setTableLabel(QLabel* label, const QString& fileName) {
    label->setText(QFileInfo(fileName).fileName());
    label->setToolTip(fileName);
    label->setProperty("tableFile", fileName);
}

void DebugPage::LcodDragDrop() {
    // Without a path, as for the kNoTablesText entry, the shown text is used.
    setTableLabel(Lcod, chosenTable().isEmpty() ? CBcmd->currentText() : chosenTable());
}

void DebugPage::LdecDragDrop() {
    setTableLabel(Ldec, chosenTable().isEmpty() ? CBcmd->currentText() : chosenTable());
}

QString DebugPage::loadScratch(const QString& fileName, TextGrid& grid) const {
    return LoadGridFile(grid, fileName, kTab);
}

// Falls back to the label's text, e.g. "НЕ ОПРЕДЕЛЕНО" before any drop, and that text is then
// handed to LoadGridFile as the file name.
QString DebugPage::tableFile(const QLabel* label) {
    const QString file = label->property("tableFile").toString();
    return file.isEmpty() ? label->text() : file;
}

void DebugPage::addLines(const QStringList& lines) {
    LBq->addItems(lines);
    LBq->scrollToBottom();
}

// Encodes the request table on Lcod with the device type and number, and lists the result as CBdec
// (values only) and CBant (answer only) select. It stops after listing when encoding failed; with
// CBp off it only shows a status, otherwise the frame is sent.
void DebugPage::Label1DblClick() {
    LBq->clear();
    TextGrid table;
    const QString error = loadScratch(tableFile(Lcod), table);
    if (!error.isEmpty()) {
        addLines({error});
        return;
    }
    const EncodedTable encoded = EncodeCommandTable(table, SEtu->value(), SEnou->value());
    addLines(requestLines(encoded, CBdec->isChecked(), CBant->isChecked()));
    if (!encoded.error.isEmpty())
        return;
    if (!CBp->isChecked()) {
        status().ShowBusy(program(), StatusLabel::Device, QStringLiteral("КОДИРОВКА БЕЗ ПОСЫЛКИ"));
        return;
    }
    sendRaw(encoded.frame);
}

// Returns whether the frame went out; the callers here ignore it. The receiver is cleared before
// sending so that older bytes do not join this reply. The reply wait starts with the port's input
// timeout, after the frame has been added to the history.
bool DebugPage::sendRaw(const Tab& frame) {
    Program& p = program();
    if (session().engine().busy()) {
        // Bytes written now would fall into the reply another operation waits for.
        status().ShowFail(p, StatusLabel::Debug, QStringLiteral("порт занят обменом"));
        return false;
    }
    status().ShowBusy(p, StatusLabel::Device, QStringLiteral("ПОСЛАЛ... Ждем ответа"));
    status().ShowBusy(p, StatusLabel::Debug, QStringLiteral("ПОСЛАЛ"));
    RawReceiver& receiver = session().receiver();
    receiver.clear();
    p.PortEventsOff = false;
    SerialPort& port = session().links().port();
    if (!port.open()) {
        status().ShowFail(p, StatusLabel::Device, port.portName() + QStringLiteral("НЕТ СВЯЗИ"));
        status().ShowFail(p, StatusLabel::Debug, kPortBusy);
        return false;
    }
    port.send(TabToStr(frame));
    addHistory(FrameHistory::Direction::Sent, frame);
    receiver.expectAnswer(port.inputTimeout());
    return true;
}

// The cursor moves to the end first, so a click inside the terminal does not decide where the text
// goes. A failure to load the reply table is passed on to replyLines instead of stopping the
// decoding.
void DebugPage::showAnswer(const QByteArray& text) {
    if (!session().receiver().debugPageShown)
        return;
    MEMOD->moveCursor(QTextCursor::End);
    MEMOD->insertPlainText(terminalText(text));
    const Tab reply = StrToTab(text);
    addHistory(FrameHistory::Direction::Received, reply);
    TextGrid table;
    const QString error = loadScratch(tableFile(Ldec), table);
    addLines(replyLines(reply, table, error, CBdec->isChecked()));
}

// Old items are removed before adding, so the list never holds more than
// FrameHistory::kMaxEntries. UserRole holds the raw frame string and UserRole + 1 the sent flag,
// which LBhistClick reads back.
void DebugPage::addHistory(FrameHistory::Direction direction, const Tab& frame) {
    history_.add(direction, frame, QDateTime::currentDateTime());
    while (LBhist->count() >= FrameHistory::kMaxEntries)
        delete LBhist->takeItem(0);
    auto* item = new QListWidgetItem(FrameHistory::text(history_.entries().back()), LBhist);
    item->setData(Qt::UserRole, TabToStr(frame));
    item->setData(Qt::UserRole + 1, direction == FrameHistory::Direction::Sent);
    LBhist->scrollToBottom();
}

// A sent frame is sent again: the list is cleared, and unless CBant is on, "запрос" and, without
// CBdec, its byte lines are listed first.
void DebugPage::LBhistClick(QListWidgetItem* item) {
    if (!item)
        return;
    const Tab frame = StrToTab(item->data(Qt::UserRole).toByteArray());
    if (item->data(Qt::UserRole + 1).toBool()) {
        LBq->clear();
        if (!CBant->isChecked())
            addLines(QStringList{QStringLiteral("запрос")} +
                     (CBdec->isChecked() ? QStringList() : byteLines(frame)));
        sendRaw(frame);
        return;
    }
    // A reply of this run is shown again along the reply table chosen now.
    TextGrid table;
    const QString error = loadScratch(tableFile(Ldec), table);
    addLines(replyLines(frame, table, error, CBdec->isChecked()));
}

// Double click clears the result list.
void DebugPage::LBqDblClick() {
    LBq->clear();
}

// The ASCII table is appended only when the box is checked; unchecking lists nothing.
void DebugPage::cbASCIIClick() {
    if (cbASCII->isChecked())
        addLines(asciiTableLines());
}

void DebugPage::MEMODDblClick() {
    MEMOD->setPlainText(kTerminalCleared);
}

} // namespace fots
