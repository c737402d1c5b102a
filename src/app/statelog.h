#pragma once
// The state file: one line per reading under the two header rows of its kind, every cell
// followed by a TAB. Its content is that of loading the file as a grid, adding the reading as
// a row and saving the grid again; but once a file is known to be such a grid, a reading only
// appends its line, so a long log costs no more per reading than a short one and a crash in
// the middle of a write can lose at most the line being written.
//
// Readings of different types do not share columns: when the header rows of the file's last
// block are another type's, the reading starts a new block, its own two header rows followed
// by its line. A file keeps one name and every earlier line, so logs already written and the
// readers of them go on working; a file without known header rows gets the readings' lines
// alone.

#include "base/gridfile.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

namespace fots {

// The two header rows above the readings of one kind.
using StateHeads = std::array<QStringList, 2>;

class StateLog {
public:
    enum class Change {
        Appended, // the last block grew by one row at the end of the file
        NewBlock, // a block of another type's header rows and the reading began at the end
        Replaced, // the log grid was loaded or rebuilt as a whole
    };
    struct Result {
        Change change = Change::Replaced;
        QString error; // the file could not be read or written (the grid still shows the log)
    };

    // `known`: the header rows that may head a block (every served type's); they find the
    // blocks of a file read from disk. The header rows of a reading are always known.
    explicit StateLog(std::vector<StateHeads> known = {});

    // Adds one reading to the file `path`; `heads` are the two header rows of its kind.
    Result add(const QString& path, const QStringList heads[2], const QStringList& values);
    // The whole log as the file holds it.
    const TextGrid& grid() const { return grid_; }
    // The first row of the last block (its first header row); 0 when the file has no header
    // rows that are known.
    int blockStart() const { return blockStart_; }
    // The last block as a grid of its own: its two header rows (fixed) and the readings under
    // them; the whole log when the file has no known header rows.
    TextGrid lastBlock() const;
    // Forgets what is known of the file (it was deleted or is to be read again).
    void forget();

private:
    bool knownUnchanged(const QString& path) const;
    void remember(const QString& path);
    // Where the last block of `grid` begins and its header rows; none when no known header
    // rows (nor `heads`) stand on two lines of it.
    struct Block {
        int start;
        StateHeads heads;
    };
    std::optional<Block> lastBlockOf(const TextGrid& grid, const StateHeads& heads) const;

    std::vector<StateHeads> known_;
    TextGrid grid_;
    int blockStart_ = 0;
    std::optional<StateHeads> blockHeads_; // the header rows of the last block, when known
    QString path_;                         // the file the grid mirrors; empty when none
    qint64 size_ = -1;                     // its size and time of change after our last write
    QDateTime modified_;
};

} // namespace fots
