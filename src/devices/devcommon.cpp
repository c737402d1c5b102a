/*
 * Shared family helpers: default table orders and counts, reply checks that test sizes before
 * every index they read, number texts, byte dumps ending in the frame checksum, and PayloadWriter,
 * which range-checks each byte or word before storing it. A writer keeps only its first refusal,
 * so callers may write every field and read error() once at the end.
 */
#include "devices/devcommon.h"

#include "app/program.h"
#include "base/format.h"

#include <cmath>

namespace fots {

namespace {

std::vector<int> oneToN(qsizetype n) {
    std::vector<int> order(static_cast<std::size_t>(n));
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i) + 1;
    return order;
}

} // namespace

void finishTables(FamilyTables& t) {
    // Only an empty order gets the default. A family's own order is kept, and countShown skips its
    // entries of 0 or less. Both counts are recomputed on every call.
    if (t.StateOrder.empty())
        t.StateOrder = oneToN(t.StateNames.size());
    if (t.StateShown.empty())
        t.StateShown = oneToN(t.StateNames.size());
    if (t.ParamOrder.empty())
        t.ParamOrder = oneToN(t.ParamHeads[0].size());
    t.StateCount = countShown(t.StateOrder);
    t.ParamCount = countShown(t.ParamOrder);
}

QString checkReply(const Program& program, const Tab& reply, int length, int command) {
    // CheckAnswer is reached only with a non-empty reply. For command 3 this message ends in 3.
    if (reply.empty())
        return QStringLiteral("НЕСООТВЕТСТВИЕ ФОРМАТА ОТВЕТА ") + QString::number(command);
    return CheckAnswer(program, reply, length, command);
}

QString checkReplyInPlace(const Program& program, const Tab& reply, int length, int command,
                          const QString& first, bool compareType) {
    QString message;
    // The size tests come first, so reply[0] and reply[4] are read only when they exist.
    if (reply.size() < 5 || reply[0] != length || reply.size() != static_cast<std::size_t>(length) ||
        reply[4] != command)
        message = first;
    // Each later message starts with \r even when first was not set, so the result may begin with
    // \r. An empty result means every check passed.
    if (!reply.empty() && !SumOk(reply))
        message += QStringLiteral("\rНЕСОВПАДЕНИЕ КОНТРОЛЬНОЙ СУММЫ");
    if (compareType && (reply.size() < 2 || reply[1] != program.CurType))
        message += QStringLiteral("\rНЕСОВПАДЕНИЕ ТИПА УСТРОЙСТВА");
    // GetWord reads bytes 2 and 3. A reply too short to hold them counts as a number mismatch.
    if (reply.size() < 4 || GetWord(reply, 2) != program.CurNo)
        message += QStringLiteral("\rНЕСОВПАДЕНИЕ НОМЕРА УСТРОЙСТВА");
    return message;
}

QString floatText(const Program& program, double value) {
    return Format(program.NumFmt, {value});
}

QString intText(long long value) {
    return Format(QStringLiteral("%d"), {value});
}

QString makeNumFmt(int decimals) {
    // The %s takes the percent sign, so 3 decimals give "%.3f".
    return Format(QStringLiteral("%s.%df"), {QStringLiteral("%"), decimals});
}

namespace {

QStringList dumpLines(const Tab& reply, const QString& pattern) {
    QStringList lines;
    lines.reserve(static_cast<qsizetype>(reply.size()) + 1);
    for (std::size_t i = 0; i < reply.size(); ++i)
        lines << Format(pattern, {static_cast<int>(i), static_cast<int>(reply[i]),
                                  Format(QStringLiteral("%.2x"), {static_cast<int>(reply[i])})});
    lines << QString::number(FrameSum(reply));
    return lines;
}

} // namespace

QStringList stateDumpLines(const Tab& reply) {
    return dumpLines(reply, QStringLiteral("%.3d=%d hex=%s"));
}

QStringList paramDumpLines(const Tab& reply) {
    return dumpLines(reply, QStringLiteral("%.3d=%d(%s)"));
}

void PayloadWriter::refuse(const QString& name, double value, long long min, long long max) {
    if (!error_.isEmpty())
        return;
    error_ = QStringLiteral("значение не помещается в поле конфигурации: %1=%2 (допустимо %3..%4)")
                 .arg(name, QString::number(value, 'g', 10), QString::number(min), QString::number(max));
}

bool PayloadWriter::fits(double value, long long max, const QString& name, long long& out) {
    // The rounding of the platform: half to even.
    const double rounded = std::isfinite(value) ? std::nearbyint(value) : value;
    if (!std::isfinite(rounded) || rounded < 0 || rounded > static_cast<double>(max)) {
        refuse(name, value, 0, max);
        return false;
    }
    out = static_cast<long long>(rounded);
    return true;
}

void PayloadWriter::byte(std::size_t offset, double value, const QString& name) {
    long long v;
    if (fits(value, 255, name, v))
        bytes_.at(offset) = static_cast<std::uint8_t>(v);
}

void PayloadWriter::word(std::size_t offset, double value, const QString& name) {
    long long v;
    if (fits(value, 65535, name, v))
        PutWord(static_cast<std::uint16_t>(v), bytes_, offset);
}

void PayloadWriter::single(std::size_t offset, double value) {
    PutSingle(bytes_, offset, static_cast<float>(value));
}

void writeKind(PayloadWriter& writer, std::size_t offset, int code, const QString& name) {
    // Codes 1..256 map onto bytes 0..255: code 1 is stored as 0 and code 256 as 255.
    if (code < 1 || code > 256)
        writer.refuse(name, code, 1, 256);
    else
        writer.byte(offset, code - 1, name);
}

} // namespace fots
