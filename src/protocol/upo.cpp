/*
 * Builds request frames from the current address held in Program, computes and checks the
 * checksum, validates replies and decodes the identity reply. It also reads and writes
 * low-byte-first words, longs and floats inside frames. Each reader and writer passes through
 * requireRange, so an offset past the end throws FrameError instead of touching memory outside the
 * frame. FindInGarbage scans received bytes for the first frame that passes the same FrameSum test
 * that BuildFrame writes. The two dump helpers only format bytes for the exchange log.
 */
#include "protocol/upo.h"

#include "app/program.h"
#include "protocol/commands.h"

#include <algorithm>
#include <cstring>

namespace fots {
namespace {

// The test subtracts after the offset check so that offset + width cannot wrap around: an 8-byte
// frame with offset 7 and width 2 fails because 8 - 7 = 1 < 2.
void requireRange(const Tab& frame, std::size_t offset, std::size_t width, const char* what) {
    if (offset > frame.size() || frame.size() - offset < width)
        throw FrameError(std::string(what) + ": offset " + std::to_string(offset) + " past the end of a " +
                         std::to_string(frame.size()) + "-byte frame");
}

// -1 for a missing byte never equals a byte value of 0..255, so checks on a short reply fail
// instead of reading past its end.
int byteAt(const Tab& t, std::size_t i) { return i < t.size() ? t[i] : -1; }

// Padded form gives three digits with bars only between bytes (006|...|250); unpadded form gives
// bare numbers each followed by a bar, so it ends with one.
QString joinDump(const Tab& frame, bool padded) {
    QString out;
    out.reserve(static_cast<qsizetype>(frame.size()) * 4);
    for (std::size_t i = 0; i < frame.size(); ++i) {
        if (padded) {
            if (i > 0)
                out += QLatin1Char('|');
            out += QStringLiteral("%1").arg(frame[i], 3, 10, QLatin1Char('0'));
        } else {
            out += QString::number(frame[i]) + QLatin1Char('|');
        }
    }
    return out;
}

const QString kSumMismatch = QStringLiteral("НЕСОВПАДЕНИЕ КОНТРОЛЬНОЙ СУММЫ");

} // namespace

bool isDevType(int type) { return std::find(std::begin(DevTypes), std::end(DevTypes), type) != std::end(DevTypes); }

bool ValidNoTu(int number, int type) { return number >= 1 && number <= 65535 && type >= 128 && type <= 235; }

// Each value is checked against its byte or word before any cast, so an address of -1 throws
// instead of wrapping to 255 or 65535.
Tab BuildFrame(const Program& program, int command, const Tab& payload) {
    if (program.CurType < 0 || program.CurType > 255)
        throw FrameError("BuildFrame: device type " + std::to_string(program.CurType) + " does not fit a byte");
    if (program.CurNo < 0 || program.CurNo > 65535)
        throw FrameError("BuildFrame: serial number " + std::to_string(program.CurNo) + " does not fit a word");
    if (command < 0 || command > 255)
        throw FrameError("BuildFrame: command " + std::to_string(command) + " does not fit a byte");
    if (payload.size() > static_cast<std::size_t>(kMaxPayload))
        throw FrameError("BuildFrame: payload of " + std::to_string(payload.size()) + " bytes exceeds " +
                         std::to_string(kMaxPayload));
    // Example: a 2-byte payload gives an 8-byte frame with length 8, then type, number low and
    // high, command, payload at 5 and 6, and the checksum at 7.
    Tab frame(payload.size() + kMinFrameLength);
    frame[0] = static_cast<std::uint8_t>(frame.size());
    frame[1] = static_cast<std::uint8_t>(program.CurType);
    frame[2] = static_cast<std::uint8_t>(program.CurNo & 0xFF);
    frame[3] = static_cast<std::uint8_t>(program.CurNo >> 8);
    frame[4] = static_cast<std::uint8_t>(command);
    std::copy(payload.begin(), payload.end(), frame.begin() + 5);
    // The checksum covers every byte before it, the length byte included.
    frame.back() = FrameSum(frame.data(), frame.size() - 1);
    return frame;
}

// Only positivity is tested, not the ranges of ValidNoTu, so any positive pair is addressed.
Tab DefaultFrame(const Program& program) {
    if (program.CurNo > 0 && program.CurType > 0)
        return BuildFrame(program, 0);
    return kBroadcastIdentity;
}

// Worked example: bytes 6 0 0 0 0 sum to 6, so the checksum is 256 - 6 = 250 (0xFA). A sum whose
// low byte is 0 gives (256 - 0) & 0xFF = 0. The summed bytes plus the checksum are 0 modulo 256.
std::uint8_t FrameSum(const std::uint8_t* bytes, std::size_t count) {
    unsigned sum = 0;
    for (std::size_t i = 0; i < count; ++i)
        sum += bytes[i];
    return static_cast<std::uint8_t>((256 - (sum & 0xFF)) & 0xFF);
}

std::uint8_t FrameSum(const Tab& bytes) { return FrameSum(bytes.data(), bytes.size()); }

// A one-byte frame is compared with the sum of no bytes, which is 0.
bool SumOk(const Tab& frame) {
    if (frame.empty())
        throw FrameError("SumOk: empty frame");
    return FrameSum(frame.data(), frame.size() - 1) == frame.back();
}

// Every failing check is added to one message, joined by carriage returns, instead of stopping at
// the first. When the format check passes, the message begins with \r. byteAt and the size test
// keep a short reply from throwing in the command, type and number checks.
QString CheckAnswer(const Program& program, const Tab& reply, int expectedLength, int command) {
    if (reply.empty())
        throw FrameError("CheckAnswer: empty reply");
    QString message;
    if (reply[0] != expectedLength || reply.size() != reply[0] || byteAt(reply, 4) != command)
        message = QStringLiteral("НЕСООТВЕТСТВИЕ ФОРМАТА ОТВЕТА ") + QString::number(command);
    if (!SumOk(reply))
        message += QLatin1Char('\r') + kSumMismatch;
    if (byteAt(reply, 1) != program.CurType)
        message += QStringLiteral("\rНЕСОВПАДЕНИЕ ТИПА УСТРОЙСТВА");
    if (reply.size() < 4 || GetWord(reply, 2) != program.CurNo)
        message += QStringLiteral("\rНЕСОВПАДЕНИЕ НОМЕРА УСТРОЙСТВА");
    return message;
}

// Type and number are set only when both format and checksum hold; otherwise they stay -1. No
// address is compared, so an identity reply from any device is accepted.
IdentityReply DecNoTu(const Tab& reply) {
    if (reply.empty())
        throw FrameError("DecNoTu: empty reply");
    IdentityReply r;
    if (reply[0] != 6 || reply.size() != reply[0] || byteAt(reply, 4) != 0)
        r.message = QStringLiteral("unit Upo:function DecNoTu: erundec ");
    if (!SumOk(reply))
        r.message += QLatin1Char('\r') + kSumMismatch;
    if (r.message.isEmpty()) {
        r.type = reply[1];
        r.number = GetWord(reply, 2);
    }
    return r;
}

// Low byte first: bytes 0x39 0x30 read as 0x3039 = 12345.
int GetWord(const Tab& frame, std::size_t offset) {
    requireRange(frame, offset, 2, "GetWord");
    return frame[offset] | (frame[offset + 1] << 8);
}

// The value is assembled unsigned and then cast, so a top byte of 0x80 or more gives a negative
// result.
std::int32_t GetLong(const Tab& frame, std::size_t offset) {
    requireRange(frame, offset, 4, "GetLong");
    const std::uint32_t u = std::uint32_t(frame[offset]) | (std::uint32_t(frame[offset + 1]) << 8) |
                            (std::uint32_t(frame[offset + 2]) << 16) | (std::uint32_t(frame[offset + 3]) << 24);
    return static_cast<std::int32_t>(u);
}

// The four bytes are taken as the bit pattern of a float. They are copied with memcpy rather than
// read through a cast pointer.
double GetSingle(const Tab& frame, std::size_t offset) {
    const auto bits = static_cast<std::uint32_t>(GetLong(frame, offset));
    float value;
    static_assert(sizeof value == sizeof bits);
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void PutWord(std::uint16_t value, Tab& frame, std::size_t offset) {
    requireRange(frame, offset, 2, "PutWord");
    frame[offset] = static_cast<std::uint8_t>(value & 0xFF);
    frame[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

// Writes the low byte first, mirroring GetLong, so a GetLong at the same offset returns the value
// written.
void PutLong(std::int32_t value, Tab& frame, std::size_t offset) {
    requireRange(frame, offset, 4, "PutLong");
    const auto u = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        frame[offset + i] = static_cast<std::uint8_t>(u >> (8 * i));
}

void PutSingle(Tab& frame, std::size_t offset, float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    PutLong(static_cast<std::int32_t>(bits), frame, offset);
}

Tab StrToTab(const QByteArray& bytes) { return Tab(bytes.begin(), bytes.end()); }

QByteArray TabToStr(const Tab& frame) {
    return QByteArray(reinterpret_cast<const char*>(frame.data()), static_cast<qsizetype>(frame.size()));
}

QString TabToDecStr(const Tab& frame) { return joinDump(frame, false); }

QString TabToPaddedDecStr(const Tab& frame) { return joinDump(frame, true); }

// Tries every start that leaves room for a minimal frame. For identification the frame must be
// exactly 6 bytes with a listed device type and the identify command, and any number is accepted.
// For other commands the checksum, type, number and command must all match the current address.
QByteArray FindInGarbage(const Program& program, const QByteArray& text, int command) {
    const auto* b = reinterpret_cast<const std::uint8_t*>(text.constData());
    const qsizetype n = text.size();
    for (qsizetype p = 0; p + kMinFrameLength <= n; ++p) {
        if (command == kCmdIdentify) {
            if (b[p] == 6 && isDevType(b[p + 1]) && b[p + 4] == kCmdIdentify && FrameSum(b + p, 5) == b[p + 5])
                return text.mid(p, 6);
            continue;
        }
        const int len = b[p];
        // A length below 6 cannot be a frame. A length reaching past the received bytes is a
        // cut-off frame, so the scan moves on by one byte.
        if (len <= 5 || n - p < len)
            continue;
        if (FrameSum(b + p, len - 1) == b[p + len - 1] && b[p + 1] == program.CurType &&
            (b[p + 2] | (b[p + 3] << 8)) == program.CurNo && b[p + 4] == command)
            return text.mid(p, len);
    }
    return {};
}

} // namespace fots
