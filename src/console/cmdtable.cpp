/*
 * Turns a command-table grid into a byte frame and reads a reply frame back through the same grid,
 * with a small expression evaluator for cell values. Row 0 is a header; row k (from 1) describes
 * the field at byte k - 1. Column 1 holds the field's name and column 2 its spec: a width letter
 * B, W, L or S, an optional @code choosing a predefined value, and a value or expression after
 * '='. A field wider than one byte covers the following rows, which both encoding and decoding
 * skip.
 */
#include "console/cmdtable.h"

#include "app/program.h"
#include "base/format.h"

#include <QDir>
#include <QLocale>
#include <QRegularExpression>

#include <cfloat>
#include <cmath>

namespace fots {
namespace {

// Optional sign, then decimal digits or "$" and hexadecimal digits (at most 32 bits).
bool readWhole(const QString& text, qint64& value) {
    // Ten decimal digits can exceed 32 bits, hence the range check below. Examples: "$FF" reads
    // 255, "-$10" reads -16, "4294967296" is refused.
    static const QRegularExpression re(QStringLiteral("^([+-]?)(?:([0-9]{1,10})|\\$([0-9A-Fa-f]{1,8}))$"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return false;
    bool ok = false;
    const qint64 v = m.capturedLength(2) ? m.captured(2).toLongLong(&ok) : m.captured(3).toLongLong(&ok, 16);
    if (!ok || v > 0xFFFFFFFFLL)
        return false;
    value = m.captured(1) == QLatin1String("-") ? -v : v;
    return true;
}

// The operand bounds of the multiplication and division steps.
bool isOneOf(QChar c, const char* set) {
    // set is a zero-terminated list of single characters.
    for (; *set; ++set)
        if (c == QLatin1Char(*set))
            return true;
    return false;
}

// Replaces every "a op b" (the first op each time) by its result; false when an operand is no
// real number or the result is no finite number.
bool applyOperator(QString& s, QChar op, const char* leftBounds, const char* rightBounds) {
    // Each pass works out the first op left in the text until none remain. An operand runs from
    // the operator to the nearest bound character on each side, or to the text's end. Example:
    // "2*3+4/2" becomes "6+4/2" in the '*' pass, and the '/' pass then makes "6+2".
    for (int i; (i = s.indexOf(op)) >= 0;) {
        int a = i - 1;
        while (a >= 0 && !isOneOf(s[a], leftBounds))
            --a;
        int b = i + 1;
        while (b < s.size() && !isOneOf(s[b], rightBounds))
            ++b;
        double left = 0, right = 0;
        if (!readReal(s.mid(a + 1, i - a - 1), left) || !readReal(s.mid(i + 1, b - i - 1), right))
            return false;
        const double result = op == QLatin1Char('*') ? left * right : left / right;
        if (!std::isfinite(result))
            return false;
        s.replace(a + 1, b - a - 1, GeneralReal(result));
    }
    return true;
}

// The letter found last in the cell wins, so "WB" means a byte; with none of the four, none is
// returned.
QChar widthLetter(const QString& cell, QChar none) {
    int best = -1;
    for (QChar letter : {QLatin1Char('B'), QLatin1Char('W'), QLatin1Char('L'), QLatin1Char('S')})
        best = std::max(best, int(cell.lastIndexOf(letter)));
    return best < 0 ? none : cell[best];
}

int widthOf(QChar letter) {
    // L, S and any other letter give 4 bytes.
    return letter == QLatin1Char('W') ? 2 : letter == QLatin1Char('B') ? 1 : 4;
}

quint32 getUnsigned32(const Tab& frame, std::size_t p) {
    // Little-endian: byte p is the lowest.
    return quint32(frame[p]) | quint32(frame[p + 1]) << 8 | quint32(frame[p + 2]) << 16 |
           quint32(frame[p + 3]) << 24;
}

// The value of a field as read back from the frame.
QString fieldText(QChar letter, const Tab& frame, std::size_t p) {
    // Reads the field back from the frame just written, so the listing shows the value as stored
    // after rounding.
    switch (letter.unicode()) {
    case 'W':
        return QString::number(GetWord(frame, p));
    case 'L':
        return QString::number(getUnsigned32(frame, p));
    case 'S':
        return GeneralReal(GetSingle(frame, p));
    default:
        return QString::number(frame[p]);
    }
}

} // namespace

QString GeneralReal(double value) {
    // NaN and infinities are spelled out as fixed words.
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    // In the exponent a plus sign and leading zeros are dropped while one digit stays: "E+05"
    // becomes "E5", "E-07" becomes "E-7".
    static const QRegularExpression exponent(QStringLiteral("E(-?)\\+?0*(\\d)"));
    return Format(QStringLiteral("%g"), {value}).replace(exponent, QStringLiteral("E\\1\\2"));
}

bool readReal(const QString& text, double& value) {
    const QString t = text.trimmed();
    const QString point = QLocale().decimalPoint();
    QByteArray c; // the number in the C locale's notation
    int i = 0;
    const auto digits = [&] {
        const int from = i;
        while (i < t.size() && t[i] >= QLatin1Char('0') && t[i] <= QLatin1Char('9'))
            c += char(t[i++].unicode());
        return i - from;
    };
    if (i < t.size() && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
        c += char(t[i++].unicode());
    int mantissa = digits();
    if (t.mid(i, point.size()) == point) {
        i += point.size();
        c += '.';
        mantissa += digits();
    }
    // At least one mantissa digit is needed, so "." or "E5" fail. An exponent marker must be
    // followed by digits, and nothing may follow the number.
    if (mantissa == 0)
        return false;
    if (i < t.size() && (t[i] == QLatin1Char('E') || t[i] == QLatin1Char('e'))) {
        c += 'e';
        ++i;
        if (i < t.size() && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
            c += char(t[i++].unicode());
        if (digits() == 0)
            return false;
    }
    if (i != t.size())
        return false;
    bool ok = false;
    const double v = c.toDouble(&ok);
    // Overflow such as "1E999" is refused rather than giving infinity.
    if (!ok || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

Evaluated EvalExpression(const QString& text) {
    double real = 0;
    // A plain real is tried first and then a whole number, which also admits "$" hexadecimal; only
    // then is the text treated as an expression.
    if (readReal(text, real))
        return {true, real};
    qint64 whole = 0;
    if (readWhole(text, whole))
        return {true, double(whole)};

    QString s = text;
    // Every '*' is worked out before any '/', and the remaining signed terms are then summed.
    if (!applyOperator(s, QLatin1Char('*'), "/-+", "*/-+") ||
        !applyOperator(s, QLatin1Char('/'), "-+", "/-+"))
        return {};
    // A leading '+' lets the loop below read every term together with its sign.
    if (!s.startsWith(QLatin1Char('+')) && !s.startsWith(QLatin1Char('-')))
        s.prepend(QLatin1Char('+'));
    double sum = 0;
    for (int pos = 0; pos < s.size();) {
        int next = pos + 1;
        while (next < s.size() && s[next] != QLatin1Char('+') && s[next] != QLatin1Char('-'))
            ++next;
        double term = 0;
        if (!readReal(s.mid(pos, next - pos), term))
            return {};
        sum += term;
        pos = next;
    }
    if (!std::isfinite(sum))
        return {};
    return {true, sum};
}

EncodedTable EncodeCommandTable(const TextGrid& grid, int type, int number) {
    EncodedTable result;
    const int rows = grid.rowCount();
    // One byte per field row, rows - 1 in all, starting at zero; a grid with no rows gives an
    // empty frame.
    result.frame.assign(static_cast<std::size_t>(std::max(rows - 1, 0)), 0);
    result.lines << QStringLiteral("табл ф-т №зн зн итого");
    Tab& frame = result.frame;
    for (int k = 1; k < rows; ++k) {
        const std::size_t p = std::size_t(k - 1);
        const QString cell = grid.cell(k, 2);
        const QString name = grid.cell(k, 1);
        QString c = cell;
        // Spaces are removed before the letter, code and value are read.
        c.remove(QLatin1Char(' '));
        QChar letter = widthLetter(c, QLatin1Char('N'));

        qint64 code = -1;
        const int at = c.indexOf(QLatin1Char('@'));
        // Only a whole number right after '@' selects a code; anything else leaves -1, the plain
        // value path.
        if (at >= 0 && !readWhole(c.mid(at + 1), code))
            code = -1;

        double v = 0;
        bool ok = true;
        switch (code) {
        case 0:
            break;
        case 1:
            // Code 1 is the frame length, rows - 1.
            v = double(frame.size());
            break;
        case 2: {
            unsigned sum = 0;
            for (std::uint8_t b : frame)
                sum += b;
            // The two's complement of the byte sum modulo 256 over the frame as it stands, where
            // later fields are still zero. Example: bytes summing to 499 give 499 % 256 = 243 and
            // 256 - 243 = 13; a sum of 512 gives 0.
            v = double((256 - sum % 256) % 256);
            break;
        }
        case 3:
            v = type;
            break;
        case 4:
            v = number;
            break;
        default:
            // An empty cell leaves 0 and counts as recognised. The expression is what follows the
            // first '=', or the whole cell without one. A failed evaluation writes 0 and marks the
            // listing line.
            if (!c.isEmpty()) {
                const int eq = c.indexOf(QLatin1Char('='));
                const Evaluated e = EvalExpression(eq >= 0 ? c.mid(eq + 1) : c);
                ok = e.ok;
                v = e.ok ? e.value : 0;
            }
        }

        // nearbyint uses the current rounding mode, round-half-to-even by default, so 2.5 becomes
        // 2.
        const double rounded = std::nearbyint(v);
        if (letter == QLatin1Char('N')) {
            // The width follows the value as it will be written: 255.6 needs a word.
            letter = v < 0                  ? QLatin1Char('S')
                     : rounded < 256        ? QLatin1Char('B')
                     : rounded < 65536      ? QLatin1Char('W')
                     : rounded < 4294967296 ? QLatin1Char('L')
                                            : QLatin1Char('S');
        }
        const int width = widthOf(letter);
        const QString field = QStringLiteral("строка %1 (%2): ").arg(k).arg(name);
        // A field must end within the frame: with 4 rows the frame has 3 bytes, so an L field in
        // row 1 (p = 0) fails.
        if (p + std::size_t(width) > frame.size()) {
            result.error =
                field + QStringLiteral("поле шириной %1 байт(а) не помещается в кадр длиной %2 байт")
                            .arg(width)
                            .arg(frame.size());
            return result;
        }
        const auto outOfRange = [&](const QString& range) {
            return field + QStringLiteral("значение %1 вне диапазона %2").arg(GeneralReal(v), range);
        };
        switch (letter.unicode()) {
        case 'B':
            // Range checks use the rounded value, so 255.4 passes as a byte but 255.6 does not.
            if (rounded < 0 || rounded > 255) {
                result.error = outOfRange(QStringLiteral("байта (0..255)"));
                return result;
            }
            frame[p] = std::uint8_t(rounded);
            break;
        case 'W':
            if (rounded < 0 || rounded > 65535) {
                result.error = outOfRange(QStringLiteral("слова (0..65535)"));
                return result;
            }
            PutWord(std::uint16_t(rounded), frame, p);
            break;
        case 'L':
            if (rounded < 0 || rounded > 4294967295.0) {
                result.error = outOfRange(QStringLiteral("длинного (0..4294967295)"));
                return result;
            }
            PutLong(std::int32_t(std::uint32_t(rounded)), frame, p);
            break;
        default:
            // Singles take the unrounded value; a magnitude beyond FLT_MAX is refused before the
            // float conversion.
            if (std::fabs(v) > FLT_MAX) {
                result.error = outOfRange(QStringLiteral("single"));
                return result;
            }
            PutSingle(frame, p, float(v));
        }

        // The listing line holds the cell, letter, code, the first byte at p, and the name with
        // the value read back.
        QString t = name + QLatin1Char('=') + fieldText(letter, frame, p);
        if (!ok)
            t += QStringLiteral(" Значение не распознано");
        result.lines << cell + QLatin1Char(' ') + letter + QLatin1Char(' ') + QString::number(code) +
                            QLatin1Char(' ') + QString::number(frame[p]) + QLatin1Char(' ') + t;
        // Skips the rows covered by a wider field; the loop's own ++k adds the last one.
        k += width > 1 ? width - 1 : 0;
    }
    return result;
}

QStringList DecodeReply(const TextGrid& grid, const Tab& reply) {
    QStringList lines;
    // Rows past the reply length are not decoded; the reply size is capped at 2^30 before the int
    // conversion.
    const int n = std::min(grid.rowCount(), int(std::min<std::size_t>(reply.size(), 1 << 30))) - 1;
    for (int k = 1; k <= n; ++k) {
        const std::size_t p = std::size_t(k - 1);
        const QString cell = grid.cell(k, 2);
        // Without a letter a field is a byte here, whereas encoding picks the width from the
        // value.
        const QChar letter = widthLetter(cell, QLatin1Char('B'));
        const int width = widthOf(letter);
        QString t = grid.cell(k, 1) + QLatin1Char('=');
        if (p + std::size_t(width) > reply.size()) {
            // A wide field at the end of a short reply is not read beyond the reply.
            lines << t + QStringLiteral("нет данных: ответ короче поля");
            k += width - 1;
            continue;
        }
        double value = 0;
        switch (letter.unicode()) {
        case 'W':
            value = GetWord(reply, p);
            t += QString::number(GetWord(reply, p));
            break;
        case 'L':
            value = getUnsigned32(reply, p);
            t += QString::number(GetLong(reply, p));
            break;
        case 'S':
            value = GetSingle(reply, p);
            t += std::isfinite(value) ? Format(QStringLiteral("%.2f"), {value}) : GeneralReal(value);
            break;
        default:
            value = reply[p];
            t += QString::number(reply[p]);
        }
        const int eq = cell.indexOf(QLatin1Char('='));
        if (eq >= 0) {
            // The part after '=' is appended to the value as an expression: with a W field of 250
            // and cell "W=*0.1", "250*0.1" shows as (25).
            const Evaluated e = EvalExpression(GeneralReal(value) + cell.mid(eq + 1));
            t += e.ok ? QLatin1Char('(') + GeneralReal(e.value) + QLatin1Char(')')
                      : QStringLiteral("(Значение не распознано)");
        }
        lines << t;
        // As in encoding, rows covered by a wider field are skipped.
        k += width - 1;
    }
    return lines;
}

QStringList ListTableFiles(const QString& pathWithMask) {
    // The text after the last slash is the mask. With no slash the folder is ".", so results come
    // back as "./name".
    const int slash = pathWithMask.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash < 0 ? QStringLiteral(".") : pathWithMask.left(slash);
    const QString mask = pathWithMask.mid(slash + 1);
    QStringList result;
    const QStringList names =
        QDir(folder).entryList(QStringList{mask}, QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted);
    for (const QString& name : names)
        result << folder + QLatin1Char('/') + name;
    return result;
}

QString commandTableFolder(const Program& program, int type) {
    // The type is written with three digits, 7 giving 007, below ДАННЫЕ/ОТЛАДКА in the program
    // folder.
    return MakePath(program, {kDataFolder, QStringLiteral("ОТЛАДКА"),
                              QStringLiteral("%1").arg(type, 3, 10, QLatin1Char('0'))});
}

const QStringList& predefinedValueTexts() {
    // The two-digit prefixes match the @ codes 0 to 4 handled in EncodeCommandTable.
    static const QStringList texts = {
        QStringLiteral("00-всегда ноль"), QStringLiteral("01-Размер таблицы (длина команды)"),
        QStringLiteral("02-Контрольная сумма"), QStringLiteral("03-Тип устройства"),
        QStringLiteral("04-Номер устройства")};
    return texts;
}

} // namespace fots
