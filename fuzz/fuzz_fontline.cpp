// Font lines come from files the user edits: reading one removes at most that line and
// leaves a font that can be drawn.
#include "reports/templates.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    fots::ReportText t;
    t.lines = text.split(QLatin1Char('\n'));
    const qsizetype before = t.lines.size();
    fots::LineToFont(t);
    if (t.lines.size() != before && t.lines.size() != before - 1)
        __builtin_trap();
    if (t.font.size < 1 || t.font.size > 1000)
        __builtin_trap();
    // A font that was read writes back a line that reads as the same font.
    fots::ReportText again;
    again.lines = {fots::FontToLine(t.font)};
    fots::LineToFont(again);
    if (!again.lines.isEmpty() || again.font.size != t.font.size || again.font.bold != t.font.bold ||
        again.font.italic != t.font.italic)
        __builtin_trap();
    return 0;
}
