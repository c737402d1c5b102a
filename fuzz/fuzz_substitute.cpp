// Report lines and variable entries come from files the user edits: any line, with any entry
// in the list, must give a text or a ReportError, and the substitution must end.
#include "reports/substitute.h"
#include "reports/templates.h"

#include <QLocale>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool localeSet = [] {
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
        return true;
    }();
    (void)localeSet;
    if (size < 2)
        return 0;
    static const int types[] = {225, 227, 228, 229, 230, 234, 235, 128};
    const int type = types[data[0] % 8];
    // The rest: the line, then after a line feed an entry that replaces entry data[1].
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2));
    const QString line = text.section(QLatin1Char('\n'), 0, 0);
    QStringList list = fots::defaultVariableList(type);
    if (!list.isEmpty() && text.contains(QLatin1Char('\n')))
        list[data[1] % list.size()] = text.section(QLatin1Char('\n'), 1);

    fots::ReportContext context;
    context.tabName = QStringLiteral("@05 @@21");
    context.fromFile = data[1] & 1;
    context.filePath = QStringLiteral("/tmp/@04/") + line.left(80);
    context.system = data[1] >> 7;
    try {
        const fots::ReportRecord record = fots::zeroReportRecord(type == 128 ? 225 : type);
        const QString result = fots::SubstituteVariables(line, type, record, context, list);
        // Every mark inserts one value: no value text is longer than the widest format with
        // its three arguments.
        if (result.size() > line.size() * (text.size() + 3000) + 3000)
            __builtin_trap();
    } catch (const fots::ReportError& e) {
        if (e.what()[0] == '\0')
            __builtin_trap();
    }
    return 0;
}
