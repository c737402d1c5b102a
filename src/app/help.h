#pragma once
// The help files of the program: where each lies under ДАННЫЕ, the text the program ships for
// it, and putting the shipped texts in place where a file is missing. They are ordinary text
// files (Windows-1251, CR LF) that the user may edit: a file that exists is never replaced.

#include <QString>
#include <QStringList>

#include <optional>

namespace fots {

// Each file lies below the program folder:
enum class HelpFile {
    // ДАННЫЕ/ПОМОЩЬ/HELPMY.HLP: the pages of the main window, a section per page.
    Program,
    // ДАННЫЕ/ПОМОЩЬ/HELPFULL/HELPMY.HLP: the debug console, for service engineers.
    Full,
    // ДАННЫЕ/ПОМОЩЬ/TOLMhelp.hlp: the logger file window.
    Logger,
    // ДАННЫЕ/помощь основной программы для клиента.txt: the short guide of the terminal memo.
    Client,
    // ДАННЫЕ/помощь настройки печати.txt: the template language, shown in the header memo.
    Print,
};
inline constexpr HelpFile kHelpFiles[] = {HelpFile::Program, HelpFile::Full, HelpFile::Logger,
                                          HelpFile::Client, HelpFile::Print};

QString helpFilePath(const QString& home, HelpFile file);
// The help file lying at `path` under that program folder, if any.
std::optional<HelpFile> helpFileAt(const QString& home, const QString& path);
// The text shipped with the program for the file.
QStringList shippedHelpText(HelpFile file);

// The line said where a help file cannot be read.
QString missingHelpText(const QString& path);

// Writes the shipped text of every help file that does not exist yet (creating its folders);
// returns the errors, each naming its file.
QStringList installMissingHelp(const QString& home);

} // namespace fots
