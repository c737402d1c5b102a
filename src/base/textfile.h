#pragma once
// Every text file of the program goes through here: Windows-1251, CR LF line ends
// (reading also accepts LF alone), atomic replacement, append-only logs.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace fots {

// Windows-1251 conversion. Qt's converter is used when it is present and maps every
// byte both ways; otherwise a built-in table does the work.
QString cp1251ToUnicode(const QByteArray& bytes);
// Characters that have no Windows-1251 byte become '?'.
QByteArray unicodeToCp1251(const QString& text);
// True when Qt's own windows-1251 converter is in use (false: the built-in table).
bool usingQtCp1251();

// Splits Windows-1251 text into lines at CR LF or LF. A final line end does not make an
// extra empty line.
QStringList splitTextLines(const QByteArray& bytes);
// Joins lines, each followed by CR LF, as Windows-1251 bytes.
QByteArray joinTextLines(const QStringList& lines);

struct TextReadResult {
    bool ok = false;
    QStringList lines;
    QString error; // the system's reason when !ok
};

TextReadResult readTextLines(const QString& path);
// Replaces the file atomically; returns an error text naming the file, empty on success.
QString writeTextLines(const QString& path, const QStringList& lines);
// Appends to a log that only grows (creating it); returns an error text naming the file, empty
// on success. A failed append leaves the log as it was.
QString appendTextLines(const QString& path, const QStringList& lines);

// Every write of the program is checked: a file is replaced only when each of its bytes was
// written and flushed to the disk. On failure the old file stays, no temporary file is left
// behind, and the error text names the file and the reason.
QString writeFileAtomically(const QString& path, const QByteArray& bytes);
// Creates (or truncates) the file and writes every byte to the disk; on failure the file is
// removed. For files that are put in place by a rename afterwards. Returns the reason of a
// failure (without the file's name), empty on success.
QString writeFileFully(const QString& path, const QByteArray& bytes);
// Renames over an existing file in one step; the reason of a failure, empty on success.
QString replaceFile(const QString& from, const QString& to);
// "<file>: <reason>" for messages.
QString fileError(const QString& path, const QString& reason);

} // namespace fots
