#include "Physics/Nodes/LatencyCompensation.h"

#include <algorithm>
#include <cmath>

#include "Scene/Object/Vars.h"
#include "Scene/Object/IPlayer.h"

namespace kelo::ruv::world {

namespace {

struct LatencyTunables {
    int* useClientWindow = Vars::getInt("phy-latencyComp-useClientWindow", 1);
    int* useInput = Vars::getInt("phy-latencyComp-useInput", 1);
    int* useRenderAhead = Vars::getInt("phy-latencyComp-useRenderAhead", 0);
    float* maxRenderAheadTime = Vars::getFloat("phy-latencyComp-maxRenderAheadTime", 1.0f / 30.0f);
    float* pingFactor = Vars::getFloat("phy-latencyComp-pingFactor", 0.5f);
    float* defaultLatency = Vars::getFloat("phy-latencyComp-default", 0.05f);
    float* max = Vars::getFloat("phy-latencyComp-max", 0.3f);
    float* debug = Vars::getFloat("phy-latencyComp-debug", -1.0f);
};

const LatencyTunables& tunables() {
    static const LatencyTunables t;
    return t;
}

// Registered at start-up so that the console lists them before first use.
[[maybe_unused]] const LatencyTunables& registeredAtStartUp = tunables();

// A tunable or input that is not a finite number of at least 0 counts as 0.
float seconds(float v) { return std::isfinite(v) && v > 0.0f ? v : 0.0f; }

// The answer bounded by the maximum; never negative, never a NaN.
float bounded(float v) {
    const float limit = *tunables().max;
    const float max = std::isnan(limit) || limit < 0.0f ? 0.0f : limit;
    const float r = std::min(seconds(v), max);
    return std::isfinite(r) ? r : 0.0f;
}

} // namespace

float LatencyCompensation::getMaxLatency() { return bounded(*tunables().max); }

float LatencyCompensation::getLatency(IPlayer* player) {
    const LatencyTunables& t = tunables();
    if (*t.debug > 0.0f) return bounded(*t.debug);
    if (!m_isEnabled || !player) return 0.0f;
    if (!player->getIsRemote()) return bounded(getLocalLatency(player));
    float l = static_cast<float>(player->getPing()) * seconds(*t.pingFactor) * 0.001f;
    if (*t.useClientWindow != 0)
        l += static_cast<float>(player->getInterpolationTime()) * 0.001f;
    else
        l += seconds(*t.defaultLatency);
    return bounded(l);
}

float LatencyCompensation::getLocalLatency(IPlayer* player) {
    if (!player || player->getIsRemote()) return 0.0f;
    const LatencyTunables& t = tunables();
    float l = 0.0f;
    if (*t.useInput != 0) l += seconds(m_latestInputLatency);
    if (*t.useRenderAhead != 0)
        l += std::min(seconds(static_cast<float>(m_renderAheadLimit) * m_averageTimePerFrame),
                      seconds(*t.maxRenderAheadTime));
    return l;
}

float LatencyCompensation::convertLatency(float latency) {
    if (!m_isEnabled) return 0.0f;
    return bounded(seconds(latency) + seconds(*tunables().defaultLatency));
}

} // namespace kelo::ruv::world
