#pragma once
// What the spawn-group events and the joining client's database reach of the spawn
// manager: it tells a connection (or every playing client, -1) of its groups, and on a
// client creates and removes them. Null while the game rules have no spawn manager.
namespace kelo::ruv {

class ISpawnManager {
public:
    // Sends a CreateSpawnGroupEvent for every group to that connection.
    virtual void createAllSpawnGroupsOnClient(int connection) = 0;
    virtual void createClientSpawnGroup(int groupId, unsigned short networkId, int team, bool active, bool aiOnly,
                                        bool hasSpawnPoints, unsigned char x, unsigned char z) = 0;
    virtual void removeClientSpawnGroup(int groupId) = 0;

protected:
    ~ISpawnManager() = default;
};

inline ISpawnManager* spawnManager = nullptr;

} // namespace kelo::ruv
