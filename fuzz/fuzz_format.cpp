// Patterns of report variables and command tables come from files the user edits: any
// byte sequence as a Format or FormatDateTime pattern must give a text or a FormatError.
#include "base/format.h"

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool localeSet = [] {
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
        return true;
    }();
    (void)localeSet;
    static const std::vector<fots::FormatArg> args{
        42,
        -7LL,
        std::numeric_limits<long long>::min(),
        4000000000u,
        3.14159,
        -1e300,
        std::numeric_limits<double>::quiet_NaN(),
        72.3f,
        QStringLiteral("строка"),
        "E1",
        -1,
        QString::fromUtf8("😀x"),
        std::numeric_limits<double>::denorm_min(),
        std::numeric_limits<unsigned long long>::max(),
        QString(),
        0.0,
    };
    static const QDateTime dateTime(QDate(2011, 11, 25), QTime(8, 5, 9, 45));

    const QString pattern =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    try {
        const QString text = fots::Format(pattern, args);
        // Each specifier gives at most max(width, value text) characters; no value text
        // is longer than a double with 1000 decimals.
        if (text.size() > pattern.size() * 1400 + 1400)
            __builtin_trap();
    } catch (const fots::FormatError& e) {
        if (e.what()[0] == '\0')
            __builtin_trap(); // every error says what is wrong
    }
    const QString date = fots::FormatDateTime(pattern, dateTime);
    if (date.size() > pattern.size() * 64 + 64)
        __builtin_trap();
    return 0;
}
