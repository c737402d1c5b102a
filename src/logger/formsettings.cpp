/*
 * Turns form components into "name=value" lines of a per-form .mem file and applies such lines
 * back to them. formSettingLine writes each kind's line and applyFormSettingLine reads it with the
 * same kind's rule. LoadFormSettings adds the file lookup, with a fallback to another file, and
 * strips comments. SaveFormSettings adds overrides, sorting and the error text. Check boxes are
 * stored with an inverted bit and read back with the same inversion; edits, labels, date pickers
 * and radio buttons are written but never read.
 */
#include "logger/formsettings.h"

#include "base/dates.h"
#include "base/gridfile.h"
#include "base/paths.h"
#include "base/textfile.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <filesystem>

namespace fots {
namespace {

const QString kComment = QStringLiteral("//");

// The value of a line: between the first "=" and the first ";" after it, or the line's end.
QString lineValue(const QString& line) {
    // With no "=" the value is empty. Example: "P=120;300" gives "120", and "S=5" gives "5".
    const int eq = line.indexOf(QLatin1Char('='));
    const QString rest = eq < 0 ? QString() : line.mid(eq + 1);
    const int semi = rest.indexOf(QLatin1Char(';'));
    return semi < 0 ? rest : rest.left(semi);
}

// The text after the first ";" that follows the first "=".
QString afterValue(const QString& line) {
    // "P=120;300" gives "300"; a line with no ";" after its "=" gives an empty text.
    const int eq = line.indexOf(QLatin1Char('='));
    const int semi = eq < 0 ? -1 : line.indexOf(QLatin1Char(';'), eq + 1);
    return semi < 0 ? QString() : line.mid(semi + 1);
}

int numberOr(const QString& text, int current) {
    bool ok = false;
    // Surrounding spaces are allowed, so " 7 " reads as 7; any text that is not a number keeps
    // `current`.
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : current;
}

QString bit(bool on) {
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

bool isSameFile(const QString& a, const QString& b) {
    // equivalent sets the error code and this returns false when either path does not exist, so a
    // missing file never matches.
    std::error_code error;
    return std::filesystem::equivalent(std::filesystem::path(a.toStdU16String()),
                                       std::filesystem::path(b.toStdU16String()), error) &&
           !error;
}

QString formSettingLine(const FormComponent& c) {
    const QString head = c.name + QLatin1Char('=');
    // Height comes first, then width, as "120;300".
    const QString size = QString::number(c.height) + QLatin1Char(';') + QString::number(c.width);
    switch (c.kind) {
    case FormKind::Panel:
        return head + size + QStringLiteral("//Panel.Height;Width");
    case FormKind::GroupBox:
        return head + size + QStringLiteral("//TGroupBox.Height;Width");
    case FormKind::CheckListBox: {
        QString marks;
        // One character per item, in order; for example {true, false, true} gives "101".
        for (bool checked : c.checks)
            marks += bit(checked);
        return head + marks + QStringLiteral("//1-checked");
    }
    case FormKind::SpinBox:
    case FormKind::RadioGroup:
    case FormKind::PageControl:
    case FormKind::Splitter:
        // Only the splitter gets ";//Color" after its number. Loading strips the comment, so the
        // value still reads as the number.
        return head + QString::number(c.value) +
               (c.kind == FormKind::Splitter ? QStringLiteral(";//Color") : QString());
    case FormKind::ComboBox:
        // The index, then the items after the ";", which the loader takes from afterValue.
        return head + QString::number(c.value) + QLatin1Char(';') + joinCommaText(c.items);
    case FormKind::Edit:
    case FormKind::Label:
        return head + c.text;
    case FormKind::DatePicker:
        return head + QString::number(roundedProgramDays(QDateTime(c.date, QTime(0, 0))));
    case FormKind::RadioButton:
        // Inverted: a selected radio button is written as "0".
        return head + bit(!c.on);
    case FormKind::CheckBox:
        // A ticked box is written as "0", and the loader reads "0" as ticked, so the pair
        // round-trips.
        return head + bit(!c.on) + QStringLiteral("//0-checked");
    case FormKind::Led:
        return head + bit(c.on) + QStringLiteral("//0-не горит,1-мигает");
    case FormKind::LabelledEdit:
        // The text runs straight into "caption=", e.g. text "abc" and label "Имя" give
        // "E=abccaption=Имя;;".
        return head + c.text + QStringLiteral("caption=") + c.caption + QStringLiteral(";;");
    case FormKind::SpeedButton:
        return head + QString::number(c.value) + QStringLiteral(";//Tag");
    }
    // Reached only for a kind value that none of the cases names.
    return head;
}

void applyFormSettingLine(FormComponent& c, const QString& line) {
    const QString value = lineValue(line);
    switch (c.kind) {
    case FormKind::Panel:
    case FormKind::GroupBox:
        c.height = numberOr(value, c.height);
        // Putting "=" in front of the text after the first ";" lets lineValue cut the width at the
        // next ";". "P=120;300" gives height 120 and width 300, and a missing part keeps its
        // current value.
        c.width = numberOr(lineValue(QLatin1Char('=') + afterValue(line)), c.width);
        break;
    case FormKind::CheckListBox:
        // Only the shorter of the two lengths is applied; any character but "1" unticks its item.
        for (int i = 0; i < c.checks.size() && i < value.size(); ++i)
            c.checks[i] = value[i] == QLatin1Char('1');
        break;
    case FormKind::SpinBox:
    case FormKind::SpeedButton:
        c.value = numberOr(value, c.value);
        break;
    case FormKind::ComboBox:
        // The items are replaced even when the line has nothing after a ";".
        c.items = splitCommaText(afterValue(line));
        c.value = numberOr(value, c.value);
        break;
    case FormKind::RadioGroup:
    case FormKind::PageControl:
        // An unreadable number falls back to 0 here, not to the current value.
        c.value = numberOr(value, 0);
        break;
    case FormKind::CheckBox:
        // Compared without trimming: only an exact "0" ticks the box, and only an exact "1" below
        // lights the LED.
        c.on = value == QLatin1String("0");
        break;
    case FormKind::Led:
        c.on = value == QLatin1String("1");
        break;
    case FormKind::LabelledEdit: {
        // text "caption=" label ";;": the last "caption=" divides, so a text may hold one too.
        const int eq = line.indexOf(QLatin1Char('='));
        QString rest = line.mid(eq + 1);
        if (rest.endsWith(QLatin1String(";;")))
            rest.chop(2);
        // Example: "E=acaption=bcaption=Z;;" gives the text "acaption=b" and the caption "Z".
        const int mark = rest.lastIndexOf(QLatin1String("caption="));
        c.text = mark < 0 ? rest : rest.left(mark);
        if (mark >= 0)
            c.caption = rest.mid(mark + 8);
        break;
    }
    case FormKind::Splitter:
        c.value = numberOr(value, kButtonFaceColour);
        break;
    case FormKind::Edit:
    case FormKind::Label:
    case FormKind::DatePicker:
    case FormKind::RadioButton:
        break; // written for the record, never read back
    }
}

QString formSettingsPath(const QString& home, const QString& name) {
    QString safe = name;
    // Each of the nine characters becomes "_", e.g. "a/b:c" gives "a_b_c.mem".
    for (QChar bad : QStringLiteral("\\/:*?\"<>|"))
        safe.replace(bad, QLatin1Char('_'));
    return MakePath(home, {kDataFolder}, safe, QStringLiteral("mem"));
}

QString LoadFormSettings(const QString& home, const QString& name, std::vector<FormComponent>& components,
                         const QStringList& notFrom) {
    QString path = formSettingsPath(home, name);
    // Falls back to other .mem files. QDir::Time lists the newest first, so the newest one that
    // matches nothing in notFrom is taken.
    if (!QFileInfo::exists(path)) {
        path.clear();
        const QFileInfoList others = QDir(MakePath(home, {kDataFolder}))
                                         .entryInfoList({QStringLiteral("*.mem")}, QDir::Files, QDir::Time);
        for (const QFileInfo& other : others) {
            const bool excluded = std::any_of(notFrom.begin(), notFrom.end(), [&](const QString& not_) {
                return isSameFile(other.absoluteFilePath(), not_);
            });
            if (!excluded) {
                path = other.absoluteFilePath();
                break;
            }
        }
        if (path.isEmpty())
            return {};
    }
    const TextReadResult read = readTextLines(path);
    // A file that cannot be read gives an empty result, the same as no file at all.
    if (!read.ok)
        return {};
    // The name must equal the text before the first "=" exactly, letter case included. Every
    // matching line is applied in file order, so a later duplicate overrides an earlier one.
    for (FormComponent& c : components)
        for (const QString& line : read.lines) {
            const int eq = line.indexOf(QLatin1Char('='));
            if (eq < 0 || line.left(eq) != c.name)
                continue;
            // The comment is cut at the first "//" anywhere, so a text that holds "//" loses the
            // rest on reading.
            const int comment = line.indexOf(kComment);
            applyFormSettingLine(c, comment < 0 ? line : line.left(comment));
        }
    return path;
}

QString SaveFormSettings(const QString& home, const QString& name,
                         const std::vector<FormComponent>& components, const QStringList& overrides) {
    QStringList lines;
    for (const FormComponent& c : components) {
        QString line = formSettingLine(c);
        // A line break inside a text would split the line and could forge another setting.
        line.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        lines << line;
    }
    for (const QString& override_ : overrides) {
        const int eq = override_.indexOf(QLatin1Char('='));
        // The key always ends in "=", so "A" and "A=" look for the same lines.
        const QString key = eq < 0 ? override_ + QLatin1Char('=') : override_.left(eq + 1);
        const auto found =
            std::find_if(lines.begin(), lines.end(), [&](const QString& l) { return l.contains(key); });
        if (found == lines.end())
            continue;
        // An override with text after "=" replaces the whole line; "name=" or a bare "name"
        // removes it. An override for a name with no line is ignored.
        if (eq >= 0 && eq + 1 < override_.size())
            *found = override_;
        else
            lines.erase(found);
    }
    // Letter case is ignored first, and ties fall back to code-unit order, so "A=1" sorts before
    // "a=1". The stable sort keeps lines that are fully equal in their order.
    std::stable_sort(lines.begin(), lines.end(), [](const QString& a, const QString& b) {
        const int folded = QString::compare(a, b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a < b;
    });
    QString error;
    // A folder failure does not stop the write attempt, so both messages can appear together.
    if (!ensureFolder(MakePath(home, {kDataFolder})))
        error += QStringLiteral("\n\rНЕ МОГУ СОЗДАТЬ ПАПКУ ") + kDataFolder;
    const QString path = formSettingsPath(home, name);
    // writeTextLines reports a failure by returning a non-empty text.
    if (!writeTextLines(path, lines).isEmpty())
        error += QStringLiteral("\n\rНЕ МОГУ СОЗДАТЬ ФАЙЛ ") + QDir::toNativeSeparators(path);
    return error;
}

} // namespace fots
