#pragma once
// Command tables: a grid text file that describes a frame byte by byte (row k is the byte at
// position k - 1; column 1 the field's name, column 2 its format and value cell). A table is
// encoded into a request and a reply is decoded along it. The cells hold small arithmetic
// expressions without brackets.

#include "base/gridfile.h"
#include "protocol/upo.h"

#include <QString>
#include <QStringList>

namespace fots {

struct Program;

// A real number in general notation: the shortest form with up to 15 significant digits,
// the locale's decimal separator, an exponent ("1E20", "1E-7") only for very large or very
// small magnitudes.
QString GeneralReal(double value);

// A real number as the cells write it: optional sign, digits with the locale's decimal
// separator, an optional exponent; blanks around are allowed. False for anything else and
// for a value too large for a double.
bool readReal(const QString& text, double& value);

struct Evaluated {
    bool ok = false;
    double value = 0;
};

// A number, or numbers joined by "*", "/", "+", "-": multiplications first, left to right,
// then divisions, then the sum of the signed terms (so 8/2*2 gives 2). A whole number may be
// hexadecimal after "$" when it stands alone.
Evaluated EvalExpression(const QString& text);

struct EncodedTable {
    Tab frame;
    QStringList lines; // "табл ф-т №зн зн итого", then one line per field
    QString error;     // a value out of its width's range ends the encoding; empty otherwise
};

// The request a table describes for the device type and number.
EncodedTable EncodeCommandTable(const TextGrid& grid, int type, int number);

// The reply read along the table, one line per field. The reply's last byte (its checksum)
// and bytes beyond the table are not shown.
QStringList DecodeReply(const TextGrid& grid, const Tab& reply);

// The full names of the files that match a mask ("folder/*.txt"), in the order the file
// system gives them.
QStringList ListTableFiles(const QString& pathWithMask);

// ДАННЫЕ/ОТЛАДКА/NNN, the folder of a type's command tables.
QString commandTableFolder(const Program& program, int type);

// The texts of the predefined values "@00" to "@04" as the console lists them.
const QStringList& predefinedValueTexts();

} // namespace fots
