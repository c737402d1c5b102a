/*
 * Builds the device page and the other pages of the main page control as trees of named widgets,
 * and returns pointers to the parts the window connects. buildDevicePage stacks a fixed-height top
 * row (link pages beside the device box), the device tab bar, and a lower panel whose vertical
 * splitter holds the field panel above the state grid. The network fields, the polling strip and
 * the grid all start hidden. The archive, print and debug pages hold mainly a note from laterNote,
 * and the calibration page holds a serial-number row. The object names given here are the keys by
 * which the settings code saves and restores each control.
 */
#include "app/widgets/devicepage.h"

#include "app/widgets/tsgsl.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QSplitter>
#include <QStyle>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace fots {
namespace {

// The user can select the text of a read-only edit but cannot type into it; the program sets its
// text.
QLineEdit* readOnlyEdit(const QString& name, const QString& hint, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setToolTip(hint);
    edit->setReadOnly(true);
    return edit;
}

// The page is made without a parent, so whoever receives it must put it into a widget or delete
// it.
QWidget* page(const QString& name) {
    auto* w = new QWidget;
    w->setObjectName(name);
    return w;
}

} // namespace

DevicePage buildDevicePage() {
    DevicePage d;
    d.TSW = page(QStringLiteral("TSW"));
    // The link pages are built first because the top row below places d.link.PCcon.
    d.link = buildLinkPages(d.TSW);

    d.GBNT = new QGroupBox(QStringLiteral("         УСТРОЙСТВО"), d.TSW);
    d.GBNT->setObjectName(QStringLiteral("GBNT"));
    d.GBNT->setToolTip(QStringLiteral("для связи с устройством щелкнуть здесь один раз"));
    d.GBNT->setAcceptDrops(true);
    d.GBNT->setCursor(Qt::PointingHandCursor);
    d.ENo = readOnlyEdit(QStringLiteral("ENo"), QStringLiteral("Серийный номер дв.щ-очистить"), d.GBNT);
    d.Etype = readOnlyEdit(QStringLiteral("Etype"), QStringLiteral("тип прибора дв.щ-очистить"), d.GBNT);
    d.SEno = new QSpinBox(d.GBNT);
    d.SEno->setObjectName(QStringLiteral("SEno"));
    d.SEno->setToolTip(QStringLiteral("№ для связи по сети"));
    // Network numbers run from 1 to 65535 and start at 1, the lowest value in the range.
    d.SEno->setRange(1, 65535);
    d.SEno->setValue(1);
    d.CBTu = new QComboBox(d.GBNT);
    d.CBTu->setObjectName(QStringLiteral("CBTu"));
    d.CBTu->setToolTip(QStringLiteral("Тип прибора для связи по сети"));
    // The placeholder shows while no item is chosen, which is the state of a freshly built, empty
    // combo box (current index -1).
    d.CBTu->setPlaceholderText(QStringLiteral("тип прибора"));
    d.rbu = new QRadioButton(QStringLiteral("одно устройство"), d.GBNT);
    d.rbu->setObjectName(QStringLiteral("rbu"));
    d.rbu->setToolTip(QStringLiteral("подключен один вычислитель"));
    // Both radio buttons have the box as their parent, so Qt's auto-exclusive behaviour keeps
    // exactly one of them checked, starting with rbu.
    d.rbu->setChecked(true);
    d.rbs = new QRadioButton(QStringLiteral("система"), d.GBNT);
    d.rbs->setObjectName(QStringLiteral("rbs"));
    d.rbs->setToolTip(QStringLiteral("подключено несколько устройств"));
    // Row 0 holds the two radio buttons, row 1 the serial and type edits, row 2 the network number
    // and type; column 1 gets twice the stretch of column 0, and the empty row 3 takes the spare
    // height so that the rows stay at the top.
    auto* box = new QGridLayout(d.GBNT);
    box->setContentsMargins(10, 18, 10, 8);
    box->addWidget(d.rbu, 0, 0);
    box->addWidget(d.rbs, 0, 1);
    box->addWidget(d.ENo, 1, 0);
    box->addWidget(d.Etype, 1, 1);
    box->addWidget(d.SEno, 2, 0);
    box->addWidget(d.CBTu, 2, 1);
    box->setColumnStretch(1, 2);
    box->setColumnStretch(0, 1);
    box->setRowStretch(3, 1);
    // SEno and CBTu have their grid cells but start hidden, so those cells take no space until the
    // two controls are shown.
    d.SEno->setVisible(false);
    d.CBTu->setVisible(false);

    auto* top = new QWidget(d.TSW);
    top->setObjectName(QStringLiteral("Ptop"));
    auto* topLayout = new QHBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    // The link pages and the device box share the row's width in a ratio of about 3 to 2.
    topLayout->addWidget(d.link.PCcon, 3);
    topLayout->addWidget(d.GBNT, 2);
    // With the top row fixed at 200 pixels, the lower panel (stretch 1, added below) takes all the
    // extra height of the page.
    top->setFixedHeight(200);

    d.TCSP = new QTabBar(d.TSW);
    d.TCSP->setObjectName(QStringLiteral("TCSP"));
    d.TCSP->setExpanding(false);
    // The bar starts with a single tab captioned kNoStateTab.
    d.TCSP->addTab(kNoStateTab);

    d.lower = new QWidget(d.TSW);
    d.lower->setObjectName(QStringLiteral("Plower"));
    // With this policy a right click emits customContextMenuRequested instead of showing a default
    // menu.
    d.lower->setContextMenuPolicy(Qt::CustomContextMenu);
    d.splitter = new QSplitter(Qt::Vertical, d.lower);
    d.splitter->setObjectName(QStringLiteral("SPmapoi"));
    // Panes cannot be dragged down to zero size, so the sizes the splitter keeper stores (which
    // need every pane above zero) stay storable.
    d.splitter->setChildrenCollapsible(false);
    // POi is created without a parent; addWidget on the splitter below takes it in.
    d.POi = new QWidget;
    d.POi->setObjectName(QStringLiteral("POi"));
    d.POi->setMinimumHeight(290);
    d.POi->setAutoFillBackground(true);

    d.PAcSt = new QWidget(d.POi);
    d.PAcSt->setObjectName(QStringLiteral("PAcSt"));
    d.PAcSt->setToolTip(QStringLiteral("панель управления чтением состояния"));
    d.CBfire = new QCheckBox(QStringLiteral("очередями"), d.PAcSt);
    d.CBfire->setObjectName(QStringLiteral("CBfire"));
    d.CBfire->setToolTip(QStringLiteral("периодический запрос состояния"));
    d.SEfire = new QSpinBox(d.PAcSt);
    d.SEfire->setObjectName(QStringLiteral("SEfire"));
    d.SEfire->setToolTip(QStringLiteral("период опроса, сек"));
    d.SEfire->setRange(1, 60);
    d.SEfire->setValue(1);
    d.CBstinf = new QCheckBox(QStringLiteral("писать в файл"), d.PAcSt);
    d.CBstinf->setObjectName(QStringLiteral("CBstinf"));
    d.CBstinf->setToolTip(QStringLiteral("писать информацию в файл"));
    d.EFst = new QLineEdit(QStringLiteral("СОСТОЯНИЕ.TXT"), d.PAcSt);
    d.EFst->setObjectName(QStringLiteral("EFst"));
    d.EFst->setToolTip(QStringLiteral("имя файла для записи состояния"));
    d.EFst->setMinimumWidth(220);
    d.BitBtn3 = new QToolButton(d.PAcSt);
    d.BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    d.BitBtn3->setToolTip(QStringLiteral("уничтожить файл"));
    d.BitBtn3->setIcon(d.BitBtn3->style()->standardIcon(QStyle::SP_TrashIcon));
    auto* strip = new QHBoxLayout(d.PAcSt);
    strip->setContentsMargins(6, 2, 6, 2);
    strip->addWidget(d.CBfire);
    strip->addWidget(d.SEfire);
    strip->addSpacing(16);
    strip->addWidget(d.CBstinf);
    strip->addWidget(d.EFst);
    strip->addWidget(d.BitBtn3);
    strip->addStretch();
    // The polling strip starts hidden; the stretch added after it in POi's layout keeps it at the
    // top when it shows.
    d.PAcSt->setVisible(false);
    auto* poiLayout = new QVBoxLayout(d.POi);
    poiLayout->setContentsMargins(0, 0, 0, 0);
    poiLayout->addWidget(d.PAcSt);
    poiLayout->addStretch();

    d.sgsp = new TSGSL(3, 1);
    d.sgsp->setObjectName(QStringLiteral("sgsp"));
    d.sgsp->setFixedRowCount(2);
    d.sgsp->setMinimumHeight(11); // the splitter never shrinks a pane to 10 pixels or less
    d.sgsp->setVisible(false);    // shown with the first state or configuration
    d.splitter->addWidget(d.POi);
    d.splitter->addWidget(d.sgsp);
    // Only pane 1 (the state grid) has a stretch factor, so extra height on a resize goes to the
    // grid while POi keeps its height.
    d.splitter->setStretchFactor(1, 1);
    auto* lowerLayout = new QVBoxLayout(d.lower);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    lowerLayout->addWidget(d.splitter);

    auto* layout = new QVBoxLayout(d.TSW);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(top);
    layout->addWidget(d.TCSP);
    layout->addWidget(d.lower, 1);
    return d;
}

