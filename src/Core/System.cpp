#include "Core/System.h"

#include <atomic>
#include <cerrno>
#include <ctime>
#include <sys/time.h>
#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif

namespace kelo::ruv {

System* g_system = nullptr;

namespace {
constexpr std::int64_t kFrequency = 1000000;

// Process-wide clock state. The start time and the last reading are read from any thread
// (wall clock), so they are atomics; the rest belongs to the main thread.
std::atomic<std::int64_t> g_startTime{0};
std::atomic<std::int64_t> g_lastReading{0};
std::int64_t g_lastTime = 0;
std::uint64_t g_simulatedTicks = 0;
std::uint64_t g_simulatedRemainder = 0; // hundredths of a microsecond, 0..99
std::uint64_t g_stepRemainder = 0;      // below one count of a fixed step, 0..999999
std::atomic<std::int64_t> g_measuredCycles{0};

// Microseconds of the time of day; a failing call keeps the previous reading.
std::int64_t readTime() {
    timeval tv;
    if (gettimeofday(&tv, nullptr) != 0) return g_lastReading.load(std::memory_order_relaxed);
    std::int64_t now = static_cast<std::int64_t>(tv.tv_sec) * kFrequency + tv.tv_usec;
    g_lastReading.store(now, std::memory_order_relaxed);
    return now;
}

std::uint64_t readCycles() {
#if defined(__x86_64__) || defined(__i386__)
    return __rdtsc();
#else
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::uint64_t>(ts.tv_sec) * 1000000000ull + static_cast<std::uint64_t>(ts.tv_nsec);
#endif
}
} // namespace

double System::getWallClockTime() {
    return static_cast<double>(readTime() - g_startTime.load(std::memory_order_relaxed)) /
           static_cast<double>(kFrequency);
}

int System::sleep(int milliseconds) {
    if (milliseconds <= 0) return 0;
    timespec ts;
    ts.tv_sec = milliseconds / 1000;
    ts.tv_nsec = static_cast<long>(milliseconds % 1000) * 1000000L;
    return nanosleep(&ts, nullptr);
}

void System::resetExactTime() {
    const std::int64_t now = readTime();
    g_startTime.store(now, std::memory_order_relaxed);
    g_lastTime = now;
    g_simulatedTicks = 0;
    g_simulatedRemainder = 0;
    g_stepRemainder = 0;
    m_exactTime = 0.0;

    if (m_cyclesPerSecond == 0) m_cyclesPerSecond = g_measuredCycles.load(std::memory_order_relaxed);
    if (m_cyclesPerSecond == 0) {
        // Cycle rate of the processor counter, measured once per process over a short
        // window and scaled to one second (only the profiler reads it).
        constexpr double kWindow = 0.02;
        const double begin = getWallClockTime();
        const std::uint64_t c0 = readCycles();
        double elapsed = 0.0;
        do {
            elapsed = getWallClockTime() - begin;
        } while (elapsed < kWindow);
        const std::uint64_t c1 = readCycles();
        (void)getWallClockTime();
        const std::uint64_t c2 = readCycles();
        std::uint64_t cycles = c1 - c0;
        const std::uint64_t callCost = c2 - c1;
        if (cycles > callCost) cycles -= callCost;
        std::int64_t rate = static_cast<std::int64_t>(static_cast<double>(cycles) / elapsed);
        m_cyclesPerSecond = rate > 0 ? rate : 1;
        g_measuredCycles.store(m_cyclesPerSecond, std::memory_order_relaxed);
    }
}

void System::advanceSimulated(std::int64_t realDelta) {
    // The time of day can step backwards (clock adjustments): simulated time never does.
    if (realDelta < 0) realDelta = 0;
    std::int64_t s = realDelta * static_cast<std::int64_t>(m_simulationRate) +
                     static_cast<std::int64_t>(g_simulatedRemainder);
    if (s < 0) s = 0; // a negative rate stops the clock
    const std::uint64_t us = static_cast<std::uint64_t>(s);
    g_simulatedTicks += us / 100;
    g_simulatedRemainder = us % 100;
    m_exactTime = static_cast<double>(g_simulatedTicks) / static_cast<double>(kFrequency);
}

void System::advanceExactTime() {
    const std::int64_t now = readTime();
    const std::int64_t delta = now - g_lastTime;
    g_lastTime = now;
    advanceSimulated(delta);
}

void System::advanceExactTime(unsigned int microseconds) {
    const std::uint64_t p = static_cast<std::uint64_t>(kFrequency) * microseconds + g_stepRemainder;
    g_stepRemainder = p % 1000000u;
    const std::int64_t step = static_cast<std::int64_t>(p / 1000000u);
    g_lastTime += step;
    advanceSimulated(step);
}

} // namespace kelo::ruv
