#include "devices/widgets/errorexplainer.h"

#include "app/program.h"
#include "app/widgets/dialogs.h"
#include "devices/errors.h"
#include "devices/family.h"

#include <QAction>

namespace fots {

ErrorExplainer::ErrorExplainer(Program& program, Dialogs& dialogs, QAction* decode, QWidget* owner)
    : QObject(owner), program_(program), dialogs_(dialogs), decode_(decode), owner_(owner) {}

void ErrorExplainer::ask(std::function<std::optional<QString>()> text) {
    pending_ = std::move(text);
    decode_->trigger();
    pending_ = nullptr; // a refused trigger (busy, not ready) leaves nothing behind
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
        const std::optional<int> code = family->ErrorCode(kErrTagSystem, errorSystemOf(type, tabSystem));
        if (!code)
            return std::nullopt;
        return PanelErrDecText(type, *code);
    });
}

void ErrorExplainer::AErrDecExecute() {
    if (!pending_)
        return;
    if (const std::optional<QString> text = pending_())
        dialogs_.message(owner_, *text);
}

} // namespace fots
