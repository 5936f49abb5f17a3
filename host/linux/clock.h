// The host's monotonic clock, for the ESC timeout and the printer's idle time.
#pragma once

#include <cstdint>

namespace host {

// Milliseconds of CLOCK_MONOTONIC.
std::uint64_t monotonic_ms();

}  // namespace host
