/*
 * Parses data-file text in two layers. The scalar readers let takeSign strip blanks and the sign,
 * then give the digits to std::from_chars; the composite readers cut the text at commas and pass
 * each part to a scalar reader. A part that does not read ends the whole composite, so no
 * half-filled value gets out. Two, four or matrix-many floats share splitFloats, while parseColor
 * needs integers and parseVector4 fills gaps with 0, so each has its own loop.
 */
#include "data/ValueText.h"

#include <charconv>
#include <iostream>
#include <limits>
#include <string>
#include <system_error>

namespace {

// The blanks of the "C" locale, written out so that the program's locale cannot change them.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Skips leading blanks and one sign; false when no digits can follow (a second sign).
bool takeSign(std::string_view& text, bool& negative) {
    // std::from_chars skips no blanks and takes no plus sign, so both are removed here first.
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    text.remove_prefix(i);
    // For floats from_chars accepts a minus itself, so "--5" would read as 5 without this test.
    // Empty text passes and is turned down by from_chars in the caller.
    return text.empty() || (text.front() != '+' && text.front() != '-');
}

template <class Float>
std::optional<Float> parseFloating(std::string_view text) {
    bool negative = false;
    if (!takeSign(text, negative))
        return std::nullopt;
    Float value = 0;
    std::from_chars_result result{};
    // from_chars takes no "0x" prefix, so it is stepped over: "0x1A" gives 26. The two characters
    // "0x" go to the other branch, which reads the 0 and stops at the x.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        result = std::from_chars(text.data() + 2, text.data() + text.size(), value, std::chars_format::hex);
        if (result.ec == std::errc::invalid_argument)  // "0x" alone reads as 0
            result = std::from_chars(text.data(), text.data() + 1, value);
    } else {
        result = std::from_chars(text.data(), text.data() + text.size(), value);
    }
    // Also catches values out of the type's range: "1e50" is no float but is a double.
    if (result.ec != std::errc())
        return std::nullopt;
    return negative ? -value : value;
}

// The text before the next comma; the rest continues after it. Without a comma, the whole rest
// is the value and stays, so missing values repeat the last one.
std::string_view nextValue(std::string_view& rest) {
    // "1,2" gives "1", then "2" on this and every later call. After "5," the rest is empty, which
    // is no number, so "5," fails where "5" repeats.
    const std::size_t comma = rest.find(',');
    if (comma == std::string_view::npos)
        return rest;
    std::string_view value = rest.substr(0, comma);
    rest.remove_prefix(comma + 1);
    return value;
}

// N comes from the array passed in. On failure the earlier elements are already overwritten, so
// callers must drop the array.
template <std::size_t N>
bool splitFloats(std::string_view text, float (&values)[N]) {
    for (float& value : values) {
        std::optional<float> number = parseFloat(nextValue(text));
        if (!number)
            return false;
        value = *number;
    }
    return true;
}

} // namespace

std::optional<std::int32_t> parseInt32(std::string_view text) {
    bool negative = false;
    if (!takeSign(text, negative))
        return std::nullopt;
    // Read as 64 bits, so "-2147483648" and overflow are both seen.
    std::uint64_t magnitude = 0;
    auto result = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    if (result.ec != std::errc())
        return std::nullopt;
    // The negative side reaches one further: "-2147483648" passes, "2147483648" does not. Within
    // these limits the negation below fits in 64 bits and the result in 32.
    const std::uint64_t limit = negative ? 2147483648ull : 2147483647ull;
    if (magnitude > limit)
        return std::nullopt;
    const auto signedValue = static_cast<std::int64_t>(magnitude);
    return static_cast<std::int32_t>(negative ? -signedValue : signedValue);
}

std::optional<std::uint32_t> parseUInt32(std::string_view text) {
    bool negative = false;
    if (!takeSign(text, negative) || negative)
        return std::nullopt;
    // Read straight into 32 bits, so from_chars itself reports a larger number as out of range.
    std::uint32_t value = 0;
    auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc())
        return std::nullopt;
    return value;
}

std::optional<float> parseFloat(std::string_view text) {
    return parseFloating<float>(text);
}

std::optional<double> parseDouble(std::string_view text) {
    return parseFloating<double>(text);
}

bool parseBool(std::string_view text) {
    return text == "true";
}

std::optional<Vector2> parseVector2(std::string_view text) {
    float values[2];
    if (!splitFloats(text, values))
        return std::nullopt;
    return Vector2(values[0], values[1]);
}

std::optional<Vertex> parseVertex(std::string_view text) {
    float values[4];
    if (!splitFloats(text, values))
        return std::nullopt;
    Vertex vertex;
    // Position comes first, then texture coordinates: "1,2,0,1" is position (1, 2) with texture
    // coordinates (0, 1).
    vertex.position = Vector2(values[0], values[1]);
    vertex.texCoord = Vector2(values[2], values[3]);
    return vertex;
}

std::optional<Matrix3> parseMatrix3(std::string_view text) {
    Matrix3 matrix;
    if (!splitFloats(text, matrix.m))
        return std::nullopt;
    return matrix;
}

std::optional<Color> parseColor(std::string_view text) {
    std::uint8_t bytes[4];
    for (std::uint8_t& byte : bytes) {
        // Repetition reaches alpha too: "10,20,30" gives alpha 30, and "255" sets all four
        // channels to 255.
        std::optional<std::int32_t> number = parseInt32(nextValue(text));
        if (!number)
            return std::nullopt;
        byte = static_cast<std::uint8_t>(*number);
    }
    Color color;
    color.r = bytes[0];
    color.g = bytes[1];
    color.b = bytes[2];
    color.a = bytes[3];
    return color;
}

std::optional<Vector4> parseVector4(std::string_view text) {
    float values[4] = {0, 0, 0, 0};
    std::size_t count = 0;
    std::size_t start = 0;
    // Runs one step past the last character, so a final value without a comma is closed as well.
    // In "1,2" the comma at 1 stores 1 and the end at 3 stores 2; in "1,,2" the empty middle part
    // makes the whole text fail.
    for (std::size_t i = 0; i <= text.size() && count < 4; ++i) {
        const bool atEnd = i == text.size();
        if (!atEnd && text[i] != ',')
            continue;
        // The end closes a value only when something was gathered ("1,2," has two values).
        if (atEnd && i == start)
            break;
        std::optional<float> number = parseFloat(text.substr(start, i - start));
        if (!number)
            return std::nullopt;
        values[count++] = *number;
        start = i + 1;
    }
    return Vector4(values[0], values[1], values[2], values[3]);
}

void reportBadNumber(std::string_view key, std::string_view text) {
    std::cout << "Bad number in data: \"" << key << "\" holds \"" << text << "\"\n";
}
