#pragma once
// Helpers of the simulator's tests, written apart from the program's frame codec: the
// simulator is the other side of the line and is checked against the frame layout itself.

#include "simdevice.h"

#include <QByteArray>
#include <QDateTime>

#include <cstdint>
#include <cstring>
#include <vector>

namespace simtest {

using Bytes = std::vector<std::uint8_t>;

// Two's complement of the 8-bit sum of the first n bytes.
inline std::uint8_t checksum(const Bytes& b, std::size_t n) {
    unsigned sum = 0;
    for (std::size_t i = 0; i < n; ++i)
        sum += b[i];
    return std::uint8_t((256 - sum % 256) % 256);
}

inline Bytes hex(const char* text) {
    const QByteArray raw = QByteArray::fromHex(QByteArray(text).replace(' ', ""));
    return Bytes(raw.begin(), raw.end());
}

inline QByteArray raw(const Bytes& b) {
    return QByteArray(reinterpret_cast<const char*>(b.data()), int(b.size()));
}
inline Bytes bytes(const QByteArray& b) {
    return Bytes(b.begin(), b.end());
}

// A request frame: length, type, number (low byte first), command, payload, checksum.
inline Bytes request(int type, int number, int command, const Bytes& payload = {}) {
    Bytes f;
    f.push_back(std::uint8_t(payload.size() + 6));
    f.push_back(std::uint8_t(type));
    f.push_back(std::uint8_t(number & 0xFF));
    f.push_back(std::uint8_t(number >> 8));
    f.push_back(std::uint8_t(command));
    f.insert(f.end(), payload.begin(), payload.end());
    f.push_back(checksum(f, f.size()));
    return f;
}

inline int u16(const Bytes& f, std::size_t at) {
    return f.at(at) | (f.at(at + 1) << 8);
}
inline std::int32_t s32(const Bytes& f, std::size_t at) {
    return std::int32_t(std::uint32_t(f.at(at)) | (std::uint32_t(f.at(at + 1)) << 8) |
                        (std::uint32_t(f.at(at + 2)) << 16) | (std::uint32_t(f.at(at + 3)) << 24));
}
inline float f32(const Bytes& f, std::size_t at) {
    const std::uint32_t bits = std::uint32_t(s32(f, at));
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}
inline Bytes single(float v) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return {std::uint8_t(bits), std::uint8_t(bits >> 8), std::uint8_t(bits >> 16), std::uint8_t(bits >> 24)};
}

// A frame whose length byte, size and checksum agree.
inline bool sealed(const Bytes& f) {
    return f.size() >= 6 && f[0] == f.size() && checksum(f, f.size() - 1) == f.back();
}

// Record day number of a date: 1 = 01.01.2000.
inline int recordDay(const QDate& d) {
    return int(QDate(2000, 1, 1).daysTo(d)) + 1;
}

// A computer clock the test moves by hand.
struct TestClock {
    QDateTime now{QDate(2024, 3, 5), QTime(14, 7, 31)};
    fots::sim::Clock clock() {
        return [this] { return now; };
    }
};

inline fots::sim::DeviceOptions options(int type, int number = 2208) {
    fots::sim::DeviceOptions o;
    o.type = type;
    o.number = number;
    o.seed = 7;
    return o;
}

// Types that keep archives, with their ring sizes and archive reply lengths.
struct ArchiveFamily {
    int type;
    int days, hours, replyLength;
    int dayOffset, hourOffset; // offsets of the record's Day word and Hour byte in the reply
};
inline const ArchiveFamily kArchiveFamilies[] = {
    {225, 128, 1024, 49, 46, 45},    {227, 128, 1024, 41, 38, 37},  {228, 62, 960, 166, 161, 160},
    {229, 62, 960, 166, 161, 160},   {230, 62, 960, 166, 161, 160}, {234, 366, 1081, 222, 215, 214},
    {235, 366, 1081, 222, 215, 214},
};

} // namespace simtest
