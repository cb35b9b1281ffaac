#pragma once
// How far back in time shots are judged, per player. The switch is on while the server's
// own game logic runs a level; the node manager records history only while it is on. The
// "phy-latencyComp-" tunables shape the answers and can change at any time.
#include "Scene/Object/WorldServices.h"

namespace kelo::ruv::world {

class IPlayer;

class LatencyCompensation {
public:
    // The object model's switch, which every initGrid sets for the level (on at start).
    static inline bool& m_isEnabled = latencyCompensationEnabled;
    // Seconds of the latest local input, written by the input layer.
    static inline float m_latestInputLatency = 0.0f;
    // The render-ahead term: nothing on a server sets these.
    static inline float m_averageTimePerFrame = 0.0f;
    static inline int m_renderAheadLimit = 0;

    // Every answer is in seconds, finite, at least 0 and at most the maximum.
    static float getMaxLatency();
    static float getLatency(IPlayer* player);
    // 0 for null and remote players.
    static float getLocalLatency(IPlayer* player);
    // 0 while disabled; else the latency plus the default, bounded by the maximum.
    static float convertLatency(float latency);
};

} // namespace kelo::ruv::world
