/*
 * Runs the config command. It reads the device's configuration over a Link and, without --set,
 * prints every field of every heating system as text or JSON. With --set it parses the
 * NAME[@SYSTEM]=VALUE assignments, fills one panel per system, applies the values through the
 * panel reader with its checks, and lists the differences between ConfigAsRead and a fresh
 * snapshot. It writes to the device only with --yes. The order matters: the configuration must be
 * read before any edit, and system 1's panel is applied before any assigned system.
 */
#include "app/devicereading.h"
#include "commands.h"
#include "devices/family.h"
#include "devices/registry.h"
#include "link.h"
#include "servicecall.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <map>

namespace fots::cli {
namespace {

void addOptions(QCommandLineParser& parser) {
    addLinkOptions(parser);
    addPrecisionOption(parser);
    addSetOption(parser);
    addYesOption(parser);
    addOptionOnce(parser, {QStringLiteral("json"), QStringLiteral("Machine-readable output.")});
}

// A value as printed: the kind's text after its code.
QString shown(const ConfigField& field, const QString& value) {
    // Only choice fields whose item list is SysTypes get the decoded text; such a value is printed
    // as its code followed by sysTypeText of that code in parentheses.
    if (field.kind == FieldKind::Choice && field.items == SysTypes)
        return value + QStringLiteral(" (") + sysTypeText(value.toInt()) + QLatin1Char(')');
    return value;
}

void printConfig(const Program& program, const Family& family, bool json) {
    const std::vector<ConfigField>& fields = family.configFields(program.CurType);
    const int systems = family.systems();
    if (json) {
        // The JSON gives two views per system. The first is the grid, where rows 0 and 1 are the
        // two header rows and row 2+s holds system s's values. The second is the field list with
        // its metadata.
        const TextGrid grid = configGrid(program);
        QJsonArray list;
        for (int s = 0; s < systems; ++s) {
            QJsonArray values;
            for (int c = 0; c < grid.columnCount(); ++c)
                values.append(
                    QJsonObject{{QStringLiteral("head"), QJsonArray{grid.cell(0, c), grid.cell(1, c)}},
                                {QStringLiteral("value"), grid.cell(2 + s, c)}});
            QJsonArray all;
            for (const ConfigField& f : fields) {
                QJsonObject o{{QStringLiteral("name"), f.name},
                              {QStringLiteral("caption"), f.caption},
                              {QStringLiteral("common"), f.common},
                              {QStringLiteral("editable"), f.slot.kind != SlotKind::None},
                              {QStringLiteral("value"), f.value(family, s)}};
                // A range is included only when min < max, so fields with equal bounds carry none.
                if (f.min < f.max)
                    o.insert(QStringLiteral("range"), QJsonArray{f.min, f.max});
                if (!f.items.isEmpty())
                    o.insert(QStringLiteral("items"), QJsonArray::fromStringList(f.items));
                all.append(o);
            }
            list.append(QJsonObject{{QStringLiteral("system"), s + 1},
                                    {QStringLiteral("values"), values},
                                    {QStringLiteral("fields"), all}});
        }
        const QJsonObject o{{QStringLiteral("type"), program.CurType},
                            {QStringLiteral("name"), TuName(program.CurType)},
                            {QStringLiteral("number"), program.CurNo},
                            {QStringLiteral("systems"), list}};
        print(QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)));
        return;
    }
    print(deviceLine(program));
    // The width is the longest name plus 2. The negative width passed to arg below pads names on
    // the right, so captions line up.
    int width = 0;
    for (const ConfigField& f : fields)
        width = std::max(width, int(f.name.size()) + 2);
    for (int s = 0; s < systems; ++s) {
        if (systems > 1)
            print(QStringLiteral("[система %1]").arg(s + 1));
        for (const ConfigField& f : fields)
            print(QStringLiteral("  %1 %2 = %3")
                      .arg(f.name + (s > 0 ? QStringLiteral("@2") : QString()), -width)
                      .arg(f.caption, shown(f, f.value(family, s))));
    }
}

