#pragma once
// The soldiers' process-wide debug-drawing switches that the console object "Renderer" sets
// ("soldier.debugDrawSkeletons", "soldier.debugDrawCollision", "soldier.debugCharacterMode").
// Nothing draws with them on the server; a soldier whose rag doll is switched on clears
// drawSkeleton first. They keep their values across levels.
namespace kelo::ruv::world {

struct SoldierDebugSettings {
    static inline bool drawSkeleton = false;
    static inline bool drawCollision = false;
    static inline int debugCharacterMode = 0;
};

} // namespace kelo::ruv::world
