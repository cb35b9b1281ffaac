#pragma once
// What the commander and projectile events reach of the game-rule objects: the artillery
// handlers of teams 1 and 2, the supply-drop manager and the sticky projectiles. Each is
// reached through a global that is null while the game rules have none; an event then
// does what it does without the manager.
#include <vector>

#include "Math/Matrix.h"
#include "Math/Vector.h"

namespace kelo::ruv {
namespace world {

class IObject;

class IArtilleryHandler {
public:
    // Places the target at the terrain height under the map point; false when it cannot.
    virtual bool setTarget(const Vec3& mapPoint) = 0;
    // Fires unless reloading (then it reports the refusal itself).
    virtual void requestFire() = 0;
    // Reports a refused strike.
    virtual void failedFire() = 0;

protected:
    ~IArtilleryHandler() = default;
};

class IArtilleryManager {
public:
    // The handler of team 1 or 2; null for other teams or when the team has none.
    virtual IArtilleryHandler* getHandler(int team) = 0;

protected:
    ~IArtilleryManager() = default;
};

class ISupplyDropManager {
public:
    // At most one drop per 2 seconds on the whole server.
    virtual void requestSupplyDrop(int team, const Vec3& mapPoint) = 0;

protected:
    ~ISupplyDropManager() = default;
};

// A projectile that has stuck to an object or to the world.
struct StickyProjectile {
    IObject* projectile = nullptr;
    IObject* stickOnParent = nullptr; // null: stuck to the world
    Mat4 stickTransformation;         // relative to the parent, absolute without one
    int playerId = -1;                // the projectile's player, -1 for none
};

class IStickyProjectileManager {
public:
    // Every projectile that is stuck now.
    virtual void getAllStickyProjectiles(std::vector<StickyProjectile>& out) = 0;

protected:
    ~IStickyProjectileManager() = default;
};

// An area that plays effects where players trigger it; the areas number themselves in the
// order they are created.
class IAmbientEffectArea {
public:
    virtual int getId() const = 0;
    // Whether its template lets effects be tied to an object (the default).
    virtual bool getAllowsObjectTie() const { return true; }
    virtual void playEffect(const Vec3& position, int effectIndex, IObject* object) = 0;

protected:
    ~IAmbientEffectArea() = default;
};

class IAmbientEffectAreaManager {
public:
    virtual IAmbientEffectArea* getAreaFromId(int id) = 0;

protected:
    ~IAmbientEffectAreaManager() = default;
};

inline IArtilleryManager* artilleryManager = nullptr;
inline IAmbientEffectAreaManager* ambientEffectAreaManager = nullptr;
inline ISupplyDropManager* supplyDropManager = nullptr;
inline IStickyProjectileManager* stickyProjectileManager = nullptr;

} // namespace world
} // namespace kelo::ruv
