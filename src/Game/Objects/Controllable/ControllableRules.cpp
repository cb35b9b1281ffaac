#include "Game/Objects/Controllable/ControllableRules.h"

#include "Game/GameLogic/IGameLogic.h"
#include "Game/Python/PythonHost.h"
#include "Game/Python/ScriptArgs.h"
#include "Scene/Object/IPlayer.h"

namespace kelo::ruv::world {

namespace {
ControllableRules g_defaultRules;
ControllableRules* g_rules = nullptr;
} // namespace

ControllableRules& controllableRules() { return g_rules ? *g_rules : g_defaultRules; }
void setControllableRules(ControllableRules* rules) { g_rules = rules; }

void ControllableRules::setIsManDown(IPlayer* player, bool on) {
    if (player) player->setIsManDown(on);
}
void ControllableRules::setSpawnAtTick(IPlayer* player, unsigned int tick) {
    if (player) player->setSpawnAtTick(tick);
}
void ControllableRules::setTracePlayerId(IPlayer* player, int id) {
    if (player) player->setTracePlayerId(id);
}
int ControllableRules::getKit(IPlayer* player) { return player ? player->getKit() : -1; }
int ControllableRules::getChosenUnlockLevel(IPlayer* player, int kit, int team) {
    return player ? player->getChosenUnlockLevel(kit, team) : 0;
}
int ControllableRules::getCurrentFiringButton(IPlayer* player) {
    return player ? player->getCurrentFiringButton() : io::PINone;
}
void ControllableRules::handleDrop(IObject* item, IPlayer* player, IObject* container, bool flag) {
    if (gameLogic) gameLogic->handleDrop(item, player, container, flag);
}
const IObjectTemplate* ControllableRules::getKitTemplate(int team, int kit) {
    return gameLogic ? gameLogic->getKitTemplate(team, kit) : nullptr;
}

void ControllableRules::scriptDropKit(IPlayer* player, IObject* kit) {
    python::PyRef args = python::buildArgs(player, kit);
    if (args && python::pythonHost()) python::pythonHost()->handleEvent(python::SEDropKit, args.get());
}

void ControllableRules::scriptPlayerChangeWeapon(IPlayer* player, IObject* oldWeapon, IObject* newWeapon) {
    python::PyRef args = python::buildArgs(player, oldWeapon, newWeapon);
    if (args && python::pythonHost()) python::pythonHost()->handleEvent(python::SEPlayerChangeWeapon, args.get());
}

} // namespace kelo::ruv::world
