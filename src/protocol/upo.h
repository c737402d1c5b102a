#pragma once
// The frame codec: frame layout and checksum, request building, value readers and writers,
// generic reply validation, the identity reply, the search for a frame in received bytes and
// the byte dumps of the exchange log.
//
// Frame: length (whole frame, 6..255), device type, serial number (word, low byte first),
// command, payload, checksum (two's complement of the 8-bit sum of all bytes before it).

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace fots {

struct Program;

using Tab = std::vector<std::uint8_t>;

// A frame built out of range, or a value read or written past the end of a frame: a
// programming error, never a property of a device's reply.
class FrameError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

constexpr int kMinFrameLength = 6;
constexpr int kMaxFrameLength = 255;
constexpr int kMaxPayload = kMaxFrameLength - kMinFrameLength;

// The device-type bytes that an identity reply may carry.
inline constexpr std::uint8_t DevTypes[] = {0, 128, 225, 227, 228, 229, 230, 234, 235};
bool isDevType(int type);

// 1 <= number <= 65535 and 128 <= type <= 235.
bool ValidNoTu(int number, int type);

// The identity request every device answers, whatever its address.
inline const Tab kBroadcastIdentity{0x06, 0x00, 0x00, 0x00, 0x00, 0xFA};

// A request addressed to program.CurType / CurNo.
Tab BuildFrame(const Program& program, int command, const Tab& payload = {});
// Command 0 to the current address when both are positive, else 06 00 00 00 00 FA.
Tab DefaultFrame(const Program& program);

std::uint8_t FrameSum(const std::uint8_t* bytes, std::size_t count);
std::uint8_t FrameSum(const Tab& bytes);
bool SumOk(const Tab& frame);

// Format, checksum, type and number checks; empty when the reply is acceptable.
QString CheckAnswer(const Program& program, const Tab& reply, int expectedLength, int command);

struct IdentityReply {
    int number = -1;
    int type = -1;
    QString message; // empty on success
};
IdentityReply DecNoTu(const Tab& reply);

int GetWord(const Tab& frame, std::size_t offset);
std::int32_t GetLong(const Tab& frame, std::size_t offset);
double GetSingle(const Tab& frame, std::size_t offset);
void PutWord(std::uint16_t value, Tab& frame, std::size_t offset);
void PutLong(std::int32_t value, Tab& frame, std::size_t offset);
void PutSingle(Tab& frame, std::size_t offset, float value);

Tab StrToTab(const QByteArray& bytes);
QByteArray TabToStr(const Tab& frame);
// "6|0|0|0|0|250|": the request dump of the exchange log.
QString TabToDecStr(const Tab& frame);
// "006|000|000|000|000|250": the reply dump of the exchange log.
QString TabToPaddedDecStr(const Tab& frame);

// The first acceptable frame embedded in received bytes, empty when there is none.
QByteArray FindInGarbage(const Program& program, const QByteArray& text, int command);

} // namespace fots
