#pragma once
// What the configuration panels of 228, 229/230 and 234/235 share: the fields of the record
// layout Tpar229 and Tpar234 have in common, and the reader of those fields.

#include "base/format.h"
#include "devices/configpanel.h"
#include "devices/devcommon.h"
#include "devices/family.h"

#include <functional>
#include <optional>

namespace fots {

// Caption of the second-temperature check box: "Использовать " and the eighth caption with its
// first "я" made "ю" ("Использовать 2-ю t°C XBC для открытых систем").
QString useSecondCaption(const QStringList& captions);

// The fields every two-system configuration has, in page order; `weight` gives the text of a
// weight edit (0..2) of a record.
template <class Par>
std::vector<ConfigField> twoSystemFields(const QStringList& captions,
                                         const Par& (*par)(const Family&, int system),
                                         QString (*weight)(const Par&, int index)) {
    auto integer = [par](int Par::*member) -> FieldValue {
        return [par, member](const Family& f, int s) { return intText(par(f, s).*member); };
    };
    auto decimal = [par](double Par::*member) -> FieldValue {
        return [par, member](const Family& f, int s) {
            return Format(QStringLiteral("%.1f"), {par(f, s).*member});
        };
    };
    auto dayMonth = [par](int Par::*day, int Par::*month) -> FieldValue {
        return [par, day, month](const Family& f, int s) {
            return Format(QStringLiteral("%.2d.%.2d"), {par(f, s).*day, par(f, s).*month});
        };
    };
    const char* weights[] = {"weight1", "weight2", "weight3"};
    std::vector<ConfigField> f{kindField(integer(&Par::kind))};
    for (int i = 0; i < 3; ++i)
        f.push_back(field(weights[i], captions[i], FieldKind::Number, {SlotKind::Edit, i},
                          [par, weight, i](const Family& x, int s) { return weight(par(x, s), i); }));
    f.push_back(field("reportDay", captions[3], FieldKind::Integer, {SlotKind::Edit, 3},
                      integer(&Par::reportDay), 1, 31, true));
    f.push_back(
        field("minFlow", captions[4], FieldKind::Number, {SlotKind::Edit, 4}, decimal(&Par::minFlow)));
    f.push_back(
        field("maxFlow", captions[5], FieldKind::Number, {SlotKind::Edit, 5}, decimal(&Par::maxFlow)));
    f.push_back(field("coldWater1", captions[6], FieldKind::Integer, {SlotKind::Edit, 6},
                      integer(&Par::coldWater1), 0, 255, true));
    f.push_back(field("coldWater2", captions[7], FieldKind::Integer, {SlotKind::Edit, 7},
                      integer(&Par::coldWater2), 0, 255, true));
    f.push_back(field(
        "sumWithErrors", "Суммировать при наличии нефатальных ошибок", FieldKind::Flag, {SlotKind::Check, 0},
        [par](const Family& x, int s) { return intText(par(x, s).sumWithErrors == 0); }, 0, 1, true));
    f.push_back(field(
        "useSecond", useSecondCaption(captions), FieldKind::Flag, {SlotKind::Check, 1},
        [par](const Family& x, int s) { return intText(par(x, s).useSecond == 1); }, 0, 1, true));
    f.push_back(field("secondStart", "начало применения 2-й XBC", FieldKind::DayMonth, {SlotKind::Date, 0},
                      dayMonth(&Par::startDay, &Par::startMonth), 0, 0, true));
    f.push_back(field("secondEnd", "конец применения 2-й XBC", FieldKind::DayMonth, {SlotKind::Date, 1},
                      dayMonth(&Par::endDay, &Par::endMonth), 0, 0, true));
    return f;
}

// The enabling of the cold-water controls: the first cold-water edit and the second-
// temperature box for open kinds; the second edit, its label and the date pickers when that
// box is ticked as well.
void twoSystemView(const PanelValues& values, PanelView& view);

// Reads the shared fields into a record as the change handler does. `weight` turns a weight
// edit (0..2) into its stored word, or none for a bad value. Returns false when a bad weight
// ended the reading (the fields after it keep their stored values).
template <class Par>
bool readTwoSystemPanel(const PanelValues& v, const std::vector<ConfigField>& fields, Par& p, PanelReading& r,
                        const std::function<std::optional<double>(int, double)>& weight) {
    twoSystemView(v, r.view);
    auto bad = [&](int i) {
        const QString label = r.view.edit[i].label.isEmpty() ? fieldAt(fields, {SlotKind::Edit, i})->caption
                                                             : r.view.edit[i].label;
        r.shown.append({StatusState::Fail, badValueText(label, v.edit[i])});
    };
    if (v.kindIndex >= 0)
        p.kind = v.kindIndex + 1;
    double Par::*weights[] = {&Par::weight1, &Par::weight2, &Par::weight3};
    for (int i = 0; i < 3; ++i) {
        r.shown.append({StatusState::Ok, QStringLiteral("правильные значения")});
        const std::optional<double> stored = weight(i, panelNumber(v.edit[i], -1));
        if (!stored) {
            bad(i);
            return false;
        }
        p.*weights[i] = *stored;
    }
    const int day = panelInteger(v.edit[3], 255);
    if (day >= 1 && day <= 31)
        p.reportDay = day;
    else
        bad(3);
    double Par::*flows[] = {&Par::minFlow, &Par::maxFlow};
    for (int i = 0; i < 2; ++i) {
        const double flow = panelNumberKeeping(v.edit[4 + i], p.*flows[i], QStringLiteral("%.1f"), -1);
        if (flow < 0)
            bad(4 + i);
        else
            p.*flows[i] = flow;
    }
    int Par::*colds[] = {&Par::coldWater1, &Par::coldWater2};
    for (int i = 0; i < 2; ++i) {
        const int cold = panelInteger(v.edit[6 + i], -1);
        if (cold < 0)
            bad(6 + i);
        else
            p.*colds[i] = cold;
    }
    if (v.date[0].isValid()) {
        p.startMonth = v.date[0].month();
        p.startDay = v.date[0].day();
    }
    if (v.date[1].isValid()) {
        p.endMonth = v.date[1].month();
        p.endDay = v.date[1].day();
    }
    p.sumWithErrors = v.check[0] ? 0 : 1;
    p.useSecond = v.check[1] ? 1 : 0;
    return true;
}

} // namespace fots
