#pragma once
// The program's one formatter. Patterns come from the program's own texts and from files
// the user can edit (report variables, command tables), so they are parsed here and never
// handed to the C library's printf family.
//
// Format: "%[-][width][.precision]type"; the type letter in either case:
//   d  signed integer; the precision is the minimum number of digits, zero-padded after
//      the sign ("%.3d" of -5 gives "-005")
//   u  unsigned integer (a negative int is taken as its 32-bit pattern, a negative
//      long long as its 64-bit pattern)
//   x  hexadecimal integer in upper case, same precision rule and same negative rule as u
//   s  string; the precision is the maximum number of characters
//   f  fixed point, default two decimals
//   e  scientific "d.dddE+ddd": the precision is the total number of digits (default 15,
//      at most 18), the exponent has a sign and at least three digits
//   g  general: the shorter of fixed and scientific for the precision (default 15, at
//      most 18), without trailing zeros
//   %% a percent sign
// The width pads with blanks on the left ("-": on the right); a leading 0 in the width
// is an ordinary digit, not a zero-padding flag. f, e and g use the decimal separator of
// the default QLocale and no thousands separators. f, e and g take integer arguments too
// (widened to double). Extra arguments are ignored.
// A FormatError is raised for: a missing argument, an argument of the wrong kind, an
// unknown or unsupported type ("%n", "%m", "%p"), "*", an argument index ("%0:d"), a
// width or precision above 1000, and a pattern that ends inside a specifier.
//
// FormatDateTime: letters in either case; d, dd day; ddd, dddd short and long day name;
// ddddd the short date, dddddd the long date of the locale; m, mm month; mmm, mmmm short
// and long month name (in the genitive, "25 ноября", when the pattern also holds a day
// number, otherwise the standalone form, "ноябрь 2011"); yy, yyyy year; h, hh hour; n, nn
// minute (m and mm right after an h or hh also mean the minute); s, ss second; z, zzz
// milliseconds; text in '...' or "..." is copied as it is; every other character is
// literal.

#include <QDateTime>
#include <QString>

#include <initializer_list>
#include <stdexcept>
#include <vector>

namespace fots {

class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One argument of Format, carrying its kind.
class FormatArg {
public:
    enum class Kind { Integer, Floating, String };

    FormatArg(int v) : kind_(Kind::Integer), int_(v), bits_(32) {}
    FormatArg(unsigned v) : kind_(Kind::Integer), uint_(v), unsigned_(true), bits_(32) {}
    FormatArg(long v) : kind_(Kind::Integer), int_(v), bits_(8 * sizeof(long)) {}
    FormatArg(unsigned long v) : kind_(Kind::Integer), uint_(v), unsigned_(true), bits_(8 * sizeof(long)) {}
    FormatArg(long long v) : kind_(Kind::Integer), int_(v), bits_(64) {}
    FormatArg(unsigned long long v) : kind_(Kind::Integer), uint_(v), unsigned_(true), bits_(64) {}
    FormatArg(double v) : kind_(Kind::Floating), float_(v) {}
    FormatArg(float v) : kind_(Kind::Floating), float_(v) {}
    FormatArg(const QString& v) : kind_(Kind::String), string_(v) {}
    FormatArg(const char* utf8) : kind_(Kind::String), string_(QString::fromUtf8(utf8)) {}
    FormatArg(QChar v) : kind_(Kind::String), string_(v) {}

    Kind kind() const { return kind_; }
    bool isUnsigned() const { return unsigned_; }
    qint64 signedValue() const { return int_; }            // Integer, !isUnsigned()
    quint64 unsignedValue() const { return uint_; }        // Integer, isUnsigned()
    int bits() const { return bits_; }                     // Integer: width of the original type
    double floatingValue() const { return float_; }        // Floating
    const QString& stringValue() const { return string_; } // String

private:
    Kind kind_;
    qint64 int_ = 0;
    quint64 uint_ = 0;
    bool unsigned_ = false;
    int bits_ = 0;
    double float_ = 0.0;
    QString string_;
};

QString Format(const QString& pattern, std::initializer_list<FormatArg> args);
QString Format(const QString& pattern, const std::vector<FormatArg>& args);

QString FormatDateTime(const QString& pattern, const QDateTime& dateTime);

// The default locale's short date pattern in FormatDateTime's notation ("dd.mm.yyyy" for
// Russian).
QString ShortDateFormat();
// The default locale's long date pattern in FormatDateTime's notation.
QString LongDateFormat();

} // namespace fots
