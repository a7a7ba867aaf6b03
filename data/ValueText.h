// Readers of the data-file text forms: numbers, vectors, vertices, matrices and colours. They
// read what the standard conversions read (leading blanks skipped, the longest number at the
// start taken, the rest ignored) but never throw and never look at the C locale: a text that is
// not a number, or is out of range, gives no value. Used by the object reader, GlobalData
// callers, and every subsystem that parses values from data (meshes, cutscene scripts, editor).
#pragma once
#include "core/MathTypes.h"

#include <cstdint>
#include <optional>
#include <string_view>

std::optional<std::int32_t> parseInt32(std::string_view text);
// Unsigned decimal; a minus sign or a value above 2^32 - 1 is no value (never wraps).
std::optional<std::uint32_t> parseUInt32(std::string_view text);
std::optional<float> parseFloat(std::string_view text);
std::optional<double> parseDouble(std::string_view text);
// True only for exactly "true".
bool parseBool(std::string_view text);

// Composite forms, split at commas: a text with fewer values repeats its last one (so "5" is
// (5, 5)); values beyond the needed number are ignored. No value when any part is not a number.
std::optional<Vector2> parseVector2(std::string_view text);
std::optional<Vertex> parseVertex(std::string_view text);
std::optional<Matrix3> parseMatrix3(std::string_view text);
// Four comma-separated integers, each reduced to its low eight bits (300 gives 44).
std::optional<Color> parseColor(std::string_view text);
// Up to four values; missing ones stay 0, an empty text is (0, 0, 0, 0).
std::optional<Vector4> parseVector4(std::string_view text);

// The one line for a number that does not read: names the key and the text.
void reportBadNumber(std::string_view key, std::string_view text);
