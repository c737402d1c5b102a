// The grid file loader and the comma text reader on arbitrary bytes. The first byte picks
// the separator; the rest is the file. Checks the loader's promises and that saving what
// was loaded and loading it again gives the same grid.
#include "base/gridfile.h"
#include "base/textfile.h"

#include <cstdint>
#include <cstdlib>

using namespace fots;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const QChar picked = cp1251ToUnicode(QByteArray(1, char(data[0])))[0];
    // A line feed cannot separate cells: it ends lines.
    const QChar separator = picked == QLatin1Char('\n') ? QLatin1Char('\t') : picked;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), int(size - 1));

    TextGrid grid;
    grid.setFixedRows(1);
    if (!parseGridText(bytes, separator, grid).isEmpty())
        return 0; // refused as too large
    if (grid.rowCount() < 2 || grid.columnCount() < 1 || grid.fixedRows() != 1)
        abort();
    if (qint64(grid.rowCount()) * grid.columnCount() > kMaxGridCells)
        abort();
    const QStringList lines = splitTextLines(bytes);
    if (grid.rowCount() != std::max<qsizetype>(2, lines.size()))
        abort();
    for (int r = 0; r < grid.rowCount(); ++r)
        for (int c = 0; c < grid.columnCount(); ++c)
            if (grid.cell(r, c).contains(separator))
                abort();

    TextGrid again;
    again.setFixedRows(1);
    if (!parseGridText(gridText(grid, separator), separator, again).isEmpty() || again != grid)
        abort();

    // Comma text: what is read, written and read again stays the same.
    const QString text = cp1251ToUnicode(bytes);
    const QStringList items = splitCommaText(text);
    if (splitCommaText(joinCommaText(items)) != items)
        abort();
    const QVector<int> sources = columnOrderSources(text, 8);
    for (int m = 0; m < sources.size(); ++m)
        if (sources[m] < -1 || sources[m] >= 8)
            abort();
    return 0;
}