QWidget* buildArchivePage() {
    QWidget* w = page(QStringLiteral("TSa"));
    auto* layout = new QVBoxLayout(w);
    layout->addWidget(laterNote(QStringLiteral("Чтение архивов, таблица архива и выбор дат появятся в "
                                               "следующей версии программы."),
                                w));
    return w;
}

CalibrationPage buildCalibrationPage() {
    CalibrationPage c;
    c.TSk = page(QStringLiteral("TSk"));
    c.Enok = readOnlyEdit(QStringLiteral("Enok"), QStringLiteral("Серийный номер дв.щ-очистить"), c.TSk);
    // The serial number edit is capped at 120 pixels wide; the stretch at the end of the row takes
    // the rest of the width.
    c.Enok->setMaximumWidth(120);
    c.BuNoTu = new QToolButton(c.TSk);
    c.BuNoTu->setObjectName(QStringLiteral("BuNoTu"));
    c.BuNoTu->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    auto* row = new QHBoxLayout;
    // The "№" label has no object name, so the settings code and the screen-reader naming both
    // pass it by.
    row->addWidget(new QLabel(QStringLiteral("№"), c.TSk));
    row->addWidget(c.Enok);
    row->addWidget(c.BuNoTu);
    row->addStretch();
    auto* layout = new QVBoxLayout(c.TSk);
    layout->addLayout(row);
    return c;
}

QWidget* buildPrintPage() {
    QWidget* w = page(QStringLiteral("TSp"));
    auto* layout = new QVBoxLayout(w);
    layout->addWidget(laterNote(QStringLiteral("Редактор шаблонов отчетов появится в следующей версии "
                                               "программы."),
                                w));
    return w;
}

// Stores the new state label through LDstate, which must point to a pointer variable the caller
// can write to; the label starts with no text, and the note below it takes the spare height
// (stretch 1).
QWidget* buildDebugPage(QLabel** LDstate) {
    QWidget* w = page(QStringLiteral("TSdeb"));
    *LDstate = stateLabel(QStringLiteral("LDstate"), QString(), QStringLiteral("состояние"), w);
    auto* layout = new QVBoxLayout(w);
    layout->addWidget(*LDstate);
    layout->addWidget(
        laterNote(QStringLiteral("Отладочная консоль появится в следующей версии программы."), w), 1);
    return w;
}

} // namespace fots
