// The marker bytes of the unscrambled ".arc" text, shared by its writer (DataElement) and its
// reader (MarkerReader). An element marker is 7D 89 x 89 7D, a parameter marker 8C B6 x B6 8C;
// the ten bytes that occur in them are the delimiters, which names, keys and values never hold.
#pragma once
#include <array>
#include <cstddef>

namespace markers {

constexpr char kOpen[] = "\x7D\x89\xAE\x89\x7D";
constexpr char kCloseHeader[] = "\x7D\x89\xCA\x89\x7D";
constexpr char kEnd[] = "\x7D\x89\xB1\x89\x7D";
constexpr char kParamName[] = "\x8C\xB6\xAB\xB6\x8C";
constexpr char kParamValue[] = "\x8C\xB6\xF0\xB6\x8C";
constexpr char kParamEnd[] = "\x8C\xB6\xA7\xB6\x8C";
constexpr std::size_t kSize = 5;

constexpr std::array<unsigned char, 10> kDelimiters = {0x7D, 0x89, 0x8C, 0xA7, 0xAB,
                                                       0xAE, 0xB1, 0xB6, 0xCA, 0xF0};

constexpr std::array<bool, 256> makeDelimiterTable() {
    std::array<bool, 256> table{};
    for (unsigned char byte : kDelimiters)
        table[byte] = true;
    return table;
}
inline constexpr std::array<bool, 256> kIsDelimiter = makeDelimiterTable();

} // namespace markers
