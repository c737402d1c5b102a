#pragma once
// Error codes of the calculators: bit masks explained in words. A table of error texts holds
// in entry 0 the text shown when no bit is set and in entry k + 1 the text of bit k.

#include "devices/registry.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace fots {

struct Program;

// What a decodable place of the state display or the archive table carries.
enum ErrorTag : int {
    kErrTagNone = 0,   // not decodable
    kErrTagDevice = 1, // device error (225 and 227: their only error code)
    kErrTagSystem = 2, // system error of one heating system
};

// Every set bit, lowest first, gives "Код=", 2 to the power of the bit, ":", "\n\r", the
// bit's text (or "неизвестный" when the table has none), "\n\r". No bit set gives entry 0.
// A negative code is taken as its 32-bit pattern.
QString ErrText(int code, const QStringList& texts);
// As ErrText, but each block names the bit number (1 for bit 0) instead of its value.
QString ErrTextBitNumbers(int code, const QStringList& texts);

// The tables of a type's table module; empty for the pulse counter.
const QStringList& DevErrTexts(TableModule module);
const QStringList& SysErrTexts(TableModule module);
// The same by type code; empty for a code that names no family.
const QStringList& DevErrTexts(int type);
const QStringList& SysErrTexts(int type);

// The heating system (0 or 1) whose codes are decoded while a state tab showing
// `tabSystem` is selected: 230 and 235 always decode system 1 (index 0).
int errorSystemOf(int type, int tabSystem);

// The tag of an archive or state-grid column, told by the column's second header text:
// "код" for 225 and 227 (device), "системы" (system) and "уст-ва" (device) for the
// two-system types; 0 for every other column and type.
int errorTagOfColumn(int type, const QString& secondHeader);

// The message-box text of the error decoding of a code with a tag on a type: nothing for
// tag 0 (or any unknown tag) and for the pulse counter, which has no error fields;
// "НЕСОВПАДЕНИЕ ТИПА УСТРОЙСТВА" for a type without a family.
std::optional<QString> ErrDecText(int type, int tag, int code);

// The double-click on the state panel's background: the system error code of the selected
// tab's system, one block per bit named by its bit number. Served for the two-system types
// (each with its own system table); nothing for the others.
std::optional<QString> PanelErrDecText(int type, int systemCode);

// The text for a decodable state field: the code kept in the current type's state record for
// the tag and the system of the selected state tab (230 and 235: system 1). Nothing when the
// type keeps no such code; "НЕСОВПАДЕНИЕ ТИПА УСТРОЙСТВА" for a type without a family.
std::optional<QString> StateErrDecText(const Program& program, int tag, int tabSystem);

} // namespace fots
