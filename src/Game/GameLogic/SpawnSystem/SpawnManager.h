#pragma once
// The spawn manager: owns every spawn group of the level, registers the spawn points into
// their groups, answers which groups a team or a player may use, hands out the ids of the
// dynamic groups (squads, vehicles with spawn points) and tells the clients of the groups.
// Class 50311, reached through the global `spawnManager`.
#include <map>
#include <utility>
#include <vector>

#include "Game/GameLogic/ISpawnManager.h"

namespace kelo::ruv {

class SpawnGroup;

// The network ids of spawn groups: 515 to 577 for static groups, 578 to 641 for dynamic.
constexpr unsigned int SpawnGroupNetIdBase = 514;
constexpr int MaxStaticSpawnGroups = 63;

class SpawnManager : public ISpawnManager {
public:
    // The class manager's factory of CID_SpawnManager.
    static IBase* create(unsigned int iid, IBase* outer);

    SpawnManager();
    ~SpawnManager() override;
    SpawnManager(const SpawnManager&) = delete;
    SpawnManager& operator=(const SpawnManager&) = delete;

    void addRef() override { ++m_refCount; }
    unsigned int getRef() override { return m_refCount; }
    void release() override {
        if (--m_refCount == 0) delete this;
    }
    IBase* queryInterface(unsigned int iid) override;

    bool addSpawnPoint(ISpawnPoint* point, int groupId) override;
    ISpawnPoint* remove(const ISpawnPoint* point) override;
    void removeAll() override;
    void removeGroup(int groupId) override;
    ISpawnGroup* getSpawnGroup(int groupId) override;
    const std::vector<int>& getGroupsForTeam(int team) override;
    const std::vector<int>& getGroupsForPlayer(world::IPlayer* player) override;
    bool canTeamGetAnySpawnGroup(int team) override;
    int createDynamicSpawnGroup() override;
    int createExistingDynamicSpawnGroup(int groupId) override;
    const SpawnGroupMap& getSpawnGroups() const override { return m_groups; }
    int getMappedSpawnGroupId(int controlPointId, int group) override;
    int createClientSpawnGroup(unsigned char groupId, unsigned int networkableId, int team, bool active,
                               bool onlyForAI, bool hasSpawnPoints, unsigned char x, unsigned char z) override;
    void removeClientSpawnGroup(int groupId) override;
    bool createAllSpawnGroupsOnClient(int connection) override;

    // The group under that id, made (registered and announced) when missing; null on a
    // client unless clientSide, and null when a static group would take a dynamic group's
    // network id (more than 63 static groups).
    SpawnGroup* getCreateSpawnGroup(unsigned int groupId, unsigned int networkableId, bool clientSide);
    void createSpawnGroupOnClients(int connection, SpawnGroup* group);
    void removeSpawnGroupOnClients(int connection, SpawnGroup* group);
    void makeAverageGroupPositionDirty(int groupId);
    void listSpawnGroups() {}
    const std::vector<ISpawnPoint*>& getAllSpawnPoints() const { return m_points; }

private:
    void _removeGroup(int groupId, bool silent);

    unsigned int m_refCount = 1;
    std::vector<ISpawnPoint*> m_points;
    SpawnGroupMap m_groups;
    int m_nextMappedId = 1;
    std::map<std::pair<int, int>, int> m_mappedIds;
    std::vector<int> m_result;
};

// The manager as its concrete class, or null.
SpawnManager* getSpawnManager();

} // namespace kelo::ruv
