// Tab-stop lines come from files the user edits: every ">" gives one stop, and every stop is
// a position on the page or a ReportError.
#include "reports/substitute.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const int right = int(int8_t(data[0]));
    const QString line = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    try {
        const std::vector<int> stops = fots::ParseTabStops(line, right);
        if (qsizetype(stops.size()) != line.count(QLatin1Char('>')))
            __builtin_trap();
        for (int s : stops)
            if (s < 0 || (s > 254 && s != 194 - right))
                __builtin_trap();
    } catch (const fots::ReportError& e) {
        if (e.what()[0] == '\0')
            __builtin_trap();
    }
    return 0;
}