// NAME[@SYSTEM]=VALUE assignments, grouped by system (0-based) in the order given.
std::map<int, QList<QPair<const ConfigField*, QString>>>
assignments(const Program& program, const Family& family, const QStringList& sets) {
    // Because std::map keys are kept in ascending order, the caller applies system 0's edits
    // before system 1's whatever order they were given in. Within one system the order of the
    // command line is kept.
    std::map<int, QList<QPair<const ConfigField*, QString>>> bySystem;
    for (const QString& set : sets) {
        const qsizetype eq = set.indexOf(QLatin1Char('='));
        // A result of eq <= 0 rejects both a missing '=' (-1) and an empty name such as "=5" (0).
        if (eq <= 0)
            throw UsageError{QStringLiteral("--set: ожидается ИМЯ=ЗНАЧЕНИЕ, а не \"%1\"").arg(set)};
        QString name = set.left(eq).trimmed();
        int system = 0;
        if (const qsizetype at = name.indexOf(QLatin1Char('@')); at >= 0) {
            // "@2" gives system 1. A non-number such as "@x" gives toInt 0, so the system becomes
            // -1 and is rejected.
            system = name.mid(at + 1).toInt() - 1;
            name = name.left(at);
            if (system < 0 || system >= family.systems())
                throw UsageError{QStringLiteral("--set %1: у прибора нет такой системы").arg(set)};
        }
        const ConfigField* field = fieldNamed(family.configFields(program.CurType), name);
        if (!field)
            throw UsageError{
                QStringLiteral("--set: в конфигурации нет значения %1 (имена печатает команда config)")
                    .arg(name)};
        // Fields without a slot are derived from other values, so they cannot be assigned.
        if (field->slot.kind == SlotKind::None)
            throw UsageError{
                QStringLiteral("--set: %1 только показывается, оно следует из других значений").arg(name)};
        // The value is everything after the first '=', untrimmed, so it may itself contain '='.
        bySystem[system].append({field, set.mid(eq + 1)});
    }
    return bySystem;
}

int config(Program& program, const QCommandLineParser& parser, const QStringList& args) {
    expectNoArguments(QStringLiteral("config"), args);
    applyPrecisionOption(program, parser);
    const QStringList sets = parser.values(QStringLiteral("set"));
    Link link(program, parser);
    // The configuration is read before any edit, so the panels start from the device's current
    // values and ConfigAsRead holds the baseline for changeList.
    if (!link.ensureDevice())
        return kLinkFailed;
    if (!readConfig(program, link.engine(), link.status()).ok())
        return kLinkFailed;
    Family& family = *program.families.of(program.CurType);
    if (sets.isEmpty()) {
        printConfig(program, family, parser.isSet(QStringLiteral("json")));
        return kOk;
    }

    // Edits go through the page's reader, with its checks and the copying of common values;
    // as when the page is built, system 1 is read first, which gives system 2 the common
    // values the reply carries only once.
    const int year = QDate::currentDate().year();
    PanelValues first = fillPanel(family, program.CurType, 0, year);
    applyPanel(program, 0, first, false);
    for (const auto& [system, list] : assignments(program, family, sets)) {
        PanelValues values = fillPanel(family, program.CurType, system, year);
        for (const auto& [field, text] : list) {
            QString error;
            // setPanelValue returns false and fills error when the text does not fit the field.
            if (!setPanelValue(*field, text, values, error))
                throw UsageError{error};
        }
        // A Fail status from applying the panel becomes a usage error, so rejected values stop the
        // command before anything is written.
        const PanelReading reading = applyPanel(program, system, values);
        for (const PanelStatus& s : reading.shown)
            if (s.state == StatusState::Fail)
                throw UsageError{s.text};
    }
    // An empty list means the assignments matched the values already read.
    const QStringList changes = changeList(family.configFields(program.CurType), program.ConfigAsRead,
                                           takeSnapshot(family, program.CurType, program.CurNo));
    print(deviceLine(program));
    if (changes.isEmpty()) {
        print(QStringLiteral("значения не изменены, запись не нужна"));
        return kOk;
    }
    for (const QString& line : changes)
        print(QStringLiteral("  ") + line);
    // Without --yes the changes are only shown, and the exit code is still 0.
    if (!parser.isSet(QStringLiteral("yes"))) {
        print(QStringLiteral("не записано: добавьте --yes, чтобы записать"));
        return kOk;
    }
    return runServiceCommand(program, link, ServiceOp::WriteConfig);
}

const RegisterCommand registered(
    {QStringLiteral("config"),
     QStringLiteral("read the configuration and print every value; --set NAME[@SYSTEM]=VALUE ... [--yes] "
                    "changes values and writes them"),
     addOptions, config});

} // namespace
} // namespace fots::cli
