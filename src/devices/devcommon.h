#pragma once
// Helpers shared by the family modules: reply validation in front of every decoder, the
// display of decoded values, the payload writer of configuration writes and the byte dumps
// of the reading actions.

#include "devices/family.h"
#include "protocol/upo.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>

namespace fots {

struct Program;

// Completes a family's tables: StateOrder and StateShown 1..n over the state names and
// ParamOrder 1..n over the configuration headers, when not given, and the two counts.
void finishTables(FamilyTables& tables);

// The generic reply check (CheckAnswer) that also answers an empty reply with the format
// message instead of raising.
QString checkReply(const Program& program, const Tab& reply, int length, int command);

// The checks the two-system decoders run in place: `first` when the length byte, the real
// length or the command differ; then, each after "\r", the checksum, the type (when
// compareType) and the number. Safe for a reply of any length.
QString checkReplyInPlace(const Program& program, const Tab& reply, int length, int command,
                          const QString& first, bool compareType);

// A floating value with NumFmt; an integer with "%d".
QString floatText(const Program& program, double value);
QString intText(long long value);

// The NumFmt with N decimals: "%.Nf".
QString makeNumFmt(int decimals);

// Byte dumps of a reply: "%.3d=%d hex=%s" (state) or "%.3d=%d(%s)" (configuration) per byte,
// then the checksum over the whole reply including its last byte (0 for a valid reply).
QStringList stateDumpLines(const Tab& reply);
QStringList paramDumpLines(const Tab& reply);

// Writes the fields of a configuration payload. Words and bytes are rounded to integers
// (half to even) and must fit; the first value that does not fit is kept as the error, and
// nothing is written for it.
class PayloadWriter {
public:
    explicit PayloadWriter(std::size_t size) : bytes_(size, 0) {}
    void byte(std::size_t offset, double value, const QString& name);
    void word(std::size_t offset, double value, const QString& name);
    void single(std::size_t offset, double value);
    // A value the caller has checked itself that does not fit.
    void refuse(const QString& name, double value, long long min, long long max);
    const QString& error() const { return error_; }
    const Tab& bytes() const { return bytes_; }

private:
    bool fits(double value, long long max, const QString& name, long long& out);
    Tab bytes_;
    QString error_;
};

// The heating-system kind of a two-system configuration: code 1..256 written as code
// minus 1; any other code is refused.
void writeKind(PayloadWriter& writer, std::size_t offset, int code, const QString& name);

} // namespace fots
