#include "Game/Utility/TickCalculator.h"

namespace kelo::ruv {

TickCalculator::TickCalculator(int maxTicks, float rate) : m_tickLength(1.0f / rate), m_maxTicks(maxTicks) {}

int TickCalculator::compute(double time) {
    const double tick = m_tickLength; // the single-precision length, widened exactly
    double elapsed = time - m_lastTickTime;
    if (tick > elapsed) return 0;
    // Count whole ticks by subtraction, the same way the remainder is carried.
    int n = 0;
    do {
        elapsed -= tick;
        ++n;
        if (n > m_maxTicks) {
            // No need to count a backlog that is dropped anyway.
            break;
        }
    } while (elapsed - tick >= 0.0);
    if (n > m_maxTicks) {
        m_lastTickTime = time;
        m_prevNextTickTime = time;
        m_nextTickTime = time;
        return m_maxTicks;
    }
    m_prevNextTickTime = m_nextTickTime;
    m_lastTickTime += n * tick;
    m_nextTickTime = m_lastTickTime + tick;
    return n;
}

} // namespace kelo::ruv
