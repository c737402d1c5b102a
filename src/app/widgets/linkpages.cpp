/*
 * Builds the four link tabs of PCcon and fills a LinkPages with their widgets, each given its
 * object name and tool tip; the caller keeps the struct and wires the signals. Each page builder
 * creates its page without a parent and writes its controls into the struct it is passed; addTab
 * then reparents the page into the tab widget. PortList defers opening its list to the release, so
 * that a press can instead start a drag carrying its current text under kMimeType.
 */
#include "app/widgets/linkpages.h"

#include <QApplication>
#include <QCheckBox>
#include <QDrag>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace fots {

PortList::PortList(QWidget* parent) : QComboBox(parent) {}

// Emits before the list opens, so a slot connected to aboutToDropDown can refill the items the
// popup then shows; it also runs when the release handler below opens the list.
void PortList::showPopup() {
    emit aboutToDropDown();
    QComboBox::showPopup();
}

void PortList::mousePressEvent(QMouseEvent* e) {
    // The list opens on release, so that a press can also start a drag onto the device box.
    if (e->button() == Qt::LeftButton) {
        pressAt_ = e->position().toPoint();
        pressed_ = true;
        return;
    }
    QComboBox::mousePressEvent(e);
}

void PortList::mouseMoveEvent(QMouseEvent* e) {
    if (pressed_ &&
        (e->position().toPoint() - pressAt_).manhattanLength() >= QApplication::startDragDistance()) {
        // Cleared before the blocking exec, so the release after the drop does not open the list.
        pressed_ = false;
        auto* drag = new QDrag(this);
        auto* data = new QMimeData;
        // Carries the current port name as UTF-8 bytes under kMimeType; with no item selected the
        // name is empty.
        data->setData(QString::fromLatin1(kMimeType), currentText().toUtf8());
        drag->setMimeData(data);
        drag->exec(Qt::CopyAction);
        return;
    }
    QComboBox::mouseMoveEvent(e);
}

void PortList::mouseReleaseEvent(QMouseEvent* e) {
    if (pressed_ && e->button() == Qt::LeftButton) {
        pressed_ = false;
        showPopup();
        return;
    }
    QComboBox::mouseReleaseEvent(e);
}

QLabel* stateLabel(const QString& name, const QString& caption, const QString& hint, QWidget* parent) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    label->setToolTip(hint);
    label->setFrameShape(QFrame::StyledPanel);
    // The minimum width keeps state texts of different lengths from resizing the page.
    label->setMinimumWidth(160);
    // Selectable, so a state text can be copied, but not editable.
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

QLabel* laterNote(const QString& text, QWidget* parent) {
    auto* note = new QLabel(text, parent);
    note->setAlignment(Qt::AlignCenter);
    note->setWordWrap(true);
    // Disabled, so the note is drawn in the style's greyed text and takes no interaction.
    note->setEnabled(false);
    return note;
}

