// The configuration panels of 228 and 229/230 (record Tpar229), and what the two-system
// panels share.

#include "app/program.h"
#include "devices/paneltwosystems.h"
#include "devices/u28.h"
#include "devices/u29.h"

namespace fots {

QString useSecondCaption(const QStringList& captions) {
    // Caption 8 has its first "я" turned into "ю" under the prefix; with fewer than eight captions
    // only the prefix remains.
    QString second = captions.value(7);
    const qsizetype ya = second.indexOf(QStringLiteral("я"));
    if (ya >= 0)
        second[ya] = QChar(u'ю');
    return QStringLiteral("Использовать ") + second;
}

void twoSystemView(const PanelValues& v, PanelView& view) {
    // Edit 6 and box 1 need an open kind. Edit 7 and both dates also need box 1 ticked.
    const bool open = isOpenKind(v.kindText);
    view.edit[6].enabled = open;
    view.check[1].enabled = open;
    const bool second = open && v.check[1];
    view.edit[7].enabled = second;
    view.date[0].enabled = view.date[1].enabled = second;
}

namespace {

template <class F> const Tpar229& par(const Family& f, int system) {
    // Picks the record of a system (0 or 1) from U28 or U29; the cast assumes that family.
    return static_cast<const F&>(f).config(system);
}

QString weight229(const Tpar229& p, int i) {
    // i 0..2 picks the weight, shown as litres per pulse with one decimal.
    const double stored[] = {p.weight1, p.weight2, p.weight3};
    return Format(QStringLiteral("%.1f"), {litresPerPulse229(stored[i])});
}

// Weights are stored in tenths of a litre per pulse; a negative one is a bad value.
std::optional<double> storeWeight229(int, double litres) {
    if (litres < 0)
        return std::nullopt;
    // For example, 2.5 litres per pulse is stored as 25.
    return litres * 10;
}

PanelReading read229(Program& program, const std::vector<ConfigField>& fields, Par229Pair& records,
                     int system, PanelValues& v) {
    program.ConfigRead = true;
    PanelReading r;
    // system must be 0 or 1. The edited record is read first, then its common values are copied
    // into the other system.
    Tpar229& p = records.at(system);
    readTwoSystemPanel(v, fields, p, r, storeWeight229);
    copyCommon229(p, records.at(1 - system));
    return r;
}

} // namespace

const std::vector<ConfigField>& U29::configFields(int) const {
    // U29 and U28 share the builder but keep separate lists with their own captions.
    static const std::vector<ConfigField> fields =
        twoSystemFields<Tpar229>(U29Tables().ParamCaptions, &par<U29>, &weight229);
    return fields;
}

const std::vector<ConfigField>& U28::configFields(int) const {
    static const std::vector<ConfigField> fields =
        twoSystemFields<Tpar229>(U28Tables().ParamCaptions, &par<U28>, &weight229);
    return fields;
}

PanelReading U29::readPanel(Program& program, int system, PanelValues& values) {
    // Fields are taken for the current type, so they match the page the values came from.
    return read229(program, configFields(program.CurType), config_, system, values);
}

PanelReading U28::readPanel(Program& program, int system, PanelValues& values) {
    return read229(program, configFields(program.CurType), config_, system, values);
}

} // namespace fots
