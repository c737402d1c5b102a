#pragma once
// A small frame builder for the device tests, independent of the codec under test: it lays
// out a reply byte by byte (length, type, number, command, payload) and closes it with the
// two's complement of the 8-bit sum.

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace fots::test {

class Reply {
public:
    // A frame of `length` bytes with a zero payload.
    Reply(int length, int type, int number, int command) : b_(static_cast<std::size_t>(length), 0) {
        b_[0] = static_cast<std::uint8_t>(length);
        if (length > 1)
            b_[1] = static_cast<std::uint8_t>(type);
        if (length > 3) {
            b_[2] = static_cast<std::uint8_t>(number & 0xFF);
            b_[3] = static_cast<std::uint8_t>((number >> 8) & 0xFF);
        }
        if (length > 4)
            b_[4] = static_cast<std::uint8_t>(command);
    }
    Reply& u8(int offset, int value) {
        b_.at(offset) = static_cast<std::uint8_t>(value);
        return *this;
    }
    Reply& bytes(int offset, std::initializer_list<int> values) {
        for (int v : values)
            u8(offset++, v);
        return *this;
    }
    Reply& u16(int offset, int value) { return u8(offset, value & 0xFF).u8(offset + 1, (value >> 8) & 0xFF); }
    Reply& u32(int offset, std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            u8(offset + i, static_cast<int>((value >> (8 * i)) & 0xFF));
        return *this;
    }
    Reply& f32(int offset, float value) {
        std::uint32_t bits;
        std::memcpy(&bits, &value, 4);
        return u32(offset, bits);
    }
    // The frame with its checksum in the last byte.
    std::vector<std::uint8_t> done() const {
        std::vector<std::uint8_t> f = b_;
        unsigned sum = 0;
        for (std::size_t i = 0; i + 1 < f.size(); ++i)
            sum += f[i];
        f.back() = static_cast<std::uint8_t>((0x100 - (sum & 0xFF)) & 0xFF);
        return f;
    }
    // The frame with a checksum that is off by one.
    std::vector<std::uint8_t> badSum() const {
        std::vector<std::uint8_t> f = done();
        f.back() = static_cast<std::uint8_t>(f.back() + 1);
        return f;
    }

private:
    std::vector<std::uint8_t> b_;
};

// Compares two string lists and shows both, one quoted item after the other, when they
// differ.
inline ::testing::AssertionResult sameList(const QStringList& actual, const QStringList& expected) {
    if (actual == expected)
        return ::testing::AssertionSuccess();
    auto show = [](const QStringList& l) {
        QString out = QStringLiteral("(%1) [").arg(l.size());
        for (const QString& s : l)
            out += QLatin1Char('"') + QString(s).replace(QLatin1Char('\r'), QStringLiteral("\\r")) +
                   QStringLiteral("\" ");
        return (out + QLatin1Char(']')).toStdString();
    };
    return ::testing::AssertionFailure()
           << "\n  actual:   " << show(actual) << "\n  expected: " << show(expected);
}

} // namespace fots::test
