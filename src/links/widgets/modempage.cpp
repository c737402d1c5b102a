/*
 * Builds the modem link page: a connection book listed in CBcon, the dial fields and a port list,
 * with actions that save, delete, send a command, dial and hang up through
 * session().links().modem(). Choosing a connection copies its plan and port into the fields, and
 * dialPlan() reads them back for saving and dialling. TSmodShow raises the serial input time-out,
 * refreshes the ports and the book, hides the shared grid and turns port events on unless a
 * connection is up. TSmodHide, run when the link moves away from this page, turns port events off
 * and shows the grid again. tag_ carries the chosen row across each reload of the book.
 */
#include "links/widgets/modempage.h"

#include "app/program.h"
#include "app/session.h"
#include "app/widgets/controls.h"
#include "app/widgets/dialogs.h"
#include "app/widgets/indicator.h"
#include "app/widgets/tsgsl.h"
#include "base/paths.h"
#include "base/textfile.h"
#include "console/debugconsole.h"
#include "links/modem.h"
#include "links/portsettings.h"
#include "links/widgets/portlist.h"

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QToolBar>
#include <QValidator>

#include <exception>

namespace fots {
namespace {

// The serial input time-out while the modem page is shown: a modem answers more slowly than
// a calculator on a cable.
constexpr int kModemInputTimeoutMs = 2000;

// Turns what is typed into capitals, as the number and command field wants it.
class UpperCase : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        // Every input is accepted after being upper-cased in place, so typed letters appear as
        // capitals.
        input = input.toUpper();
        return Acceptable;
    }
};

QLineEdit* edit(const QString& name, const QString& hint, const QString& text, QWidget* parent) {
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(name);
    e->setToolTip(hint);
    e->setAccessibleName(hint);
    return e;
}

QCheckBox* checkBox(const QString& name, const QString& caption, const QString& hint, QWidget* parent) {
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    box->setToolTip(hint);
    box->setAccessibleName(caption);
    return box;
}

QAction* pageAction(const QString& name, const QString& caption, const QString& hint, QWidget* parent) {
    auto* a = new QAction(caption, parent);
    a->setIconText(caption); // a tool button would drop the dots of "послать..."
    a->setObjectName(name);
    a->setToolTip(hint);
    a->setProperty("category", QStringLiteral("модем"));
    a->setEnabled(false); // until bound
    return a;
}

} // namespace

