#pragma once
// What soldiers, kits and seats ask of the players and the game rules beyond IPlayer and the
// game-logic state: man-down bookkeeping, unlock levels and kit choice, kit pick-up and drop
// by the rules, the kit template of a team, specialist calls and the script events. The
// game installs its own (controllableRules); until then the default answers as an absent
// game would (nothing happens, no unlocks, no kit templates, no scripts).
#include "IO/Input/Input.h"

namespace kelo::ruv::world {

class IObject;
class IObjectTemplate;
class IPlayer;

class ControllableRules {
public:
    virtual ~ControllableRules() = default;
    virtual void setIsManDown(IPlayer*, bool) {}
    virtual void setSpawnAtTick(IPlayer*, unsigned int) {}
    virtual void setTracePlayerId(IPlayer*, int) {}
    // The player's chosen kit and its unlock level for a team.
    virtual int getKit(IPlayer*) { return -1; }
    virtual int getChosenUnlockLevel(IPlayer*, int /*kit*/, int /*team*/) { return 0; }
    // The fire input the player is using now.
    virtual io::PlayerInputMap getCurrentFiringButton(IPlayer*) { return io::PIFire; }
    // The rules' kit handling: the closest kit within the radius is picked up; a kit is
    // dropped from its container.
    virtual void pickUpClosestKit(IPlayer*, IObject* /*soldier*/, float /*radius*/) {}
    virtual void handleDrop(IObject* /*item*/, IPlayer*, IObject* /*container*/, bool) {}
    // The kit template a player of the team gets for the kit number, or null.
    virtual IObjectTemplate* getKitTemplate(int /*team*/, int /*kit*/) { return nullptr; }
    // A downed player calls for a medic.
    virtual void callForSpecialist(IPlayer*) {}
    // "sv.manDownTime": seconds a downed player waits before the respawn tick.
    virtual float getManDownTime() { return 10.0f; }
    // Script events: "DropKit" (player, kit) and "PlayerChangeWeapon" (player, old, new).
    virtual void scriptDropKit(IPlayer* player, IObject* kit);
    virtual void scriptPlayerChangeWeapon(IPlayer* player, IObject* oldWeapon, IObject* newWeapon);
};

// Never null: the absent game's answers until the game installs its own.
ControllableRules& controllableRules();
void setControllableRules(ControllableRules* rules);

} // namespace kelo::ruv::world
