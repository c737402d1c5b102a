/*
 * Finds the program's home folder from the command line, the environment or the executable's
 * folder, builds slash-joined paths below it and creates folders on demand.
 */
#include "base/paths.h"

#include <QDir>
#include <QFileInfo>

namespace fots {

QString resolveHome(const QStringList& arguments, const QString& executableDir) {
    // Index 0 is the program itself. A bare --home with nothing after it is skipped and the search
    // goes on; the first home option found wins, and a relative folder is made absolute against
    // the current folder.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (a == QLatin1String("--home") && i + 1 < arguments.size())
            return QDir(arguments[i + 1]).absolutePath();
        // Seven is the length of the prefix --home=.
        if (a.startsWith(QLatin1String("--home=")))
            return QDir(a.mid(7)).absolutePath();
    }
    const QString env = qEnvironmentVariable("FOTS_HOME");
    if (!env.isEmpty())
        return QDir(env).absolutePath();
    return executableDir;
}

QString MakePath(const QString& home, const QStringList& folders) {
    QString path = home;
    for (const QString& f : folders)
        path += QLatin1Char('/') + f;
    return path;
}

QString MakePath(const QString& home, const QStringList& folders, const QString& name,
                 const QString& extension) {
    return MakePath(home, folders) + QLatin1Char('/') + name + QLatin1Char('.') + extension;
}

bool ensureFolder(const QString& path) {
    const QFileInfo info(path);
    if (info.isDir())
        return true;
    // Success requires the path to be a folder afterwards, not only mkpath to report success.
    return QDir().mkpath(path) && QFileInfo(path).isDir();
}

} // namespace fots
