// The configuration panel of type 227: its fields and its reader.

#include "base/format.h"
#include "app/program.h"
#include "devices/devcommon.h"
#include "devices/u27.h"

namespace fots {

namespace {

const Tpar227& par(const Family& f) {
    // The cast assumes the family passed in is a U27.
    return static_cast<const U27&>(f).config();
}

// The four weights in record order: flow meters 1 and 2, hot water, flow meter 3.
constexpr double Tpar227::*kWeights[] = {&Tpar227::weight1, &Tpar227::weight2, &Tpar227::weightHotWater,
                                         &Tpar227::weight3};

} // namespace

const std::vector<ConfigField>& U27::configFields(int) const {
    // Built once and shared. The names, captions c[0..3] and kWeights follow the same order, and
    // weights are shown with one decimal.
    static const std::vector<ConfigField> fields = [] {
        const QStringList& c = U27Tables().ParamCaptions;
        const char* names[] = {"weight1", "weight2", "weightHotWater", "weight3"};
        std::vector<ConfigField> f{kindField([](const Family& x, int) { return intText(par(x).kind); })};
        for (int i = 0; i < 4; ++i)
            f.push_back(field(
                names[i], c[i], FieldKind::Number, {SlotKind::Edit, i},
                [i](const Family& x, int) { return Format(QStringLiteral("%.1f"), {par(x).*kWeights[i]}); },
                0, 65535));
        f.push_back(field(
            "coldWater", c[4], FieldKind::Integer, {SlotKind::Edit, 4},
            [](const Family& x, int) { return intText(par(x).coldWater); }, 0, 255));
        return f;
    }();
    return fields;
}

PanelReading U27::readPanel(Program& program, int, PanelValues& v) {
    program.ConfigRead = true;
    PanelReading r;
    // The cold-water edit is editable only for an open kind.
    r.view.edit[4].enabled = isOpenKind(v.kindText);
    Tpar227& p = config_;
    if (v.kindIndex >= 0)
        p.kind = v.kindIndex + 1;
    // Appends Ok, then a Fail for a negative value, and returns whether to store. Unlike 225,
    // reading goes on: a bad weight keeps its old value while later ones are still stored.
    auto valid = [&](int i, double value) {
        r.shown.append({StatusState::Ok, QStringLiteral("правильное значение")});
        if (value < 0)
            r.shown.append({StatusState::Fail, v.edit[i] + QStringLiteral("-неправильное значение")});
        return value >= 0;
    };
    for (int i = 0; i < 4; ++i) {
        const double w = panelNumber(v.edit[i], -1);
        if (valid(i, w))
            p.*kWeights[i] = w;
    }
    // An unreadable text gives -1, which valid refuses.
    const int cold = panelInteger(v.edit[4], -1);
    if (valid(4, cold))
        p.coldWater = cold;
    return r;
}

} // namespace fots
