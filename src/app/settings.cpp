/*
 * Converts control values to setting text and back, and stores them as sorted name=value lines.
 * Per-kind helpers build and read the values; settingsLines flattens and orders the pairs for
 * saveSettingsFile, while loadSettingsFile reads lines back through parseSettingsLines.
 * findSetting then picks the last pair of a name. saveProgramSettings and loadProgramSettings fix
 * the path under the program's data folder, and saving tries to create that folder first but
 * writes whether or not it could.
 */
#include "app/settings.h"

#include "app/program.h"
#include "base/dates.h"
#include "base/gridfile.h"
#include "base/textfile.h"

#include <QFileInfo>

#include <algorithm>

namespace fots {

int settingNumber(const QString& value) {
    return wholeNumber(value, nullptr);
}

QString tickSetting(bool ticked) {
    // The mapping is reversed, and tickFromSetting reverses it back by testing for 0, so a round
    // trip keeps the state.
    return ticked ? QStringLiteral("0") : QStringLiteral("1");
}

bool tickFromSetting(const QString& value) {
    return settingNumber(value) == 0;
}

QString datePickerSetting(const QDateTime& dateTime) {
    return QString::number(roundedProgramDays(dateTime));
}

QDateTime datePickerFromSetting(const QString& value) {
    // Only the day count survives: the time is set to 00:00, so any time of day written is lost.
    return QDateTime(programDaysToDate(settingNumber(value)), QTime(0, 0));
}

QString splitterSetting(const QList<int>& sizes) {
    QStringList parts;
    for (int size : sizes)
        parts << QString::number(size);
    return parts.join(QLatin1Char(','));
}

QList<int> splitterFromSetting(const QString& value, int panes) {
    const QStringList parts = value.split(QLatin1Char(','));
    // A wrong count rejects the whole value: "120,340" read for three panes gives an empty list.
    if (parts.size() != panes)
        return {};
    QList<int> sizes;
    for (const QString& part : parts) {
        bool ok = false;
        const int size = wholeNumber(part, &ok);
        // One bad part rejects all: "120,-5" or "120,x" gives an empty list.
        if (!ok || size < 0)
            return {};
        sizes << size;
    }
    // "0,0" passes the checks above but would collapse every pane, so it is refused too.
    if (std::all_of(sizes.begin(), sizes.end(), [](int size) { return size == 0; }))
        return {};
    return sizes;
}

namespace {

QString oneLine(QString text) {
    // Each CR and each LF becomes one blank, so "a\r\nb" turns into "a  b" with two blanks.
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

} // namespace

QStringList settingsLines(const SettingsList& pairs) {
    SettingsList sorted;
    sorted.reserve(pairs.size());
    for (const auto& p : pairs)
        sorted.append({oneLine(p.first), oneLine(p.second)});
    // Names that are equal ignoring case are ordered by code, so "b", "a", "A" become "A", "a",
    // "b" (65 before 97). Equal names are ordered by value, so pairs that compare equal are
    // identical and the unstable sort cannot vary the output.
    std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
        if (const int c = a.first.compare(b.first, Qt::CaseInsensitive))
            return c < 0;
        if (const int c = a.first.compare(b.first, Qt::CaseSensitive))
            return c < 0;
        return a.second.compare(b.second, Qt::CaseSensitive) < 0;
    });
    QStringList lines;
    lines.reserve(sorted.size());
    for (const auto& p : sorted)
        lines << p.first + QLatin1Char('=') + p.second;
    return lines;
}

SettingsList parseSettingsLines(const QStringList& lines) {
    SettingsList pairs;
    for (const QString& line : lines) {
        // Only the first "=" splits, so "k=a=b" gives name "k" and value "a=b".
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        // mid with a length cuts the value at kMaxSettingValue characters; a shorter value is
        // taken whole.
        pairs.append({line.left(eq), line.mid(eq + 1, kMaxSettingValue)});
    }
    return pairs;
}

std::optional<QString> findSetting(const SettingsList& pairs, const QString& name) {
    // The search runs from the end so the last of duplicate names wins; the match is exact and
    // case-sensitive.
    for (auto it = pairs.crbegin(); it != pairs.crend(); ++it)
        if (it->first == name)
            return it->second;
    return std::nullopt;
}

SettingsReadResult loadSettingsFile(const QString& path) {
    SettingsReadResult r;
    // Any path that is not a regular file, a folder included, is reported as missing rather than
    // as an error.
    if (!QFileInfo(path).isFile()) {
        r.missing = true;
        return r;
    }
    const TextReadResult read = readTextLines(path);
    if (!read.ok) {
        r.error = read.error;
        return r;
    }
    r.pairs = parseSettingsLines(read.lines);
    r.ok = true;
    return r;
}

QString saveSettingsFile(const QString& path, const SettingsList& pairs) {
    return writeTextLines(path, settingsLines(pairs));
}

QString settingsFilePath(const Program& program) {
    return MakePath(program, {kDataFolder}, QStringLiteral("ПАМЯТЬ"), QStringLiteral("mem"));
}

SettingsSaveResult saveProgramSettings(const Program& program, const SettingsList& pairs) {
    SettingsSaveResult r;
    // A folder failure only sets the message; the write below is tried regardless.
    if (!ensureFolder(MakePath(program, {kDataFolder})))
        r.folderMessage = kNoFolderText;
    r.error = saveSettingsFile(settingsFilePath(program), pairs);
    return r;
}

SettingsReadResult loadProgramSettings(const Program& program) {
    return loadSettingsFile(settingsFilePath(program));
}

} // namespace fots
