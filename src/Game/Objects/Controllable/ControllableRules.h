#pragma once
// What soldiers, kits and seats ask of the players and the game rules: man-down bookkeeping,
// unlock levels and kit choice, kit pick-up and drop by the rules, the kit template of a
// team, specialist calls, the man-down wait and the script events. The default answers
// through the player, the game logic and the Python host; a game or a test may install its
// own (setControllableRules).
#include "IO/Input/Input.h"

namespace kelo::ruv::world {

class IObject;
class IObjectTemplate;
class IPlayer;

class ControllableRules {
public:
    virtual ~ControllableRules() = default;
    virtual void setIsManDown(IPlayer* player, bool on);
    virtual void setSpawnAtTick(IPlayer* player, unsigned int tick);
    virtual void setTracePlayerId(IPlayer* player, int id);
    // The player's chosen kit and its unlock level for a team.
    virtual int getKit(IPlayer* player);
    virtual int getChosenUnlockLevel(IPlayer* player, int kit, int team);
    // The fire input the player is using now.
    virtual int getCurrentFiringButton(IPlayer* player);
    // The rules' kit handling: the closest kit within the radius is picked up (not offered
    // by the game logic yet: nothing); a kit is dropped from its container.
    virtual void pickUpClosestKit(IPlayer*, IObject* /*soldier*/, float /*radius*/) {}
    virtual void handleDrop(IObject* item, IPlayer* player, IObject* container, bool flag);
    // The kit template a player of the team gets for the kit number, or null.
    virtual const IObjectTemplate* getKitTemplate(int team, int kit);
    // A downed player calls for a medic (the game's call; nothing until it is wired).
    virtual void callForSpecialist(IPlayer*) {}
    // "sv.manDownTime": seconds a downed player waits before the respawn tick.
    virtual float getManDownTime() { return 10.0f; }
    // Script events: "DropKit" (player, kit) and "PlayerChangeWeapon" (player, old, new).
    virtual void scriptDropKit(IPlayer* player, IObject* kit);
    virtual void scriptPlayerChangeWeapon(IPlayer* player, IObject* oldWeapon, IObject* newWeapon);
};

// Never null: the default rules until the game or a test installs its own.
ControllableRules& controllableRules();
void setControllableRules(ControllableRules* rules);

} // namespace kelo::ruv::world
