#include "Scene/Object/FrequencyManager.h"

#include <cmath>

namespace kelo::ruv::world {

void FrequencyManager::getUpdateList(float dt, std::vector<std::vector<float>>& out) const {
    if (!(dt > 0.0f) || !std::isfinite(dt) || !(m_base >= 0.0f) || !std::isfinite(m_base)) {
        out.clear();
        return;
    }
    unsigned int counts[10];
    counts[0] = 1;
    for (int i = 1; i < 10; ++i) {
        counts[i] = 1u << (i - 1);
        // Bounded: a count never needs to pass 2^20 ticks per cycle.
        while (float(counts[i]) / dt < m_base * float(1u << i) / 3.0f && counts[i] < (1u << 20)) counts[i] *= 2;
    }
    const unsigned int n = counts[9];
    out.resize(n);
    float acc[10] = {};
    for (int j = int(n) - 1; j >= 0; --j) {
        for (int i = 9; i >= 0; --i) {
            acc[i] += dt / float(n);
            const unsigned int step = n / counts[i] ? n / counts[i] : 1;
            if (unsigned(j) % step == 0) {
                out[unsigned(j)].push_back(acc[i]);
                acc[i] = 0.0f;
            }
        }
    }
}

} // namespace kelo::ruv::world
