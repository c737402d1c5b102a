/*
 * Mirrors a TAB-separated log file in a grid and adds readings to it either by appending lines or
 * by rebuilding the file. add takes the append path only when remember's recorded path, size and
 * time still match the file and the new lines fit the grid's width. Otherwise it reloads the file,
 * locates its last block with lastBlockOf and rewrites the whole file. blockStart_ and blockHeads_
 * track the last block across calls for lastBlock and for deciding when a reading starts a new
 * block.
 */
#include "app/statelog.h"

#include "base/textfile.h"

#include <QFileInfo>

#include <algorithm>

namespace fots {
namespace {
constexpr QChar kTab(u'\t');

// Row `r` holds exactly `cells`, every cell after them empty.
bool rowHolds(const TextGrid& grid, int r, const QStringList& cells) {
    // An empty list never matches, and a list wider than the grid cannot fit; cells past the
    // list's end compare against empty through value(c).
    if (cells.isEmpty() || cells.size() > grid.columnCount() || grid.cell(r, 0) != cells[0])
        return false;
    for (int c = 1; c < grid.columnCount(); ++c)
        if (grid.cell(r, c) != cells.value(c))
            return false;
    return true;
}

// Adds `rows` below the last row of `grid`, as wide as the grid.
void appendRows(TextGrid& grid, const QList<QStringList>& rows) {
    const int first = grid.rowCount();
    // Cells beyond a row's own length are not set, so a short row leaves the rest of its grid row
    // as created.
    grid.setRowCount(first + int(rows.size()));
    for (int i = 0; i < rows.size(); ++i)
        for (int c = 0; c < rows[i].size(); ++c)
            grid.setCell(first + i, c, rows[i][c]);
}

} // namespace

StateLog::StateLog(std::vector<StateHeads> known) : known_(std::move(known)) {}

void StateLog::forget() {
    path_.clear();
    size_ = -1;
}

bool StateLog::knownUnchanged(const QString& path) const {
    // Absolute paths are compared, so a relative and an absolute name of one file both match.
    if (path_.isEmpty() || path_ != QFileInfo(path).absoluteFilePath())
        return false;
    const QFileInfo info(path);
    // A size or time that differs from our last write, or a deleted file, sends add down the full
    // reload path.
    return info.exists() && info.size() == size_ && info.lastModified() == modified_;
}

void StateLog::remember(const QString& path) {
    const QFileInfo info(path);
    path_ = info.absoluteFilePath();
    size_ = info.size();
    modified_ = info.lastModified();
}

std::optional<StateLog::Block> StateLog::lastBlockOf(const TextGrid& grid, const StateHeads& heads) const {
    // A block needs two header rows, so the scan starts at the second-to-last row and moves up;
    // the lowest match is the last block. At each row the reading's own heads are tried before
    // known_, so they win when both match.
    for (int r = grid.rowCount() - 2; r >= 0; --r) {
        if (rowHolds(grid, r, heads[0]) && rowHolds(grid, r + 1, heads[1]))
            return Block{r, heads};
        for (const StateHeads& h : known_)
            if (rowHolds(grid, r, h[0]) && rowHolds(grid, r + 1, h[1]))
                return Block{r, h};
    }
    return std::nullopt;
}

TextGrid StateLog::lastBlock() const {
    // This covers the rows from blockStart_ to the end; with blockStart_ 0 it is the whole log.
    TextGrid block(grid_.rowCount() - blockStart_, grid_.columnCount());
    for (int r = 0; r < block.rowCount(); ++r)
        for (int c = 0; c < block.columnCount(); ++c)
            block.setCell(r, c, grid_.cell(blockStart_ + r, c));
    block.setFixedRows(2);
    return block;
}

StateLog::Result StateLog::add(const QString& path, const QStringList heads[2], const QStringList& values) {
    const StateHeads own{heads[0], heads[1]};
    // The lines the reading adds below the file's last block, and how wide they are.
    auto added = [&](bool newBlock) {
        // A new block writes three lines: two header rows and the reading. Otherwise only the
        // reading is written.
        return newBlock ? QList<QStringList>{own[0], own[1], values} : QList<QStringList>{values};
    };
    auto width = [&](bool newBlock) {
        // The width is the widest of the lines written.
        return int(newBlock ? std::max({values.size(), own[0].size(), own[1].size()}) : values.size());
    };
    Result result;
    // A new block starts only when the last block's heads are known and differ. With no known
    // heads the reading is appended alone.
    const bool newBlockHere = blockHeads_ && *blockHeads_ != own;
    // A reading wider than the grid cannot be appended without leaving rows of unequal width. For
    // example, 6 values against 5 columns take the rebuild path, which widens the grid.
    if (knownUnchanged(path) && width(newBlockHere) <= grid_.columnCount()) {
        // The file is the grid we wrote last: the new lines, as wide as the grid, are appended.
        TextGrid lines(0, grid_.columnCount());
        appendRows(lines, added(newBlockHere));
        if (newBlockHere) {
            blockStart_ = grid_.rowCount();
            blockHeads_ = own;
        }
        appendRows(grid_, added(newBlockHere));
        result.change = newBlockHere ? Change::NewBlock : Change::Appended;
        result.error = appendTextLines(path, gridLines(lines, kTab));
        if (result.error.isEmpty())
            remember(path);
        else
            forget();
        return result;
    }
    forget();
    result.change = Change::Replaced;
    TextGrid grid;
    std::optional<Block> last;
    bool newBlock = true; // a new file begins with the header rows
    // With no file the grid stays empty and newBlock stays true, so the file begins with the
    // header rows.
    if (QFileInfo::exists(path)) {
        result.error = LoadGridFile(grid, path, kTab);
        if (!result.error.isEmpty())
            return result; // an unreadable log is neither shown nor overwritten
        last = lastBlockOf(grid, own);
        // When no known header rows are found, last is empty and newBlock is false, so the reading
        // goes in without headers.
        newBlock = last && last->heads != own;
    }
    const int end = grid.rowCount();
    grid.setColumnCount(std::max(grid.columnCount(), width(newBlock)));
    appendRows(grid, added(newBlock));
    if (newBlock)
        last = Block{end, own};
    blockStart_ = last ? last->start : 0;
    blockHeads_ = last ? std::optional<StateHeads>(last->heads) : std::nullopt;
    grid_ = grid;
    grid_.setFixedRows(2);
    // The whole grid is written; remember runs only on success, so a failed write leaves the log
    // unknown and the next add rebuilds it.
    result.error = writeTextLines(path, gridLines(grid_, kTab));
    if (result.error.isEmpty())
        remember(path);
    return result;
}

} // namespace fots
