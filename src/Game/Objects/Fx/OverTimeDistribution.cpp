#include "Game/Objects/Fx/OverTimeDistribution.h"

namespace kelo::ruv {

OverTimeDistribution::OverTimeDistribution(float fill) : m_fill(fill) {
    for (float& v : m_values) v = fill;
}

void OverTimeDistribution::setPoint(int i, float value) {
    if (i < 0 || i >= Points) return;
    m_values[i] = value;
    m_marked.set(static_cast<std::size_t>(i));
}

void OverTimeDistribution::generateDistribution() {
    int b = 0;
    for (;;) {
        int a = b + 1;
        while (a < Points && !m_marked[static_cast<std::size_t>(a)]) ++a;
        if (a >= Points) {
            a = Points - 1;
            if (!m_marked[static_cast<std::size_t>(a)]) m_values[a] = m_values[b];
        }
        const float vb = m_values[b];
        const float va = m_values[a];
        for (int v = b; v <= a; ++v)
            m_values[v] = (static_cast<float>(a - v) * vb + static_cast<float>(v - b) * va) / static_cast<float>(a - b);
        if (a >= 100) break;
        b = a;
    }
}

} // namespace kelo::ruv
