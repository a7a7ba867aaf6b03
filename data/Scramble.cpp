#include "data/Scramble.h"

#include <cstdint>

namespace {

// The one scramble function of every data file. Files written by one build are read by every
// other, so this must never change once assets exist.
constexpr std::uint8_t scrambleByte(std::size_t position) {
    const auto p = static_cast<std::uint32_t>(position);
    return static_cast<std::uint8_t>((p * 167u + 73u) ^ (p >> 8) ^ 0x5Au);
}

} // namespace

void scrambleInPlace(char* bytes, std::size_t size, std::size_t start) {
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(static_cast<std::uint8_t>(bytes[i]) ^ scrambleByte(start + i));
}

void scrambleInPlace(std::string& bytes, std::size_t start) {
    scrambleInPlace(bytes.data(), bytes.size(), start);
}