ModemPage::ModemPage(const PageContext& context) : LinkTab(context, QStringLiteral("TSmod")) {
    setToolTip(QStringLiteral("модем обычный и GSM"));
    ActionToolBar2 = new QToolBar(this);
    ActionToolBar2->setObjectName(QStringLiteral("ActionToolBar2"));
    ActionToolBar2->setToolButtonStyle(Qt::ToolButtonTextOnly);
    Asave = pageAction(QStringLiteral("Asave"), QStringLiteral("запомнить"),
                       QStringLiteral("добавить/изменить"), this);
    Adelete = pageAction(QStringLiteral("Adelete"), QStringLiteral("уничтожить"),
                         QStringLiteral("уничтожить выбранную запись"), this);
    // The letter c of the hint is a Latin one.
    Acommand = pageAction(QStringLiteral("Acommand"), QStringLiteral("послать..."),
                          QStringLiteral("послать команду c\"номер телефона'  "), this);
    Acall = pageAction(QStringLiteral("Acall"), QStringLiteral("позвонить"),
                       QStringLiteral("установить связь с удаленным модемом"), this);
    Adiscon = pageAction(QStringLiteral("Adiscon"), QStringLiteral("отсоединить"),
                         QStringLiteral("положить трубку, закрыть порт"), this);
    ActionToolBar2->addActions({Asave, Adelete, Acommand, Acall, Adiscon});

    CBcon = new QComboBox(this);
    CBcon->setObjectName(QStringLiteral("CBcon"));
    CBcon->setToolTip(QStringLiteral("соединения ввод-добавить"));
    CBcon->setAccessibleName(CBcon->toolTip());
    CBcon->setEditable(true);
    // The combo adds no typed names itself; Enter in its editor triggers Asave instead.
    CBcon->setInsertPolicy(QComboBox::NoInsert);
    CBcon->setEditText(QStringLiteral("список соединений"));
    Etel = edit(QStringLiteral("Etel"), QStringLiteral("номер телефона"), QString(), this);
    Etel->setValidator(new UpperCase(Etel));
    CBmod = new PortList(this);
    CBmod->setObjectName(QStringLiteral("CBmod"));
    CBmod->setToolTip(QStringLiteral("COM-порт"));
    CBmod->setAccessibleName(CBmod->toolTip());
    CBton = checkBox(QStringLiteral("CBton"), QStringLiteral("тоновый набор"),
                     QStringLiteral("галочка-тоновый набор, иначе-импульсный"), this);
    CBton->setChecked(true);
    CBtru = checkBox(QStringLiteral("CBtru"), QStringLiteral("межгород"),
                     QStringLiteral("набор кода города с ожиданием зуммера"), this);
    CBsta = checkBox(QStringLiteral("CBsta"), QStringLiteral("выход в город"),
                     QStringLiteral("выход в город через код с зуммером"), this);
    Ekmg =
        edit(QStringLiteral("Ekmg"), QStringLiteral("код межгорода (без скобок)"), QStringLiteral("8"), this);
    Etru =
        edit(QStringLiteral("Etru"), QStringLiteral("код города (без скобок)"), QStringLiteral("495"), this);
    Esta = edit(QStringLiteral("Esta"), QStringLiteral("код города (без скобок)"), QStringLiteral("9"), this);
    // The code fields start disabled; CBtruClick and CBstaClick enable them together with their
    // boxes.
    for (QLineEdit* code : {Ekmg, Etru, Esta}) {
        code->setMaximumWidth(60);
        code->setEnabled(false);
    }
    LMstate = stateLabel(QStringLiteral("LMstate"), QStringLiteral("начало реализации"),
                         QStringLiteral("состояние, щ-обновить список"), this);
    LMstate->setAccessibleName(LMstate->toolTip());

    auto* grid = new QGridLayout(this);
    grid_ = grid; // the memo joins it while this page is the active link
    grid->addWidget(ActionToolBar2, 0, 0, 1, 8);
    grid->addWidget(CBcon, 1, 0, 1, 8);
    // The number takes 40 % of the width, the port list follows it.
    grid->addWidget(Etel, 2, 0, 1, 4);
    grid->addWidget(CBmod, 2, 4, 1, 4);
    grid->addWidget(CBton, 3, 0);
    grid->addWidget(CBtru, 3, 1);
    grid->addWidget(Ekmg, 3, 2);
    grid->addWidget(Etru, 3, 3);
    grid->addWidget(CBsta, 3, 4);
    grid->addWidget(Esta, 3, 5);
    grid->addWidget(LMstate, 4, 0, 1, 8);
    grid->setRowStretch(5, 1);
    for (int c = 0; c < 8; ++c)
        grid->setColumnStretch(c, 1);
    grid->setHorizontalSpacing(5);

    status().setLabel(StatusLabel::Modem, LMstate);
    ModemDialogue& modem = session().links().modem();
    const std::pair<QAction*, void (ModemPage::*)()> handlers[] = {
        {Asave, &ModemPage::AsaveExecute},       {Adelete, &ModemPage::AdeleteExecute},
        {Acommand, &ModemPage::AcommandExecute}, {Acall, &ModemPage::AcallExecute},
        {Adiscon, &ModemPage::AdisconExecute},
    };
    // Each action is bound to its member handler, which the lambda calls on this page.
    for (const auto& [a, handler] : handlers)
        bindAction(a, this, program(), session(), dialogs(),
                   [this, handler = handler] { (this->*handler)(); });
    // Adiscon's enabled state follows the dialogue's discEnabledChanged signal.
    connect(&modem, &ModemDialogue::discEnabledChanged, Adiscon, &QAction::setEnabled);
    connect(Etel, &QLineEdit::returnPressed, Acommand, &QAction::trigger);
    connect(CBcon->lineEdit(), &QLineEdit::returnPressed, Asave, &QAction::trigger);
    handle(CBcon, &QComboBox::activated, [this] { CBconClick(); });
    handle(CBtru, &QCheckBox::toggled, [this] { CBtruClick(); });
    handle(CBsta, &QCheckBox::toggled, [this] { CBstaClick(); });
    handle(CBmod, &QComboBox::activated, [this] { checkModemPort(); });
    connect(CBmod, &PortList::aboutToDropDown, this, [this] { action(ActionKey::Acreate)->trigger(); });
    LMstate->installEventFilter(this);

    connect(&session(), &Session::linkPageChanged, this, [this](LinkPage page) {
        // TSmodHide runs only when the link moves away from the modem page while it was active;
        // active_ then records whether the modem page is the link now.
        if (active_ && page != LinkPage::Modem)
            runGuarded([this] { TSmodHide(); });
        active_ = page == LinkPage::Modem;
    });
    // The modem's answers go to the terminal memo while it is shown: a line per character
    // received, then the text itself.
    modem.showAnswer = [this](const QByteArray& received) {
        session().log(CharLines(received).join(QStringLiteral("\r\n")) + QStringLiteral("\r\n") +
                      cp1251ToUnicode(received));
    };
    // The dialogue is told whether the memo is shown each time that changes.
    connect(&session(), &Session::terminalShownChanged, this,
            [this](bool shown) { session().links().modem().memoShown = shown; });
    // A port check while a connection is up asks first.
    session().confirmBreakingConnection = [this] { return dialogs().confirm(this, kBreakSessionQuestion); };
}

