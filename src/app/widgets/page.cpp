#include "app/widgets/page.h"

#include "app/help.h"
#include "app/program.h"

#include <QMenu>

namespace fots {

Page::Page(const PageContext& context, const QString& name) : context_(context) {
    setObjectName(name);
}

void Page::bind(ActionKey key, std::function<void()> handler, int options) {
    bindAction(action(key), this, program(), session(), dialogs(), std::move(handler), options);
}

QString Page::helpFile() const {
    return helpFilePath(program().home, HelpFile::Program);
}

void Page::runGuarded(const std::function<void()>& handler) {
    runShowingErrors(this, dialogs(), handler);
}

QMenu* Page::setPopupMenu(const QString& name, std::initializer_list<ActionKey> items, QWidget* on) {
    popup_ = actionMenu(context_.actions, name, items, this);
    QWidget* target = on ? on : this;
    target->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(target, &QWidget::customContextMenuRequested, popup_,
            [this, target](const QPoint& at) { popup_->popup(target->mapToGlobal(at)); });
    return popup_;
}

} // namespace fots
