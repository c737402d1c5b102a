/*
 * Maps each HelpFile to its place under the program folder and to the text shipped as a Qt
 * resource, and writes that text wherever a help file is absent. placeOf holds the one table that
 * every other function reads: helpFilePath builds paths from it, helpFileAt matches a path against
 * each built path, and installMissingHelp joins the path, the folder creation and the resource
 * text. Existing files are skipped, so a user's edits stay.
 */
#include "app/help.h"

#include "base/paths.h"
#include "base/textfile.h"

#include <QFile>
#include <QFileInfo>

namespace fots {
namespace {

struct HelpPlace {
    HelpFile file;
    QStringList folders; // below the program folder
    const char* name;
    const char* extension;
    const char* shipped; // the resource holding the text (UTF-8)
};

// The table is built once, on the first call. Every HelpFile value needs a row here; a value
// without one would reach Q_UNREACHABLE.
const HelpPlace& placeOf(HelpFile file) {
    static const QString help = QStringLiteral("ПОМОЩЬ");
    static const HelpPlace places[] = {
        {HelpFile::Program, {kDataFolder, help}, "HELPMY", "HLP", ":/help/helpmy.html"},
        {HelpFile::Full,
         {kDataFolder, help, QStringLiteral("HELPFULL")},
         "HELPMY",
         "HLP",
         ":/help/helpfull.html"},
        {HelpFile::Logger, {kDataFolder, help}, "TOLMhelp", "hlp", ":/help/tolmhelp.html"},
        {HelpFile::Client,
         {kDataFolder},
         "помощь основной программы для клиента",
         "txt",
         ":/help/client.txt"},
        {HelpFile::Print, {kDataFolder}, "помощь настройки печати", "txt", ":/help/print.txt"},
    };
    for (const HelpPlace& place : places)
        if (place.file == file)
            return place;
    Q_UNREACHABLE();
}

} // namespace

QString helpFilePath(const QString& home, HelpFile file) {
    const HelpPlace& place = placeOf(file);
    return MakePath(home, place.folders, QString::fromUtf8(place.name), QString::fromUtf8(place.extension));
}

// Both sides are made absolute through QFileInfo, so a relative path is resolved against the
// current directory, and they are compared as exact strings. The first match in kHelpFiles order
// wins.
std::optional<HelpFile> helpFileAt(const QString& home, const QString& path) {
    const QString wanted = QFileInfo(path).absoluteFilePath();
    for (HelpFile file : kHelpFiles)
        if (QFileInfo(helpFilePath(home, file)).absoluteFilePath() == wanted)
            return file;
    return std::nullopt;
}

QStringList shippedHelpText(HelpFile file) {
    QFile resource(QString::fromLatin1(placeOf(file).shipped));
    if (!resource.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(resource.readAll()).split(QLatin1Char('\n'));
    // Text ending in a line feed splits into a trailing empty item; removing it keeps the final
    // line feed from becoming an extra empty line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString missingHelpText(const QString& path) {
    return QStringLiteral("файл справки ") + path + QStringLiteral(" отсутствует или поврежден");
}

// A folder that cannot be created is reported and its file skipped, and the loop goes on with the
// remaining files.
QStringList installMissingHelp(const QString& home) {
    QStringList errors;
    for (HelpFile file : kHelpFiles) {
        const QString path = helpFilePath(home, file);
        if (QFileInfo::exists(path))
            continue;
        const QString folder = QFileInfo(path).absolutePath();
        if (!ensureFolder(folder)) {
            errors << QStringLiteral("НЕ МОГУ СОЗДАТЬ ДИР ") + folder;
            continue;
        }
        const QString error = writeTextLines(path, shippedHelpText(file));
        if (!error.isEmpty())
            errors << error;
    }
    return errors;
}

} // namespace fots
