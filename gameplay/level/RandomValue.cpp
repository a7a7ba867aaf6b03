#include "gameplay/level/RandomValue.h"

#include "core/Engine.h"

#include <cmath>

namespace {

// The next |s| / 1024 of the shared sequence.
double nextFraction() {
    // 32-bit two's-complement arithmetic, wrapping on overflow, as the sequence was defined.
    const auto product = static_cast<std::uint32_t>(gRandomSeed) * 33797u + 1u;
    const auto wrapped = static_cast<std::int32_t>(product);
    const std::int32_t s = wrapped % 1024;  // keeps the dividend's sign
    gRandomSeed = s;
    return std::fabs(static_cast<double>(s) / 1024.0);
}

} // namespace

float randomValue(float range) {
    return static_cast<float>(nextFraction() * static_cast<double>(range));
}

std::uint32_t randomValue(std::uint32_t range) {
    return static_cast<std::uint32_t>(nextFraction() * static_cast<double>(range));
}
