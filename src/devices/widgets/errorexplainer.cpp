/*
 * Runs the error decoding through the relay of its action. Each entry point wraps the lookup of
 * its text in a lambda, and ask passes that lambda to the relay inside a callback, so the lookup
 * runs within the action rather than at the click. A text found is shown in a message box whose
 * parent is the owner; std::nullopt shows nothing.
 */
#include "devices/widgets/errorexplainer.h"

#include "app/program.h"
#include "app/widgets/actions.h"
#include "app/widgets/dialogs.h"
#include "devices/errors.h"
#include "devices/family.h"

namespace fots {

ErrorExplainer::ErrorExplainer(Program& program, Dialogs& dialogs, ActionRelay& decode, QWidget* owner)
    : QObject(owner), program_(program), dialogs_(dialogs), decode_(decode), owner_(owner) {}

void ErrorExplainer::ask(const std::function<std::optional<QString>()>& text) {
    // `text` is captured by copy, so the callback keeps its own lookup rather than a reference to
    // the caller's.
    decode_.run([this, text] {
        if (const std::optional<QString> shown = text())
            dialogs_.message(owner_, *shown);
    });
}

void ErrorExplainer::decodeStateField(int tag, int tabSystem) {
    ask([this, tag, tabSystem] { return StateErrDecText(program_, tag, tabSystem); });
}

void ErrorExplainer::decodeCell(int tag, int code) {
    ask([this, tag, code] { return ErrDecText(program_.CurType, tag, code); });
}

void ErrorExplainer::PoioldDblClick(int tabSystem) {
    ask([this, tabSystem]() -> std::optional<QString> {
        const int type = program_.CurType;
        const Family* family = program_.families.of(type);
        if (!family)
            return std::nullopt;
        // The code asked for is the system error kept for the system the tab maps to; a type with
        // no family, or no code kept, gives std::nullopt and so no box.
        const std::optional<int> code = family->ErrorCode(kErrTagSystem, errorSystemOf(type, tabSystem));
        if (!code)
            return std::nullopt;
        return PanelErrDecText(type, *code);
    });
}

} // namespace fots
