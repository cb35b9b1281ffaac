#pragma once
// What the game's squad commands need of the squad manager: the squads of a team by id and
// the changes a player asks for. The game rules own the squad manager; the game object
// hands it out while a level is loaded (IGame::getSquadManager), null before.
#include <cstdint>
#include <string>

#include "Math/Vector.h"

namespace kelo::ruv {
namespace world {
class IObject;
}

// Who gives an order: 0 a squad leader to his squad, 1 the commander to a squad, 2 a
// squad's request to the commander.
enum OrderType : int { OTSquadOrder = 0, OTCommanderOrder = 1, OTRequest = 2 };
// The three request kinds a squad can have open at once; higher values are order kinds.
enum SquadOrderRequestKind : int { SORArtillery = 0, SORUav = 1, SORSupplyDrop = 2, SquadRequestSlots = 3 };
// The squad manager answers "no commander" with this player id.
constexpr int NoCommander = 255;

// One order or request of a squad, as the squad events carry it.
struct SquadOrder {
    std::int32_t squadOrderType = 0;
    std::uint16_t target = 0; // network id of the object the order points at, 0 for none
    Vec3 position;            // vector A
    Vec3 b, c;                // carried unchanged
    bool accepted = false;
};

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
    // kicked: a leader removes someone else (who also loses his invitation).
    virtual bool removeFromSquad(int team, int squadId, int playerId, bool kicked) = 0;
    virtual bool setCommander(int team, int playerId) = 0;
    // The id of the applicant taken, or -1.
    virtual int popNextCommanderApplicant(int team) = 0;
    virtual bool setSquadName(int team, int squadId, int playerId, const std::string& name, bool quiet) = 0;
    // The team's commander overhead camera, or null when the team or camera does not exist.
    virtual world::IObject* getCommanderCam(int) { return nullptr; }

    // What the squad and commander events ask (a trailing bool is the from-network flag,
    // false on the server, where the manager then tells the clients itself). The bodies
    // are the answers of a manager without squads.
    // The leader's player id, -1 when none; the commander's, NoCommander when none.
    virtual int getSquadLeader(int /*team*/, int /*squadId*/) { return -1; }
    virtual int getCommander(int /*team*/) { return NoCommander; }
    virtual bool inviteToSquad(int, int, int /*playerId*/, bool /*invite*/, bool /*silent*/) { return false; }
    virtual bool setSquadLeader(int, int, int /*playerId*/, bool) { return false; }
    // Hands the squad's leadership from the player on to another member.
    virtual bool findNewSquadLeader(int /*team*/, int /*squadId*/, int /*playerId*/) { return false; }
    virtual bool setIsPrivate(int, int, bool /*isPrivate*/, bool) { return false; }
    virtual bool setIsAccepted(int, int, bool /*accepted*/, int /*orderType*/, int /*squadOrderType*/, bool) {
        return false;
    }
    virtual bool issueSquadOrder(int, int, const SquadOrder&, bool) { return false; }
    virtual bool issueCommanderOrder(int, int, const SquadOrder&, bool) { return false; }
    virtual bool issueRequest(int, int, const SquadOrder&, bool) { return false; }
    virtual bool applyForCommander(int /*team*/, int /*playerId*/) { return false; }
    virtual bool acceptCommander(int, int) { return false; }
    virtual bool declineCommander(int, int) { return false; }
    virtual bool resignCommander(int /*team*/) { return false; }
    // Takes a player off the team's list of commander applicants.
    virtual bool removeCommanderApplicant(int /*team*/, int /*playerId*/) { return false; }
    virtual bool setCommanderToSoldierMode(int /*playerId*/) { return false; }
    virtual bool setCommanderToOverheadCamMode(int /*playerId*/) { return false; }
    virtual bool setCommanderOverheadCamZoomMode(int /*playerId*/, bool /*zoom*/) { return false; }
    // Seconds before a commander is chosen: after the first application of a team without a
    // proposed commander (15 in a new manager), and after a resignation (10).
    virtual float getFirstCommanderSelectDelay() const { return 15.0f; }
    virtual void setFirstCommanderSelectDelay(float) {}
    virtual float getCommanderSelectDelay() const { return 10.0f; }
    virtual void setCommanderSelectDelay(float) {}
};

} // namespace kelo::ruv
