#include "archives/arhview.h"

#include "base/dates.h"
#include "base/format.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <optional>

namespace fots {

namespace {

const QString kNoData = QStringLiteral("нет данных");

// --- Differences: record i minus the next older record, counters only. ---

void subtract(Tarh225& r, const Tarh225& older) {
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

template <class Record> void subtract(Record& r, const Record& older) {
    for (int s = 0; s < 2; ++s)
        subtractPart(r.Sys[s], older.Sys[s]);
}

// --- Totals over the rows before the last one. ---

// 229/230 and 234/235: the means and the totals' temperatures leave out temperatures outside
// (0, 150).
template <class Record>
constexpr bool kPlausibleOnly = std::is_same_v<Record, Tarh229> || std::is_same_v<Record, Tarh234>;

template <class Record> using PartOf = std::decay_t<decltype(arhPart(std::declval<Record&>(), 0))>;

// A summed temperature × volume divided by the summed volume; 0 without volume or a quotient.
double weightedMean(double tempVolume, double volume) {
    if (volume == 0)
        return 0;
    const double q = tempVolume / volume;
    return std::isfinite(q) ? q : 0;
}

// Running totals of the rows of a difference view before its last one: of the record for
// 225 and 227, of one system part for the others.
template <class Part> class PartTotals {
public:
    void add(const Part& r, bool plausibleOnly) {
        sum_.Heat += r.Heat;
        for (std::size_t k = 0; k < std::size(r.Volume); ++k)
            sum_.Volume[k] += r.Volume[k];
        work_ += r.WorkHours;
        err_ += r.ErrHours;
        for (std::size_t k = 0; k < 3; ++k) {
            const double t = r.Temp[k];
            const bool plausible = t > 0 && t < 150;
            if (!plausibleOnly || plausible)
                tempVolume_[k] += t * r.Volume[k];
            if (plausible) {
                meanSum_[k] += t;
                ++meanCount_[k];
            }
        }
        if constexpr (kOneSystem) {
            period_ += r.ErrPeriod;
            sum_.ErrCode |= r.ErrCode;
            if constexpr (std::is_same_v<Part, Tarh225>)
                for (std::size_t k = 0; k < 2; ++k)
                    sum_.ElEnergy[k] += r.ElEnergy[k];
        } else {
            for (std::size_t k = 0; k < 2; ++k)
                sum_.Pressure[k] += r.Pressure[k];
            fatal_ += r.FatalErrMinutes;
            sum_.SysErr |= r.SysErr;
            sum_.DevErr |= r.DevErr;
        }
    }

    // The totals part over n rows: sums, ORed error codes, volume-weighted temperatures
    // (225 and 227 in whole hundredths), mean pressures; day -36525 and hour n.
    Part result(int n) const {
        Part t = sum_;
        t.WorkHours = static_cast<std::int32_t>(work_);
        t.ErrHours = static_cast<std::int32_t>(err_);
        for (std::size_t k = 0; k < 3; ++k) {
            const double q = weightedMean(tempVolume_[k], sum_.Volume[k]);
            if constexpr (kOneSystem)
                t.Temp[k] = std::fabs(q) <= 1073741823.0 ? static_cast<std::int32_t>(std::lround(q)) : 0;
            else
                t.Temp[k] = q;
        }
        if constexpr (kOneSystem) {
            t.ErrPeriod = static_cast<std::int32_t>(period_);
        } else {
            t.FatalErrMinutes = static_cast<std::int32_t>(fatal_);
            // With a single shown row there is nothing to average: the pressures stay 0.
            for (std::size_t k = 0; k < 2; ++k)
                t.Pressure[k] = n == 0 ? 0 : sum_.Pressure[k] / double(n);
        }
        t.Day = kEmptyArhDay;
        t.Hour = n;
        return t;
    }

    // The arithmetic mean of temperature k over the rows within (0, 150); 0 when none is.
    double mean(std::size_t k) const { return meanCount_[k] > 0 ? meanSum_[k] / meanCount_[k] : 0; }

private:
    static constexpr bool kOneSystem = std::is_same_v<Part, Tarh225> || std::is_same_v<Part, Tarh227>;
    Part sum_{}; // the summed counters and the ORed error codes
    std::int64_t work_ = 0, err_ = 0, period_ = 0, fatal_ = 0;
    double tempVolume_[3] = {};
    double meanSum_[3] = {};
    int meanCount_[3] = {};
};

// The cells of a row in the table's column order.
QStringList orderedRow(const ArhTables& tables, const QStringList& cells) {
    QStringList row;
    row.reserve(static_cast<qsizetype>(tables.ArhOrder.size()));
    for (int column : tables.ArhOrder)
        row << cells.value(column - 1);
    return row;
}

QStringList noDataRow(const ArhTables& tables) {
    return QStringList(static_cast<qsizetype>(tables.ArhOrder.size()), kNoData);
}

// The view is extended one source record at a time; a difference view's last element is
// kept aside (`last_`) while the view shows the totals in its place.
template <class Record> class ArhViewBuilder {
public:
    ArhViewBuilder(const Program& program, ArhStore<Record>& store, int kind, int end, int begin)
        : program_(program), store_(store), difference_(isDifferenceKind(kind)), end_(end), begin_(begin) {
        store_.ArhView.clear();
    }

    // Takes the next older source record; returns the index of the first element of ArhView
    // that changed or was added (its former size when none did).
    std::size_t add(const Record& r) {
        std::vector<Record>& view = store_.ArhView;
        const std::size_t size = view.size();
        const qint64 date = qint64(arhPart(r, 0).Day) + kRecordDayOffset;
        const bool wanted = program_.AllRecords || (date <= end_ && date >= begin_);
        if (!difference_) {
            if (wanted)
                view.push_back(r);
            return size;
        }
        if (pending_) { // the element waiting for its next older record
            subtract(last_, r);
            pending_ = false;
        }
        if (!wanted)
            return size;
        std::size_t changed = size;
        if (size > 0) {
            view.back() = last_;
            for (int s = 0; s < Record::kSystems; ++s)
                totals_[s].add(arhPart(last_, s), kPlausibleOnly<Record>);
            ++rows_;
            changed = size - 1;
        }
        // Without an older record the element would stay all zero; it shows as the totals.
        last_ = r;
        pending_ = true;
        Record t{};
        for (int s = 0; s < Record::kSystems; ++s) {
            arhPart(t, s) = totals_[s].result(rows_);
            if constexpr (kPlausibleOnly<Record>)
                for (std::size_t k = 0; k < 3; ++k)
                    store_.ArhMeans[s][k] = totals_[s].mean(k);
        }
        view.push_back(t);
        return changed;
    }

private:
    const Program& program_;
    ArhStore<Record>& store_;
    bool difference_;
    int end_, begin_;
    Record last_{};
    bool pending_ = false;
    PartTotals<PartOf<Record>> totals_[Record::kSystems];
    int rows_ = 0; // elements summed into the totals
};

// Rewrites the table's rows of the view's elements from `from` on (the rows before stay):
// the part of the tab's system, the last element as the totals of a difference kind, the row
// "нет данных" for an empty view.
template <class Record>
void setRows(const Program& program, const ArhTables& tables, const std::vector<Record>& view, int kind,
             int part, std::size_t from, ArhTable& table) {
    table.rows.resize(2 + static_cast<qsizetype>(from));
    table.dates.resize(from);
    if (view.empty()) {
        table.rows << noDataRow(tables);
        table.printable = false;
        return;
    }
    for (std::size_t i = from; i < view.size(); ++i) {
        const auto& p = arhPart(view[i], part);
        const bool totals = isDifferenceKind(kind) && i + 1 == view.size();
        table.rows << orderedRow(tables, totals ? ArhTotalsToStrings(program, ArhRecord{view[i]}, part)
                                                : ArhToStrings(program, p));
        table.dates.push_back({p.Day, p.Hour});
    }
    table.printable = true;
}

ArhTable headedTable(const ArhTables& tables) {
    ArhTable table;
    table.rows = {orderedRow(tables, tables.ArhHeads[0]), orderedRow(tables, tables.ArhHeads[1])};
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
    return static_cast<int>(arhPresetNames().indexOf(name));
}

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
        const int monday = end - (today.dayOfWeek() - 1);
        program.ArhBegin = monday - 7;
        program.ArhEnd = monday - 1;
        break;
    }
    case kPresetDecade:
        program.ArhBegin = end - 10;
        break;
    case kPresetMonth: {
        int begin = end - 27;
        while ((end - begin) / 30.4375 < 1)
            --begin;
        program.ArhBegin = begin;
        break;
    }
    case kPresetPrevMonth: {
        const QDate first(today.year(), today.month(), 1);
        const QDate last = first.addDays(-1);
        program.ArhEnd = programDays(last);
        program.ArhBegin = programDays(QDate(last.year(), last.month(), 1));
        break;
    }
    case kPresetWholeArchive: {
        program.DateTolerance = qint64(end - kRecordDayOffset) * 24;
        const int depth = arhDepth(program.CurType, kind);
        if (depth < 0)
            status.ShowFail(program, StatusLabel::Device, QStringLiteral("НЕСОВПАДЕНИЕ ТИПА УСТРОЙСТВА"));
        else
            program.ArhBegin = end - depth;
        break;
    }
    case kPresetAllRecords:
        program.AllRecords = true;
        break;
    default:
        return QStringLiteral("TFfots.RGdtpClick:RGdtp.ItemIndex erundec: ") + QString::number(item);
    }
    return {};
}