bool ModemPage::eventFilter(QObject* watched, QEvent* event) {
    // A released left click on the state label reruns TSmodShow, which refreshes the ports and the
    // book.
    if (watched == LMstate && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        runGuarded([this] { TSmodShow(); });
        return true;
    }
    return LinkTab::eventFilter(watched, event);
}

void ModemPage::prepare() {
    // Read before the settings are applied, so that the saved choice of CBcon finds its entry.
    const Quiet quiet(CBcon);
    loadBook(false);
}

void ModemPage::started() {
    // The row chosen from the settings is kept in tag_ for the first TSmodShow reload.
    tag_ = CBcon->currentIndex();
    // The choice fills the fields; the modem's port is checked only when the modem page is
    // the active link page, so that the start-up leaves the COM page's port chosen.
    if (session().linkPage() != LinkPage::Modem)
        fillFromConnection(false);
}

void ModemPage::loadBook(bool createWhenMissing) {
    const QString path = phoneBookPath(program());
    // Without createWhenMissing, a missing book file leaves the list untouched.
    if (!createWhenMissing && !QFileInfo::exists(path))
        return;
    // A folder failure is only shown, and the load is still tried.
    if (!ensureFolder(phoneBookFolder(program())))
        status().ShowFail(program(), StatusLabel::Modem, QStringLiteral("НЕ МОГУ СОЗДАТЬ ДИР"));
    QString error;
    try {
        // load may throw; its message is shown in the same way as a returned error.
        error = book_.load(path);
    } catch (const std::exception& e) { // the sample book could not be written
        error = QString::fromUtf8(e.what());
    }
    if (!error.isEmpty())
        status().ShowFail(program(), StatusLabel::Modem, error);
    CBcon->clear();
    QStringList names = book_.names();
    // The list is sorted without regard to case, so its rows need not match book_'s own rows;
    // fillFromConnection looks entries up by name for that reason.
    names.sort(Qt::CaseInsensitive);
    CBcon->addItems(names);
}

void ModemPage::TSmodShow() {
    if (!program().UiReady)
        return;
    // While connected, PortEventsOff is left as it is.
    if (program().ModemState != kModemConnected)
        program().PortEventsOff = false;
    // The modem's time-out replaces whatever input time-out the port had.
    session().links().port().setInputTimeout(kModemInputTimeoutMs);
    {
        const Quiet quiet(CBmod);
        const QString chosen = CBmod->currentText();
        CBmod->clear();
        CBmod->addItems(ListPorts(session().extraPorts()));
        // The previous port is kept if it is still listed; otherwise the session's port is chosen,
        // otherwise the first item the refill left current.
        if (CBmod->findText(chosen) >= 0)
            CBmod->setCurrentIndex(CBmod->findText(chosen));
        else if (CBmod->findText(session().portName()) >= 0)
            CBmod->setCurrentIndex(CBmod->findText(session().portName()));
    }
    status().ShowOk(program(), StatusLabel::Device, QStringLiteral("Связь через модем"));
    status().ShowOk(program(), StatusLabel::Modem, QStringLiteral("Список соединений"));
    // The room below goes to the dialogue while this page is the active link.
    if (host().sharedGrid().isVisibleTo(window())) {
        gridHidden_ = true;
        host().sharedGrid().hide();
    }
    {
        // Before the first choice the settings' one holds.
        const int chosen = tag_ >= 0 ? tag_ : CBcon->currentIndex();
        const Quiet quiet(CBcon);
        loadBook(true);
        CBcon->setCurrentIndex(chosen >= 0 && chosen < CBcon->count() ? chosen : 0);
    }
    // This fills the fields from the chosen connection and checks its port.
    CBconClick();
}