namespace {

QComboBox* settingList(const QString& name, const QString& hint, QWidget* parent) {
    auto* list = new QComboBox(parent);
    list->setObjectName(name);
    list->setToolTip(hint);
    return list;
}

QWidget* buildComPage(LinkPages& p) {
    // Created without a parent; buildLinkPages adds it to PCcon, which then owns it.
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TScom"));
    p.cbC = new PortList(page);
    p.cbC->setObjectName(QStringLiteral("cbC"));
    p.cbC->setToolTip(QStringLiteral("COM-порт"));
    p.cbC->setMinimumWidth(150);
    p.LPState = stateLabel(QStringLiteral("LPState"), QStringLiteral("НЕ ВЫБРАН"),
                           QStringLiteral("Состояние порта"), page);
    p.CBPortSet = new QCheckBox(QStringLiteral("настройки"), page);
    p.CBPortSet->setObjectName(QStringLiteral("CBPortSet"));
    p.CBPortSet->setToolTip(QStringLiteral("показать настройки порта"));
    p.BuPortDef = new QPushButton(QStringLiteral("штатные"), page);
    p.BuPortDef->setObjectName(QStringLiteral("BuPortDef"));
    p.cbBaudRate = settingList(QStringLiteral("cbBaudRate"), QStringLiteral("СКОРОСТЬ ОБМЕНА"), page);
    p.CBeo = settingList(QStringLiteral("CBeo"), QStringLiteral("четность"), page);
    p.cbz = settingList(QStringLiteral("cbz"), QStringLiteral("размер"), page);
    p.cbs = settingList(QStringLiteral("cbs"), QStringLiteral("стоп бит"), page);
    p.sed = new QSpinBox(page);
    p.sed->setObjectName(QStringLiteral("sed"));
    p.sed->setToolTip(QStringLiteral("таймаут приема,мс"));
    // The receive timeout stays between 1000 and 5000 ms in 500 ms steps, starting at 2000.
    p.sed->setRange(1000, 5000);
    p.sed->setSingleStep(500);
    p.sed->setValue(2000);
    p.SBSPC = new QToolButton(page);
    p.SBSPC->setObjectName(QStringLiteral("SBSPC"));
    p.SBSPC->setToolTip(QStringLiteral("подсветить бегунки красным (нажимай смело)"));
    p.SBSPC->setText(QStringLiteral("‖"));
    p.SBSPC->setCheckable(true);

    // Row 0 holds the port list and its state, row 1 the settings toggle, defaults button and tool
    // button, row 2 the five settings; stretching row 3 and column 5 keeps the controls packed at
    // the top left.
    auto* grid = new QGridLayout(page);
    grid->addWidget(p.cbC, 0, 0, 1, 2);
    grid->addWidget(p.LPState, 0, 2, 1, 4);
    grid->addWidget(p.CBPortSet, 1, 0);
    grid->addWidget(p.BuPortDef, 1, 1);
    grid->addWidget(p.SBSPC, 1, 2, Qt::AlignLeft);
    grid->addWidget(p.cbBaudRate, 2, 0);
    grid->addWidget(p.CBeo, 2, 1);
    grid->addWidget(p.cbz, 2, 2);
    grid->addWidget(p.cbs, 2, 3);
    grid->addWidget(p.sed, 2, 4);
    grid->setRowStretch(3, 1);
    grid->setColumnStretch(5, 1);
    return page;
}

QWidget* buildModemPage(LinkPages& p) {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TSmod"));
    page->setToolTip(QStringLiteral("модем обычный и GSM"));
    p.LMstate = stateLabel(QStringLiteral("LMstate"), QStringLiteral("начало реализации"),
                           QStringLiteral("состояние, щ-обновить список"), page);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(p.LMstate);
    layout->addWidget(laterNote(QStringLiteral("Связь через модем и справочник соединений появятся в "
                                               "следующей версии программы."),
                                page),
                      1);
    return page;
}

QWidget* buildNetPage(LinkPages& p) {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TSnet"));
    p.MEip = new QLineEdit(QStringLiteral("MEip"), page);
    p.MEip->setObjectName(QStringLiteral("MEip"));
    p.MEip->setToolTip(QStringLiteral("ввод - проверка сети"));
    p.SEp = new QSpinBox(page);
    p.SEp->setObjectName(QStringLiteral("SEp"));
    p.SEp->setToolTip(QStringLiteral("IP-порт"));
    p.SEp->setRange(1, 9999);
    p.SEp->setValue(5001);
    p.SEp->setMaximumWidth(100);
    p.LNstate = stateLabel(QStringLiteral("LNstate"), QStringLiteral("состояние сети"),
                           QStringLiteral("Состояние сети, щ.-проверка"), page);
    auto* form = new QFormLayout(page);
    form->addRow(QStringLiteral("IP-адрес"), p.MEip);
    form->addRow(QStringLiteral("IP-порт"), p.SEp);
    // Added as a spanning row without a caption.
    form->addRow(p.LNstate);
    return page;
}

QWidget* buildGprsPage(LinkPages& p) {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TSgprs"));
    p.CBgt = new QCheckBox(QStringLiteral("гипертрминал"), page);
    p.CBgt->setObjectName(QStringLiteral("CBgt"));
    p.CBgt->setToolTip(QStringLiteral("просмотр ответов"));
    p.Ma = new QPlainTextEdit(page);
    p.Ma->setObjectName(QStringLiteral("Ma"));
    p.Ma->setPlainText(QStringLiteral("Гипертерминал\n")); // its one line; traffic follows below
    p.Ma->setToolTip(QStringLiteral("дв.щ.-записать в ГИПЕРТЕРМИНАЛ.txt и очистить"));
    p.Ma->setFont(QFont(QStringLiteral("Monospace"), 9));
    // Starts hidden; this builder connects no control to show it.
    p.Ma->setVisible(false);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(p.CBgt);
    layout->addWidget(p.Ma, 1);
    return page;
}

} // namespace

LinkPages buildLinkPages(QWidget* parent) {
    // The struct holds raw pointers only; the widgets are owned through Qt's parent chain under
    // PCcon, so copying the returned struct is cheap and its holder must not delete them.
    LinkPages p;
    p.PCcon = new QTabWidget(parent);
    p.PCcon->setObjectName(QStringLiteral("PCcon"));
    p.TScom = buildComPage(p);
    p.TSmod = buildModemPage(p);
    p.TSnet = buildNetPage(p);
    p.TSgprs = buildGprsPage(p);
    // Tabs are added in this order, so COM is index 0 and the modem tab index 1, which the tool
    // tip call below relies on.
    p.PCcon->addTab(p.TScom, QStringLiteral("COM-порт"));
    p.PCcon->addTab(p.TSmod, QStringLiteral("МОДЕМ"));
    p.PCcon->setTabToolTip(1, QStringLiteral("модем обычный и GSM"));
    p.PCcon->addTab(p.TSnet, QStringLiteral("СЕТЬ"));
    p.PCcon->addTab(p.TSgprs, QStringLiteral("GPRS"));
    return p;
}

} // namespace fots
