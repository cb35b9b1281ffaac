#pragma once
// The combat areas of a level as the console commands set them up: a script creates or
// selects an area by name (it becomes the active area), sets the active area's properties
// and adds corners to its outline; the manager's rules say whether the areas are used and
// what being outside costs. The game logic owns the manager; the first manager made while
// none is published becomes ICombatAreaManager::m_instance until it is destroyed.
#include <string>
#include <vector>

#include "Math/Vector.h"
#include "Scene/Object/IPlayerControlObjectTemplate.h"

namespace kelo::ruv::world {

class IObject;

// One area. Its shape is the rectangle min..max (x is the world x, y the world z) until the
// outline holds three corners; from then on it is the outline.
struct CombatArea {
    bool useOutline = false;
    Vec2 min{};
    Vec2 max{};
    // Which control objects it applies to: 0 to 3 one vehicle category, 4 all, 5 air and
    // helicopters.
    int vehicles = 4;
    std::string name;
    int team = 0; // 0: every team
    bool inverted = false;
    bool usedByPathFinding = false;
    std::vector<Vec2> outline;
    int layer = 1;

    void addAreaPoint(const Vec2& corner) {
        outline.push_back(corner);
        if (outline.size() > 2) useOutline = true;
    }
};

class ICombatAreaManager {
public:
    virtual ~ICombatAreaManager() = default;
    // The first area named so (case-blind) becomes active; without one a new area with that
    // name is appended and becomes active.
    virtual void createCombatArea(const std::string& name) = 0;
    // Removes and frees the active area; no area is active after it.
    virtual void deleteActiveCombatArea() = 0;
    // The first area named so (case-blind) becomes active; none: no area is active.
    virtual void setActiveCombatArea(const std::string& name) = 0;
    virtual std::string getActiveCombatAreaName() const = 0;
    virtual CombatArea* getActiveCombatArea() = 0;
    virtual void setUse(bool use) = 0;
    // The damage and the time allowed outside of one vehicle category (entry added or replaced).
    virtual void addVehicleDamage(VehicleCategory category, float damage) = 0;
    virtual void addVehicleTimer(VehicleCategory category, float seconds) = 0;
    // For no object the general values; else the entry of the object's vehicle category.
    virtual float getDamage(IObject* object) const = 0;
    virtual void setDamage(float damage) = 0;
    virtual float getTimeAllowedOutside(IObject* object) const = 0;
    virtual void setTimeAllowedOutside(float seconds) = 0;

    // The manager the console commands work on (null: none; the commands are not found).
    static inline ICombatAreaManager* m_instance = nullptr;
};

} // namespace kelo::ruv::world
