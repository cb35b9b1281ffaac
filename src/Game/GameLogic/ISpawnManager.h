#pragma once
// The spawn manager and its spawn groups, as the spawning rules, squads, vehicles that
// carry spawn points, control points, the joining client's database and the AI reach them.
// Reached through the global `spawnManager` (null while no spawn manager exists). The
// operations keep the order of the interfaces' slots; a body of the manager's interface is
// the answer of a manager without groups.
//
// Group ids are 0 to 255 (8 bits on the wire): 0 to 191 static groups of the level's spawn
// points (a player's choice 0 means none), 192 to 255 dynamic groups of squads and of
// vehicles that carry spawn points.
#include <map>
#include <vector>

#include "Core/Base.h"
#include "Math/Vector.h"

namespace kelo::ruv {
namespace world {
class IPlayer;
}

class ISpawnPoint;

constexpr unsigned int IID_ISpawnManager = 50310;
constexpr unsigned int CID_SpawnManager = 50311;
constexpr unsigned int IID_ISpawnGroup = 50312;
constexpr unsigned int CID_SpawnGroup = 50313;

constexpr int FirstDynamicSpawnGroupId = 192;
constexpr int LastSpawnGroupId = 255;

class ISpawnGroup : public IBase {
public:
    // The owning team (-1 none) and squad (-1: no squad's group).
    virtual void setTeam(int team) = 0;
    virtual int getTeam() const = 0;
    virtual void setSquad(int squad) = 0;
    virtual int getSquad() const = 0;
    virtual void setActive(bool active) = 0;
    // Whether a player of that kind may spawn here now (some point of the group is usable).
    virtual bool getActive(bool isAI) = 0;
    virtual void setPos(Vec3 position) = 0;
    // The average of the points' positions on the server (computed when dirty).
    virtual const Vec3* getPos() = 0;
    virtual void setOnlyForHuman(bool onlyForHuman) = 0;
    virtual bool getOnlyForHuman() const = 0;
    virtual const std::vector<ISpawnPoint*>& getSpawnPoints() const = 0;
    // A usable point chosen at random among the usable ones; null when none is.
    virtual ISpawnPoint* getSpawnPoint(bool isAI) = 0;
    // The control point whose owner gives the group its team (0xFFFFFFFF: none).
    virtual void setControlPointId(unsigned int id) = 0;
    virtual unsigned int getControlPointId() const = 0;
};

using SpawnGroupMap = std::map<unsigned int, ISpawnGroup*>;

class ISpawnManager : public IBase {
public:
    // Registers a point in its own static group (groupId -1) or in an existing group.
    virtual bool addSpawnPoint(ISpawnPoint*, int /*groupId*/) { return false; }
    // Takes the point out of its group and the manager's list; the point, or null.
    virtual ISpawnPoint* remove(const ISpawnPoint*) { return nullptr; }
    // Level unload: every group goes without telling the clients.
    virtual void removeAll() {}
    virtual void removeGroup(int /*groupId*/) {}
    virtual ISpawnGroup* getSpawnGroup(int /*groupId*/) { return nullptr; }
    // The ids of the groups of a team (or open to a player); valid until the next call.
    virtual const std::vector<int>& getGroupsForTeam(int /*team*/) { return noGroups(); }
    virtual const std::vector<int>& getGroupsForPlayer(world::IPlayer*) { return noGroups(); }
    virtual bool canTeamGetAnySpawnGroup(int /*team*/) { return false; }
    // A new dynamic group (192 to 255) and its id; -1 when all 64 exist.
    virtual int createDynamicSpawnGroup() { return -1; }
    // The dynamic group under exactly that id; -1 when it exists already.
    virtual int createExistingDynamicSpawnGroup(int /*groupId*/) { return -1; }
    virtual const SpawnGroupMap& getSpawnGroups() const {
        static const SpawnGroupMap none;
        return none;
    }
    // The static group id of a (control point, group number) pair: 1, 2, 3 ... in order of
    // first use.
    virtual int getMappedSpawnGroupId(int /*controlPointId*/, int /*group*/) { return 0; }
    // A client's copy of a server group (the create-spawn-group event).
    virtual int createClientSpawnGroup(unsigned char groupId, unsigned int /*networkableId*/, int /*team*/,
                                       bool /*active*/, bool /*onlyForAI*/, bool /*hasSpawnPoints*/,
                                       unsigned char /*x*/, unsigned char /*z*/) {
        return groupId;
    }
    virtual void removeClientSpawnGroup(int /*groupId*/) {}
    // Sends a create-spawn-group event for every group to that connection (-1: every
    // playing client).
    virtual bool createAllSpawnGroupsOnClient(int /*connection*/) { return true; }

protected:
    static const std::vector<int>& noGroups() {
        static const std::vector<int> none;
        return none;
    }
};

inline ISpawnManager* spawnManager = nullptr;

// Replaces the global spawn manager by a new instance of the class made by the class
// manager (null when none exists).
void setSpawnManager(unsigned int classId);

} // namespace kelo::ruv
