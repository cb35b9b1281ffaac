#pragma once
// How far back in time shots are judged, per player. The switch is on while the server's
// own game logic runs a level; the node manager records history only while it is on.
namespace kelo::ruv::world {

class LatencyCompensation {
public:
    static inline bool m_isEnabled = false;
};

} // namespace kelo::ruv::world
