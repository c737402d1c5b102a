#include "app/statelog.h"

#include "base/textfile.h"

#include <QFileInfo>

namespace fots {
namespace {
constexpr QChar kTab(u'\t');
}

void StateLog::forget() {
    path_.clear();
    size_ = -1;
}

bool StateLog::knownUnchanged(const QString& path) const {
    if (path_.isEmpty() || path_ != QFileInfo(path).absoluteFilePath())
        return false;
    const QFileInfo info(path);
    return info.exists() && info.size() == size_ && info.lastModified() == modified_;
}

void StateLog::remember(const QString& path) {
    const QFileInfo info(path);
    path_ = info.absoluteFilePath();
    size_ = info.size();
    modified_ = info.lastModified();
}

StateLog::Result StateLog::add(const QString& path, const QStringList heads[2], const QStringList& values) {
    Result result;
    if (knownUnchanged(path) && values.size() <= grid_.columnCount()) {
        // The file is the grid we wrote last: the new row, as wide as the grid, is one line.
        TextGrid row(1, grid_.columnCount());
        for (int c = 0; c < values.size(); ++c)
            row.setCell(0, c, values[c]);
        const int r = grid_.rowCount();
        grid_.setRowCount(r + 1);
        for (int c = 0; c < values.size(); ++c)
            grid_.setCell(r, c, values[c]);
        result.change = Change::Appended;
        result.error = appendTextLines(path, gridLines(row, kTab));
        if (result.error.isEmpty())
            remember(path);
        else
            forget();
        return result;
    }
    forget();
    result.change = Change::Replaced;
    TextGrid grid;
    if (QFileInfo::exists(path)) {
        result.error = LoadGridFile(grid, path, kTab);
        if (!result.error.isEmpty())
            return result; // an unreadable log is neither shown nor overwritten
        const int r = grid.rowCount();
        grid.resize(r + 1, std::max(grid.columnCount(), int(values.size())));
        for (int c = 0; c < values.size(); ++c)
            grid.setCell(r, c, values[c]);
    } else {
        grid = TextGrid(3, int(values.size()));
        for (int c = 0; c < values.size(); ++c) {
            grid.setCell(0, c, heads[0].value(c));
            grid.setCell(1, c, heads[1].value(c));
            grid.setCell(2, c, values[c]);
        }
    }
    grid_ = grid;
    grid_.setFixedRows(2);
    result.error = writeTextLines(path, gridLines(grid_, kTab));
    if (result.error.isEmpty())
        remember(path);
    return result;
}

} // namespace fots
