#pragma once
// Data paths below the program's folder.

#include <QString>
#include <QStringList>

namespace fots {

// The program folder: `--home DIR` among the arguments, else the environment variable
// FOTS_HOME, else the folder of the executable. `arguments` is the whole command line.
QString resolveHome(const QStringList& arguments, const QString& executableDir);

// home/folder1/.../folderN, and with a file name home/folder1/.../name.ext (the program's
// folder: Program::home, with overloads beside Program).
QString MakePath(const QString& home, const QStringList& folders);
QString MakePath(const QString& home, const QStringList& folders, const QString& name,
                 const QString& extension);

// Creates the folder chain when it is missing; false when it cannot be created.
bool ensureFolder(const QString& path);

// The folder ДАННЫЕ, root of all data files.
inline const QString kDataFolder = QStringLiteral("ДАННЫЕ");

} // namespace fots
