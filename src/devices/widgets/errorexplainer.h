#pragma once
// The error decoding `AErrDec`: a double click on a decodable place (an error field of the
// state panel, an error column of the state grid or of the archive table, the state panel's
// background) asks for it; the action, guarded like every other, then shows the meaning of
// each set bit of the code in a message box.

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace fots {

class ActionRelay;
class Dialogs;
struct Program;

class ErrorExplainer : public QObject {
    Q_OBJECT
public:
    // `decode`: the relay of the action AErrDec; `owner`: the message box's parent.
    ErrorExplainer(Program& program, Dialogs& dialogs, ActionRelay& decode, QWidget* owner);

    // An error field of the state panel: the code kept for the tag and the tab's system.
    void decodeStateField(int tag, int tabSystem);
    // A cell of an error column showing `code`.
    void decodeCell(int tag, int code);
    // The state panel's background (PoioldDblClick): the system error of the tab's system,
    // each bit named by its number.
    void PoioldDblClick(int tabSystem);

private:
    // AErrDecExecute: shows the text of the place asked for; nothing when that place has none.
    void ask(const std::function<std::optional<QString>()>& text);

    Program& program_;
    Dialogs& dialogs_;
    ActionRelay& decode_;
    QWidget* owner_;
};

} // namespace fots
