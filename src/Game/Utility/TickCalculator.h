#pragma once
// Fixed-step tick counting: how many whole ticks of 1/rate seconds are due at a clock
// time. The part of a tick not yet used is kept for the next call; a backlog of more
// than the maximum is dropped and counting starts afresh from that time.
namespace kelo::ruv {

class TickCalculator {
public:
    TickCalculator(int maxTicks, float rate);

    // Whole ticks due at the given clock time (seconds); at most the maximum.
    int compute(double time);

    float getTickLength() const { return m_tickLength; }
    int getMaxTicks() const { return m_maxTicks; }
    double getLastTickTime() const { return m_lastTickTime; }
    double getPrevNextTickTime() const { return m_prevNextTickTime; }
    double getNextTickTime() const { return m_nextTickTime; }

private:
    float m_tickLength;
    int m_maxTicks;
    double m_lastTickTime = 0.0;
    double m_prevNextTickTime = 0.0;
    double m_nextTickTime = 0.0;
};

} // namespace kelo::ruv
