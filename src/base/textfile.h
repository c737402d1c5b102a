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
// Replaces the file atomically; returns an error text, empty on success.
QString writeTextLines(const QString& path, const QStringList& lines);
// Appends to a log that only grows (creating it); returns an error text, empty on success.
QString appendTextLines(const QString& path, const QStringList& lines);

} // namespace fots
