/*
 * Picks the Russian or the system locale from a command-line flag and the locale variable,
 * installs it as the QLocale default and hands back any warning about the variable.
 */
#include "base/programlocale.h"

namespace fots {

LocaleChoice chooseLocale(bool systemOption, const QString& environmentValue) {
    LocaleChoice choice;
    const QString value = environmentValue.trimmed();
    // The option wins even over a meaningless variable value, which then gives no warning. The
    // value is trimmed, so " System " also selects the system locale.
    if (systemOption || value.compare(QLatin1String("system"), Qt::CaseInsensitive) == 0)
        choice.source = LocaleSource::System;
    else if (!value.isEmpty() && value.compare(QLatin1String("ru"), Qt::CaseInsensitive) != 0)
        choice.warning = QStringLiteral("%1=%2: ожидается system или ru; даты и числа показаны по-русски")
                             .arg(QString::fromLatin1(kLocaleVariable), value);
    return choice;
}

QLocale programLocale(LocaleSource source) {
    return source == LocaleSource::System ? QLocale::system() : QLocale(QLocale::Russian, QLocale::Russia);
}

QString useProgramLocale(bool systemOption) {
    const LocaleChoice choice = chooseLocale(systemOption, qEnvironmentVariable(kLocaleVariable));
    // Later default-constructed QLocale objects, such as the one readReal uses for its decimal
    // point, follow this setting.
    QLocale::setDefault(programLocale(choice.source));
    return choice.warning;
}

} // namespace fots
