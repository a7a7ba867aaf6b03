// The engine's own cheap pseudo-random generator over the shared seed gRandomSeed (set at
// start-up to the seconds since local midnight): waits, start frames and jitter of portals,
// props and scenery. Values lie in [0, range x 1023/1024] in steps of range/1024.
#pragma once
#include <cstdint>

float randomValue(float range);
std::uint32_t randomValue(std::uint32_t range);
