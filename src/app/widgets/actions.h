#pragma once
// The main window's action list (the action manager `AM`): every action with its name,
// category, caption, hint and check state, reached by a typed key; the tool bar
// `ActionToolBar1` that holds them in its order; and `bindAction`, the one way a handler is
// attached to an action.

#include <QString>

#include <array>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <optional>

#include <QObject>

class QAction;
class QMainWindow;
class QMenu;
class QToolBar;
class QWidget;

namespace fots {

class Dialogs;
class Session;
struct Program;

// The actions in the order of the action manager's table.
enum class ActionKey {
    Acreate,
    AreadNoTu,
    Areadstate,
    AreadParam,
    AreadArh,
    Aimit,
    ARA225,
    ARA227,
    ARA228,
    ARA229,
    ARA234,
    AstopArhRead,
    AEnter,
    AExit,
    ASaveDateTime,
    AArhPrint,
    ASetNO,
    ASetPar,
    ASetDevice,
    AsetWorkTime,
    ASetArh,
    ASaveGlobal,
    Acal,
    AReadChang,
    AreadFileArh,
    Asavearh,
    AErrDec,
    Ahelp,
    AConChange,
    AnoSysChange,
    Aping,
    AGetDataLogger,
    VesChange,
    Action1,
};
inline constexpr std::size_t kActionCount = std::size_t(ActionKey::Action1) + 1;

struct ActionRow {
    ActionKey key;
    const char* name;
    const char* category;
    const char* caption;
    const char* hint;
    bool checkable;
};

inline constexpr std::array<ActionRow, kActionCount> kActionRows = {{
    {ActionKey::Acreate, "Acreate", "управление", "подготовка", "", false},
    {ActionKey::AreadNoTu, "AreadNoTu", "чтение", "номер/тип", "прочитать тип и номер уст-ва", false},
    {ActionKey::Areadstate, "Areadstate", "чтение", "состояние", "прочитать состояние уст-ва", true},
    {ActionKey::AreadParam, "AreadParam", "чтение", "Конфигурация", "прочитать параметры уст-ва", false},
    {ActionKey::AreadArh, "AreadArh", "чтение", "архив", "читать суточный архив", false},
    {ActionKey::Aimit, "Aimit", "управление", "имитация", "", true},
    {ActionKey::ARA225, "ARA225", "чтение", "Архив225", "", false},
    {ActionKey::ARA227, "ARA227", "чтение", "Архив227", "", false},
    {ActionKey::ARA228, "ARA228", "чтение", "Архив228", "", false},
    {ActionKey::ARA229, "ARA229", "чтение", "Архив 229", "", false},
    {ActionKey::ARA234, "ARA234", "чтение", "Архив 234", "", false},
    {ActionKey::AstopArhRead, "AstopArhRead", "чтение", "стоп", "остановить чтение архива", false},
    {ActionKey::AEnter, "AEnter", "управление", "подсветка", "", false},
    {ActionKey::AExit, "AExit", "управление", "отсветка", "", false},
    {ActionKey::ASaveDateTime, "ASaveDateTime", "запись", "Уст дату/время",
     "установить дату и время из компьютера", false},
    {ActionKey::AArhPrint, "AArhPrint", "печать", "печать архива", "пр.просмотр и печать архива", false},
    {ActionKey::ASetNO, "ASetNO", "запись", "задать №", "записать серийный номер", false},
    {ActionKey::ASetPar, "ASetPar", "запись", "запись конфигурации", "Записать конфигурацию в устройство",
     false},
    {ActionKey::ASetDevice, "ASetDevice", "запись", "инициализация",
     "обнуление накопительных счетчиков и др.", false},
    {ActionKey::AsetWorkTime, "AsetWorkTime", "запись", "обнулить время работы",
     "начать отсчет времени работы", false},
    {ActionKey::ASetArh, "ASetArh", "запись", "стереть архивы", "обнулить все архивы", false},
    {ActionKey::ASaveGlobal, "ASaveGlobal", "обобщенные", "запись", "все о записи", false},
    {ActionKey::Acal, "Acal", "обобщенные", "калибровка", "калибровка", false},
    {ActionKey::AReadChang, "AReadChang", "чтение", "ЖУИ", "журнал учета изменений", true},
    {ActionKey::AreadFileArh, "AreadFileArh", "чтение", "чтение архива", "читать архив из файла", true},
    {ActionKey::Asavearh, "Asavearh", "запись", "запись архива", "запись архива в файл", false},
    {ActionKey::AErrDec, "AErrDec", "обобщенные", "расшифровать ошибку", "", false},
    {ActionKey::Ahelp, "Ahelp", "обобщенные", "Справка", "помощь", true},
    {ActionKey::AConChange, "AConChange", "управление", "изменение Конфигурации для Калибровки", "", false},
    {ActionKey::AnoSysChange, "AnoSysChange", "управление", "Просмотр конфиг по сист ", "", false},
    {ActionKey::Aping, "Aping", "управление", "проверить сеть", "", false},
    {ActionKey::AGetDataLogger, "AGetDataLogger", "чтение", "чтение из носилки",
     "чтение архива из файла TOLM-1 и др.", false},
    {ActionKey::VesChange, "VesChange", "", "VesChange", "", false},
    {ActionKey::Action1, "Action1", "", "    ", "", false},
}};

// Every key has its row, in the enum's order.
constexpr bool actionTableInKeyOrder() {
    for (std::size_t i = 0; i < kActionRows.size(); ++i)
        if (std::size_t(kActionRows[i].key) != i)
            return false;
    return true;
}
static_assert(actionTableInKeyOrder(), "the action table must list every ActionKey in the enum's order");

class WindowActions {
public:
    QAction* operator[](ActionKey key) const { return byKey_[std::size_t(key)]; }
    const std::array<QAction*, kActionCount>& all() const { return byKey_; }
    QToolBar* toolBar = nullptr;

private:
    friend WindowActions createActions(QMainWindow& window);
    std::array<QAction*, kActionCount> byKey_{};
};

// Creates the actions (owned by the window, disabled until bound, category in the property
// "category") and the tool bar (added to the window).
WindowActions createActions(QMainWindow& window);

// A menu of the actions in the order given, owned by `parent`.
QMenu* actionMenu(const WindowActions& actions, const QString& name, std::initializer_list<ActionKey> items,
                  QWidget* parent);

// What a bound handler may run under.
enum BindOption {
    kGuarded = 0,       // only while UiReady and no other operation runs
    kWhileBusy = 1,     // also while an operation runs (a stop, help)
    kWhileNotReady = 2, // also while UiReady is false
};

// Attaches the one handler of an action and enables it. The handler runs only while UiReady
// and while no operation runs (unless `options` allow it); a refused press of a check action
// keeps its check state as it was. An error thrown by the handler is shown in a message box
// (parent `owner`) instead of ending the program. Binding an action twice throws.
void bindAction(QAction* action, QWidget* owner, Program& program, Session& session, Dialogs& dialogs,
                std::function<void()> handler, int options = kGuarded);

// Runs a control's handler with the same top-level catch.
void runShowingErrors(QWidget* owner, Dialogs& dialogs, const std::function<void()>& handler);

// An action whose press is made by controls (the configuration page's edits, its system
// selector, its weight labels): the control hands its own handler, which then runs as a press of
// the action does, under its guard and only while the action is enabled.
class ActionRelay : public QObject {
public:
    // Binds `action` (see bindAction); the relay lives as the action's child.
    ActionRelay(QAction* action, QWidget* owner, Program& program, Session& session, Dialogs& dialogs,
                int options);
    // The relay of an action, or null when it has none.
    static ActionRelay* of(QAction* action);
    void run(std::function<void()> handler);

private:
    QAction* action_;
    std::function<void()> pending_;
};

// The archive reading action of a type's family (ARA225 ... ARA234); none for a type without
// archives.
std::optional<ActionKey> archiveReadingAction(int type);

} // namespace fots
