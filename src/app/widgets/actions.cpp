/*
 * Builds the main window's actions from kActionRows and lays them out on the tool bar with its
 * writing drop-down. createActions fills WindowActions by key and leaves every action disabled;
 * bindAction then enables an action and connects it through a guard on UiReady and session.busy
 * before running the handler inside runShowingErrors. ActionRelay lets controls route their own
 * handler through an action's guard by storing it in pending_ and triggering the action.
 * archiveReadingAction maps a type's family to its archive reading action.
 */
#include "app/widgets/actions.h"

#include "app/program.h"
#include "app/session.h"
#include "app/widgets/dialogs.h"
#include "app/widgets/icons.h"
#include "devices/registry.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QSignalBlocker>
#include <QToolBar>
#include <QToolButton>

#include <exception>
#include <stdexcept>

namespace fots {
namespace {

// The theme's image of an action, saying what it does.
QIcon iconOf(ActionKey key) {
    // The table is built once; keys not listed and not AreadArh get an empty icon.
    static const std::pair<ActionKey, const char*> icons[] = {
        {ActionKey::Acreate, "system-run"},
        {ActionKey::AreadNoTu, "edit-find"},
        {ActionKey::Areadstate, "accessories-calculator"},
        {ActionKey::AreadParam, "preferences-system"},
        {ActionKey::Aimit, "computer"},
        {ActionKey::AstopArhRead, "process-stop"},
        {ActionKey::ASaveDateTime, "appointment-new"},
        {ActionKey::AArhPrint, "document-print-preview"},
        {ActionKey::ASetNO, "contact-new"},
        {ActionKey::ASetPar, "document-send"},
        {ActionKey::ASetDevice, "edit-clear"},
        {ActionKey::AsetWorkTime, "appointment-missed"},
        {ActionKey::ASetArh, "edit-delete"},
        {ActionKey::ASaveGlobal, "document-send"},
        {ActionKey::Acal, "applications-engineering"},
        {ActionKey::AReadChang, "document-open-recent"},
        {ActionKey::AreadFileArh, "document-open"},
        {ActionKey::Asavearh, "document-save"},
        {ActionKey::AErrDec, "dialog-information"},
        {ActionKey::Ahelp, "help-browser"},
        {ActionKey::Aping, "network-transmit-receive"},
        {ActionKey::AGetDataLogger, "media-removable"},
    };
    // AreadArh is the one key whose icon comes from kDailyArchiveIcon rather than the table.
    if (key == ActionKey::AreadArh)
        return themeIcon(kDailyArchiveIcon);
    for (const auto& [k, name] : icons)
        if (k == key)
            return themeIcon(QString::fromLatin1(name));
    return {};
}

// A tool bar item showing only its icon (the caption stays the action's hint and text).
void addIconOnly(QToolBar* bar, QAction* action) {
    bar->addAction(action);
    // widgetForAction returns the button the bar made for the action; the cast skips any other
    // widget.
    if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action)))
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
}

// This is the property name that marks an action as bound; bindAction checks it to refuse a second
// binding.
const char* const kBound = "bound";

} // namespace

