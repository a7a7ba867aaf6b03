/*
 * Reads the monotonic clock as a nanosecond count and the wall clock as calendar parts, and sleeps
 * for a span or until a reading of that same monotonic count.
 */
#include "platform/Clock.h"

#include <cerrno>
#include <ctime>

namespace platform {

std::int64_t performanceCounter() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

std::int64_t performanceFrequency() {
    return 1000000000LL;
}

LocalTime localTime() {
    std::time_t now = std::time(nullptr);
    std::tm parts{};
    localtime_r(&now, &parts);
    // tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
    return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec};
}

void sleepNanoseconds(std::int64_t nanoseconds) {
    if (nanoseconds <= 0)
        return;
    timespec wait{static_cast<std::time_t>(nanoseconds / 1000000000LL), static_cast<long>(nanoseconds % 1000000000LL)};
    // When a signal interrupts the sleep, nanosleep stores the time left in wait, so the next
    // round sleeps only the remainder.
    while (nanosleep(&wait, &wait) != 0) {
    }
}

void sleepUntil(std::int64_t counter) {
    // An absolute deadline on the counter's own clock: no drift from the time spent getting here.
    const timespec deadline{static_cast<std::time_t>(counter / 1000000000LL), static_cast<long>(counter % 1000000000LL)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
    }
}

} // namespace platform
