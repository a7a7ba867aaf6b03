// The performance counter, local time and the frame loop's sleep.
// Callers: the engine's frame loop and its diagnostic log.
#pragma once
#include <cstdint>

namespace platform {

// Monotonic ticks; performanceFrequency() ticks make one second.
std::int64_t performanceCounter();
std::int64_t performanceFrequency();

struct LocalTime {
    int year, month, day;       // month 1-12, day 1-31
    int hour, minute, second;
};
LocalTime localTime();

// Sleeps the calling thread for about this many nanoseconds (no-op for 0 or less).
void sleepNanoseconds(std::int64_t nanoseconds);
// Sleeps until performanceCounter() reads at least `counter` (returns at once if it already does).
void sleepUntil(std::int64_t counter);

} // namespace platform
