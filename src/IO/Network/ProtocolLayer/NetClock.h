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

// Milliseconds from `then` to `now` on a 32-bit millisecond clock, across its wrap. Valid
// for times not more than 2^32 - 1 ms apart with `then` not after `now`.
inline std::uint32_t msSince(std::uint32_t now, std::uint32_t then) { return now - then; }

} // namespace kelo::ruv::io
