// The game's answers to what soldiers and seats ask of the rules beyond the player and the
// game logic: the man-down wait from the server settings, a downed player's call for a
// medic through the game's specialist requests, and the closest kit through the game logic.
#include "Game/GameLogic/IGameLogic.h"
#include "Game/GameServer/GameServer.h"
#include "Game/GameServer/ServerSettings.h"
#include "Game/Objects/Controllable/ControllableRules.h"

namespace kelo::ruv {

namespace {

// The specialist request of a downed soldier: a medic.
constexpr int MedicRequest = 50;

class GameControllableRules : public world::ControllableRules {
public:
    void callForSpecialist(world::IPlayer* player) override {
        if (game && player) game->callForSpecialist(player, static_cast<HudNodeTypes>(MedicRequest));
    }
    // The closest kit is the game logic's to hand over.
    void pickUpClosestKit(world::IPlayer* player, world::IObject* soldier, float radius) override {
        if (gameLogic) gameLogic->pickUpClosestKit(player, soldier, radius);
    }
    float getManDownTime() override {
        ServerSettings* s = ServerSettings::instance();
        return s ? s->manDownTime : ControllableRules::getManDownTime();
    }
};

} // namespace

void installControllableRules() {
    static GameControllableRules rules;
    world::setControllableRules(&rules);
}

} // namespace kelo::ruv
