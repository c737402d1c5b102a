#pragma once
// The two fixed unlock patterns a calculator expects: in front of a new serial number
// (command 240) and as the whole payload of the archive erase (command 2). Each pattern is
// sent as its first byte, then its second. The calculators and the simulator share these
// values; a calculator that receives another pattern answers "password mismatch".

#include <cstdint>

namespace fots {

struct UnlockPattern {
    std::uint8_t first;
    std::uint8_t second;
};

inline constexpr UnlockPattern kSerialNumberUnlock{0x5A, 0xA5};
inline constexpr UnlockPattern kEraseArchivesUnlock{0xC3, 0x3C};

} // namespace fots
