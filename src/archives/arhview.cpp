/*
 * Turns an archive store's records into the table a tab shows, and sets the date range from the
 * preset choices. TCaChange, run for a tab, clamps the range and lets BuildArhView fill the
 * store's ArhView from the records of the tab's kind; arhTableOf then renders that view. The
 * rendered table has two head rows, one row per record for the chosen system part and, for
 * difference kinds, a totals row in place of the last one, with columns reordered by ArhOrder. For
 * difference kinds each counter becomes its change from the next older record, the totals sum
 * those changes and volume-weight the temperatures, and the temperature means of 229 and 234 go to
 * ArhMeans.
 */
#include "archives/arhview.h"

#include "base/dates.h"
#include "base/format.h"

#include <cmath>
#include <cstdlib>

namespace fots {

namespace {

const QString kNoData = QStringLiteral("нет данных");

// --- Differences: record i minus the next older record, counters only. ---

void subtract(Tarh225& r, const Tarh225& older) {
    // Records come newest first, so `older` is the next one, and each counter becomes the amount
    // gathered between the two: Heat 1250 against an older 1200 gives 50. Temperatures and error
    // codes are left as read.
    r.Heat -= older.Heat;
    for (int k = 0; k < 3; ++k)
        r.Volume[k] -= older.Volume[k];
    r.WorkHours -= older.WorkHours;
    r.ErrHours -= older.ErrHours;
    for (int k = 0; k < 2; ++k)
        r.ElEnergy[k] -= older.ElEnergy[k];
}

void subtract(Tarh227& r, const Tarh227& older) {
    r.Heat -= older.Heat;
    for (int k = 0; k < 4; ++k)
        r.Volume[k] -= older.Volume[k];
    r.WorkHours -= older.WorkHours;
    r.ErrHours -= older.ErrHours;
}

template <class Part> void subtractPart(Part& r, const Part& older) {
    r.Heat -= older.Heat;
    for (int k = 0; k < 3; ++k)
        r.Volume[k] -= older.Volume[k];
    r.WorkHours -= older.WorkHours;
    r.ErrHours -= older.ErrHours;
}

// Two-system records take the difference in each part separately.
template <class Record> void subtract(Record& r, const Record& older) {
    for (int s = 0; s < 2; ++s)
        subtractPart(r.Sys[s], older.Sys[s]);
}

// --- Totals over the rows before the last one. ---

// Volume-weighted mean of temperature k; temperatures outside (0, 150) are left out when
// `plausibleOnly` (the two-system families, whose temperatures are degrees).
template <class Part, class Get>
double weightedMean(const std::vector<const Part*>& rows, int k, double volume, bool plausibleOnly,
                    Get temp) {
    // Sum of temperature times its volume, divided by the total volume: temperatures 60 and 70
    // with volumes 1 and 3 give 67.5. A zero volume or a non-finite result gives 0.
    double sum = 0;
    for (const Part* p : rows) {
        const double t = temp(*p);
        if (!plausibleOnly || (t > 0 && t < 150))
            sum += t * p->Volume[k];
    }
    if (volume == 0)
        return 0;
    const double q = sum / volume;
    return std::isfinite(q) ? q : 0;
}

// 225 and 227 keep temperatures in whole hundredths.
template <class Record> void oneSystemTotals(Record& t, const std::vector<const Record*>& rows, int volumes) {
    // Hours are summed in 64 bits and narrowed at the end; error codes are ORed, so the total
    // carries every code that occurred.
    std::int64_t work = 0, err = 0, period = 0;
    for (const Record* r : rows) {
        t.Heat += r->Heat;
        for (int k = 0; k < volumes; ++k)
            t.Volume[k] += r->Volume[k];
        work += r->WorkHours;
        err += r->ErrHours;
        period += r->ErrPeriod;
        t.ErrCode |= r->ErrCode;
    }
    t.WorkHours = static_cast<std::int32_t>(work);
    t.ErrHours = static_cast<std::int32_t>(err);
    t.ErrPeriod = static_cast<std::int32_t>(period);
    for (int k = 0; k < 3; ++k) {
        const double q =
            weightedMean(rows, k, t.Volume[k], false, [k](const Record& r) { return double(r.Temp[k]); });
        // The mean, in hundredths, is rounded; a mean beyond that magnitude is stored as 0.
        t.Temp[k] = std::fabs(q) <= 1073741823.0 ? static_cast<std::int32_t>(std::lround(q)) : 0;
    }
}

void totals(Tarh225& t, const std::vector<const Tarh225*>& rows) {
    oneSystemTotals(t, rows, 3);
    for (const Tarh225* r : rows)
        for (int k = 0; k < 2; ++k)
            t.ElEnergy[k] += r->ElEnergy[k];
}

void totals(Tarh227& t, const std::vector<const Tarh227*>& rows) {
    oneSystemTotals(t, rows, 4);
}

template <class Part> void partTotals(Part& t, const std::vector<const Part*>& rows) {
    // Works like oneSystemTotals per system part, with the fatal-error minutes summed as well and
    // the device and system errors ORed.
    std::int64_t work = 0, err = 0, fatal = 0;
    for (const Part* r : rows) {
        t.Heat += r->Heat;
        for (int k = 0; k < 3; ++k)
            t.Volume[k] += r->Volume[k];
        for (int k = 0; k < 2; ++k)
            t.Pressure[k] += r->Pressure[k];
        work += r->WorkHours;
        err += r->ErrHours;
        fatal += r->FatalErrMinutes;
        t.SysErr |= r->SysErr;
        t.DevErr |= r->DevErr;
    }
    t.WorkHours = static_cast<std::int32_t>(work);
    t.ErrHours = static_cast<std::int32_t>(err);
    t.FatalErrMinutes = static_cast<std::int32_t>(fatal);
    for (int k = 0; k < 3; ++k)
        t.Temp[k] = weightedMean(rows, k, t.Volume[k], true, [k](const Part& r) { return r.Temp[k]; });
    // With a single shown row there is nothing to average: the pressures stay 0.
    for (int k = 0; k < 2; ++k)
        t.Pressure[k] = rows.empty() ? 0 : t.Pressure[k] / double(rows.size());
}

template <class Record> void totals(Record& t, const std::vector<const Record*>& rows) {
    for (int s = 0; s < 2; ++s) {
        // One pointer list per system part, so partTotals treats the parts like single-system
        // rows.
        std::vector<const std::remove_reference_t<decltype(t.Sys[0])>*> parts;
        parts.reserve(rows.size());
        for (const Record* r : rows)
            parts.push_back(&r->Sys[s]);
        partTotals(t.Sys[s], parts);
    }
}

template <class Record> void markTotals(Record& t, int n) {
    if constexpr (Record::kSystems == 1) {
        // The day kEmptyArhDay marks the totals row, and the hour carries the number of rows
        // summed, which ArhTotalsToStrings prints.
        t.Day = kEmptyArhDay;
        t.Hour = n;
    } else {
        for (auto& part : t.Sys) {
            part.Day = kEmptyArhDay;
            part.Hour = n;
        }
    }
}

template <class Record>
constexpr bool kHasMeans = std::is_same_v<Record, Tarh229> || std::is_same_v<Record, Tarh234>;

template <class Record> void means(ArhStore<Record>& store, const std::vector<Record>& view) {
    for (int s = 0; s < 2; ++s)
        for (int k = 0; k < 3; ++k) {
            // Plain mean of the temperatures within (0, 150) over all rows but the totals row;
            // when no value is in that range the mean is 0.
            double sum = 0;
            int count = 0;
            for (std::size_t i = 0; i + 1 < view.size(); ++i) {
                const double t = view[i].Sys[s].Temp[k];
                if (t > 0 && t < 150) {
                    sum += t;
                    ++count;
                }
            }
            store.ArhMeans[s][k] = count > 0 ? sum / count : 0;
        }
}

template <class Record>
QList<QStringList> rowTexts(const Program& program, const ArhTables& tables, const std::vector<Record>& view,
                            int kind, int system) {
    QList<QStringList> rows;
    rows.reserve(static_cast<qsizetype>(view.size()) + 2);
    rows << tables.ArhHeads[0] << tables.ArhHeads[1];
    // A system index beyond the tab's shown systems falls back to the last shown part.
    const int part = std::min(system, tables.shownSystems - 1);
    for (const Record& r : view)
        rows << ArhToStrings(program, arhPart(r, part));
    // An empty view gives one row of kNoData as wide as the first head row, which ordered then
    // marks as not printable.
    if (view.empty())
        rows << QStringList(tables.ArhHeads[0].size(), kNoData);
    else if (isDifferenceKind(kind))
        rows.last() = ArhTotalsToStrings(program, ArhRecord{view.back()}, part);
    return rows;
}

ArhTable ordered(const ArhTables& tables, const QList<QStringList>& source) {
    ArhTable table;
    table.rows.reserve(source.size());
    for (const QStringList& cells : source) {
        QStringList row;
        row.reserve(static_cast<qsizetype>(tables.ArhOrder.size()));
        // ArhOrder counts columns from 1; a column number beyond the row gives an empty cell.
        for (int column : tables.ArhOrder)
            row << cells.value(column - 1);
        table.rows << row;
    }
    table.printable = !table.rows.isEmpty() && !table.rows.last().contains(kNoData);
    return table;
}

} // namespace

const QStringList& arhPresetNames() {
    static const QStringList names = {QStringLiteral("день"),       QStringLiteral("неделя"),
                                      QStringLiteral("раб неделя"), QStringLiteral("декада"),
                                      QStringLiteral("месяц"),      QStringLiteral("пред месяц"),
                                      QStringLiteral("весь архив"), QStringLiteral("все записи")};
    return names;
}

int arhPresetOf(const QString& name) {
    // A name not in the list gives -1.
    return static_cast<int>(arhPresetNames().indexOf(name));
}

// Each type's archive depth in days; other types give -1, which the whole-archive preset reports
// as a type mismatch.
int arhDepth(int type, TArhiveType kind) {
    const bool daily = kind == TArhiveType::atDay;
    switch (type) {
    case 225:
    case 227:
        return daily ? 127 : 43;
    case 228:
    case 229:
    case 230:
        return daily ? 61 : 40;
    case 234:
    case 235:
        return daily ? 365 : 46;
    default:
        return -1;
    }
}

QString RGdtpClick(Program& program, StatusSink& status, int item, TArhiveType kind, const QDate& today) {
    // Every preset starts from today as the end, a 2-hour tolerance and AllRecords off; only some
    // of them then move the end.
    const int end = programDays(today);
    program.ArhEnd = end;
    program.DateTolerance = 2;
    program.AllRecords = false;
    switch (item) {
    case kPresetDay:
        program.ArhBegin = end - 1;
        break;
    case kPresetWeek:
        program.ArhBegin = end - 7;
        break;
    case kPresetWorkWeek: {
        // Qt counts Monday as 1, so on a Wednesday `monday` is end - 2, and the range covers the
        // previous week from its Monday to its Sunday.
        const int monday = end - (today.dayOfWeek() - 1);
        program.ArhBegin = monday - 7;
        program.ArhEnd = monday - 1;
        break;
    }
    case kPresetDecade:
        program.ArhBegin = end - 10;
        break;
    case kPresetMonth: {
        // The begin steps back until the span reaches a month of 30.4375 days: from 27 up to 31
        // days.
        int begin = end - 27;
        while ((end - begin) / 30.4375 < 1)
            --begin;
        program.ArhBegin = begin;
        break;
    }
    case kPresetPrevMonth: {
        // Any day of March gives the range from the first to the last day of February.
        const QDate first(today.year(), today.month(), 1);
        const QDate last = first.addDays(-1);
        program.ArhEnd = programDays(last);
        program.ArhBegin = programDays(QDate(last.year(), last.month(), 1));
        break;
    }
    case kPresetWholeArchive: {
        // The tolerance becomes today's record day number times 24 hours, which widens both the
        // range filter and the date check of the read by that much; the begin goes back by the
        // type's depth.
        program.DateTolerance = qint64(end - kRecordDayOffset) * 24;
        const int depth = arhDepth(program.CurType, kind);
        if (depth < 0)
            status.ShowFail(program, StatusLabel::Device, QStringLiteral("НЕСОВПАДЕНИЕ ТИПА УСТРОЙСТВА"));
        else
            program.ArhBegin = end - depth;
        break;
    }
    case kPresetAllRecords:
        // ArhBegin is left as it was; the read then widens the check by kNoTolerance instead.
        program.AllRecords = true;
        break;
    default:
        // An unknown item returns an error text, with the end, tolerance and AllRecords already
        // reset.
        return QStringLiteral("TFfots.RGdtpClick:RGdtp.ItemIndex erundec: ") + QString::number(item);
    }
    return {};
}

QString arhNumFmt(int decimals) {
    // 2 decimals give the pattern "%.2f".
    return Format(QStringLiteral("%s.%df"), {QStringLiteral("%"), decimals});
}

void DTPbChange(Program& program) {
    // A date changed by hand leaves the whole-archive and all-records choices behind.
    program.DateTolerance = 2;
    program.AllRecords = false;
}

template <class Record>
void BuildArhView(const Program& program, ArhStore<Record>& store, const std::vector<Record>& source,
                  int kind, int end, int begin) {
    std::vector<Record>& view = store.ArhView;
    view.clear();
    const bool difference = isDifferenceKind(kind);
    for (std::size_t i = 0; i < source.size(); ++i) {
        const qint64 date = qint64(arhPart(source[i], 0).Day) + kRecordDayOffset;
        // Dates are compared in program days; under AllRecords every record is taken.
        if (!program.AllRecords && (date > end || date < begin))
            continue;
        if (!difference) {
            view.push_back(source[i]);
        } else if (i + 1 < source.size()) {
            Record r = source[i];
            subtract(r, source[i + 1]);
            view.push_back(r);
        } else {
            view.push_back(Record{});
        }
    }
    if (!difference || view.empty())
        return;
    if constexpr (kHasMeans<Record>)
        means(store, view);
    std::vector<const Record*> rows;
    rows.reserve(view.size());
    // The totals cover every row but the last, which the totals row then replaces.
    for (std::size_t i = 0; i + 1 < view.size(); ++i)
        rows.push_back(&view[i]);
    Record t{};
    totals(t, rows);
    markTotals(t, static_cast<int>(rows.size()));
    view.back() = t;
}

template void BuildArhView(const Program&, ArhStore<Tarh225>&, const std::vector<Tarh225>&, int, int, int);
template void BuildArhView(const Program&, ArhStore<Tarh227>&, const std::vector<Tarh227>&, int, int, int);
template void BuildArhView(const Program&, ArhStore<Tarh228>&, const std::vector<Tarh228>&, int, int, int);
template void BuildArhView(const Program&, ArhStore<Tarh229>&, const std::vector<Tarh229>&, int, int, int);
template void BuildArhView(const Program&, ArhStore<Tarh234>&, const std::vector<Tarh234>&, int, int, int);

QStringList ArhTotalsToStrings(const Program& program, const ArhRecord& record, int system) {
    QStringList cells = ArhToStrings(program, record, system);
    // In a totals row the hour holds the number of rows summed.
    const int n = std::visit([system](const auto& r) { return arhPart(r, system).Hour; }, record);
    cells[0] = Format(QStringLiteral("ИТОГО(%d):"), {n});
    cells[1] = QString::number(n);
    std::visit(
        [&](const auto& r) {
            if constexpr (std::decay_t<decltype(r)>::kSystems == 2) {
                const int m = arhPart(r, system).FatalErrMinutes;
                const int rest = m % 1440;
                // 1500 minutes give "1дн01:00".
                cells[21] = Format(QStringLiteral("%dдн%.2d:%.2d"), {m / 1440, rest / 60, rest % 60});
            }
        },
        record);
    return cells;
}

ArhTable arhTableOf(const Program& program, int type, int kind, int system) {
    const ArhTables* tables = arhTablesOf(type);
    ArhTable table;
    if (!tables)
        return table;
    withArhStore(program.archives, type, [&](const auto& store) {
        table = ordered(*tables, rowTexts(program, *tables, store.ArhView, kind, system));
    });
    return table;
}

ArhTable TCaChange(Program& program, int tab) {
    // The begin date follows an end date set before it.
    if (program.ArhEnd < program.ArhBegin)
        program.ArhBegin = program.ArhEnd;
    const ArhTables* tables = arhTablesOf(program.CurType);
    // An unknown type or a tab out of range gives an empty table and leaves the view untouched.
    if (!tables || tab < 0 || tab >= tables->ArhTabCaptions.size())
        return {};
    const int kind = tables->ArhTabKind[static_cast<std::size_t>(tab)];
    withArhStore(program.archives, program.CurType, [&](auto& store) {
        // The view is rebuilt from the stored records before it is rendered, so a range changed
        // after the read applies to the table.
        BuildArhView(program, store, store.of(arhTypeOfKind(kind)), kind, program.ArhEnd, program.ArhBegin);
    });
    return arhTableOf(program, program.CurType, kind, tables->ArhTabSystem[static_cast<std::size_t>(tab)]);
}

} // namespace fots
