#pragma once
// A page of the link page control `PCcon` ("COM-порт", "МОДЕМ", "СЕТЬ", "GPRS"): it owns its
// controls and handlers as a main-window page does, and runs its activation handler when it
// becomes the active link page (or the device page asks for the link's state).

#include "app/widgets/page.h"

namespace fots {

class LinkTab : public QWidget {
    Q_OBJECT
public:
    LinkTab(const PageContext& context, const QString& name) : context_(context) { setObjectName(name); }
    // The activation handler (TScomShow, TSmodShow, TSnetShow, the GPRS page's).
    virtual void shown() {}
    // As Page: the preparation's steps.
    virtual void prepare() {}
    virtual void started() {}

protected:
    template <typename Sender, typename Signal>
    void handle(Sender* sender, Signal signal, std::function<void()> handler) {
        connect(sender, signal, this, [this, handler = std::move(handler)] { runGuarded(handler); });
    }
    void runGuarded(const std::function<void()>& handler) { runShowingErrors(this, dialogs(), handler); }
    QAction* action(ActionKey key) const { return context_.actions[key]; }
    Program& program() const { return context_.program; }
    Session& session() const { return context_.session; }
    Dialogs& dialogs() const { return context_.dialogs; }
    WindowStatus& status() const { return context_.status; }
    PageHost& host() const { return context_.host; }

private:
    PageContext context_;
};

} // namespace fots
