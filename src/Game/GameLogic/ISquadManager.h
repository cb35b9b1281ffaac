#pragma once
// What the game's squad commands need of the squad manager: the squads of a team by id and
// the changes a player asks for. The game rules own the squad manager; the game object
// hands it out while a level is loaded (IGame::getSquadManager), null before.
#include <string>

namespace kelo::ruv {
namespace world {
class IObject;
}

class ISquad {
public:
    virtual ~ISquad() = default;
    virtual const std::string& getSquadName() const = 0;
    virtual bool getIsPrivate() const = 0;
};

// The class manager makes the squad manager by class id, for the interface id.
constexpr unsigned int IID_ISquadManager = 50314;
constexpr unsigned int CID_SquadManager = 50315;

class ISquadManager {
public:
    virtual ~ISquadManager() = default;
    // A new level: the squads' spawn groups are added to it again.
    virtual void reAddDynamicSpawnGroups() {}
    // Sends the squads' state to a connection that receives the world.
    virtual void sendSquadManagerState(int) {}
    // The squad with that id in that team; null when the team or the squad does not exist.
    virtual ISquad* getSquadInfo(int team, int squadId) = 0;
    virtual bool addToSquad(int team, int squadId, int playerId) = 0;
    virtual bool removeFromSquad(int team, int squadId, int playerId, bool quiet) = 0;
    virtual bool setCommander(int team, int playerId) = 0;
    // The id of the applicant taken, or -1.
    virtual int popNextCommanderApplicant(int team) = 0;
    virtual bool setSquadName(int team, int squadId, int playerId, const std::string& name, bool quiet) = 0;
    // The team's commander overhead camera, or null when the team or camera does not exist.
    virtual world::IObject* getCommanderCam(int) { return nullptr; }
};

} // namespace kelo::ruv
