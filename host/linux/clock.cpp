/*
 * Turns a monotonic clock reading into whole milliseconds: 2 s and 1,999,999 ns give 2001.
 */
#include "host/linux/clock.h"

#include <ctime>

namespace host {

std::uint64_t monotonic_ms() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::uint64_t>(ts.tv_sec) * 1000u + static_cast<std::uint64_t>(ts.tv_nsec) / 1000000u;
}

}  // namespace host
