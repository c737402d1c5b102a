// Cell expressions come from command tables the user edits: any text is a finite number or
// not recognised.
#include "console/cmdtable.h"

#include <QLocale>

#include <cmath>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool localeSet = [] {
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
        return true;
    }();
    (void)localeSet;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const fots::Evaluated e = fots::EvalExpression(text);
    if (e.ok && !std::isfinite(e.value))
        __builtin_trap();
    if (!e.ok && e.value != 0)
        __builtin_trap();
    return 0;
}
