#include "links/widgets/linkpages.h"

#include "app/session.h"
#include "app/widgets/dialogs.h"
#include "links/widgets/compage.h"
#include "links/widgets/gprspage.h"
#include "links/widgets/modempage.h"
#include "links/widgets/netpage.h"

namespace fots {

LinkPages::LinkPages(const PageContext& context, QWidget* parent)
    : QTabWidget(parent), session_(context.session), dialogs_(context.dialogs) {
    setObjectName(QStringLiteral("PCcon"));
    setAccessibleName(QStringLiteral("способ связи"));
    TScom = new ComPage(context);
    TSmod = new ModemPage(context);
    TSnet = new NetPage(context);
    TSgprs = new GprsPage(context);
    addTab(TScom, QStringLiteral("COM-порт"));
    addTab(TSmod, QStringLiteral("МОДЕМ"));
    setTabToolTip(1, QStringLiteral("модем обычный и GSM"));
    addTab(TSnet, QStringLiteral("СЕТЬ"));
    addTab(TSgprs, QStringLiteral("GPRS"));
    for (int i = 0; i < count(); ++i)
        widget(i)->setAccessibleName(tabText(i));
    connect(this, &QTabWidget::currentChanged, this,
            [this](int i) { runShowingErrors(this, dialogs_, [this, i] { PCconChange(i); }); });
    connect(&session_, &Session::linkPageActivationWanted, this, &LinkPages::activateLinkPage);
}

LinkTab* LinkPages::tab(int index) const {
    return qobject_cast<LinkTab*>(widget(index));
}

void LinkPages::prepare() {
    for (int i = 0; i < count(); ++i)
        tab(i)->prepare();
}

void LinkPages::started() {
    session_.setLinkPage(LinkPage(currentIndex()));
    // The link's own trouble does not stop the start; it is said.
    runShowingErrors(this, dialogs_, [this] { activateLinkPage(); });
    for (int i = 0; i < count(); ++i)
        tab(i)->started();
}

void LinkPages::PCconChange(int index) {
    session_.setLinkPage(LinkPage(index));
    activateLinkPage();
}

void LinkPages::activateLinkPage() {
    if (LinkTab* active = tab(int(session_.linkPage())))
        active->shown();
}

} // namespace fots
