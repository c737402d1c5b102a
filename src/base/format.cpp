/*
 * Implements Format and FormatDateTime. Format builds a Formatter over the pattern and the
 * argument array. Its run copies the text up to each '%', reads the flag, width and precision into
 * member state and takes the arguments in order through nextArg. It then turns each argument into
 * text in the integer, floating or string branch and pads the piece to the width. Each error goes
 * through fail, which throws FormatError quoting the shortened pattern. FormatDateTime hands its
 * pattern to appendDateTime, which expands locale dates through fromQtDateFormat in at most one
 * nested call.
 */
#include "base/format.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace fots {
namespace {

constexpr int kMaxWidth = 1000;     // width and precision limit of a specifier
constexpr int kMaxDigits = 18;      // significant digits of e and g
constexpr int kDefaultDigits = 15;  // e and g without a precision
constexpr int kDefaultDecimals = 2; // f without a precision
// Characters of the pattern quoted in a FormatError message; a longer pattern is cut and gets an
// ellipsis.
constexpr int kMessagePatternLength = 60;
constexpr int kMessageSpecLength = 24;

bool isAsciiDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// ASCII letters in lower case; 0 for every other character.
char asciiLower(QChar c) {
    const char16_t u = c.unicode();
    if (u >= 'a' && u <= 'z')
        return static_cast<char>(u);
    if (u >= 'A' && u <= 'Z')
        return static_cast<char>(u - 'A' + 'a');
    return 0;
}

const char* kindName(FormatArg::Kind kind) {
    switch (kind) {
    case FormatArg::Kind::Integer:
        return "целое";
    case FormatArg::Kind::Floating:
        return "вещественное";
    case FormatArg::Kind::String:
        return "строка";
    }
    return "?";
}

// One pass over one pattern: pos_ is the read position, specStart_ the '%' of the current
// specifier, and argIndex_ the next argument. run() never resets pos_ or argIndex_, so each
// instance formats once, as Format uses it.
class Formatter {
public:
    Formatter(const QString& pattern, const FormatArg* args, size_t count)
        : pattern_(pattern), args_(args), count_(count) {}

    QString run();

private:
    [[noreturn]] void fail(const QString& problem) const;
    // The specifier being read, shortened for messages.
    QString conversion() const {
        // Covers only what has been read, from the '%' to pos_, so callers step pos_ past the
        // offending character before failing to have it quoted.
        const int length = pos_ - specStart_;
        return length <= kMessageSpecLength
                   ? pattern_.mid(specStart_, length)
                   : pattern_.mid(specStart_, kMessageSpecLength) + QStringLiteral("…");
    }
    int readNumber(const char* what);
    const FormatArg& nextArg();

    QString formatInteger(const FormatArg& arg, char type);
    QString formatFloating(double v, char type);
    QString fixed(double v, int decimals);
    QString scientific(double v, int digits);
    QString general(double v, int digits);
    const QString& decimalPoint();

