// The configuration panel of type 225: its fields and its reader.

#include "base/format.h"
#include "app/program.h"
#include "devices/devcommon.h"
#include "devices/u25.h"

namespace fots {

namespace {

const Tpar225& par(const Family& f) {
    // The cast assumes the family passed in is a U25.
    return static_cast<const U25&>(f).config();
}

QString hhmm(int minutes) {
    // For example, 510 minutes give "08:30".
    return Format(QStringLiteral("%.2d:%.2d"), {minutes / 60, minutes % 60});
}

} // namespace

const std::vector<ConfigField>& U25::configFields(int) const {
    // Built once and shared. The helper lambdas turn a member pointer into a reader: weights
    // without decimals, a flag shown as 1 when its member is positive, tariff starts as hh:mm.
    static const std::vector<ConfigField> fields = [] {
        const QStringList& c = U25Tables().ParamCaptions;
        auto weight = [](double Tpar225::*member) -> FieldValue {
            return
                [member](const Family& x, int) { return Format(QStringLiteral("%.0f"), {par(x).*member}); };
        };
        auto integer = [](std::int32_t Tpar225::*member) -> FieldValue {
            return [member](const Family& x, int) { return intText(par(x).*member); };
        };
        auto flag = [](std::int32_t Tpar225::*member) -> FieldValue {
            return [member](const Family& x, int) { return intText(par(x).*member > 0); };
        };
        auto tariff = [](std::int32_t Tpar225::*member) -> FieldValue {
            return [member](const Family& x, int) { return hhmm(par(x).*member); };
        };
        return std::vector<ConfigField>{
            kindField(integer(&Tpar225::kind)),
            field("twoTariffs", "Два тарифа", FieldKind::Flag, {SlotKind::Check, 0},
                  flag(&Tpar225::twoTariffs), 0, 1),
            field("tariff1", "Начало тарифа № 1", FieldKind::Time, {SlotKind::Time, 0},
                  tariff(&Tpar225::tariff1Start), 0, 1440),
            field("tariff2", "Начало тарифа № 2", FieldKind::Time, {SlotKind::Time, 1},
                  tariff(&Tpar225::tariff2Start), 0, 1440),
            field("weight1", c[0], FieldKind::Number, {SlotKind::Edit, 0}, weight(&Tpar225::weight1), 1,
                  1000),
            field("weight2", c[1], FieldKind::Number, {SlotKind::Edit, 1}, weight(&Tpar225::weight2), 1,
                  1000),
            field("weightHotWater", c[2], FieldKind::Number, {SlotKind::Edit, 2},
                  weight(&Tpar225::weightHotWater), 1, 1000),
            field("weightElectricity", c[3], FieldKind::Integer, {SlotKind::Edit, 3},
                  weight(&Tpar225::weightElectricity), 1, 3600),
            field("coldWater", c[4], FieldKind::Integer, {SlotKind::Edit, 4}, integer(&Tpar225::coldWater), 1,
                  100),
            field("limitInUse", "Использовать ограничение t°С ГВС", FieldKind::Flag, {SlotKind::Check, 1},
                  flag(&Tpar225::limitInUse), 0, 1),
            field("limit", c[5], FieldKind::Integer, {SlotKind::Edit, 5}, integer(&Tpar225::limit), 1, 100),
        };
    }();
    return fields;
}

PanelReading U25::readPanel(Program& program, int, PanelValues& v) {
    program.ConfigRead = true;
    PanelReading r;
    const QStringList& captions = U25Tables().ParamCaptions;
    // Enabling follows the boxes: tariff times follow "two tariffs", the cold-water edit needs an
    // open kind, and the limit edit follows its own box.
    for (int i = 0; i < kPanelTimes; ++i)
        r.view.time[i].enabled = v.check[0];
    r.view.edit[4].enabled = isOpenKind(v.kindText);
    r.view.edit[5].enabled = v.check[1];

    Tpar225& p = config_;
    // kindIndex is 0-based and kind 1-based; -1 means nothing chosen and keeps the old kind.
    if (v.kindIndex >= 0)
        p.kind = v.kindIndex + 1;
    p.twoTariffs = v.check[0] ? 1 : 0;
    p.limitInUse = v.check[1] ? 1 : 0;
    p.tariff1Start = tariffMinutes(v.time[0]);
    p.tariff2Start = tariffMinutes(v.time[1]);

    auto bad = [&](int i) { r.shown.append({StatusState::Fail, badValueText(captions[i], v.edit[i])}); };
    double* weights[] = {&p.weight1, &p.weight2, &p.weightHotWater};
    // Each weight appends Ok, then is truncated to whole litres, so "12.7" stores 12. A negative
    // or unreadable value appends a Fail and returns at once; earlier fields are already stored
    // and later ones keep their old values.
    for (int i = 0; i < 3; ++i) {
        r.shown.append({StatusState::Ok, QStringLiteral("правильные значения")});
        const double w = std::trunc(panelNumber(v.edit[i], -1));
        if (w < 0) {
            bad(i);
            return r;
        }
        *weights[i] = w;
    }
    // Edits 3..5 are the electricity weight, cold water and the limit, with the same early return.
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
    // The whole record is range-checked only after all six edits were stored, so an out-of-range
    // value is reported but stays in the record.
    const QString outOfRange = rangeCheck225(p);
    if (!outOfRange.isEmpty())
        r.shown.append({StatusState::Fail, QStringLiteral("выход за диапазон: ") + outOfRange});
    else if (r.last().state != StatusState::Ok)
        r.shown.append({StatusState::Ok, QStringLiteral("Данные правильные")});
    return r;
}

} // namespace fots
