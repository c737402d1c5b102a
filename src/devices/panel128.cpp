// The configuration panel of the pulse counter: its modification and the weight numbers of
// its four channels.

#include "app/program.h"
#include "devices/devcommon.h"
#include "devices/u128.h"

namespace fots {

namespace {

const Tst128& rec(const Family& f) {
    // The cast assumes the family passed in is a U128.
    return static_cast<const U128&>(f).record();
}

const QString kModificationText = QStringLiteral("Moдификация ЗУМР (кол-во каналов)");

} // namespace

const std::vector<ConfigField>& U128::configFields(int) const {
    // Built once on first use and shared by every type. The modification is a choice of 1, 2 or 4
    // channels, and weight numbers 1..4 sit in edit slots 0..3.
    static const std::vector<ConfigField> fields = [] {
        ConfigField modification = field(
            "modification", kModificationText, FieldKind::Choice, {SlotKind::Kind, 0},
            [](const Family& x, int) { return intText(rec(x).modification); }, 1, 4);
        modification.items = QStringList{"1", "2", "4"};
        std::vector<ConfigField> f{modification};
        for (int c = 0; c < 4; ++c)
            f.push_back(field(
                QStringLiteral("weightNumber%1").arg(c + 1), QStringLiteral("вес,%1 кан").arg(c + 1),
                FieldKind::Integer, {SlotKind::Edit, c},
                [c](const Family& x, int) { return intText(rec(x).weightNumber[c]); }, 0, 3));
        return f;
    }();
    return fields;
}

PanelReading U128::readPanel(Program& program, int, PanelValues& v) {
    program.ConfigRead = true;
    PanelReading r;
    Tst128& p = record_;
    // A kind text that is not a number falls back to 4 channels.
    p.modification = panelInteger(v.kindText, 4);
    // Each channel appends an Ok status. A value outside 0..255 also appends a Fail and stops the
    // loop, so the Fail is the last status and later channels are not read.
    for (int c = 0; c < 4; ++c) {
        r.shown.append({StatusState::Ok, QStringLiteral("правильное значение")});
        const int n = panelInteger(v.edit[c], -1);
        if (n < 0 || n > 255) {
            r.shown.append({StatusState::Fail, v.edit[c] + QStringLiteral("-неправильное значение")});
            break;
        }
        p.weightNumber[c] = n;
    }
    // The derived weights are recomputed before the labels below use them.
    updateDerived128(p);
    // A channel not read (after a bad one) keeps its number and its label says so.
    for (int c = 0; c < 4; ++c) {
        // Only the first modification channels are shown; modification 2 shows edits 0 and 1.
        r.view.edit[c].visible = c < p.modification;
        r.view.edit[c].label = QStringLiteral("вес,%1 кан, %2 литр/имп").arg(c + 1).arg(p.weight[c]);
    }
    return r;
}

} // namespace fots