QString arhNumFmt(int decimals) {
    return Format(QStringLiteral("%s.%df"), {QStringLiteral("%"), decimals});
}

void DTPbChange(Program& program) {
    program.DateTolerance = 2;
    program.AllRecords = false;
}

template <class Record>
void BuildArhView(const Program& program, ArhStore<Record>& store, const std::vector<Record>& source,
                  int kind, int end, int begin) {
    ArhViewBuilder<Record> builder(program, store, kind, end, begin);
    for (const Record& r : source)
        builder.add(r);
}

template void BuildArhView(const Program&, ArhStore<Tarh225>&, const std::vector<Tarh225>&, int, int, int);
template void BuildArhView(const Program&, ArhStore<Tarh227>&, const std::vector<Tarh227>&, int, int, int);
template void BuildArhView(const Program&, ArhStore<Tarh228>&, const std::vector<Tarh228>&, int, int, int);
template void BuildArhView(const Program&, ArhStore<Tarh229>&, const std::vector<Tarh229>&, int, int, int);
template void BuildArhView(const Program&, ArhStore<Tarh234>&, const std::vector<Tarh234>&, int, int, int);

QStringList ArhTotalsToStrings(const Program& program, const ArhRecord& record, int system) {
    QStringList cells = ArhToStrings(program, record, system);
    const int n = std::visit([system](const auto& r) { return arhPart(r, system).Hour; }, record);
    cells[0] = Format(QStringLiteral("ИТОГО(%d):"), {n});
    cells[1] = QString::number(n);
    std::visit(
        [&](const auto& r) {
            if constexpr (std::decay_t<decltype(r)>::kSystems == 2) {
                const int m = arhPart(r, system).FatalErrMinutes;
                const int rest = m % 1440;
                cells[21] = Format(QStringLiteral("%dдн%.2d:%.2d"), {m / 1440, rest / 60, rest % 60});
            }
        },
        record);
    return cells;
}

