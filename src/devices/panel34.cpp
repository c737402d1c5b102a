// The configuration panel of 234/235: the two-system fields with the weight units, the
// contract values and their mask, and the two kept words.

#include "app/program.h"
#include "devices/paneltwosystems.h"
#include "devices/u34.h"

namespace fots {

namespace {

const Tpar234& par(const Family& f, int system) {
    // The cast assumes the family passed in is a U34.
    return static_cast<const U34&>(f).config(system);
}

double storedWeight(const Tpar234& p, int i) {
    const double stored[] = {p.weight1, p.weight2, p.weight3};
    return stored[i];
}

QString weight234(const Tpar234& p, int i) {
    const Weight234 w = decodeWeight234(storedWeight(p, i));
    // The stored word carries its form: pulses per litre is shown with two decimals, litres per
    // pulse with one.
    return Format(w.pulsesPerLitre ? QStringLiteral("%.2f") : QStringLiteral("%.1f"), {w.value});
}

// Tп, Tо, Tх, Pп, Pо, Pх of a record.
double& contractValue(Tpar234& p, int value) {
    // Indices 0..2 are temperatures and 3..5 pressures; e.g. 4 selects contractP[1]. A reference
    // is returned so the reader writes in place.
    return value < 3 ? p.contractT[value] : p.contractP[value - 3];
}

} // namespace

const std::vector<ConfigField>& U34::configFields(int) const {
    static const std::vector<ConfigField> fields = [] {
        const FamilyTables& t = U34Tables();
        // The two-system fields come first, then three unit choices, six contract values, six use
        // boxes and three shown-only words.
        std::vector<ConfigField> f = twoSystemFields<Tpar234>(t.ParamCaptions, &par, &weight234);
        const char* units[] = {"weight1unit", "weight2unit", "weight3unit"};
        for (int i = 0; i < 3; ++i) {
            ConfigField unit = field(units[i], t.ParamCaptions[i] + QStringLiteral(": единицы"),
                                     FieldKind::Unit, {SlotKind::WeightForm, i}, [i](const Family& x, int s) {
                                         return decodeWeight234(storedWeight(par(x, s), i)).pulsesPerLitre
                                                    ? QStringLiteral("имп/л")
                                                    : QStringLiteral("л/имп");
                                     });
            unit.items = QStringList{"л/имп", "имп/л"};
            f.push_back(unit);
        }
        const char* values[] = {"Tsupply", "Treturn", "Tcold", "Psupply", "Preturn", "Pcold"};
        for (int v = 0; v < kContractValues; ++v)
            f.push_back(field(QStringLiteral("contract") + values[v], t.ContractNames[v], FieldKind::Number,
                              {SlotKind::Contract, v}, [v](const Family& x, int s) {
                                  // The copy is needed because contractValue takes a non-const
                                  // record.
                                  Tpar234 p = par(x, s);
                                  return Format(QStringLiteral("%.1f"), {contractValue(p, v)});
                              }));
        for (int v = 0; v < kContractValues; ++v)
            f.push_back(field(
                QStringLiteral("use") + values[v], t.ContractNames[v] + QStringLiteral(": использовать"),
                FieldKind::Flag, {SlotKind::ContractUse, v},
                [v](const Family& x, int s) {
                    // Each system has its own bit per value, found by contractBit, so the two
                    // systems share one mask word.
                    return intText((par(x, s).contractMask >> contractBit(s, v)) & 1);
                },
                0, 1));
        // Shown only: the mask follows the boxes, the two words are kept as read.
        auto word = [](std::int32_t Tpar234::*member) -> FieldValue {
            return [member](const Family& x, int s) { return intText(par(x, s).*member); };
        };
        f.push_back(field("contractMask", "маска договорных значений", FieldKind::Integer, {},
                          word(&Tpar234::contractMask), 0, 65535, true));
        f.push_back(field("kept1", "хранимое слово 1", FieldKind::Integer, {}, word(&Tpar234::kept1), 0,
                          65535, true));
        f.push_back(field("kept2", "хранимое слово 2", FieldKind::Integer, {}, word(&Tpar234::kept2), 0,
                          65535, true));
        return f;
    }();
    return fields;
}

PanelReading U34::readPanel(Program& program, int system, PanelValues& v) {
    program.ConfigRead = true;
    const std::vector<ConfigField>& fields = configFields(program.CurType);
    PanelReading r;
    // The weight labels take their captions from fields 1..3 plus the unit chosen on the panel;
    // pulses per litre is marked red.
    for (int i = 0; i < 3; ++i) {
        r.view.edit[i].label =
            fields[1 + i].caption + (v.perLitre[i] ? QStringLiteral(" имп/л") : QStringLiteral(" л/имп"));
        r.view.edit[i].red = v.perLitre[i];
    }
    Tpar234& p = config_.at(system);
    const bool complete =
        readTwoSystemPanel(v, fields, p, r, [&v](int i, double number) -> std::optional<double> {
            if (number < 0)
                return std::nullopt;
            return encodeWeight234(number, v.perLitre[i]);
        });
    // Contract values and the mask change only when the shared part read completely. Each box sets
    // or clears its bit; e.g. bit 3 makes mask | 8 or mask & ~8.
    if (complete) {
        for (int value = 0; value < kContractValues; ++value) {
            contractValue(p, value) =
                panelNumberKeeping(v.contract[value], contractValue(p, value), QStringLiteral("%.1f"), -1);
            const int bit = 1 << contractBit(system, value);
            p.contractMask = v.contractUse[value] ? (p.contractMask | bit) : (p.contractMask & ~bit);
        }
    }
    p.kept1 = p.kept2 = 0;
    // The common values go into the other system after the edited one is complete.
    copyCommon234(p, config_.at(1 - system));
    return r;
}

void U34::toggleWeightForm(int system, int weight) {
    Tpar234& p = config_.at(system);
    double* stored[] = {&p.weight1, &p.weight2, &p.weight3};
    *stored[weight] = toggleWeightForm234(*stored[weight]);
}

} // namespace fots
