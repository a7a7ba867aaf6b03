// Reading values out of the text of "config.cfg": keys are found by a substring search of
// the whole text (the first occurrence counts), and a value runs to the next line feed.
#pragma once
#include <optional>
#include <string>

namespace config {

// The text after the first "key=" up to the next line feed (or the end); nullopt when absent.
std::optional<std::string> findValue(const std::string& text, const std::string& keyWithEquals);
// findValue without the carriage return of a Windows line end (a plain line feed keeps the
// value's last character).
std::optional<std::string> findLineValue(const std::string& text, const std::string& keyWithEquals);
// Whether the exact text (for instance "debug=true") occurs anywhere.
bool contains(const std::string& text, const std::string& needle);
// A decimal integer after optional blanks, reading up to the first non-digit; nullopt when the
// value does not begin with a number or does not fit.
std::optional<long> parseLeadingInteger(const std::string& value);
// Likewise a decimal float ("1", "-0.5", "2.", ".25", "1e3"), independent of the C locale.
std::optional<float> parseLeadingFloat(const std::string& value);
// The text with key's line set to key=value (appended when the key is absent), ending in '\n'.
std::string withValue(std::string text, const std::string& key, const std::string& value);

} // namespace config
