#pragma once
// What the game-rule objects ask of the game logic beyond IGameLogic: its tables of control
// points, object spawners, supply depots, target objects and player-controlled objects, the
// spawn groups bound to a control point, the team flags, the supply-drop settings and the
// running counter of local target ids. The server's game logic implements it and sets the
// global `gameRuleLogic`; while that is null the objects take the path of an absent game
// logic (nothing registered, nothing found, the defaults of the settings).
#include <map>
#include <string>

#include "Math/Vector.h"

namespace kelo::ruv::world {

class IObject;
class IObjectTemplate;

// Objects by key (control point id or object id), in key order; the game logic's own tables.
using GameRuleObjectMap = std::map<unsigned int, IObject*>;

class IGameRuleLogic {
public:
    virtual ~IGameRuleLogic() = default;

    // Files the point under its control point id (an id already present keeps its first
    // entry) and adds the id to the group's set.
    virtual void addControlPoint(IObject* point, int groupId) = 0;
    virtual void removeControlPoint(IObject* point) = 0;
    virtual const GameRuleObjectMap& getControlPointMap() const = 0;
    // The flag template name of team 0, 1 or 2; "" for another index.
    virtual std::string getTeamFlag(int team) const = 0;
    // Every spawn group whose control point id equals the id gets the team (SpawnGroup::setTeam).
    virtual void setSpawnGroupTeams(int controlPointId, int team) = 0;

    // Object spawners by object id.
    virtual void addObjectSpawner(IObject* spawner) = 0;
    virtual void removeObjectSpawner(IObject* spawner) = 0;
    virtual const GameRuleObjectMap& getObjectSpawnerMap() const = 0;

    virtual void addSupplyDepot(IObject* depot) = 0;
    virtual void removeSupplyDepot(IObject* depot) = 0;

    // Target objects by target id.
    virtual void addTargetObject(int targetId, IObject* target) = 0;
    virtual void removeTargetObject(int targetId, IObject* target) = 0;
    // The running counter of local target ids: its value, then it is increased by one.
    virtual int takeLocalTargetCounter() = 0;

    // Player-controlled objects by object id.
    virtual const GameRuleObjectMap& getPcoMap() const = 0;
    // The remote-controlled object of that object id, or null.
    virtual IObject* getRemoteControlledObject(unsigned int objectId) const = 0;

    virtual float getSupplyDropHeight() const { return 50.0f; }
    virtual float getSupplyDropNumSecsToLive() const { return 300.0f; }

    // Adds `count` objects of the template to those the object cache makes in advance.
    virtual void addPreStoredTemplate(unsigned int templateId, unsigned int count, unsigned int max) {
        (void)templateId, (void)count, (void)max;
    }
};

extern IGameRuleLogic* gameRuleLogic;

} // namespace kelo::ruv::world
