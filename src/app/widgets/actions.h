#pragma once
// The main window's action list (the action manager `AM`): every action with its name,
// category, caption, hint and check state; the tool bar `ActionToolBar1` and the pop-up
// menus `PMr`, `PMs`, `PMa`, `PMk` that hold them in their order.

#include <QHash>
#include <QString>

class QAction;
class QMainWindow;
class QMenu;
class QToolBar;

namespace fots {

struct ActionSpec {
    const char* name;
    const char* category;
    const char* caption;
    const char* hint;
    bool checkable;
    bool available; // its handler is part of this version; the others stay disabled
};

// The table of all actions in the order of the action manager.
const std::vector<ActionSpec>& actionSpecs();

struct WindowActions {
    QHash<QString, QAction*> byName;
    QAction* operator[](const QString& name) const { return byName.value(name); }
    QToolBar* toolBar = nullptr;
    QMenu* PMr = nullptr;
    QMenu* PMs = nullptr;
    QMenu* PMa = nullptr;
    QMenu* PMk = nullptr;
};

// Creates the actions (owned by the window, category in the property "category"), the tool
// bar (added to the window) and the four menus.
WindowActions createActions(QMainWindow& window);

} // namespace fots