WindowActions createActions(QMainWindow& window) {
    WindowActions a;
    for (const ActionRow& s : kActionRows) {
        const QString caption = QString::fromUtf8(s.caption), hint = QString::fromUtf8(s.hint);
        auto* action = new QAction(caption, &window);
        action->setObjectName(QString::fromUtf8(s.name));
        action->setProperty("category", QString::fromUtf8(s.category));
        // An empty hint falls back to the caption for the tooltip, while the status tip stays
        // empty.
        action->setToolTip(hint.isEmpty() ? caption : hint);
        action->setStatusTip(hint);
        action->setCheckable(s.checkable);
        action->setEnabled(false); // until its page binds it
        action->setIcon(iconOf(s.key));
        // The slot index is the enum value; the static_assert on the table order guarantees each
        // slot is filled once.
        a.byKey_[std::size_t(s.key)] = action;
        // Adding the action to the window lets its shortcut work even when the action is in no
        // visible menu or bar.
        window.addAction(action);
    }
    // F1 is application-wide, so help opens from any window of the program.
    a[ActionKey::Ahelp]->setShortcut(QKeySequence(Qt::Key_F1));
    a[ActionKey::Ahelp]->setShortcutContext(Qt::ApplicationShortcut);

    auto* bar = new QToolBar(&window);
    bar->setObjectName(QStringLiteral("ActionToolBar1"));
    bar->setAccessibleName(QStringLiteral("панель действий"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bar->setIconSize(QSize(18, 18));
    for (ActionKey key :
         {ActionKey::AreadNoTu, ActionKey::Areadstate, ActionKey::AreadArh, ActionKey::AstopArhRead})
        bar->addAction(a[key]);
    bar->addSeparator();
    for (ActionKey key : {ActionKey::AreadFileArh, ActionKey::Asavearh, ActionKey::AArhPrint})
        addIconOnly(bar, a[key]);
    bar->addSeparator();
    // This is a widget rather than addAction so that its caption can differ from the action's.
    auto* tolm = new QToolButton(bar);
    tolm->setObjectName(QStringLiteral("TBtolm"));
    tolm->setDefaultAction(a[ActionKey::AGetDataLogger]);
    tolm->setText(QStringLiteral("ТОЛМ"));
    tolm->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // A change to the action makes the button take the action's text again, so this handler
    // restores the fixed caption.
    QObject::connect(a[ActionKey::AGetDataLogger], &QAction::changed, tolm,
                     [tolm] { tolm->setText(QStringLiteral("ТОЛМ")); });
    bar->addWidget(tolm);
    bar->addSeparator();
    bar->addAction(a[ActionKey::AreadParam]);

    // "запись" with its drop-down of the writing actions.
    auto* writeMenu = new QMenu(&window);
    writeMenu->setObjectName(QStringLiteral("PMwrite"));
    writeMenu->setAccessibleName(QStringLiteral("меню: запись"));
    QAction* setPar = a[ActionKey::ASetPar];
    // This is a separate menu item with its own caption: it forwards presses to ASetPar, so
    // ASetPar's bound guard still applies.
    auto* config = writeMenu->addAction(QStringLiteral("конфигурация"));
    config->setObjectName(QStringLiteral("ASetParItem"));
    config->setToolTip(setPar->toolTip());
    config->setEnabled(setPar->isEnabled());
    QObject::connect(config, &QAction::triggered, setPar, &QAction::trigger);
    // The item copies ASetPar's enabled state at creation and on every later change.
    QObject::connect(setPar, &QAction::changed, config,
                     [config, setPar] { config->setEnabled(setPar->isEnabled()); });
    for (ActionKey key :
         {ActionKey::ASaveDateTime, ActionKey::AsetWorkTime, ActionKey::ASetArh, ActionKey::ASetDevice})
        writeMenu->addAction(a[key]);
    auto* write = new QToolButton(bar);
    write->setObjectName(QStringLiteral("TBwrite"));
    // ASaveGlobal supplies the button's caption and icon.
    write->setDefaultAction(a[ActionKey::ASaveGlobal]);
    write->setMenu(writeMenu);
    // A press opens the drop-down: "запись" itself writes nothing.
    write->setPopupMode(QToolButton::InstantPopup);
    write->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bar->addWidget(write);
    bar->addSeparator();
    for (ActionKey key : {ActionKey::ASetNO, ActionKey::Acal, ActionKey::AReadChang})
        addIconOnly(bar, a[key]);
    bar->addAction(a[ActionKey::Ahelp]);
    bar->addSeparator();
    bar->addAction(a[ActionKey::Aimit]);
    window.addToolBar(Qt::TopToolBarArea, bar);
    a.toolBar = bar;
    return a;
}

QMenu* actionMenu(const WindowActions& actions, const QString& name, std::initializer_list<ActionKey> items,
                  QWidget* parent) {
    auto* menu = new QMenu(parent);
    menu->setObjectName(name);
    menu->setToolTipsVisible(true);
    for (ActionKey key : items)
        menu->addAction(actions[key]);
    return menu;
}

void runShowingErrors(QWidget* owner, Dialogs& dialogs, const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& e) {
        // The exception text is read as UTF-8.
        dialogs.message(owner, QString::fromUtf8(e.what()));
    } catch (...) {
        dialogs.message(owner, QStringLiteral("непредвиденная ошибка"));
    }
}

void bindAction(QAction* action, QWidget* owner, Program& program, Session& session, Dialogs& dialogs,
                std::function<void()> handler, int options) {
    // A second binding would connect a second handler, so it throws a logic_error naming the
    // action.
    if (action->property(kBound).toBool())
        throw std::logic_error("action bound twice: " + action->objectName().toStdString());
    action->setProperty(kBound, true);
    // The action was left disabled in createActions until this binding.
    action->setEnabled(true);
    QObject::connect(action, &QAction::triggered, owner,
                     [action, owner, &program, &session, &dialogs, handler = std::move(handler), options] {
                         // Options combine as bits: kWhileBusy|kWhileNotReady (3) is never
                         // refused, while kGuarded (0) is refused in either case.
                         const bool refused = (!program.UiReady && !(options & kWhileNotReady)) ||
                                              (session.busy() && !(options & kWhileBusy));
                         if (refused) {
                             // The press did not happen: a check action keeps its state.
                             if (action->isCheckable()) {
                                 const QSignalBlocker quiet(action);
                                 // The press has already toggled a check action, so the state is
                                 // flipped back with the action's signals blocked and no change is
                                 // reported.
                                 action->setChecked(!action->isChecked());
                             }
                             return;
                         }
                         runShowingErrors(owner, dialogs, handler);
                     });
}

ActionRelay::ActionRelay(QAction* action, QWidget* owner, Program& program, Session& session,
                         Dialogs& dialogs, int options)
    : QObject(action), action_(action) {
    bindAction(
        action, owner, program, session, dialogs,
        [this] {
            // A press not made through run finds pending_ empty and does nothing.
            if (pending_)
                pending_();
        },
        options);
}

ActionRelay* ActionRelay::of(QAction* action) {
    // The search finds only a direct child, and returns null when there is none.
    return action->findChild<ActionRelay*>(QString(), Qt::FindDirectChildrenOnly);
}

void ActionRelay::run(std::function<void()> handler) {
    pending_ = std::move(handler);
    // trigger runs the bound lambda before returning, so pending_ is still set while the guard
    // decides.
    action_->trigger(); // a disabled action or a refused press runs nothing
    // The handler is cleared so that a later ordinary press runs nothing.
    pending_ = nullptr;
}

std::optional<ActionKey> archiveReadingAction(int type) {
    const auto features = featuresOf(type);
    // A type without features, or whose features have no archives, has no reading action.
    if (!features || !features->archives)
        return std::nullopt;
    switch (*familyOf(type)) {
    case FamilyId::U25:
        return ActionKey::ARA225;
    case FamilyId::U27:
        return ActionKey::ARA227;
    case FamilyId::U28:
        return ActionKey::ARA228;
    case FamilyId::U29:
        return ActionKey::ARA229;
    case FamilyId::U34:
        return ActionKey::ARA234;
    case FamilyId::U128:
        // U128 has no archive reading action of its own and falls through to none.
        break;
    }
    return std::nullopt;
}

} // namespace fots
