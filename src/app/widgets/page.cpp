/*
 * Base for the window's pages. A Page keeps a copy of its PageContext, whose references reach the
 * Program, Session, dialogs, actions, status and host. Around these it wraps the shared action
 * binding, guarded handler runs, device-dependent enabling and pop-up menus.
 */
#include "app/widgets/page.h"

#include "app/help.h"
#include "app/program.h"
#include "app/session.h"
#include "protocol/upo.h"

#include <QAction>
#include <QMenu>

namespace fots {

Page::Page(const PageContext& context, const QString& name) : context_(context) {
    // The object name is the anchor the help window opens at and the name SetControlsState
    // matches.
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

void Page::enableForDevice(ActionKey key, std::function<bool(int type)> rule) {
    // The rule sees the device type only while CurNo and CurType pass ValidNoTu, and -1 otherwise.
    // Apply runs once now, so the action starts in the right state, and again on each identify or
    // clear.
    auto apply = [this, key, rule = std::move(rule)] {
        const Program& p = program();
        action(key)->setEnabled(rule(ValidNoTu(p.CurNo, p.CurType) ? p.CurType : -1));
    };
    connect(&session(), &Session::deviceIdentified, this, apply);
    connect(&session(), &Session::deviceCleared, this, apply);
    apply();
}

ActionRelay& Page::relay(ActionKey key, int options) {
    // There is one relay per action: a later caller gets the first relay, and its own options are
    // not applied.
    if (ActionRelay* existing = ActionRelay::of(action(key)))
        return *existing;
    return *new ActionRelay(action(key), this, program(), session(), dialogs(), options);
}

QMenu* Page::setPopupMenu(const QString& name, std::initializer_list<ActionKey> items, QWidget* on) {
    // Each call replaces popup_, so popupMenu returns the menu made last.
    popup_ = actionMenu(context_.actions, name, items, this);
    QWidget* target = on ? on : this;
    target->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(target, &QWidget::customContextMenuRequested, popup_, [this, target](const QPoint& at) {
        // Named after what it was opened on, for a screen reader.
        const QString on = target->accessibleName().isEmpty() ? accessibleName() : target->accessibleName();
        popup_->setAccessibleName(QStringLiteral("меню: ") + on);
        popup_->popup(target->mapToGlobal(at));
    });
    return popup_;
}

} // namespace fots
