/*
 * Pins down the printf-like Format function and the letter-based FormatDateTime against the texts
 * the program expects. Patterns are run through a shared helper that turns a thrown FormatError
 * into a test failure, so one broken case does not hide the rest. The first group lists real
 * patterns, the second walks each conversion's width, precision and rounding rules, and later
 * groups check limits, error messages and the locale dependence of decimal separators and date
 * names. The expected texts assume the decimal comma noted at the first group unless a test sets
 * another default locale.
 */
#include "base/format.h"

#include "testsupport.h"

#include <QLocale>

#include <climits>
#include <cmath>
#include <limits>
#include <vector>

namespace fots {
namespace {

using test::FotsTest;

// One pattern with its arguments and the exact text it must give; patterns and expectations are
// UTF-8 literals converted with QString::fromUtf8.
struct FormatCase {
    const char* pattern;
    std::vector<FormatArg> args;
    const char* expected;
};

// Each case is formatted inside its own try block. A FormatError is reported through ADD_FAILURE
// with the pattern and message, and the loop then goes on with the next case.
void expectFormats(const std::vector<FormatCase>& cases) {
    for (const auto& c : cases) {
        const QString pattern = QString::fromUtf8(c.pattern);
        try {
            EXPECT_EQ(Format(pattern, c.args), QString::fromUtf8(c.expected)) << c.pattern;
        } catch (const FormatError& e) {
            ADD_FAILURE() << c.pattern << ": " << e.what();
        }
    }
}

// Fixture for every Format test that depends on the environment FotsTest sets up, such as the
// default locale.
class FormatTest : public FotsTest {};

// Every pattern the program's texts use, with the values they are used with (Russian
// locale: decimal comma).
TEST_F(FormatTest, ProgramPatterns) {
    expectFormats({
        // byte dumps of state, configuration, calibration, journal, archive, console
        {"%.3d=%d hex=%s", {7, 225, "E1"}, "007=225 hex=E1"},
        {"%.3d=%d(%s)", {12, 6, "06"}, "012=6(06)"},
        {"%.2d.%.2d=%S", {3, 10, "0A"}, "03.10=0A"},
        {"%d=%.2d(%s)%s", {3, 7, "07", "\t"}, "3=07(07)\t"},
        {"%d.=%d (0x%s)", {0, 6, "06"}, "0.=6 (0x06)"},
        {"%.3d=%.2d(%s) %s", {1, 9, "09", "HT"}, "001=09(09) HT"},
        {"запрос=%d[1] %d[0]", {1, 44}, "запрос=1[1] 44[0]"},
        {"ЖУИ блок=%d запись=%d", {2, 15}, "ЖУИ блок=2 запись=15"},
        {"%d %.2d %d %s %.2d:%.2d", {0, 0, 1, "20.08.2010", 8, 21}, "0 00 1 20.08.2010 08:21"},
        // status texts
        {"%d байт", {46}, "46 байт"},
        {"Принимаю ответ %d байт", {12}, "Принимаю ответ 12 байт"},
        {"скорость ответа %d Kb/ceк", {35}, "скорость ответа 35 Kb/ceк"},
        {"Тип системы=%d не определен", {0}, "Тип системы=0 не определен"},
        {"%d %s", {300, "НЕСОВПАДЕНИЕ ТИПА УСТРОЙСТВА"}, "300 НЕСОВПАДЕНИЕ ТИПА УСТРОЙСТВА"},
        {"запрос %s", {"низкой"}, "запрос низкой"},
        {"t°C подачи %d-й системы=%f - отличается больше, чем на 1 °C",
         {2, 72.3f},
         "t°C подачи 2-й системы=72,30 - отличается больше, чем на 1 °C"},
        {"t°C обратки=%f - отличается больше, чем на 1°C",
         {38.0},
         "t°C обратки=38,00 - отличается больше, чем на 1°C"},
        {"ток=%.5f - отличается больше, чем на 1 мА",
         {20.5},
         "ток=20,50000 - отличается больше, чем на 1 мА"},
        {"Код %d не оопознан", {5}, "Код 5 не оопознан"},
        {"%d:Ошибка чтения текущих номеров записей. Повторите...",
         {-9},
         "-9:Ошибка чтения текущих номеров записей. Повторите..."},
        {"чтение архива. Ждите... %d мин %d сек", {2, 5}, "чтение архива. Ждите... 2 мин 5 сек"},
        {"архив прочитан от %s г. до %s г.",
         {"01.11.2011", "25.11.2011"},
         "архив прочитан от 01.11.2011 г. до 25.11.2011 г."},
        {"... %d записей отсутствует", {3}, "... 3 записей отсутствует"},
        {"... %d дат перепутано", {1}, "... 1 дат перепутано"},
        {"строка=%d", {0}, "строка=0"},
        {"%s № %d: %S", {"ФОЦ-229", 2208, "прочитано"}, "ФОЦ-229 № 2208: прочитано"},
        // archive reading logs
        {"Запрос(day %s):%d %d %d %s", {"4347", 11, 17, 4363, "\t"}, "Запрос(day 4347):11 17 4363 \t"},
        {"Запрос(day hour %s):%d %d %d %s", {"б/д:б/в", 0, 0, 0, "\t"}, "Запрос(day hour б/д:б/в):0 0 0 \t"},
        {"%sчасовой=%d%sсуточный=%d", {"\t", 1081, "\t", 45}, "\tчасовой=1081\tсуточный=45"},
        // archive table and state values
        {"%.2f", {21.5}, "21,50"},
        {"%f", {72.3}, "72,30"},
        {"%.0f", {150.0}, "150"},
        {"%.1f", {3.14}, "3,1"},
        {"%.3f", {1.0}, "1,000"},
        {"ИТОГО(%d):\t%d\t", {30, 30}, "ИТОГО(30):\t30\t"},
        {"%dдн%.2d:%.2d", {2, 5, 7}, "2дн05:07"},
        {"%.2d:%.2d", {25, 3}, "25:03"},
        // the precision spin box builds the value format from the percent sign
        {"%s.%df", {"%", 3}, "%.3f"},
        // logger files
        {"%sФайл:%s%s", {"\t", "2208D.229", "\t"}, "\tФайл:2208D.229\t"},
        {"%sФОЦ=%d № %d архив=%s%s", {"\t", 229, 2208, "atDay", "\t"}, "\tФОЦ=229 № 2208 архив=atDay\t"},
        {"%sзаписей в арх =%d(от 1)+остаток=%dбайт%s",
         {"", 62, 2, ""},
         "записей в арх =62(от 1)+остаток=2байт"},
        {"\"%s\",\"№ %d\",\"архив=%s\"",
         {"ФОЦ-229", 2208, "СУТОЧНЫЙ"},
         "\"ФОЦ-229\",\"№ 2208\",\"архив=СУТОЧНЫЙ\""},
        {"\\%.5d", {2208}, "\\02208"},
        {"\\%s от %.2d%.2d%.2d_%s", {"СУТОЧНЫЙ", 9, 14, 9, "2208D.229"}, "\\СУТОЧНЫЙ от 091409_2208D.229"},
        // report variables
        {"%-25.1f", {1234.56}, "1234,6                   "},
        {"%-20.1f", {-3.14}, "-3,1                "},
        {"%10.1f", {55.3}, "      55,3"},
        {"%10.1f", {-1234567.89}, "-1234567,9"},
        {"%10.1f", {12345678901.0}, "12345678901,0"},
        {":%.2d", {7}, ":07"},
        {"%.2d:00", {7}, "07:00"},
        {"от %s до %s", {"01.11.2011", "25.11.2011"}, "от 01.11.2011 до 25.11.2011"},
        {"Итого:", {}, "Итого:"},
    });
}

TEST_F(FormatTest, Conversions) {
    // Width, precision and alignment work on the finished digits. A minus sign stays outside the
    // precision, so "%.3d" of -5 gives "-005" and "%6.3d" pads that to six characters.
    expectFormats({
        // text and percent signs
        {"", {}, ""},
        {"100%%", {}, "100%"},
        {"%%d", {}, "%d"},
        {"%d %d", {1, 2, 3}, "1 2"}, // extra arguments are ignored
        // width, left alignment, precision of integers
        {"%5d|", {42}, "   42|"},
        {"%-5d|", {42}, "42   |"},
        {"%05d", {42}, "   42"}, // a leading 0 is a width digit, not a flag
        {"%.3d", {-5}, "-005"},
        {"%6.3d", {-5}, "  -005"},
        {"%.3d", {12345}, "12345"},
        {"%.0d", {0}, "0"},
        {"%1d", {-12}, "-12"},
        {"%d", {LLONG_MIN}, "-9223372036854775808"},
        {"%d", {4294967295u}, "4294967295"},
        {"%d", {ULLONG_MAX}, "18446744073709551615"},
        // unsigned and hexadecimal: negative values by their bit pattern
        {"%u", {7u}, "7"},
        {"%u", {-1}, "4294967295"},
        {"%u", {-1LL}, "18446744073709551615"},
        {"%x", {255}, "FF"},
        {"%X", {0xabcdef}, "ABCDEF"},
        {"%.4x", {255}, "00FF"},
        {"%x", {-1}, "FFFFFFFF"},
        {"%x", {-2LL}, "FFFFFFFFFFFFFFFE"},
        {"%4x|%-4x|", {10, 11}, "   A|B   |"},
        // strings
        {"%.3s", {"abcdef"}, "abc"},
        {"%.2s", {"ФОЦ"}, "ФО"},
        {"%.1s|%.2s|%.3s", {"😀x", "😀x", "😀x"}, "|😀|😀x"}, // a surrogate pair is never cut
        {"%.0s|", {"abc"}, "|"},
        {"%5s|%-5s|", {"ab", "cd"}, "   ab|cd   |"},
        {"%2s", {"abcdef"}, "abcdef"},
        {"%s", {QChar(0x0416)}, "Ж"},
        {"%s%s", {QString(), ""}, ""},
        // fixed: two decimals by default, halves away from zero, no negative zero
        {"%f", {3}, "3,00"}, // integers are widened
        {"%f", {-7LL}, "-7,00"},
        {"%.2f", {3.14159}, "3,14"},
        {"%.f", {2.4}, "2"},
        {"%.0f", {2.5}, "3"},
        {"%.0f", {0.5}, "1"},
        {"%.2f", {0.125}, "0,13"},
        {"%.2f", {-0.001}, "0,00"},
        {"%.0f", {-0.4}, "0"},
        {"%f", {-0.0}, "0,00"},
        {"%.2f", {-2.0}, "-2,00"},
        {"%.1f", {1e21}, "1000000000000000000000,0"},
        {"%f|%e|%g",
         {std::nan(""), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()},
         "NAN|INF|-INF"},
        // scientific: the precision counts all digits, exponent with sign and three digits
        {"%e", {1.5}, "1,50000000000000E+000"},
        {"%.3e", {12345.0}, "1,23E+004"},
        {"%.1e", {5.0}, "5E+000"},
        {"%e", {-0.000123}, "-1,23000000000000E-004"},
        {"%.4e", {1e300}, "1,000E+300"},
        {"%.2e", {0.0}, "0,0E+000"},
        {"%.99e", {2.0}, "2,00000000000000000E+000"}, // at most 18 digits
        {"%12.2e|", {-1.0}, "   -1,0E+000|"},
        // general: the shorter form, no trailing zeros
        {"%g", {1.5}, "1,5"},
        {"%g", {100.0}, "100"},
        {"%g", {-2.5}, "-2,5"},
        {"%g", {0.0}, "0"},
        {"%g", {0.0001}, "0,0001"},
        {"%g", {0.00001}, "0,00001"},
        {"%g", {0.000001}, "1E-006"},
        {"%g", {123456789012345.0}, "123456789012345"},
        {"%g", {1e15}, "1E+015"},
        {"%g", {1.25e20}, "1,25E+020"},
        {"%g", {999999999999999.9}, "1E+015"},
        {"%.3g", {3.14159}, "3,14"},
        {"%.3g", {1234.0}, "1,23E+003"},
        {"%.3g", {999.7}, "1E+003"},
        {"%g", {1.0 / 3.0}, "0,333333333333333"},
        {"%g", {7}, "7"},
    });
}

// QLocale::setDefault is process-wide, so each call changes the separator used by every Format
// call after it in this test.
TEST_F(FormatTest, DecimalSeparatorFollowsTheDefaultLocale) {
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(Format("%.2f %e %g", {3.14159, 1.5, 0.25}), "3.14 1.50000000000000E+000 0.25");
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // German uses a dot as its thousands separator, yet 1234.5 prints as "1234,50": only the
    // decimal separator is taken from the locale.
    EXPECT_EQ(Format("%.2f", {1234.5}), "1234,50"); // never a thousands separator
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(Format("%10.1f", {1234567.25}), " 1234567.3");
}

// 1000 is the largest accepted width and precision. Each of these cases sits exactly on that bound
// and is padded to it.
TEST_F(FormatTest, WidthAndPrecisionUpTo1000) {
    EXPECT_EQ(Format("%1000d", {1}), QString(999, QLatin1Char(' ')) + "1");
    EXPECT_EQ(Format("%-1000s|", {"a"}), "a" + QString(999, QLatin1Char(' ')) + "|");
    EXPECT_EQ(Format("%.1000d", {-1}), "-" + QString(999, QLatin1Char('0')) + "1");
    const QString fixed = Format("%.1000f", {0.5});
    EXPECT_EQ(fixed, "0," + QString("5") + QString(999, QLatin1Char('0')));
    // The largest double has 309 integer digits, so the text is 1 sign + 309 digits + 1 comma +
    // 1000 decimals = 1311 characters.
    EXPECT_EQ(Format("%.1000f", {-1.7976931348623157e308}).size(), 1 + 309 + 1 + 1000);
}

// Arguments can come from a std::vector built beforehand. A double argument reports the Floating
// kind, which is why "%.1f" accepts it.
TEST_F(FormatTest, ArgumentsFromAVector) {
    std::vector<FormatArg> args{FormatArg(1), FormatArg(2.5), FormatArg(QStringLiteral("x"))};
    EXPECT_EQ(Format("%d %.1f %s", args), "1 2,5 x");
    EXPECT_EQ(args[1].kind(), FormatArg::Kind::Floating);
}

// Patterns from files that do not fit their arguments, or ask for what is not supported:
// each raises a FormatError naming the pattern and the problem, never crashes.
TEST_F(FormatTest, HostilePatternsRaiseFormatError) {
    // Pattern is a QString rather than a char pointer so that one case can hold an embedded NUL
    // character.
    struct Case {
        QString pattern;
        std::vector<FormatArg> args;
        const char* problem; // a part of the message
    } cases[] = {
        {"%", {1}, "в конце"},
        {"abc%", {}, "в конце"},
        {"%-", {1}, "в конце"},
        {"%5", {1}, "в конце"},
        {"%.", {1}, "в конце"},
        {"%-5.2", {1.0}, "в конце"},
        {"%n", {1}, "не поддерживается"},
        {"%.2n", {1.5}, "не поддерживается"},
        {"%m", {1.5}, "не поддерживается"},
        {"%p", {1}, "не поддерживается"},
        {"%*d", {5, 1}, "\"*\""},
        {"%.*f", {2, 1.0}, "\"*\""},
        {"%-*s", {3, "a"}, "\"*\""},
        {"%0:d", {1}, "номер аргумента"},
        {"%1:s", {"a", "b"}, "номер аргумента"},
        {"%1$d", {1}, "неизвестный тип"},
        {"%1001d", {1}, "ширина больше 1000"},
        {"%-1001s", {"a"}, "ширина больше 1000"},
        {"%.1001f", {1.0}, "точность больше 1000"},
        {"%.1001d", {1}, "точность больше 1000"},
        {"%99999999999999999999d", {1}, "ширина больше 1000"},
        {"%.99999999999999999999999s", {"a"}, "точность больше 1000"},
        {"%4294967297d", {1}, "ширина больше 1000"},
        {"%d", {"12"}, "требует целое"},
        {"%d", {2.5}, "требует целое"}, // a report variable "%d" with a real value
        {"%x", {1.0}, "требует целое"},
        {"%u", {"a"}, "требует целое"},
        {"%s", {5}, "требует строку"},
        {"%s", {1.5}, "требует строку"},
        {"%f", {"1,5"}, "требует число"},
        {"%s", {}, "нет аргумента 1"},
        {"%d %d", {1}, "нет аргумента 2"},
        {"%.3d=%d hex=%s", {1, 2}, "нет аргумента 3"},
        {"%q", {1}, "неизвестный тип"},
        {"%+d", {1}, "неизвестный тип"},
        {"% d", {1}, "неизвестный тип"},
        {"%#x", {1}, "неизвестный тип"},
        {"%ld", {1}, "неизвестный тип"},
        {"%lld", {1LL}, "неизвестный тип"},
        {"%hd", {1}, "неизвестный тип"},
        {"%ы", {1}, "неизвестный тип"},
        {"%--5d", {1}, "неизвестный тип"},
        {"%5.2.1f", {1.0}, "неизвестный тип"},
        {QStringLiteral("%") + QChar(0) + "d", {1}, "неизвестный тип"},
        {"%c", {65}, "неизвестный тип"},
        {"%s%n", {"a", 1}, "не поддерживается"},
    };
    // A pattern that formats without throwing counts as a failure, and the text it produced is
    // printed in the failure.
    for (const auto& c : cases) {
        const std::string name = c.pattern.toStdString();
        try {
            const QString result = Format(c.pattern, c.args);
            ADD_FAILURE() << name << " gave \"" << result.toStdString() << "\" instead of an error";
        } catch (const FormatError& e) {
            const QString message = QString::fromUtf8(e.what());
            QString shown = c.pattern;
            // The message shows a NUL as the four characters \x00, so the expected pattern is
            // rewritten the same way before searching for it.
            shown.replace(QChar(0), QStringLiteral("\\x00"));
            EXPECT_TRUE(message.contains("\"" + shown + "\"")) << name << ": " << e.what();
            EXPECT_TRUE(message.contains(QString::fromUtf8(c.problem))) << name << ": " << e.what();
        }
    }
}

// Each of these patterns is thousands of characters long and fails at a different place: at the
// end, in the width, or in the precision.
TEST_F(FormatTest, ErrorMessageShortensALongPattern) {
    const QString patterns[] = {QString(5000, QLatin1Char('x')) + "%",
                                "%" + QString(100000, QLatin1Char('9')) + "d",
                                "%." + QString(100000, QLatin1Char('0')) + "q"};
    for (const QString& pattern : patterns) {
        try {
            Format(pattern, {1});
            ADD_FAILURE() << "no error";
        } catch (const FormatError& e) {
            const QString message = QString::fromUtf8(e.what());
            // The message stays under 200 characters and quotes only the first 60 characters of
            // the pattern, followed by an ellipsis.
            EXPECT_LT(message.size(), 200) << e.what();
            EXPECT_TRUE(message.contains(pattern.left(60) + "…")) << e.what();
        }
    }
}

// ---- date and time ----

struct DateCase {
    // Date patterns are plain UTF-8 strings, while the value is a full QDateTime so that both date
    // and time letters can be checked.
    const char* pattern;
    QDateTime dateTime;
    const char* expected;
};

// 45 milliseconds make the difference between "zzz" (padded, "045") and "z" (unpadded, "45")
// visible.
const QDateTime kFriday(QDate(2011, 11, 25), QTime(8, 5, 9, 45));

TEST_F(FormatTest, DateTimePatterns) {
    const QDateTime may(QDate(2005, 5, 1), QTime(23, 59, 0));
    const QDateTime march(QDate(2011, 3, 5), QTime(0, 0, 7));
    // "nn" is always the minute. "mm" is the month unless it follows an hour, as in "hh:mm:ss". A
    // month name takes the genitive when a day number stands before it.
    const DateCase cases[] = {
        // main window clock, the colon blinking
        {"dd mmmm yyyy  hh:nn", kFriday, "25 ноября 2011  08:05"},
        {"dd mmmm yyyy  hh nn", kFriday, "25 ноября 2011  08 05"},
        {"dd mmmm yyyy  hh:nn", may, "01 мая 2005  23:59"},
        // archive table date column
        {"dd mmmm yyyyг.", kFriday, "25 ноября 2011г."},
        // report date variables: quoted separators
        {"dd\"/\"mm", kFriday, "25/11"},
        {"dd\".\"mm\".\"yy", kFriday, "25.11.11"},
        {"dd'.'mm'.'yyyy", may, "01.05.2005"},
        {"yy", may, "05"},
        // numbers without leading zeros, m after h is the minute
        {"d.m.yy h:m:s", march, "5.3.11 0:0:7"},
        {"hh:mm:ss", kFriday, "08:05:09"},
        {"hh:nn:ss.zzz", kFriday, "08:05:09.045"},
        {"h:n:s z", kFriday, "8:5:9 45"},
        {"mm.yyyy hh", kFriday, "11.2011 08"},
        // names: genitive after a day number, standalone otherwise
        {"mmmm yyyy", kFriday, "ноябрь 2011"},
        {"mmmm", may, "май"},
        {"d mmmm", may, "1 мая"},
        {"dd mmm", kFriday, "25 нояб."},
        {"ddd, dddd", kFriday, "пт, пятница"},
        // letters in either case, quoted text, other characters
        {"DD.MM.YYYY HH:NN", kFriday, "25.11.2011 08:05"},
        {"'dd mm' dd", kFriday, "dd mm 25"},
        {"\"hh 'x'\" hh", kFriday, "hh 'x' 08"},
        {"dd 'unterminated", kFriday, "25 unterminated"},
        {"г. № x / :", kFriday, "г. № x / :"},
        {"", kFriday, ""},
        // the locale's whole dates
        {"ddddd", kFriday, "25.11.2011"},
        {"dddddd", kFriday, "пятница, 25 ноября 2011 г."},
        // an invalid value is the program's day zero
        {"dd.mm.yyyy hh:nn", QDateTime(), "30.12.1899 00:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatDateTime(QString::fromUtf8(c.pattern), c.dateTime), QString::fromUtf8(c.expected))
            << c.pattern;
}

// ShortDateFormat returns the default locale's short date rewritten in this formatter's own
// letters. For the Russian default that is "dd.mm.yyyy", and for US English it is "m/d/yy".
TEST_F(FormatTest, ShortDateFormatOfTheLocale) {
    EXPECT_EQ(ShortDateFormat(), "dd.mm.yyyy");
    EXPECT_EQ(FormatDateTime(ShortDateFormat(), kFriday), "25.11.2011");
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(ShortDateFormat(), "m/d/yy");
    // After the switch to US English, month names follow the new default locale as well.
    EXPECT_EQ(FormatDateTime("dd mmmm yyyy", kFriday), "25 November 2011");
}

// The converted locale patterns give what Qt itself gives for the same locale, also for
// locales whose patterns hold quoted letters.
TEST_F(FormatTest, LocaleDatePatternsAgreeWithQt) {
    const QLocale locales[] = {
        QLocale(QLocale::Russian, QLocale::Russia),
        QLocale(QLocale::English, QLocale::UnitedStates),
        QLocale(QLocale::German, QLocale::Germany),
        QLocale(QLocale::Bulgarian, QLocale::Bulgaria),
        QLocale(QLocale::Hungarian, QLocale::Hungary),
        QLocale(QLocale::Ukrainian, QLocale::Ukraine),
        QLocale(QLocale::Portuguese, QLocale::Brazil),
        QLocale(QLocale::Spanish, QLocale::Spain),
        QLocale(QLocale::Polish, QLocale::Poland),
        QLocale(QLocale::Catalan, QLocale::Spain),
        QLocale::c(),
    };
    // For each locale, both short and long patterns are converted and then formatted at noon. The
    // results must equal QLocale::toString for the same date, which shows that quoted literal text
    // survives the conversion.
    for (const QLocale& locale : locales) {
        QLocale::setDefault(locale);
        for (const QDate date : {kFriday.date(), QDate(2005, 5, 1), QDate(2026, 1, 9)}) {
            const QDateTime dt(date, QTime(12, 0));
            EXPECT_EQ(FormatDateTime(ShortDateFormat(), dt), locale.toString(date, QLocale::ShortFormat))
                << locale.name().toStdString() << " " << ShortDateFormat().toStdString();
            EXPECT_EQ(FormatDateTime(LongDateFormat(), dt), locale.toString(date, QLocale::LongFormat))
                << locale.name().toStdString() << " " << LongDateFormat().toStdString();
        }
    }
}

} // namespace
} // namespace fots
