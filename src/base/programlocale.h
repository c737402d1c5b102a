#pragma once
// The locale in which dates and numbers are shown to people (month names, decimal separator).
// The program speaks Russian and its users' files were written on Russian systems, so the
// Russian locale is the default whatever the system's is; the option --system-locale or the
// environment variable FOTS_LOCALE=system follow the system's locale instead.

#include <QLocale>
#include <QString>

namespace fots {

enum class LocaleSource { Russian, System };

// The name of the command-line option and of the environment variable.
inline const QString kSystemLocaleOption = QStringLiteral("system-locale");
inline const char kLocaleVariable[] = "FOTS_LOCALE";

struct LocaleChoice {
    LocaleSource source = LocaleSource::Russian;
    QString warning; // an environment value that means nothing, said in words; empty when fine
};

// The option wins; otherwise FOTS_LOCALE: "system" (in any case) follows the system, empty
// or "ru" keeps Russian, anything else keeps Russian with a warning.
LocaleChoice chooseLocale(bool systemOption, const QString& environmentValue);

QLocale programLocale(LocaleSource source);

// Chooses from the option and the environment and makes the locale the default one, which
// every formatter of the program and every widget uses. Returns the choice's warning.
QString useProgramLocale(bool systemOption);

} // namespace fots
