#pragma once
// A tiny frame writer for archive replies, independent of the codec under test: values are
// placed byte by byte, the checksum is the two's complement of the sum of all bytes before it.

#include <cstdint>
#include <cstring>
#include <vector>

namespace fots::test {

class ArhReply {
public:
    // A reply of `length` bytes: length byte, type, serial number, command 3.
    ArhReply(int length, int type, int number, int command = 3) : b_(static_cast<std::size_t>(length), 0) {
        b_.at(0) = static_cast<std::uint8_t>(length);
        b_.at(1) = static_cast<std::uint8_t>(type);
        b_.at(2) = static_cast<std::uint8_t>(number & 0xFF);
        b_.at(3) = static_cast<std::uint8_t>((number >> 8) & 0xFF);
        b_.at(4) = static_cast<std::uint8_t>(command);
    }
    ArhReply& byte(std::size_t offset, unsigned v) {
        b_.at(offset) = static_cast<std::uint8_t>(v);
        return *this;
    }
    ArhReply& word(std::size_t offset, unsigned v) {
        b_.at(offset) = static_cast<std::uint8_t>(v & 0xFF);
        b_.at(offset + 1) = static_cast<std::uint8_t>((v >> 8) & 0xFF);
        return *this;
    }
    ArhReply& single(std::size_t offset, float v) {
        std::uint32_t u;
        std::memcpy(&u, &v, 4);
        for (std::size_t i = 0; i < 4; ++i)
            b_.at(offset + i) = static_cast<std::uint8_t>(u >> (8 * i));
        return *this;
    }
    // The bytes with the checksum in the last byte.
    std::vector<std::uint8_t> frame() const {
        std::vector<std::uint8_t> f = b_;
        unsigned sum = 0;
        for (std::size_t i = 0; i + 1 < f.size(); ++i)
            sum += f[i];
        f.back() = static_cast<std::uint8_t>((256 - sum % 256) % 256);
        return f;
    }

private:
    std::vector<std::uint8_t> b_;
};

} // namespace fots::test
