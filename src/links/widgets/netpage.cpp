/*
 * The network link page: it builds the address field, the port spin box and the state label, and
 * keeps the exchange engine's ipAddress and ipPort equal to them as they are edited. The check
 * action Aping is bound here; Enter in the address field or a left click on the state label fires
 * it, and it is enabled only while the network page is the link page. Showing the page, or the
 * session's netCheckWanted signal, turns the terminal off, forgets the device and resets the
 * device and network state texts.
 */
#include "links/widgets/netpage.h"

#include "app/program.h"
#include "app/session.h"
#include "app/widgets/controls.h"
#include "app/widgets/indicator.h"

#include <QAction>
#include <QEvent>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSpinBox>

namespace fots {

NetPage::NetPage(const PageContext& context)
    : LinkTab(context, QStringLiteral("TSnet")), check_(context.program, context.status, ping_) {
    // Empty until an address is typed or kept from the last run; the placeholder says what goes here.
    MEip = new QLineEdit(this);
    MEip->setObjectName(QStringLiteral("MEip"));
    MEip->setPlaceholderText(QStringLiteral("IP-адрес или имя узла"));
    MEip->setToolTip(QStringLiteral("ввод - проверка сети"));
    SEp = new QSpinBox(this);
    SEp->setObjectName(QStringLiteral("SEp"));
    SEp->setToolTip(QStringLiteral("IP-порт"));
    SEp->setRange(1, 9999);
    SEp->setValue(5001);
    SEp->setMaximumWidth(100);
    LNstate = stateLabel(QStringLiteral("LNstate"), QStringLiteral("состояние сети"),
                         QStringLiteral("Состояние сети, щ.-проверка"), this);
    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("IP-адрес"), MEip);
    form->addRow(QStringLiteral("IP-порт"), SEp);
    form->addRow(LNstate);

    // The engine takes the starting values here because the textChanged and valueChanged
    // connections below fire only on later edits.
    status().setLabel(StatusLabel::Net, LNstate);
    ExchangeEngine& engine = session().engine();
    engine.ipAddress = MEip->text();
    engine.ipPort = SEp->value();
    connect(MEip, &QLineEdit::textChanged, this,
            [this](const QString& t) { session().engine().ipAddress = t; });
    connect(SEp, &QSpinBox::valueChanged, this, [this](int v) { session().engine().ipPort = v; });
    // A session request for a network check only redraws the page's state through TSnetShow; it
    // does not run the check itself.
    connect(&session(), &Session::netCheckWanted, this, [this] { runGuarded([this] { TSnetShow(); }); });

    check_.currentAddress = [this] { return MEip->text(); };
    bindAction(action(ActionKey::Aping), this, program(), session(), dialogs(), [this] { ApingExecute(); });
    // Enter in the address field triggers the same action as the tool button, so both paths end in
    // ApingExecute.
    connect(MEip, &QLineEdit::returnPressed, action(ActionKey::Aping), &QAction::trigger);
    // The check belongs to the network link: offered while "СЕТЬ" is the link page.
    auto offerCheck = [this] { action(ActionKey::Aping)->setEnabled(session().linkPage() == LinkPage::Net); };
    connect(&session(), &Session::linkPageChanged, this, offerCheck);
    // Run once so the action starts in the right state before any link page change is signalled.
    offerCheck();
    LNstate->installEventFilter(this);
    // The accessible names repeat the tooltips.
    for (QWidget* w : std::initializer_list<QWidget*>{MEip, SEp, LNstate})
        w->setAccessibleName(w->toolTip());
}

bool NetPage::eventFilter(QObject* watched, QEvent* event) {
    // A left-button release on the state label runs the check and is consumed; every other event
    // goes to LinkTab.
    if (watched == LNstate && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        action(ActionKey::Aping)->trigger();
        return true;
    }
    return LinkTab::eventFilter(watched, event);
}

void NetPage::ApingExecute() {
    check_.ApingExecute(MEip->text());
}

void NetPage::TSnetShow() {
    // Before the interface is ready nothing changes, so an early show leaves the terminal, the
    // device and the labels as they were.
    if (!program().UiReady)
        return;
    session().setTerminalShown(false);
    session().forgetDevice();
    status().ShowOk(program(), StatusLabel::Device, QStringLiteral("Связь по сети"));
    status().ShowOk(program(), StatusLabel::Net, QStringLiteral("не определено"));
}

} // namespace fots
