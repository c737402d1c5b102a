/*
 * Turns report template lines into printed text and reads tab-stop lines. SubstituteVariables
 * copies a line up to each "@NN" mark and asks valuesOf for the values of variable NN. valuesOf
 * checks the heating-system index, picks the rule set of the device type and checks that the
 * record variant holds that type's layout. The values are formatted with the format part of the
 * NN-th list entry (variableFormat), and formatter errors come back as ReportError.
 * readWholeNumber is the number reader shared by marks and tab stops, and zeroReportRecord gives a
 * value-initialised record in the layout valuesOf expects for a type.
 */
#include "reports/substitute.h"

#include "base/dates.h"
#include "base/format.h"
#include "reports/templates.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <limits>

namespace fots {
namespace {

// The values of one variable: arguments of the formatter, a date for the date pattern, or
// nothing at all.
struct Values {
    enum class Kind { None, Args, Date } kind = Kind::None;
    std::vector<FormatArg> args;
    QDate date;

    static Values none() { return {}; }
    static Values of(std::vector<FormatArg> a) { return {Kind::Args, std::move(a), {}}; }
    // A record day is turned into a calendar date here, so SubstituteVariables formats it with
    // FormatDateTime and the entry's date pattern instead of Format.
    static Values onDay(std::int32_t day) { return {Kind::Date, {}, recordDayToDate(day)}; }
};

// Midnight of the day in the program's short date pattern; used for the archive range and for
// today's date.
QString shortDate(const QDate& date) {
    return FormatDateTime(ShortDateFormat(), QDateTime(date, QTime(0, 0)));
}

// The archive source: the tab's name, or "Файл: " and the file's path with a long folder cut.
QString sourceText(const ReportContext& c) {
    if (!c.fromFile)
        return c.tabName;
    // With no slash this is -1, so the folder is empty and the whole path is the name; a folder
    // part over 60 characters keeps its first 60 and gets "/.../" before the file name.
    const int slash = c.filePath.lastIndexOf(QLatin1Char('/'));
    QString folder = c.filePath.left(slash + 1);
    if (folder.size() > 60)
        folder = folder.left(60) + QStringLiteral("/.../");
    return QStringLiteral("Файл: ") + folder + c.filePath.mid(slash + 1);
}

// An archive read from a file has no chosen range, so Kind::None and the mark prints nothing.
Values rangeValues(const ReportContext& c) {
    if (c.fromFile)
        return Values::none();
    return Values::of({shortDate(c.begin), shortDate(c.end)});
}

// Minutes split by integer division: 135 gives 2 and 15.
Values hoursMinutes(std::int32_t m) {
    return Values::of({int(m / 60), int(m % 60)});
}
// 1500 minutes gives 1 day, 1 hour and 0 minutes, since 1500 % 1440 is 60.
Values daysHoursMinutes(std::int32_t m) {
    return Values::of({int(m / 1440), int(m % 1440 / 60), int(m % 60)});
}
// One empty string argument, for entries that are plain words such as the totals word.
Values emptyString() {
    return Values::of({QString()});
}

// 00 to 02, shared by every type.
Values deviceValues(int n, const ReportContext& c) {
    switch (n) {
    case 0:
        return Values::of({c.typeText});
    case 1:
        return Values::of({c.numberText});
    default:
        return Values::of({shortDate(c.today)});
    }
}

// Numbers follow the 225 list: 0 to 4 come from the context, the rest from the daily record.
Values values225(int n, const Tarh225& r, const ReportContext& c) {
    switch (n) {
    case 0:
    case 1:
    case 2:
        return deviceValues(n, c);
    case 3:
        return rangeValues(c);
    case 4:
        return Values::of({sourceText(c)});
    case 5:
        return Values::onDay(r.Day);
    case 6:
        return Values::of({r.Heat});
    case 7:
    case 8:
    case 9:
        return Values::of({r.Volume[n - 7]});
    case 10:
        return Values::of({r.Volume4});
    case 11:
        return Values::of({r.Volume[0] - r.Volume[1]});
    case 12:
    case 13:
    case 14:
        // Temperatures are held in hundredths: 2150 prints as 21.5.
        return Values::of({r.Temp[n - 12] / 100.0});
    case 15:
        // The difference is taken in double before scaling: 7000 and 4500 give 25.0.
        return Values::of({(double(r.Temp[0]) - r.Temp[1]) / 100.0});
    case 16:
    case 17:
        return Values::of({r.ElEnergy[n - 16]});
    case 18:
        return Values::of({int(r.Hour)});
    case 19:
        return Values::of({int(r.ErrCode)});
    case 20:
        return hoursMinutes(r.ErrPeriod);
    case 21:
        return emptyString();
    case 22:
        return daysHoursMinutes(r.ErrPeriod);
    default:
        return Values::none();
    }
}

// Like 225 up to 15, except that 7 to 10 read Volume[0] to Volume[3]; with no electric energy the
// hour, error code, error period, totals word and total error time move down to 16 to 20.
Values values227(int n, const Tarh227& r, const ReportContext& c) {
    switch (n) {
    case 0:
    case 1:
    case 2:
        return deviceValues(n, c);
    case 3:
        return rangeValues(c);
    case 4:
        return Values::of({sourceText(c)});
    case 5:
        return Values::onDay(r.Day);
    case 6:
        return Values::of({r.Heat});
    case 7:
    case 8:
    case 9:
    case 10:
        return Values::of({r.Volume[n - 7]});
    case 11:
        return Values::of({r.Volume[0] - r.Volume[1]});
    case 12:
    case 13:
    case 14:
        return Values::of({r.Temp[n - 12] / 100.0});
    case 15:
        return Values::of({(double(r.Temp[0]) - r.Temp[1]) / 100.0});
    case 16:
        return Values::of({int(r.Hour)});
    case 17:
        return Values::of({int(r.ErrCode)});
    case 18:
        return hoursMinutes(r.ErrPeriod);
    case 19:
        return emptyString();
    case 20:
        return daysHoursMinutes(r.ErrPeriod);
    default:
        return Values::none();
    }
}

// The system part of 228, 229/230 and 234/235; `last` is the highest number with a value rule.
template <class Part>
Values valuesTwoSystem(int n, const Part& r, const ReportContext& c, int system, int last) {
    // 228 passes 23, so the period values and the means at 24 to 40 print nothing for it.
    if (n > last)
        return Values::none();
    const auto& means = c.ArhMeans[static_cast<std::size_t>(system)];
    switch (n) {
    case 0:
    case 1:
    case 2:
        return deviceValues(n, c);
    case 3:
        return Values::of({system + 1});
    case 4:
        return rangeValues(c);
    case 5:
        return Values::of({sourceText(c)});
    case 6:
        return Values::onDay(r.Day);
    case 7:
        return Values::of({r.Heat});
    case 8:
    case 9:
    case 10:
        return Values::of({r.Volume[n - 8]});
    case 11:
        return Values::of({r.Volume[0] - r.Volume[1]});
    case 12:
    case 13:
    case 14:
        return Values::of({r.Temp[n - 12]});
    case 15:
        return Values::of({r.Temp[0] - r.Temp[1]});
    case 16:
    case 17:
        return Values::of({r.Pressure[n - 16]});
    case 18:
        return Values::of({int(r.Hour)});
    case 19:
        return Values::of({int(r.SysErr)});
    case 20:
        return hoursMinutes(r.FatalErrMinutes);
    case 21:
        return emptyString();
    case 22:
        return daysHoursMinutes(r.FatalErrMinutes);
    case 23:
        return Values::of({int(r.WorkHours)});
    case 24:
        return Values::of({int(r.DevErr)});
    case 25:
        return Values::of({int(r.PeriodMinutes)});
    case 26:
        return Values::of({r.PeriodHeat});
    case 27:
    case 28:
    case 29:
        return Values::of({r.PeriodVolume[n - 27]});
    case 30:
        return Values::of({int(r.FatalErrMinutes)});
    case 31:
        return Values::of({int(r.SmallFlowErrTime)});
    case 32:
        return Values::of({r.SmallFlowErrHeat});
    case 33:
        return Values::of({int(r.LargeFlowErrTime)});
    case 34:
        return Values::of({r.LargeFlowErrHeat});
    case 35:
        return Values::of({int(r.SmallDtErrTime)});
    case 36:
        return Values::of({r.SmallDtErrHeat});
    case 37:
    case 38:
    case 39:
        // 37 to 39 are the context means of this system in supply, return, additional order; 40 is
        // supply minus return.
        return Values::of({means[static_cast<std::size_t>(n - 37)]});
    case 40:
        return Values::of({means[0] - means[1]});
    default:
        return Values::none();
    }
}

QString typeMismatch(int type) {
    return QStringLiteral("НЕСОВПАДЕНИЕ ТИПА УСТРОЙСТВА: %1").arg(type);
}

// Throws when the variant holds another layout, for example a Tarh225 handed over with type 227.
template <class Record> const Record& recordAs(const ReportRecord& record, int type) {
    if (const Record* r = std::get_if<Record>(&record))
        return *r;
    throw ReportError(typeMismatch(type));
}

Values valuesOf(int n, int type, const ReportRecord& record, const ReportContext& c) {
    // The one-system types 230 and 235 print system 1 on every tab.
    const int system = showsFirstSystemOnly(type) ? 0 : c.system;
    // Checked for every type, including 225 and 227 whose rules do not use the system; the message
    // counts systems from 1.
    if (system < 0 || system > 1)
        throw ReportError(QStringLiteral("нет системы отопления с номером %1").arg(system + 1));
    switch (type) {
    case 225:
        return values225(n, recordAs<Tarh225>(record, type), c);
    case 227:
        return values227(n, recordAs<Tarh227>(record, type), c);
    case 228:
        // 228 passes 23 as its last number, 229 and 230 pass 40; 234 and 235 read the ArhSys234
        // layout instead of ArhSys.
        return valuesTwoSystem(n, recordAs<ArhSys>(record, type), c, system, 23);
    case 229:
    case 230:
        return valuesTwoSystem(n, recordAs<ArhSys>(record, type), c, system, 40);
    case 234:
    case 235:
        return valuesTwoSystem(n, recordAs<ArhSys234>(record, type), c, system, 40);
    default:
        throw ReportError(typeMismatch(type));
    }
}

// Two digits with a leading zero: 5 gives "@05".
QString markName(int n) {
    return QStringLiteral("@%1").arg(n, 2, 10, QLatin1Char('0'));
}

} // namespace

// The value-initialised alternative that valuesOf expects for the type; 228 to 230 share ArhSys,
// 234 and 235 ArhSys234.
ReportRecord zeroReportRecord(int type) {
    switch (type) {
    case 225:
        return Tarh225{};
    case 227:
        return Tarh227{};
    case 228:
    case 229:
    case 230:
        return ArhSys{};
    case 234:
    case 235:
        return ArhSys234{};
    default:
        throw ReportError(typeMismatch(type));
    }
}

// Examples: " -12" gives -12, "$1F" and "+$1f" give 31, "1 2" and "5x" fail on the blank or
// letter, and "", " " or "-" fail with no digit; `value` is written only on success.
bool readWholeNumber(const QString& text, int& value) {
    int i = 0;
    while (i < text.size() && text[i] == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        negative = text[i++] == QLatin1Char('-');
    int base = 10;
    if (i < text.size() && text[i] == QLatin1Char('$')) {
        base = 16;
        ++i;
    }
    if (i == text.size())
        return false;
    qint64 v = 0;
    for (; i < text.size(); ++i) {
        const char16_t ch = text[i].unicode();
        int d = -1;
        if (ch >= u'0' && ch <= u'9')
            d = ch - u'0';
        else if (base == 16 && ch >= u'a' && ch <= u'f')
            d = ch - u'a' + 10;
        else if (base == 16 && ch >= u'A' && ch <= u'F')
            d = ch - u'A' + 10;
        if (d < 0)
            return false;
        v = v * base + d;
        // The running bound is int max plus one so that "-2147483648" passes here; its positive
        // twin is rejected below once the sign is applied.
        if (v > qint64(std::numeric_limits<int>::max()) + 1)
            return false;
    }
    v = negative ? -v : v;
    if (v > std::numeric_limits<int>::max() || v < std::numeric_limits<int>::min())
        return false;
    value = int(v);
    return true;
}

QString SubstituteVariables(const QString& line, int type, const ReportRecord& record,
                            const ReportContext& context, const QStringList& variables) {
    // One pass over the line, the output built as it goes: editing the line in place at every
    // mark would move its whole tail each time.
    QString result;
    result.reserve(line.size());
    qsizetype from = 0;
    for (qsizetype p; (p = line.indexOf(QLatin1Char('@'), from)) >= 0;) {
        result += QStringView(line).mid(from, p - from);
        int n = -1;
        // The two characters after "@", fewer at the line's end: "@ 7" reads 7, while "@5x" fails
        // and "@-1" reads a negative, so both are dropped.
        if (!readWholeNumber(line.mid(p + 1, 2), n))
            n = -1;
        // Skips "@" and both characters even when no number was read, so a bad mark is removed
        // whole; clamped for a mark near the end.
        from = std::min(p + 3, line.size());
        if (n < 0)
            continue;
        // A number with no list entry ends the run, for example "@23" with the 23-entry 225 list.
        if (n >= variables.size())
            throw ReportError(
                QStringLiteral("Индекс списка вне границ (%1): переменной %2 нет в списке из %3 строк")
                    .arg(n)
                    .arg(markName(n))
                    .arg(variables.size()));
        const QString format = variableFormat(variables.at(n));
        // May throw ReportError itself for a wrong record layout or system index; those pass out
        // unchanged.
        const Values v = valuesOf(n, type, record, context);
        QString text;
        // Kind::None leaves text empty, so the mark vanishes; only formatter errors are rewrapped
        // with the variable and its format.
        try {
            if (v.kind == Values::Kind::Args)
                text = Format(format, v.args);
            else if (v.kind == Values::Kind::Date)
                text = FormatDateTime(format, QDateTime(v.date, QTime(0, 0)));
        } catch (const FormatError& e) {
            throw ReportError(QStringLiteral("Переменная %1, формат \"%2\": %3")
                                  .arg(markName(n), format, QString::fromUtf8(e.what())));
        }
        result += text;
    }
    // The tail after the last mark, or the whole line when it holds none.
    result += QStringView(line).mid(from);
    return result;
}

// Spaces go first, so "1 5>" is 15; each stop is the text between one ">" and the next, text after
// the last ">" is ignored, and an empty or unreadable stop counts as 0, so ">>" gives 0 and 0.
std::vector<int> ParseTabStops(const QString& line, int rightMargin) {
    QString rest = line;
    rest.remove(QLatin1Char(' '));
    std::vector<int> stops;
    for (int start = 0, gt; (gt = rest.indexOf(QLatin1Char('>'), start)) >= 0; start = gt + 1) {
        int v = 0;
        if (!readWholeNumber(rest.mid(start, gt - start), v))
            v = 0;
        // With right margin 5, a stop of 255 gives 189.
        if (v >= 255)
            v = 194 - rightMargin;
        // Only negatives are rejected: a "-" stop, or a stop of 255 or more with a right margin
        // above 194.
        if (v < 0)
            throw ReportError(
                QStringLiteral("Позиция табуляции %1 мм вне допустимого диапазона (от 0 до 254)").arg(v));
        stops.push_back(v);
    }
    return stops;
}

} // namespace fots
