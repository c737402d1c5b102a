// The configuration panel of type 225: its fields and its reader.

#include "app/format.h"
#include "app/program.h"
#include "devices/devcommon.h"
#include "devices/u25.h"

namespace fots {

namespace {

const Tpar225& par(const Family& f) {
    return static_cast<const U25&>(f).config();
}

QString hhmm(int minutes) {
    return Format(QStringLiteral("%.2d:%.2d"), {minutes / 60, minutes % 60});
}

} // namespace

const std::vector<ConfigField>& U25::configFields(int) const {
    static const std::vector<ConfigField> fields = [] {
        const QStringList& c = U25Tables().ParamCaptions;
        auto number = [](double v) { return Format(QStringLiteral("%.0f"), {v}); };
        std::vector<ConfigField> f;
        f.push_back({"kind",
                     "тип системы",
                     FieldKind::Choice,
                     {SlotKind::Kind, 0},
                     false,
                     1,
                     4,
                     SysTypes,
                     [](const Family& x, int) { return intText(par(x).kind); }});
        f.push_back({"twoTariffs",
                     "Два тарифа",
                     FieldKind::Flag,
                     {SlotKind::Check, 0},
                     false,
                     0,
                     1,
                     {},
                     [](const Family& x, int) { return intText(par(x).twoTariffs > 0); }});
        f.push_back({"tariff1",
                     "Начало тарифа № 1",
                     FieldKind::Time,
                     {SlotKind::Time, 0},
                     false,
                     0,
                     1440,
                     {},
                     [](const Family& x, int) { return hhmm(par(x).tariff1Start); }});
        f.push_back({"tariff2",
                     "Начало тарифа № 2",
                     FieldKind::Time,
                     {SlotKind::Time, 1},
                     false,
                     0,
                     1440,
                     {},
                     [](const Family& x, int) { return hhmm(par(x).tariff2Start); }});
        f.push_back({"weight1",
                     c[0],
                     FieldKind::Number,
                     {SlotKind::Edit, 0},
                     false,
                     1,
                     1000,
                     {},
                     [number](const Family& x, int) { return number(par(x).weight1); }});
        f.push_back({"weight2",
                     c[1],
                     FieldKind::Number,
                     {SlotKind::Edit, 1},
                     false,
                     1,
                     1000,
                     {},
                     [number](const Family& x, int) { return number(par(x).weight2); }});
        f.push_back({"weightHotWater",
                     c[2],
                     FieldKind::Number,
                     {SlotKind::Edit, 2},
                     false,
                     1,
                     1000,
                     {},
                     [number](const Family& x, int) { return number(par(x).weightHotWater); }});
        f.push_back({"weightElectricity",
                     c[3],
                     FieldKind::Integer,
                     {SlotKind::Edit, 3},
                     false,
                     1,
                     3600,
                     {},
                     [](const Family& x, int) { return intText(qRound64(par(x).weightElectricity)); }});
        f.push_back({"coldWater",
                     c[4],
                     FieldKind::Integer,
                     {SlotKind::Edit, 4},
                     false,
                     1,
                     100,
                     {},
                     [](const Family& x, int) { return intText(par(x).coldWater); }});
        f.push_back({"limitInUse",
                     "Использовать ограничение t°С ГВС",
                     FieldKind::Flag,
                     {SlotKind::Check, 1},
                     false,
                     0,
                     1,
                     {},
                     [](const Family& x, int) { return intText(par(x).limitInUse > 0); }});
        f.push_back({"limit",
                     c[5],
                     FieldKind::Integer,
                     {SlotKind::Edit, 5},
                     false,
                     1,
                     100,
                     {},
                     [](const Family& x, int) { return intText(par(x).limit); }});
        return f;
    }();
    return fields;
}

PanelReading U25::readPanel(Program& program, int, PanelValues& v) {
    program.ConfigRead = true;
    PanelReading r;
    const QStringList& captions = U25Tables().ParamCaptions;
    for (int i = 0; i < kPanelTimes; ++i)
        r.view.time[i].enabled = v.check[0];
    r.view.edit[4].enabled = isOpenKind(v.kindText);
    r.view.edit[5].enabled = v.check[1];

    Tpar225& p = config_;
    if (v.kindIndex >= 0)
        p.kind = v.kindIndex + 1;
    p.twoTariffs = v.check[0] ? 1 : 0;
    p.limitInUse = v.check[1] ? 1 : 0;
    p.tariff1Start = tariffMinutes(v.time[0]);
    p.tariff2Start = tariffMinutes(v.time[1]);

    auto bad = [&](int i) { r.shown.append({StatusState::Fail, badValueText(captions[i], v.edit[i])}); };
    double* weights[] = {&p.weight1, &p.weight2, &p.weightHotWater};
    for (int i = 0; i < 3; ++i) {
        r.shown.append({StatusState::Ok, QStringLiteral("правильные значения")});
        const double w = std::trunc(panelNumber(v.edit[i], -1));
        if (w < 0) {
            bad(i);
            return r;
        }
        *weights[i] = w;
    }
    for (int i = 3; i < 6; ++i) {
        const int n = panelInteger(v.edit[i], -1);
        if (n < 0) {
            bad(i);
            return r;
        }
        if (i == 3)
            p.weightElectricity = n;
        else if (i == 4)
            p.coldWater = n;
        else
            p.limit = n;
    }
    const QString outOfRange = rangeCheck225(p);
    if (!outOfRange.isEmpty())
        r.shown.append({StatusState::Fail, QStringLiteral("выход за диапазон: ") + outOfRange});
    else if (r.last().state != StatusState::Ok)
        r.shown.append({StatusState::Ok, QStringLiteral("Данные правильные")});
    return r;
}

} // namespace fots