    const QString& pattern_;
    const FormatArg* args_;
    size_t count_;
    // Right after nextArg this equals the 1-based number of the argument just taken, which the
    // wrong-kind messages quote.
    size_t argIndex_ = 0;
    int pos_ = 0;
    int specStart_ = 0;
    bool hasPrecision_ = false;
    int precision_ = 0;
    QString decimalPoint_;
    bool haveDecimalPoint_ = false;
};

void Formatter::fail(const QString& problem) const {
    QString text = QStringLiteral("Неверный формат \"") + pattern_.left(kMessagePatternLength);
    if (kMessagePatternLength < pattern_.size())
        text += QStringLiteral("…");
    text += QStringLiteral("\": ") + problem;
    // Control characters are written as \xNN: a NUL would end the message.
    QString message;
    for (const QChar c : text) {
        if (c.unicode() < 0x20)
            message +=
                QStringLiteral("\\x") + QString::number(c.unicode(), 16).rightJustified(2, QLatin1Char('0'));
        else
            message += c;
    }
    // toStdString encodes as UTF-8, so what() carries the non-ASCII text intact.
    throw FormatError(message.toStdString());
}

// Digits of a width or precision; anything above the limit is an error (and stops the
// accumulation long before an overflow).
int Formatter::readNumber(const char* what) {
    int value = 0;
    while (pos_ < pattern_.size() && isAsciiDigit(pattern_[pos_])) {
        // Past 1000 the value stops growing, but the digits are still consumed, so pos_ ends after
        // the whole number and the message quotes it. With '%12345d' the value is 1234 when the 5
        // is read, so the call fails and quotes '%12345'. The value never exceeds 10009.
        if (value <= kMaxWidth)
            value = value * 10 + (pattern_[pos_].unicode() - '0');
        ++pos_;
    }
    if (value > kMaxWidth)
        fail(QString::fromUtf8(what) + QStringLiteral(" больше ") + QString::number(kMaxWidth) +
             QStringLiteral(" в \"") + conversion() + QStringLiteral("\""));
    // No digits give 0: no padding for a width, and for a lone '.' a precision of 0, so '%.s'
    // prints nothing of its string.
    return value;
}

const FormatArg& Formatter::nextArg() {
    if (argIndex_ >= count_)
        fail(QStringLiteral("нет аргумента ") + QString::number(argIndex_ + 1) + QStringLiteral(" для \"") +
             conversion() + QStringLiteral("\""));
    return args_[argIndex_++];
}

// The default locale's separator is read at the first f, e or g that needs it and kept for the
// rest of the run.
const QString& Formatter::decimalPoint() {
    if (!haveDecimalPoint_) {
        decimalPoint_ = QLocale().decimalPoint();
        haveDecimalPoint_ = true;
    }
    return decimalPoint_;
}

QString Formatter::run() {
    QString out;
    out.reserve(pattern_.size() + 16);
    const int n = pattern_.size();
    while (pos_ < n) {
        const int percent = pattern_.indexOf(QLatin1Char('%'), pos_);
        if (percent < 0) {
            out += QStringView(pattern_).mid(pos_);
            break;
        }
        out += QStringView(pattern_).mid(pos_, percent - pos_);
        specStart_ = percent;
        pos_ = percent + 1;
        if (pos_ >= n)
            fail(QStringLiteral("\"%\" в конце"));
        if (pattern_[pos_] == QLatin1Char('%')) {
            out += QLatin1Char('%');
            ++pos_;
            continue;
        }

        bool left = false;
        // Only one '-' is taken: in '%--d' the second '-' reaches the type letter and fails as an
        // unknown type.
        if (pattern_[pos_] == QLatin1Char('-')) {
            left = true;
            ++pos_;
        }
        if (pos_ < n && pattern_[pos_] == QLatin1Char('*'))
            fail(QStringLiteral("\"*\" не поддерживается"));
        const int width = readNumber("ширина");
        if (pos_ < n && pattern_[pos_] == QLatin1Char(':')) {
            ++pos_;
            fail(QStringLiteral("номер аргумента в \"") + conversion() + QStringLiteral("\" не поддерживается"));
        }
        // Reset for each specifier, since formatInteger, formatFloating and the 's' branch read
        // these members rather than parameters; without the reset, '%.3d' would pass its precision
        // on to a following '%d'.
        hasPrecision_ = false;
        precision_ = 0;
        if (pos_ < n && pattern_[pos_] == QLatin1Char('.')) {
            ++pos_;
            if (pos_ < n && pattern_[pos_] == QLatin1Char('*'))
                fail(QStringLiteral("\"*\" не поддерживается"));
            hasPrecision_ = true;
            precision_ = readNumber("точность");
        }
        if (pos_ >= n)
            fail(QStringLiteral("незаконченный \"") + conversion() + QStringLiteral("\" в конце"));
        // Either case is accepted; a character that is not an ASCII letter maps to 0 and falls to
        // the unknown-type branch.
        const char type = asciiLower(pattern_[pos_]);
        ++pos_;

        QString piece;
        switch (type) {
        case 'd':
        case 'u':
        case 'x':
            piece = formatInteger(nextArg(), type);
            break;
        case 'f':
        case 'e':
        case 'g': {
            const FormatArg& arg = nextArg();
            // Integers are widened to double, so a 64-bit value above 2^53 loses its lowest
            // digits.
            double v = 0.0;
            if (arg.kind() == FormatArg::Kind::Floating)
                v = arg.floatingValue();
            else if (arg.kind() == FormatArg::Kind::Integer)
                v = arg.isUnsigned() ? static_cast<double>(arg.unsignedValue())
                                     : static_cast<double>(arg.signedValue());
            else
                fail(QStringLiteral("\"") + conversion() + QStringLiteral("\" требует число, аргумент ") +
                     QString::number(argIndex_) + QStringLiteral(" - ") +
                     QString::fromUtf8(kindName(arg.kind())));
            piece = formatFloating(v, type);
            break;
        }
        case 's': {
            const FormatArg& arg = nextArg();
            if (arg.kind() != FormatArg::Kind::String)
                fail(QStringLiteral("\"") + conversion() + QStringLiteral("\" требует строку, аргумент ") +
                     QString::number(argIndex_) + QStringLiteral(" - ") +
                     QString::fromUtf8(kindName(arg.kind())));
            piece = arg.stringValue();
            // Precision counts UTF-16 units: '%.3s' of 'abcdef' keeps 'abc'; when the third unit
            // opens a surrogate pair, only two are kept.
            if (hasPrecision_ && precision_ < piece.size()) {
                int keep = precision_;
                // Never cut a surrogate pair in two.
                if (keep > 0 && piece[keep - 1].isHighSurrogate())
                    --keep;
                piece.truncate(keep);
            }
            break;
        }
        // printf letters with no meaning here fail as unsupported, and any other letter as
        // unknown; fail throws, so neither case falls through into the padding.
        case 'n':
        case 'm':
        case 'p':
            fail(QStringLiteral("\"") + conversion() + QStringLiteral("\" не поддерживается"));
        default:
            fail(QStringLiteral("неизвестный тип в \"") + conversion() + QStringLiteral("\""));
        }

        // A longer piece is never cut to the width: '%3d' of 12345 gives '12345', and '%-5d' of 42
        // gives '42' followed by three blanks.
        if (piece.size() < width) {
            const QString pad(width - piece.size(), QLatin1Char(' '));
            if (left)
                piece += pad;
            else
                piece.prepend(pad);
        }
        out += piece;
    }
    return out;
}

QString Formatter::formatInteger(const FormatArg& arg, char type) {
    if (arg.kind() != FormatArg::Kind::Integer)
        fail(QStringLiteral("\"") + conversion() + QStringLiteral("\" требует целое, аргумент ") +
             QString::number(argIndex_) + QStringLiteral(" - ") + QString::fromUtf8(kindName(arg.kind())));
    bool negative = false;
    quint64 magnitude = 0;
    // For 'd' the sign is kept apart from the magnitude, so the precision's zeros go between them.
    if (type == 'd') {
        if (arg.isUnsigned()) {
            magnitude = arg.unsignedValue();
        } else {
            const qint64 v = arg.signedValue();
            negative = v < 0;
            // Unsigned negation: also right for the smallest long long.
            magnitude = negative ? 0 - static_cast<quint64>(v) : static_cast<quint64>(v);
        }
    } else if (arg.isUnsigned()) {
        magnitude = arg.unsignedValue();
    } else if (arg.bits() < 64) {
        // The value's own bit pattern: -1 as an int is FFFFFFFF.
        const quint64 mask = (quint64(1) << arg.bits()) - 1;
        magnitude = static_cast<quint64>(arg.signedValue()) & mask;
    } else {
        magnitude = static_cast<quint64>(arg.signedValue());
    }
    // 'x' prints upper-case hexadecimal, 'd' and 'u' decimal; the value 0 with '%.0d' still prints
    // '0'.
    QString digits = type == 'x' ? QString::number(magnitude, 16).toUpper() : QString::number(magnitude);
    if (hasPrecision_ && digits.size() < precision_)
        digits.prepend(QString(precision_ - digits.size(), QLatin1Char('0')));
    if (negative)
        digits.prepend(QLatin1Char('-'));
    return digits;
}

QString Formatter::formatFloating(double v, char type) {
    if (std::isnan(v))
        return QStringLiteral("NAN");
    if (std::isinf(v))
        return v < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    if (type == 'f')
        return fixed(v, hasPrecision_ ? precision_ : kDefaultDecimals);
    int digits = hasPrecision_ ? precision_ : kDefaultDigits;
    // '%.0e' is raised to one digit and '%.30g' lowered to 18.
    digits = std::clamp(digits, 1, kMaxDigits);
    return type == 'e' ? scientific(v, digits) : general(v, digits);
}

QString Formatter::fixed(double v, int decimals) {
    QString s = QString::number(v, 'f', decimals);
    // A value that rounds to zero is shown without a sign ("0,00", not "-0,00").
    if (s.startsWith(QLatin1Char('-'))) {
        bool allZero = true;
        for (int i = 1; i < s.size() && allZero; ++i)
            allZero = s[i] == QLatin1Char('0') || s[i] == QLatin1Char('.');
        if (allZero)
            s.remove(0, 1);
    }
    // QString::number always writes '.', so the separator is swapped only after the sign check:
    // -0.004 with two decimals becomes '-0.00', then '0.00', then the locale's form.
    const int dot = s.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        s.replace(dot, 1, decimalPoint());
    return s;
}

// Splits Qt's "-d.ddde+XX" into sign, the significant digits and the decimal exponent.
struct Decomposed {
    bool negative = false;
    QString digits;
    int exponent = 0;
};

Decomposed decompose(double v, int digits) {
    // digits-1 decimals after the lead digit give exactly that many significant digits, already
    // rounded: 12345.678 with 3 gives '1.23e+04', so the digits are '123' and the exponent is 4.
    const QString s = QString::number(v, 'e', digits - 1);
    Decomposed d;
    int i = 0;
    if (s.startsWith(QLatin1Char('-'))) {
        d.negative = true;
        i = 1;
    }
    const int e = s.indexOf(QLatin1Char('e'), i);
    for (int k = i; k < e; ++k)
        if (s[k] != QLatin1Char('.'))
            d.digits += s[k];
    d.exponent = s.mid(e + 1).toInt();
    return d;
}

QString exponentText(int exponent) {
    QString s = QStringLiteral("E");
    s += QLatin1Char(exponent < 0 ? '-' : '+');
    s += QString::number(std::abs(exponent)).rightJustified(3, QLatin1Char('0'));
    return s;
}

QString Formatter::scientific(double v, int digits) {
    const Decomposed d = decompose(v, digits);
    QString s;
    if (d.negative)
        s += QLatin1Char('-');
    // 12345.678 with 3 digits gives '1', the separator, '23' and 'E+004'; with one digit no
    // separator is written.
    s += d.digits[0];
    if (d.digits.size() > 1)
        s += decimalPoint() + d.digits.mid(1);
    return s + exponentText(v == 0.0 ? 0 : d.exponent);
}

QString Formatter::general(double v, int digits) {
    if (v == 0.0)
        return QStringLiteral("0");
    // The exponent comes from the rounded text: 9.99 at 2 digits decomposes to '10' with exponent
    // 1 and prints as '10'.
    Decomposed d = decompose(v, digits);
    // At least one digit stays: 1.5 at 15 digits leaves '15' with exponent 0, printed as '1', the
    // separator and '5'.
    while (d.digits.size() > 1 && d.digits.endsWith(QLatin1Char('0')))
        d.digits.chop(1);
    QString s;
    if (d.negative)
        s += QLatin1Char('-');
    const int e = d.exponent;
    // Scientific for large or tiny values: 1e20 at 15 digits gives '1E+020'; 0.00001 has exponent
    // -5 and stays fixed; 0.000001 gives '1E-006'.
    if (e >= digits || e < -5) {
        s += d.digits[0];
        if (d.digits.size() > 1)
            s += decimalPoint() + d.digits.mid(1);
        return s + exponentText(e);
    }
    // An exponent e puts -e-1 zeros between the separator and the digits: 0.00001 with e = -5 gets
    // four, then '1'.
    if (e < 0) {
        s += QLatin1Char('0');
        s += decimalPoint() + QString(-e - 1, QLatin1Char('0')) + d.digits;
        return s;
    }
    const int intDigits = e + 1;
    // All digits lie before the point: 1200 keeps the digits '12' with e = 3 and gets two zeros
    // back; 123.45 takes the split branch as '123' and '45'.
    if (d.digits.size() <= intDigits) {
        s += d.digits + QString(intDigits - d.digits.size(), QLatin1Char('0'));
    } else {
        s += d.digits.left(intDigits) + decimalPoint() + d.digits.mid(intDigits);
    }
    return s;
}

// ---- date and time ----

QString twoDigits(int v) {
    return QString::number(v).rightJustified(2, QLatin1Char('0'));
}

// True when the pattern holds a day number (d or dd outside quotes): month names then
// take the form used after a day number.
bool hasDayNumber(const QString& pattern) {
    const int n = pattern.size();
    for (int i = 0; i < n;) {
        const QChar c = pattern[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const int close = pattern.indexOf(c, i + 1);
            i = close < 0 ? n : close + 1;
            continue;
        }
        const char lc = asciiLower(c);
        int count = 1;
        while (i + count < n && asciiLower(pattern[i + count]) == lc && lc != 0)
            ++count;
        // 'dd mmmm yyyy' holds a day number; 'dddd mmmm' does not, since ddd and longer runs are
        // names or whole dates.
        if (lc == 'd' && count <= 2)
            return true;
        i += count;
    }
    return false;
}

void appendDateTime(QString& out, const QString& pattern, const QDate& date, const QTime& time,
                    const QLocale& locale, bool expandDates);

// A Qt date format ("dd.MM.yyyy") in FormatDateTime's notation ("dd.mm.yyyy").
QString fromQtDateFormat(const QString& qt) {
    QString out;
    const int n = qt.size();
    // Letters and apostrophes go inside double quotes so that appendDateTime copies them instead
    // of reading them as fields; a double quote goes inside apostrophes.
    auto literal = [&out](QChar c) {
        if (asciiLower(c) != 0 || c == QLatin1Char('\''))
            out += QLatin1Char('"') + QString(c) + QLatin1Char('"');
        else if (c == QLatin1Char('"'))
            out += QStringLiteral("'\"'");
        else
            out += c;
    };
    for (int i = 0; i < n;) {
        const QChar c = qt[i];
        // Qt quoting: '' is one apostrophe, and '...' copies its text, with '' inside it also one
        // apostrophe; a quote that is never closed runs to the end.
        if (c == QLatin1Char('\'')) {
            if (i + 1 < n && qt[i + 1] == QLatin1Char('\'')) {
                literal(c);
                i += 2;
                continue;
            }
            ++i;
            while (i < n) {
                if (qt[i] == QLatin1Char('\'')) {
                    if (i + 1 < n && qt[i + 1] == QLatin1Char('\'')) {
                        literal(qt[i]);
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                literal(qt[i]);
                ++i;
            }
            continue;
        }
        // Runs are counted case-sensitively here because Qt tells 'M' from 'm'; only d, M and y
        // are translated, and everything else becomes literal.
        int count = 1;
        while (i + count < n && qt[i + count] == c)
            ++count;
        // Runs longer than four are cut to dddd, so a translated pattern never holds the ddddd or
        // dddddd date fields.
        if (c == QLatin1Char('d')) {
            out += QString(std::min(count, 4), QLatin1Char('d'));
        } else if (c == QLatin1Char('M')) {
            out += QString(std::min(count, 4), QLatin1Char('m'));
        } else if (c == QLatin1Char('y')) {
            out += count >= 3 ? QStringLiteral("yyyy") : QStringLiteral("yy");
        } else {
            for (int k = 0; k < count; ++k)
                literal(c);
        }
        i += count;
    }
    return out;
}

void appendDateTime(QString& out, const QString& pattern, const QDate& date, const QTime& time,
                    const QLocale& locale, bool expandDates) {
    // Decided once for the whole pattern: in 'dd mmmm' the month takes monthName, in 'mmmm yyyy'
    // standaloneMonthName.
    const bool genitive = hasDayNumber(pattern);
    const int n = pattern.size();
    char last = 0;
    for (int i = 0; i < n;) {
        const QChar c = pattern[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            int close = pattern.indexOf(c, i + 1);
            if (close < 0)
                close = n;
            out += QStringView(pattern).mid(i + 1, close - i - 1);
            i = close + 1;
            continue;
        }
        const char lc = asciiLower(c);
        if (lc == 0) {
            out += c;
            ++i;
            continue;
        }
        int count = 1;
        while (i + count < n && asciiLower(pattern[i + count]) == lc)
            ++count;
        char token = lc;
        // Only letter runs set last, so in 'hh:mm' the colon leaves last at 'h' and mm is the
        // minute; in 'mm hh' it is the month.
        if (token == 'm' && last == 'h')
            token = 'n';
        last = token;
        switch (token) {
        // One to four d's give the day and the weekday name. Five give the locale's short date and
        // six or more its long date, expanded by a nested call with expandDates off, in which such
        // runs print nothing.
        case 'd':
            if (count == 1)
                out += QString::number(date.day());
            else if (count == 2)
                out += twoDigits(date.day());
            else if (count == 3)
                out += locale.dayName(date.dayOfWeek(), QLocale::ShortFormat);
            else if (count == 4)
                out += locale.dayName(date.dayOfWeek(), QLocale::LongFormat);
            else if (expandDates)
                appendDateTime(out,
                               fromQtDateFormat(locale.dateFormat(count == 5 ? QLocale::ShortFormat
                                                                             : QLocale::LongFormat)),
                               date, time, locale, false);
            break;
        // Three m's give the short name and four or more the long one, in the form that genitive
        // chose.
        case 'm':
            if (count == 1)
                out += QString::number(date.month());
            else if (count == 2)
                out += twoDigits(date.month());
            else {
                const auto form = count == 3 ? QLocale::ShortFormat : QLocale::LongFormat;
                out += genitive ? locale.monthName(date.month(), form)
                                : locale.standaloneMonthName(date.month(), form);
            }
            break;
        // One or two y's give the last two digits, so 2011 is '11'; three or more give the full
        // year padded to four digits, so 999 is '0999'.
        case 'y':
            if (count <= 2)
                out += twoDigits(std::abs(date.year()) % 100);
            else
                out += QString::number(date.year()).rightJustified(4, QLatin1Char('0'));
            break;
        case 'h':
            out += count == 1 ? QString::number(time.hour()) : twoDigits(time.hour());
            break;
        case 'n':
            out += count == 1 ? QString::number(time.minute()) : twoDigits(time.minute());
            break;
        case 's':
            out += count == 1 ? QString::number(time.second()) : twoDigits(time.second());
            break;
        case 'z':
            out += count == 1 ? QString::number(time.msec())
                              : QString::number(time.msec()).rightJustified(3, QLatin1Char('0'));
            break;
        // Letters without a meaning, such as 'a' or 'w', are copied as written with their case
        // kept; they still set last.
        default:
            out += QStringView(pattern).mid(i, count);
            break;
        }
        i += count;
    }
}

} // namespace

QString Format(const QString& pattern, std::initializer_list<FormatArg> args) {
    return Formatter(pattern, args.begin(), args.size()).run();
}

QString Format(const QString& pattern, const std::vector<FormatArg>& args) {
    return Formatter(pattern, args.data(), args.size()).run();
}

QString FormatDateTime(const QString& pattern, const QDateTime& dateTime) {
    // An invalid value shows as the program's day zero, 30.12.1899 00:00.
    QDate date = dateTime.date();
    QTime time = dateTime.time();
    if (!date.isValid())
        date = QDate(1899, 12, 30);
    if (!time.isValid())
        time = QTime(0, 0);
    QString out;
    out.reserve(pattern.size() + 16);
    appendDateTime(out, pattern, date, time, QLocale(), true);
    return out;
}

// The translated pattern can go straight to FormatDateTime; letters that are literal in Qt's
// pattern arrive quoted.
QString ShortDateFormat() {
    return fromQtDateFormat(QLocale().dateFormat(QLocale::ShortFormat));
}

QString LongDateFormat() {
    return fromQtDateFormat(QLocale().dateFormat(QLocale::LongFormat));
}

} // namespace fots