ArhTable arhTableOf(const Program& program, int type, int kind, int system) {
    const ArhTables* tables = arhTablesOf(type);
    if (!tables)
        return {};
    ArhTable table = headedTable(*tables);
    withArhStore(program.archives, type, [&](const auto& store) {
        setRows(program, *tables, store.ArhView, kind, std::min(system, tables->shownSystems - 1), 0, table);
    });
    return table;
}

QString arhColumnName(const ArhTable& table, int column) {
    if (table.rows.size() < 2)
        return {};
    return (table.rows[0].value(column).trimmed() + QLatin1Char(' ') + table.rows[1].value(column).trimmed())
        .trimmed();
}

ArhTable TCaChange(Program& program, int tab) {
    return ArhTableBuilder(program, tab).table();
}

// --- The table of a tab kept in step with its source.

class ArhTableBuilder::Impl {
public:
    virtual ~Impl() = default;
    virtual int follow(ArhTable& table) = 0;
};

namespace {

template <class Record> class TableImpl : public ArhTableBuilder::Impl {
public:
    TableImpl(Program& program, ArhStore<Record>& store, const ArhTables& tables, int kind, int system)
        : program_(program), store_(store), tables_(tables), kind_(kind),
          part_(std::min(system, tables.shownSystems - 1)) {}

    int follow(ArhTable& table) override {
        const std::vector<Record>& source = store_.of(arhTypeOfKind(kind_));
        if (!builder_ || source.size() < consumed_) { // the first build, or a new read emptied the source
            builder_.emplace(program_, store_, kind_, program_.ArhEnd, program_.ArhBegin);
            consumed_ = 0;
            table = headedTable(tables_);
        }
        const std::size_t before = table.rows.size() > 2 ? static_cast<std::size_t>(table.rows.size()) : 0;
        std::size_t changed = store_.ArhView.size();
        for (; consumed_ < source.size(); ++consumed_)
            changed = std::min(changed, builder_->add(source[consumed_]));
        // Rows from the first changed element on; the row "нет данных" gives way to the first.
        if (before == 0 || (!table.printable && !store_.ArhView.empty()))
            changed = 0;
        else if (changed == store_.ArhView.size())
            return static_cast<int>(table.rows.size());
        setRows(program_, tables_, store_.ArhView, kind_, part_, changed, table);
        return 2 + static_cast<int>(changed);
    }

private:
    Program& program_;
    ArhStore<Record>& store_;
    const ArhTables& tables_;
    int kind_, part_;
    std::optional<ArhViewBuilder<Record>> builder_;
    std::size_t consumed_ = 0;
};

} // namespace

ArhTableBuilder::ArhTableBuilder(Program& program, int tab) {
    // The begin date follows an end date set before it.
    if (program.ArhEnd < program.ArhBegin)
        program.ArhBegin = program.ArhEnd;
    const ArhTables* tables = arhTablesOf(program.CurType);
    if (!tables || tab < 0 || tab >= tables->ArhTabCaptions.size())
        return;
    kind_ = tables->ArhTabKind[static_cast<std::size_t>(tab)];
    const int system = tables->ArhTabSystem[static_cast<std::size_t>(tab)];
    withArhStore(program.archives, program.CurType, [&](auto& store) {
        using Record = typename std::decay_t<decltype(store.ArhView)>::value_type;
        impl_ = std::make_unique<TableImpl<Record>>(program, store, *tables, kind_, system);
    });
    follow();
}

ArhTableBuilder::~ArhTableBuilder() = default;
ArhTableBuilder::ArhTableBuilder(ArhTableBuilder&&) noexcept = default;
ArhTableBuilder& ArhTableBuilder::operator=(ArhTableBuilder&&) noexcept = default;

int ArhTableBuilder::follow() {
    return impl_ ? impl_->follow(table_) : static_cast<int>(table_.rows.size());
}

} // namespace fots
