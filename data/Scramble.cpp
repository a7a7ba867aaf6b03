#include "data/Scramble.h"

#include <cstdint>

namespace {

// The one scramble function of every data file. Files written by one build are read by every
// other, so this must never change once assets exist.
constexpr std::uint8_t scrambleByte(std::size_t position) {
    const auto p = static_cast<std::uint32_t>(position);
    return static_cast<std::uint8_t>((p * 167u + 73u) ^ (p >> 8) ^ 0x5Au);
}

// The low byte of p * 167 + 73 repeats every 256 positions, so the value of a position is a
// table entry for its low byte XOR-ed with its next byte; scrambling then runs at memory speed.
struct ScrambleTable {
    std::uint8_t low[256];
    constexpr ScrambleTable() : low() {
        for (std::size_t p = 0; p < 256; ++p)
            low[p] = scrambleByte(p);
    }
};
constexpr ScrambleTable kTable;
static_assert(scrambleByte(0x12345) == (kTable.low[0x45] ^ 0x23), "the table must give the same values");

} // namespace

// Where the processor has them, 32-byte vectors: every file read goes through this loop once.
#if defined(__x86_64__) && defined(__gnu_linux__) && !defined(__clang__)
#define FERNWICK_SCRAMBLE_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define FERNWICK_SCRAMBLE_CLONES
#endif

FERNWICK_SCRAMBLE_CLONES void scrambleInPlace(char* bytes, std::size_t size, std::size_t start) {
    std::size_t i = 0;
    const auto one = [&](std::size_t at) {
        const std::size_t position = start + at;
        const auto key = static_cast<std::uint8_t>(kTable.low[position & 0xFF] ^ (position >> 8));
        bytes[at] = static_cast<char>(static_cast<std::uint8_t>(bytes[at]) ^ key);
    };
    for (; i < size && ((start + i) & 0xFF) != 0; ++i)
        one(i);
    // Whole runs of 256 positions share their high part: the table XOR-ed with one byte, a loop
    // the compiler turns into vector code.
    for (; i + 256 <= size; i += 256) {
        const auto high = static_cast<std::uint8_t>((start + i) >> 8);
        auto* block = reinterpret_cast<std::uint8_t*>(bytes + i);
        for (std::size_t j = 0; j < 256; ++j)
            block[j] = static_cast<std::uint8_t>(block[j] ^ kTable.low[j] ^ high);
    }
    for (; i < size; ++i)
        one(i);
}

void scrambleInPlace(std::string& bytes, std::size_t start) {
    scrambleInPlace(bytes.data(), bytes.size(), start);
}
