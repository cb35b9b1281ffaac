#pragma once
// A microsecond counter of the time of day, and a stopwatch over it.
#include <cstdint>

namespace kelo::ruv {

class PerformanceCounter {
public:
    static std::int64_t getFrequency() { return 1000000; }
    // Seconds x 1000000 + microseconds of the current time of day.
    static std::int64_t getCount();
};

// Time since the last reset and since the previous update, in seconds.
class Timer {
public:
    Timer();
    void reset(double startTime);
    void update();
    double getDeltaTime() const { return m_deltaTime; }
    double getTime() const { return m_time; }

private:
    std::int64_t m_lastCount = 0;
    std::int64_t m_accumulatedCount = 0;
    double m_deltaTime = 0.0;
    double m_time = 0.0;
    double m_secondsPerCount;
};

} // namespace kelo::ruv
