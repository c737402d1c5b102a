/*
 * Converts a family's configuration fields to and from the values the configuration panel edits,
 * and lists what an edit changed. fillPanel reads each field's value for one system into the
 * PanelValues slot the field names. setPanelValue parses typed text back into that slot, and
 * applyPanel passes the panel to the family's readPanel. The number helpers read panel text with a
 * fallback. takeSnapshot, changeList and valueList compare field values per system before and
 * after an edit.
 */
#include "devices/configpanel.h"

#include "base/format.h"
#include "app/program.h"
#include "devices/family.h"

#include <QRegularExpression>

#include <cmath>

namespace fots {

namespace {

// "DD.MM" into a date of `year`, as the builder sets the pickers.
QDate pickerDate(const QString& text, int year) {
    // Missing parts read as 0 and are then replaced: a month outside 1..12 becomes January and an
    // impossible day becomes 1. So "31.02" gives 1 February in any year, and "5.13" gives 5
    // January.
    const QStringList parts = text.split(QLatin1Char('.'));
    int day = parts.value(0).toInt();
    int month = parts.value(1).toInt();
    if (month < 1 || month > 12)
        month = 1;
    if (day < 1 || day > QDate(year, month, 1).daysInMonth())
        day = 1;
    return QDate(year, month, day);
}

} // namespace

PanelReading applyPanel(Program& program, int system, PanelValues& values, bool edited) {
    // With no family for CurType the panel is not read, and the result is one Fail line naming the
    // type and kTypeMismatch.
    Family* family = program.families.of(program.CurType);
    if (!family) {
        PanelReading r;
        r.shown.append(
            {StatusState::Fail, Format(QStringLiteral("%d %s"), {program.CurType, kTypeMismatch})});
        return r;
    }
    PanelReading r = family->readPanel(program, system, values);
    // Only an edited panel stamps ConfigType and ConfigNo with the current type and number; a
    // plain read leaves them.
    if (edited) {
        program.ConfigType = program.CurType;
        program.ConfigNo = program.CurNo;
    }
    return r;
}

ConfigField field(const QString& name, const QString& caption, FieldKind kind, Slot slot, FieldValue value,
                  double min, double max, bool common) {
    ConfigField f;
    f.name = name;
    f.caption = caption;
    f.kind = kind;
    f.slot = slot;
    f.common = common;
    f.min = min;
    f.max = max;
    f.value = std::move(value);
    return f;
}

// A Choice field over SysTypes with range 1 to 4 in the Kind slot; fillPanel and setPanelValue
// treat its value as a 1-based code into that list.
ConfigField kindField(FieldValue code) {
    ConfigField f = field(QStringLiteral("kind"), QStringLiteral("тип системы"), FieldKind::Choice,
                          {SlotKind::Kind, 0}, std::move(code), 1, 4);
    f.items = SysTypes;
    return f;
}

// Returns the first field whose whole slot (kind and index) matches, or nullptr; fieldNamed does
// the same by name, ignoring case.
const ConfigField* fieldAt(const std::vector<ConfigField>& fields, Slot slot) {
    for (const ConfigField& f : fields)
        if (f.slot == slot)
            return &f;
    return nullptr;
}

const ConfigField* fieldNamed(const std::vector<ConfigField>& fields, const QString& name) {
    for (const ConfigField& f : fields)
        if (f.name.compare(name, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

PanelValues fillPanel(const Family& family, int type, int system, int year) {
    PanelValues v;
    // Each field's text is taken for the given system and stored in the slot its kind and index
    // name; a field with SlotKind::None is read and then dropped.
    for (const ConfigField& f : family.configFields(type)) {
        const QString text = f.value(family, system);
        const int i = f.slot.index;
        switch (f.slot.kind) {
        case SlotKind::None:
            break;
        case SlotKind::Kind:
            // For the SysTypes choice the value is a 1-based code: "2" selects index 1, and "0" or
            // a code past the list gives -1, with sysTypeText supplying the shown text. Another
            // choice is looked up by its text, and its caption is shown when the text is not an
            // item.
            if (f.kind == FieldKind::Choice && f.items == SysTypes) {
                const int code = text.toInt();
                v.kindIndex = code >= 1 && code <= f.items.size() ? code - 1 : -1;
                v.kindText = sysTypeText(code);
            } else {
                v.kindIndex = static_cast<int>(f.items.indexOf(text));
                v.kindText = v.kindIndex >= 0 ? text : f.caption;
            }
            break;
        case SlotKind::Edit:
            v.edit.at(i) = text;
            break;
        case SlotKind::Check:
            // Only the exact text "1" sets a flag, and only "имп/л" sets perLitre; any other text
            // clears them.
            v.check.at(i) = text == QLatin1String("1");
            break;
        case SlotKind::Time:
            v.time.at(i) = text;
            break;
        case SlotKind::Date:
            v.date.at(i) = pickerDate(text, year);
            break;
        case SlotKind::Contract:
            v.contract.at(i) = text;
            break;
        case SlotKind::ContractUse:
            v.contractUse.at(i) = text == QLatin1String("1");
            break;
        case SlotKind::WeightForm:
            v.perLitre.at(i) = text == QStringLiteral("имп/л");
            break;
        }
    }
    return v;
}

bool setPanelValue(const ConfigField& field, const QString& rawText, PanelValues& values, QString& error) {
    // The text is trimmed once, and every branch stores or checks the trimmed form.
    const QString text = rawText.trimmed();
    const int i = field.slot.index;
    // Flags accept only "0" or "1"; anything else sets error and leaves the target as it was.
    auto flag = [&](bool& target) {
        if (text != QLatin1String("0") && text != QLatin1String("1")) {
            error = QStringLiteral("%1: ожидается 0 или 1, а не \"%2\"").arg(field.name, text);
            return false;
        }
        target = text == QLatin1String("1");
        return true;
    };
    switch (field.slot.kind) {
    case SlotKind::None:
        error = QStringLiteral("%1: значение только для просмотра").arg(field.name);
        return false;
    case SlotKind::Kind: {
        // The text is first matched as an item; for the SysTypes list a 1-based code is also
        // accepted, so "3" selects the third item.
        qsizetype index = field.items.indexOf(text);
        if (index < 0 && field.items == SysTypes) {
            bool ok = false;
            const int code = text.toInt(&ok);
            index = ok && code >= 1 && code <= field.items.size() ? code - 1 : -1;
        }
        if (index < 0) {
            error = QStringLiteral("%1: допустимо одно из: %2")
                        .arg(field.name, field.items.join(QStringLiteral("; ")));
            return false;
        }
        values.kindIndex = static_cast<int>(index);
        values.kindText = field.items[index];
        return true;
    }
    case SlotKind::Edit:
        values.edit.at(i) = text;
        return true;
    case SlotKind::Check:
        return flag(values.check.at(i));
    case SlotKind::Time:
        // One or two digits on either side of a single colon pass, so "7:5" and "07:05" are both
        // stored as typed.
        if (!QRegularExpression(QStringLiteral("^\\d{1,2}:\\d{1,2}$")).match(text).hasMatch()) {
            error = QStringLiteral("%1: ожидается ЧЧ:ММ, а не \"%2\"").arg(field.name, text);
            return false;
        }
        values.time.at(i) = text;
        return true;
    case SlotKind::Date: {
        const QStringList parts = text.split(QLatin1Char('.'));
        // The year is the one already in the slot, or the current year when the slot holds none;
        // "15.07" gives the 15th of July of that year, while a text with a third part, or "31.04",
        // is refused.
        const QDate date(values.date.at(i).isValid() ? values.date.at(i).year() : QDate::currentDate().year(),
                         parts.value(1).toInt(), parts.value(0).toInt());
        if (parts.size() != 2 || !date.isValid()) {
            error = QStringLiteral("%1: ожидается ДД.ММ, а не \"%2\"").arg(field.name, text);
            return false;
        }
        values.date.at(i) = date;
        return true;
    }
    case SlotKind::Contract:
        values.contract.at(i) = text;
        return true;
    case SlotKind::ContractUse:
        return flag(values.contractUse.at(i));
    case SlotKind::WeightForm:
        if (text != QStringLiteral("л/имп") && text != QStringLiteral("имп/л")) {
            error =
                QStringLiteral("%1: ожидается \"л/имп\" или \"имп/л\", а не \"%2\"").arg(field.name, text);
            return false;
        }
        values.perLitre.at(i) = text == QStringLiteral("имп/л");
        return true;
    }
    // Reached only for a slot kind outside the listed ones.
    return false;
}

double panelNumber(const QString& text, double fallback) {
    bool ok = false;
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    const double v = t.toDouble(&ok);
    // A comma is read as the decimal point, so "1,5" gives 1.5; text that is not a finite number
    // gives fallback.
    return ok && std::isfinite(v) ? v : fallback;
}

// While the text is still exactly what pattern renders for the stored value, the stored value is
// kept, so an unedited field does not replace it by its rounded form. With stored 0.123456 and
// pattern "%.2f" the panel shows "0.12", and that text returns 0.123456, not 0.12.
double panelNumberKeeping(const QString& text, double stored, const QString& pattern, double fallback) {
    if (text.trimmed() == Format(pattern, {stored}))
        return stored;
    return panelNumber(text, fallback);
}

int panelInteger(const QString& text, int fallback) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : fallback;
}

QString badValueText(const QString& label, const QString& text) {
    return label + QStringLiteral("=\"") + text + QStringLiteral("\"-неправильное значение");
}

bool isOpenKind(const QString& kindText) {
    return kindText.contains(QStringLiteral("открыт"), Qt::CaseInsensitive);
}

// The text is rewritten in place as zero-padded HH:MM, and the result is minutes since midnight:
// "7:5" becomes "07:05" and returns 425.
int tariffMinutes(QString& text) {
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    bool ok = false;
    // No sign is taken: the masked edit holds digits only.
    uint hours = text.left(colon).trimmed().toUInt(&ok);
    if (!ok || colon < 0)
        hours = 25;
    uint minutes = colon < 0 ? 60 : text.mid(colon + 1).trimmed().toUInt(&ok);
    if (!ok)
        minutes = 60;
    hours %= 24;
    minutes %= 60;
    text = QStringLiteral("%1:%2").arg(hours, 2, 10, QLatin1Char('0')).arg(minutes, 2, 10, QLatin1Char('0'));
    return static_cast<int>(hours * 60 + minutes);
}

} // namespace fots

namespace fots {

namespace {

// No suffix for a common field or for a snapshot whose first field holds fewer than two systems;
// otherwise system index 1 gives " (2-я система)".
QString systemSuffix(const ConfigField& field, const ConfigSnapshot& s, int system) {
    if (field.common || s.values.empty() || s.values.front().size() < 2)
        return {};
    return QStringLiteral(" (%1-я система)").arg(system + 1);
}

// The systems a field is listed for: a common value once.
qsizetype listedSystems(const ConfigField& field, const QStringList& values) {
    // A common field lists at most one entry, system 1's value, even though the snapshot holds one
    // per system.
    return field.common ? std::min<qsizetype>(1, values.size()) : values.size();
}

} // namespace

// The snapshot holds one text per system of the family for each field, in configFields order.
// changeList and valueList pair these with fields by index, so they need the same field list the
// snapshot was taken with.
ConfigSnapshot takeSnapshot(const Family& family, int type, int number) {
    ConfigSnapshot s{type, number, {}};
    for (const ConfigField& f : family.configFields(type)) {
        QStringList perSystem;
        // A common value is one byte in the calculator: system 1's record holds it as read
        // (system 2's keeps some of them only after the page has copied them across).
        for (int system = 0; system < family.systems(); ++system)
            perSystem << f.value(family, f.common ? 0 : system);
        s.values.push_back(perSystem);
    }
    return s;
}

QStringList changeList(const std::vector<ConfigField>& fields, const ConfigSnapshot& before,
                       const ConfigSnapshot& after) {
    QStringList lines;
    // The loop stops at the shortest of the three lists, so extra fields or values are skipped.
    for (std::size_t i = 0; i < fields.size() && i < before.values.size() && i < after.values.size(); ++i)
        for (qsizetype s = 0; s < listedSystems(fields[i], after.values[i]); ++s) {
            // value(s) gives an empty string when the earlier snapshot lacks that system, so a
            // newly listed value shows as a change from empty; a change prints as "caption (1-я
            // система): 5 → 6".
            const QString old = before.values[i].value(s);
            if (old != after.values[i][s])
                lines << QStringLiteral("%1%2: %3 → %4")
                             .arg(fields[i].caption, systemSuffix(fields[i], after, int(s)), old,
                                  after.values[i][s]);
        }
    return lines;
}

QStringList valueList(const std::vector<ConfigField>& fields, const ConfigSnapshot& values) {
    QStringList lines;
    // Pairs fields and values as changeList does, with one "caption = value" line per listed
    // system.
    for (std::size_t i = 0; i < fields.size() && i < values.values.size(); ++i)
        for (qsizetype s = 0; s < listedSystems(fields[i], values.values[i]); ++s)
            lines << QStringLiteral("%1%2 = %3")
                         .arg(fields[i].caption, systemSuffix(fields[i], values, int(s)),
                              values.values[i][s]);
    return lines;
}

} // namespace fots
