#pragma once
// A page of the main page control `PCW`: a widget that owns its controls and handlers, binds
// the actions it handles, reacts to the Session and is told when it is shown and left. The
// shell window adds it with addPage and reaches nothing inside it.

#include "app/widgets/actions.h"

#include <QWidget>

#include <functional>
#include <initializer_list>

class QMenu;

namespace fots {

class Dialogs;
class Page;
class Session;
class TSGSL;
class WindowStatus;
struct Program;

// What the shell offers its pages.
class PageHost {
public:
    virtual ~PageHost() = default;
    // Makes the page the shown one (its tab is enabled first).
    virtual void showPage(Page& page) = 0;
    virtual void setPageEnabled(Page& page, bool enabled) = 0;
    virtual Page* currentPage() const = 0;
    // The device page's grid `sgsp`, which the configuration page and the change journal
    // show too: a page that shows it places it in its own layout when it is activated.
    virtual TSGSL& sharedGrid() = 0;
    // Shows the help window at the section of the shown page.
    virtual void showHelp() = 0;
};

// Everything a page is built with.
struct PageContext {
    Program& program;
    Session& session;
    Dialogs& dialogs;
    const WindowActions& actions;
    WindowStatus& status;
    PageHost& host;
};

class Page : public QWidget {
    Q_OBJECT
public:
    // `name`: the page's object name (TSW, TSa ...).
    Page(const PageContext& context, const QString& name);

    // The page became the shown one / another page is shown instead.
    virtual void activated() {}
    virtual void deactivated() {}
    // The preparation (start-up, "подготовка"): `prepare` runs before the settings file is
    // loaded, `settingsLoaded` right after it (both while UiReady is false), `started` at
    // the end with UiReady true.
    virtual void prepare() {}
    virtual void settingsLoaded() {}
    virtual void started() {}
    // The program ends: stop what runs (timers); the settings are saved after this.
    virtual void finish() {}
    // A configuration reading leaves this page shown instead of switching to "КОНФИГУРАЦИЯ".
    virtual bool showsConfiguration() const { return false; }
    // Identification leaves this page shown instead of switching to "УСТРОЙСТВО".
    virtual bool keepsShownWhileIdentifying() const { return false; }

    // The help file that holds the page's section (the anchor named as the page).
    virtual QString helpFile() const;

    // The page's pop-up menu, or null.
    QMenu* popupMenu() const { return popup_; }
    // The action's relay (see ActionRelay); the first page that asks binds the action.
    ActionRelay& relay(ActionKey key, int options = kGuarded);

protected:
    // Attaches the handler of an action (see bindAction): the UiReady guard, the busy check
    // and the top-level catch that shows the error; the action is enabled from now on.
    void bind(ActionKey key, std::function<void()> handler, int options = kGuarded);
    // Connects a control's signal to a handler that runs with the top-level catch.
    template <typename Sender, typename Signal>
    void handle(Sender* sender, Signal signal, std::function<void()> handler) {
        connect(sender, signal, this, [this, handler = std::move(handler)] { runGuarded(handler); });
    }
    void runGuarded(const std::function<void()>& handler);
    // The action stays usable only while `rule` holds for the identified device's type (-1
    // while none is identified); checked again whenever a device is identified or cleared.
    void enableForDevice(ActionKey key, std::function<bool(int type)> rule);
    // The page's pop-up menu `name` of those actions, shown on a right click on `on` (the
    // page itself when null).
    QMenu* setPopupMenu(const QString& name, std::initializer_list<ActionKey> items, QWidget* on = nullptr);

    QAction* action(ActionKey key) const { return context_.actions[key]; }
    Program& program() const { return context_.program; }
    Session& session() const { return context_.session; }
    Dialogs& dialogs() const { return context_.dialogs; }
    WindowStatus& status() const { return context_.status; }
    PageHost& host() const { return context_.host; }
    bool isCurrent() const { return host().currentPage() == this; }

private:
    PageContext context_;
    QMenu* popup_ = nullptr;
};

} // namespace fots
