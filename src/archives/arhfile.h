#pragma once
// Archive files: the shown view saved as a binary ".Arh" file of record images (no header:
// a file is always read as a file of the current device's family) and a ".txt" file of the
// table as shown.

#include "app/program.h"
#include "archives/arhview.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <functional>

namespace fots {

// The proposed name: the tab's caption with every "/\:-+." made "_" and runs of "_" reduced
// to one, then "_от" MMDD "до" MMDD "дз" MMDDHH ".Arh".
QString ArhFileName(const QString& caption, const QDate& begin, const QDate& end, const QDateTime& now);

// The folder of the current device's archive files: ДАННЫЕ/АРХИВЫ/<type name>/<number, 5
// digits>. Each missing folder of the chain is created; one that cannot be gets the message
// "НЕ МОГУ СОЗДАТЬ ДИР" and the chain goes on.
QString arhFolder(const Program& program, const std::function<void(const QString&)>& message);

// The text file beside an archive file: its extension replaced by ".txt".
QString arhTextFileName(const QString& fileName);

// Whether a file name carries the archive extension exactly (".Arh", letter case counts).
bool isArhFileName(const QString& fileName);

// Writes the current type's ArhView as shown by a tab: the records (225, 227 whole; 228, 229,
// 234 the tab's system part; 230, 235 the first part) to `fileName`, and the table's rows to
// the text file beside it. Throws std::runtime_error with the file and the reason when a file
// cannot be written; the old pair then stays as it was. The two files are replaced so that a
// kill at any moment never leaves a new one beside an old one.

void SaveArhFile(const Program& program, const QString& fileName, int tab, const ArhTable& table);

// Finishes a save of the pair that was interrupted after both new files were complete, or
// removes what an earlier interrupted save left half written. Returns an error naming the file
// that could not be put in place, empty otherwise. Saving and loading run it first.
QString completeArhSave(const QString& fileName);

struct ArhFileLoad {
    QString error;   // empty when the file was read
    QString warning; // a file cut inside a record: only the whole records before it are shown
    ArhTable table;
    int records = 0;
};

// Reads an archive file of the current type's family into its ArhView (each record into the
// first system part) and gives the rows of the family's first tab, the last row being the
// totals row when the last record's day is negative. On a read error the view is unchanged.
ArhFileLoad LoadArhFile(Program& program, const QString& fileName);

} // namespace fots
