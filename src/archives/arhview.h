#pragma once
// The archive as the archive page shows it: the date range and its presets, the shown records
// (`ArhView`: filtered, differenced, with a totals row) and the texts of the table's rows.

#include "app/program.h"
#include "app/status.h"
#include "archives/archive.h"
#include "archives/arhfamily.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace fots {

// The items of the date presets, in order.
enum ArhPreset {
    kPresetDay,
    kPresetWeek,
    kPresetWorkWeek,
    kPresetDecade,
    kPresetMonth,
    kPresetPrevMonth,
    kPresetWholeArchive,
    kPresetAllRecords,
};
const QStringList& arhPresetNames();
// The preset of a name; -1 when there is none.
int arhPresetOf(const QString& name);

// Days of archive that "весь архив" reaches back for a type and kind; -1 for a type outside
// the depth table.
int arhDepth(int type, TArhiveType kind);

// RGdtpClick: sets ArhBegin, ArhEnd, DateTolerance and AllRecords for a preset, with `today`
// as the computer's date. Returns the text of a message box, empty when there is none; a
// type outside the depth table with "весь архив" shows its failure through the status.
QString RGdtpClick(Program& program, StatusSink& status, int item, TArhiveType kind, const QDate& today);

// The number format of floating values for a number of decimals (SEprecChange): "%.3f" for 3.
QString arhNumFmt(int decimals);

// A manual date change: ends the "весь архив" and "все записи" modes.
void DTPbChange(Program& program);

// Fills the family's ArhView (and ArhMeans) from `source` (newest first) for a tab kind and
// the range of whole days end..begin (days from 30.12.1899).
template <class Record>
void BuildArhView(const Program& program, ArhStore<Record>& store, const std::vector<Record>& source,
                  int kind, int end, int begin);

// The cells of the totals row of a difference view; n is the totals record's `Hour`.
QStringList ArhTotalsToStrings(const Program& program, const ArhRecord& record, int system);

// Day (record day count; negative for a totals row) and hour of the record behind a row.
struct ArhRowDate {
    std::int32_t Day = 0;
    std::int32_t Hour = 0;
};

// The table of the archive page: two header rows and one row per shown record (or the row
// "нет данных"), each row's cells in the table's column order.
struct ArhTable {
    QList<QStringList> rows;
    std::vector<ArhRowDate> dates; // of each data row: rows[2 + i] shows the record of dates[i]
    bool printable = false;        // the last row is a data row ("печать архива" enabled)
};

// A column's name: its two header rows joined ("ТЕПЛО Гкал").
QString arhColumnName(const ArhTable& table, int column);

// The rows of a view of the type's family shown under a tab's kind and system.
ArhTable arhTableOf(const Program& program, int type, int kind, int system);

// TCaChange without the window: takes the range from ArhBegin/ArhEnd (the begin follows an
// earlier end), rebuilds ArhView from the archive of the tab's kind and returns the table.
// An empty table for a type without archives or a tab the type does not have.
ArhTable TCaChange(Program& program, int tab);

// The table of a tab, kept in step with the archive of its kind while a read appends records
// to it: each record read costs the same however long the table already is. Built as
// TCaChange builds it; the current type's ArhView is the builder's until the next TCaChange.
class ArhTableBuilder {
public:
    ArhTableBuilder(Program& program, int tab);
    ~ArhTableBuilder();
    ArhTableBuilder(ArhTableBuilder&&) noexcept;
    ArhTableBuilder& operator=(ArhTableBuilder&&) noexcept;

    // Takes the records the archive gained since the last call (starting over when a new read
    // emptied it). Returns the first row of the table that changed or was added; the row
    // count when none did.
    int follow();

    const ArhTable& table() const { return table_; }
    int kind() const { return kind_; }

    class Impl;

private:
    std::unique_ptr<Impl> impl_;
    ArhTable table_;
    int kind_ = -1;
};

} // namespace fots
