#pragma once
// The state file: one line per reading, the two header rows first, every cell followed by a
// TAB. Its content is that of loading the file as a grid, adding the reading as a row and
// saving the grid again; but once a file is known to be such a grid, a reading only appends
// its line, so a long log costs no more per reading than a short one and a crash in the
// middle of a write can lose at most the line being written.

#include "base/gridfile.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace fots {

class StateLog {
public:
    enum class Change {
        Appended, // the log grid grew by one row at its end
        Replaced, // the log grid was loaded or rebuilt as a whole
    };
    struct Result {
        Change change = Change::Replaced;
        QString error; // the file could not be read or written (the grid still shows the log)
    };

    // Adds one reading to the file `path`; `heads` are the two header rows of a new file.
    Result add(const QString& path, const QStringList heads[2], const QStringList& values);
    // The whole log as the grid shows it.
    const TextGrid& grid() const { return grid_; }
    // Forgets what is known of the file (it was deleted or is to be read again).
    void forget();

private:
    bool knownUnchanged(const QString& path) const;
    void remember(const QString& path);

    TextGrid grid_;
    QString path_;     // the file the grid mirrors; empty when none
    qint64 size_ = -1; // its size and time of change after our last write
    QDateTime modified_;
};

} // namespace fots
