/*
 * Reads and rewrites key=value settings held in one string, keeping no state between calls. The
 * find functions take the key with its equals sign and return raw text, which the parse functions
 * turn into numbers; withValue takes the bare key and adds the sign itself. A missing key and an
 * unreadable number both come back as nullopt.
 */
#include "core/ConfigText.h"

#include <cctype>
#include <charconv>
#include <cmath>

namespace config {

std::optional<std::string> findValue(const std::string& text, const std::string& keyWithEquals) {
    std::size_t at = text.find(keyWithEquals);
    if (at == std::string::npos)
        return std::nullopt;
    std::size_t start = at + keyWithEquals.size();
    std::size_t end = text.find('\n', start);
    // With "zoom=2\nfps=60" and "zoom=", start is 5 and end is 6, giving "2". A key with nothing
    // after it gives an empty string, not nullopt.
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

std::optional<std::string> findLineValue(const std::string& text, const std::string& keyWithEquals) {
    std::optional<std::string> value = findValue(text, keyWithEquals);
    if (value && !value->empty() && value->back() == '\r')
        value->pop_back();
    return value;
}

bool contains(const std::string& text, const std::string& needle) {
    return text.find(needle) != std::string::npos;
}

namespace {

std::size_t skipBlanks(const std::string& value) {
    std::size_t i = 0;
    while (i < value.size() && (value[i] == ' ' || value[i] == '\t'))
        ++i;
    return i;
}

} // namespace

std::optional<long> parseLeadingInteger(const std::string& value) {
    std::size_t i = skipBlanks(value);
    // std::from_chars accepts a minus sign but rejects a plus, so the plus is stepped over here.
    if (i < value.size() && value[i] == '+')
        ++i;
    long result = 0;
    const char* first = value.data() + i;
    const char* last = value.data() + value.size();
    auto [end, error] = std::from_chars(first, last, result);
    if (error != std::errc() || end == first)
        return std::nullopt;
    return result;
}

std::optional<float> parseLeadingFloat(const std::string& value) {
    std::size_t i = skipBlanks(value);
    if (i < value.size() && value[i] == '+')
        ++i;
    float result = 0.0f;
    const char* first = value.data() + i;
    const char* last = value.data() + value.size();
    auto [end, error] = std::from_chars(first, last, result, std::chars_format::general);
    // from_chars also reads "inf" and "nan"; the finite check turns those into nullopt.
    if (error != std::errc() || end == first || !std::isfinite(result))
        return std::nullopt;
    return result;
}

std::string withValue(std::string text, const std::string& key, const std::string& value) {
    // The last line is ended first so that an appended key starts on its own line; empty text
    // therefore gains a leading blank line.
    if (text.empty() || text.back() != '\n')
        text += '\n';
    const std::string line = key + "=" + value;
    std::size_t at = text.find(key + "=");
    if (at == std::string::npos) {
        text += line + "\n";
    } else {
        // Up to, not including, the next line feed: a carriage return before it goes too.
        std::size_t end = text.find('\n', at);
        text.replace(at, end == std::string::npos ? std::string::npos : end - at, line);
    }
    if (text.back() != '\n')
        text += '\n';
    return text;
}

} // namespace config
