#include "Core/Timer.h"

#include <sys/time.h>

namespace kelo::ruv {

std::int64_t PerformanceCounter::getCount() {
    timeval tv{};
    gettimeofday(&tv, nullptr);
    return static_cast<std::int64_t>(tv.tv_sec) * 1000000 + tv.tv_usec;
}

Timer::Timer() : m_secondsPerCount(1.0 / static_cast<double>(PerformanceCounter::getFrequency())) { reset(0.0); }

void Timer::reset(double startTime) {
    m_lastCount = PerformanceCounter::getCount();
    m_accumulatedCount = static_cast<std::int64_t>(startTime / m_secondsPerCount);
    update();
}

void Timer::update() {
    const std::int64_t now = PerformanceCounter::getCount();
    const std::int64_t d = now - m_lastCount;
    m_lastCount = now;
    m_accumulatedCount += d;
    m_deltaTime = static_cast<double>(d) * m_secondsPerCount;
    m_time = static_cast<double>(m_accumulatedCount) * m_secondsPerCount;
}

} // namespace kelo::ruv
