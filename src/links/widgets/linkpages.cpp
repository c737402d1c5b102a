/*
 * Builds the four link pages in a fixed order whose tab indices double as LinkPage values, so tab
 * i and session_.linkPage() name the same page. On each tab change the GPRS terminal memo is moved
 * and the size is updated first; then the new link page is recorded and its activation handler
 * runs, with errors shown in dialogs. The size hints follow only the current page.
 */
#include "links/widgets/linkpages.h"

#include "app/session.h"
#include "app/widgets/dialogs.h"
#include "links/widgets/compage.h"
#include "links/widgets/gprspage.h"
#include "links/widgets/modempage.h"
#include "links/widgets/netpage.h"

#include <QEvent>
#include <QPlainTextEdit>
#include <QStyle>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>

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
    // Called once directly so the memo sits on the right page before any change signal arrives.
    followShownPage();
    connect(this, &QTabWidget::currentChanged, this, &LinkPages::followShownPage);
    // Connected after followShownPage, so the memo is already in place when the page's activation
    // handler runs.
    connect(this, &QTabWidget::currentChanged, this,
            [this](int i) { runShowingErrors(this, dialogs_, [this, i] { PCconChange(i); }); });
    connect(&session_, &Session::linkPageActivationWanted, this, &LinkPages::activateLinkPage);
}

void LinkPages::followShownPage() {
    if (currentWidget() == TSmod)
        TSmod->showMemo(TSgprs->memo());
    else
        TSgprs->keepMemo();
    updateGeometry();
}

QSize LinkPages::aroundPage(QSize page) const {
    QStyleOptionTabWidgetFrame option;
    initStyleOption(&option);
    const QSize bar = tabBar()->sizeHint();
    // The width is the wider of page and tab bar and the heights add up; a 300×200 page under a
    // 250×24 bar gives 300×224 before the style adds its frame.
    const QSize inner(std::max(page.width(), bar.width()), page.height() + bar.height());
    return style()->sizeFromContents(QStyle::CT_TabWidget, &option, inner, this);
}

QSize LinkPages::sizeHint() const {
    return aroundPage(currentWidget() ? currentWidget()->sizeHint() : QSize());
}

QSize LinkPages::minimumSizeHint() const {
    return aroundPage(currentWidget() ? currentWidget()->minimumSizeHint() : QSize());
}

bool LinkPages::event(QEvent* event) {
    // The shown page asks for another size (a row of controls shown or hidden).
    if (event->type() == QEvent::LayoutRequest)
        updateGeometry();
    return QTabWidget::event(event);
}

LinkTab* LinkPages::tab(int index) const {
    return qobject_cast<LinkTab*>(widget(index));
}

void LinkPages::prepare() {
    for (int i = 0; i < count(); ++i)
        tab(i)->prepare();
}

void LinkPages::started() {
    // The tab that is current at the start becomes the session's link page, and its handler runs
    // before any tab's started().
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
