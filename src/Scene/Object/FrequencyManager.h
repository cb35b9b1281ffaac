#pragma once
// Spreads ten update rates over a cycle of ticks: rate i runs counts[i] times per cycle,
// with counts doubled until they meet base x 2^i / 3 per second.
#include <vector>

namespace kelo::ruv::world {

class FrequencyManager {
public:
    void setBaseFrequency(float base) { m_base = base; }
    float getBaseFrequency() const { return m_base; }
    // out[j] lists the accumulated times of the rates that run on tick j of the cycle.
    void getUpdateList(float dt, std::vector<std::vector<float>>& out) const;

private:
    float m_base = 60.0f;
};

} // namespace kelo::ruv::world
