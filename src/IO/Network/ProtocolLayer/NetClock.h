#pragma once
// The transport's clock source: microseconds of a monotonic clock, so that time-outs and
// round-trip times do not jump when the wall clock is set.
#include <cstdint>
#include <time.h>

namespace kelo::ruv::io {

inline std::uint64_t netClockMicros() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::uint64_t>(ts.tv_sec) * 1000000u + static_cast<std::uint64_t>(ts.tv_nsec) / 1000u;
}

} // namespace kelo::ruv::io