void ModemPage::showMemo(QWidget* memo) {
    if (memo->parentWidget() == this)
        return;
    // Adding the memo to row 5, the row with the stretch, takes it from the GPRS page onto this
    // one.
    grid_->addWidget(memo, 5, 0, 1, 8);
    memo->setVisible(session().terminalShown());
}

void ModemPage::TSmodHide() {
    program().PortEventsOff = true;
    if (gridHidden_)
        host().sharedGrid().show();
    gridHidden_ = false;
}

void ModemPage::CBconClick() {
    fillFromConnection(true);
}

void ModemPage::fillFromConnection(bool checkPort) {
    // Deleting is offered only while the book holds more than one connection.
    Adelete->setEnabled(book_.count() > 1);
    const int row = book_.rowOf(CBcon->currentText());
    // A name not in the book, such as freshly typed text, changes no field.
    if (row >= 0) {
        const Connection c = book_.connection(row);
        Etel->setText(c.plan.phone);
        const int port = CBmod->findText(c.port);
        if (port >= 0) {
            const Quiet quiet(CBmod);
            CBmod->setCurrentIndex(port);
        } else {
            // A port missing from the list is kept in fallbackPort_, which checkModemPort uses
            // when CBmod shows no text.
            fallbackPort_ = c.port;
        }
        // The port is checked before the dial options are set from the connection.
        if (checkPort)
            checkModemPort();
        CBton->setChecked(c.plan.tone);
        CBtru->setChecked(c.plan.longDistance);
        CBsta->setChecked(c.plan.outsideLine);
        // Codes are copied only for options that are on, so the fields of switched-off options
        // keep their previous text.
        if (c.plan.longDistance) {
            Etru->setText(c.plan.cityCode);
            Ekmg->setText(c.plan.longDistanceCode);
        }
        if (c.plan.outsideLine)
            Esta->setText(c.plan.outsideCode);
        // These match the code fields' enabled state to the boxes just set, including when
        // setChecked changed nothing and emitted no toggled.
        CBtruClick();
        CBstaClick();
    }
    // tag_ follows the current row even when no entry matched.
    tag_ = CBcon->currentIndex();
}

void ModemPage::checkModemPort() {
    const QString name = CBmod->currentText().isEmpty() ? fallbackPort_ : CBmod->currentText();
    // Only the port name changes; the port's current baud rate is kept.
    session().setPort(name, session().links().port().baudRate());
    session().checkPort();
}

void ModemPage::CBtruClick() {
    for (QLineEdit* code : {Etru, Ekmg})
        code->setEnabled(CBtru->isChecked());
}

void ModemPage::CBstaClick() {
    Esta->setEnabled(CBsta->isChecked());
}

DialPlan ModemPage::dialPlan() const {
    DialPlan plan;
    plan.phone = Etel->text();
    plan.tone = CBton->isChecked();
    plan.longDistance = CBtru->isChecked();
    plan.longDistanceCode = Ekmg->text();
    plan.cityCode = Etru->text();
    plan.outsideLine = CBsta->isChecked();
    plan.outsideCode = Esta->text();
    return plan;
}

void ModemPage::AsaveExecute() {
    Connection c;
    c.name = CBcon->currentText().trimmed();
    if (c.name.isEmpty()) {
        dialogs().message(this, QStringLiteral("Введите наименование соединения"));
        return;
    }
    c.port = CBmod->currentText();
    c.plan = dialPlan();
    book_.put(c);
    QStringList names = book_.names();
    names.sort(Qt::CaseInsensitive);
    // The saved connection stays chosen although the sorted book may have moved it.
    tag_ = int(names.indexOf(c.name));
    TSmodShow();
}

void ModemPage::AdeleteExecute() {
    const QString name = CBcon->currentText();
    if (!dialogs().confirm(this, QStringLiteral("\r\r   А ВЫ УВЕРЕНЫ В ТОМ, ЧТО НЕОБХОДИМО\r\r   УНИЧТОЖИТЬ "
                                                "ЗАПИСЬ\r\r  ") +
                                     name + QStringLiteral("  ???")))
        return;
    // Nothing is reloaded when the name was not removed.
    if (!book_.remove(name))
        return;
    // After a deletion the first row is chosen.
    tag_ = 0;
    TSmodShow();
}

void ModemPage::AcommandExecute() {
    // The command is the number field's text, already upper-cased by its validator.
    session().links().modem().AcommandExecute(Etel->text());
}

void ModemPage::AcallExecute() {
    session().links().modem().AcallExecute(dialPlan());
}

void ModemPage::AdisconExecute() {
    session().links().modem().AdisconExecute();
}

} // namespace fots
