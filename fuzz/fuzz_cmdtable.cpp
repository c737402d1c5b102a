// Command tables are grid files the user edits: any table encodes into a frame of its byte
// rows or stops with an error, and decoding any reply along it reads no byte beyond it.
#include "base/gridfile.h"
#include "console/cmdtable.h"

#include <QLocale>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool localeSet = [] {
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
        return true;
    }();
    (void)localeSet;
    fots::TextGrid grid;
    if (!fots::parseGridText(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)),
                             QLatin1Char('\t'), grid)
             .isEmpty())
        return 0;
    const fots::EncodedTable e = fots::EncodeCommandTable(grid, 225, 22);
    if (e.frame.size() != std::size_t(grid.rowCount() - 1))
        __builtin_trap();
    if (e.error.isEmpty() && e.lines.size() > grid.rowCount())
        __builtin_trap();
    // The frame itself and a cut-off copy as replies.
    fots::DecodeReply(grid, e.frame);
    fots::Tab shorter(e.frame.begin(), e.frame.begin() + qsizetype(e.frame.size() / 2));
    const QStringList lines = fots::DecodeReply(grid, shorter);
    if (lines.size() > qsizetype(shorter.size()))
        __builtin_trap();
    return 0;
}
