#pragma once
// A value curve over 102 points (0 to 101): some points are given, the others are filled
// by straight lines between the given ones.
#include <bitset>

namespace kelo::ruv {

class OverTimeDistribution {
public:
    static constexpr int Points = 102;

    explicit OverTimeDistribution(float fill = 0.0f);
    // Gives point i (0..101) the value and marks it; other indices change nothing.
    void setPoint(int i, float value);
    // The value the points start with.
    float getFill() const { return m_fill; }
    float getValue(int i) const { return i >= 0 && i < Points ? m_values[i] : 0.0f; }
    bool isMarked(int i) const { return i >= 0 && i < Points && m_marked[static_cast<std::size_t>(i)]; }
    // Refills the unmarked points: a straight line between consecutive marked points (point
    // 0 always starts the first line), the last marked value held to point 101.
    void generateDistribution();

private:
    float m_fill;
    float m_values[Points];
    std::bitset<128> m_marked;
};

} // namespace kelo::ruv
