// The server's actions on one player: killing and respawning, the local player's suicide,
// the choices a client makes (team, kit), handing kits between soldiers and the ground,
// entering and leaving vehicles through their entry points, objects spawned for weapons and
// scripts, and the hit indicator.
#include <cstdint>

#include "Core/Debug.h"
#include "Core/IEventManager.h"
#include "Core/WorldPref.h"
#include "Game/GameEvents/ObjectEvents.h"
#include "Game/GameLogic/GameLogicDamage.h"
#include "Game/GameLogic/IAIInstance.h"
#include "Game/GameLogic/Player.h"
#include "Game/GameLogic/RulesScriptEvents.h"
#include "Game/GameLogic/ServerGameLogic.h"
#include "Game/GameServer/ServerSettings.h"
#include "Game/IGame.h"
#include "Game/Objects/Controllable/ControllableIds.h"
#include "Game/Objects/Controllable/Item.h"
#include "Game/Python/ScriptEvent.h"
#include "IO/Network/INetworkable.h"
#include "Scene/Object/ActiveTemplate.h"
#include "Scene/Object/IArmorGLComp.h"
#include "Scene/Object/IItemObject.h"
#include "Scene/Object/IObject.h"
#include "Scene/Object/IObjectManager.h"
#include "Scene/Object/IObjectTemplate.h"
#include "Scene/Object/IPlayer.h"
#include "Scene/Object/IPlayerControlObject.h"
#include "Scene/Object/IPlayerManager.h"

namespace kelo::ruv {

namespace {

constexpr unsigned int AIPlayerDeathEventId = 0;
constexpr unsigned int AIExitVehicleEventId = 3;
constexpr double EntryToggleInterval = 1.0;
// Squared distances at or beyond this never make a kit the closest one.
constexpr float KitSearchLimitSq = 100000.0f;

unsigned int spawnDelayTicks() {
    const ServerSettings* s = ServerSettings::instance();
    const double t = 30.0 * static_cast<double>(s ? s->spawnTime : 5.0f);
    if (!(t > 0.0)) return 0;
    return t >= 4.0e9 ? 4000000000u : static_cast<unsigned int>(t);
}

bool aiReady() { return ai::aiInstance && ai::aiInstance->isInitialized(); }

// The AI's notice that a player died or was put back to spawn: {team, player id, the AI
// object of the player's vehicle}.
void postAIPlayerDeath(world::IPlayer* player, world::IObject* vehicle) {
    if (!aiReady() || !eventManager) return;
    static struct {
        std::int32_t team;
        std::int32_t id;
        void* aiObject;
    } record;
    record = {player->getTeam(), player->getId(), vehicle ? ai::aiInstance->getAIObject(vehicle) : nullptr};
    eventManager->postEvent(EC_AI, AIPlayerDeathEventId, &record, 0.0f);
}

std::uint16_t networkIdOf(world::IObject* o) {
    io::INetworkable* n = o ? o->getNetworkable() : nullptr;
    return n ? n->netId : 0;
}

world::IItemContainerObject* containerOf(world::IObject* o) {
    return o ? static_cast<world::IItemContainerObject*>(o->queryInterface(world::IID_IItemContainerObject)) : nullptr;
}

} // namespace

bool ServerGameLogic::killPlayer(world::IPlayer* player, bool flagA, bool flagB) {
    if (!player || !player->getIsAlive()) return false;
    const unsigned int now = WorldPref::getTickCount();
    const unsigned int delay = spawnDelayTicks();
    unsigned int spawnAt = now + delay;
    if (player->getIsManDown()) {
        // Time spent man-down counts toward the respawn delay.
        const unsigned int downAt = player->getManDownAtTick();
        const unsigned int elapsed = now > downAt ? now - downAt : 0;
        player->setIsManDown(false);
        spawnAt = now + (delay > elapsed ? delay - elapsed : 0);
    }
    player->setSpawnAtTick(spawnAt);
    world::IObject* vehicle = player->getVehicle();
    postAIPlayerDeath(player, vehicle);
    const bool result = GameLogic::killPlayer(player, flagA, flagB);
    player->setGaveAmmoAtTick(0, true);
    if (flagA) {
        RulesScriptEvent e;
        e.event = python::SEPlayerDeath;
        e.player = player;
        e.vehicle = vehicle;
        raiseRulesScriptEvent(e);
    }
    return result;
}

bool ServerGameLogic::reSpawnPlayer(world::IPlayer* player) {
    if (!player) return false;
    player->setIsManDown(false);
    player->setSpawnAtTick(WorldPref::getTickCount() + spawnDelayTicks());
    postAIPlayerDeath(player, player->getVehicle());
    return GameLogic::killPlayer(player, false, false);
}

void ServerGameLogic::suicide() {
    world::IPlayer* player = playerManager ? playerManager->getLocalHumanPlayer() : nullptr;
    if (!player) {
        KZR_LOG << "No local player found.";
        return;
    }
    player->setSuicide(true);
    if (player->getIsAlive()) {
        RulesScriptEvent e;
        e.event = python::SEPlayerKilled;
        e.player = player;
        e.other = player;
        raiseRulesScriptEvent(e);
    }
    killPlayer(player, true, true);
}

bool ServerGameLogic::selectSpawnGroup(world::IPlayer* player, int group) {
    if (!player) return false;
    player->setSpawnGroup(group);
    return true;
}

bool ServerGameLogic::selectTeam(world::IPlayer* player, int team) {
    // Only the two playing teams exist; any other value would index past the per-team tables.
    if (!player || (team != 1 && team != 2)) return false;
    player->setTeam(team);
    RulesScriptEvent e;
    e.event = python::SEPlayerChangeTeams;
    e.player = player;
    e.flag = m_firstSpawnDone;
    raiseRulesScriptEvent(e);
    return true;
}

bool ServerGameLogic::selectKitAndUnlockLevel(world::IPlayer* player, int kit, int unlockLevel) {
    if (!player) return false;
    // A kit without a table entry could not be made at the spawn: the old kit stays.
    if (!m_kitTemplates.count(kitKey(player->getTeam(), kit))) return false;
    player->setKit(kit);
    player->setChosenUnlockLevel(kit, player->getTeam(), unlockLevel);
    return true;
}

void ServerGameLogic::handlePickup(world::IObject* item, world::IPlayer* player, world::IObject* container, bool) {
    world::IItemContainerObject* holder = containerOf(container);
    if (!item || !player || !holder) return;
    holder->handlePickupOnItem(player, item);
    if (game)
        game->sendGameEventToAllPlaying(
            new HandlePickupEvent(player->getId(), networkIdOf(item), networkIdOf(container)));
    if (templateClassIs(item, world::CID_KitTemplate)) {
        RulesScriptEvent e;
        e.event = python::SEPickupKit;
        e.player = player;
        e.object = item;
        raiseRulesScriptEvent(e);
    }
}

void ServerGameLogic::handleDrop(world::IObject* item, world::IPlayer* player, world::IObject* container, bool) {
    world::IItemContainerObject* holder = containerOf(container);
    if (!item || !player || !holder) return;
    holder->handleDropOnItem(player, item);
    if (game)
        game->sendGameEventToAllPlaying(new HandleDropEvent(player->getId(), networkIdOf(item), networkIdOf(container),
                                                            item->getAbsolutePosition()));
}

world::IObject* ServerGameLogic::findKitObject(const Vec3& position, float radius) {
    if (!world::objectManager) return nullptr;
    std::vector<world::IObject*>& found = world::objectManager->getObjectTempVector();
    found.clear();
    world::objectManager->getObjectsFromGrid(position, radius, found, nullptr);
    world::IObject* best = nullptr;
    float bestDistance = KitSearchLimitSq;
    for (world::IObject* o : found) {
        if (!(o->flags & world::OFAlive)) continue;
        if (templateClassIs(o->getParent(), world::CID_SoldierTemplate)) continue; // still carried
        if (!templateClassIs(o, world::CID_KitTemplate)) continue;
        const float d = (o->getAbsolutePosition() - position).lengthSq();
        if (d < bestDistance) {
            bestDistance = d;
            best = o;
        }
    }
    return best;
}

void ServerGameLogic::pickUpClosestKit(world::IPlayer* player, world::IObject* object, float radius) {
    if (!player || !object) return;
    world::IObject* kit = findKitObject(object->getAbsolutePosition(), radius);
    world::IItemObject* item = world::itemOf(kit);
    world::IItemContainerObject* holder = containerOf(object);
    if (!item || !holder || holder->getItemContainerType() != item->getItemType()) return;
    handlePickup(kit, player, object, true);
    player->setKitTimeStamp(WorldPref::getWorldTime());
}

void ServerGameLogic::toggleEntryPoint(world::IPlayer* player, bool useKey) {
    if (!player || !game) return;
    world::IObject* vehicle = player->getVehicle();
    if (!vehicle || vehicle == player->getFreeCamera()) return;
    if (templateClassIs(vehicle, world::CID_SoldierTemplate))
        if (world::IArmorGLComp* armour = armourOf(vehicle); armour && armour->getStatus() != 0) return;
    auto* own = dynamic_cast<world::Player*>(player);
    const double now = WorldPref::getWorldTime();
    if (own && now - own->getLastEntryToggleTime() < EntryToggleInterval) return;
    auto* pco = static_cast<world::IPlayerControlObject*>(vehicle->queryInterface(world::IID_IPlayerControlObject));
    if (!pco) return;
    bool inVehicle = vehicle != player->getDefaultVehicle();
    const bool mayEnter = !inVehicle || pco->allowEnterOtherVehicle();
    if (inVehicle && templateClassIs(vehicle, world::CID_PlayerControlObjectTemplate)) {
        if (pco->isAllowedToExit()) {
            if (game->exitVehicle(player, true, true)) {
                if (own) own->setLastEntryToggleTime(now);
                if (aiReady() && eventManager) {
                    static struct {
                        std::int32_t id;
                        void* aiObject;
                    } record;
                    record = {player->getId(), ai::aiInstance->getAIObject(vehicle)};
                    eventManager->postEvent(EC_AI, AIExitVehicleEventId, &record, 0.0f);
                }
                vehicle = player->getVehicle();
                inVehicle = false;
            }
        } else {
            game->failedExitVehicle(player->getId());
        }
    }
    if (!mayEnter || !vehicle) return;
    world::IObject* entry = world::findEntryPoint(player, vehicle->getAbsolutePosition(), useKey ? 3.0f : 5.0f);
    if (!entry) return;
    if (inVehicle) game->exitVehicle(player, true, true);
    if (game->enterVehicle(player, entry, false) && own) own->setLastEntryToggleTime(now);
}

world::IObject* ServerGameLogic::spawnObject(const world::IObjectTemplate* tmpl, Vec3 position, Vec3 rotation,
                                             int value) {
    if (!tmpl || !game) return nullptr;
    return game->createObjectOnAllClients(tmpl, position, rotation, true, 0, value);
}

const std::vector<world::IObject*>& ServerGameLogic::spawnMultipleObjects(const world::IObjectTemplate* tmpl,
                                                                         int count) {
    // A script's count is bounded: more objects than this in one call is never meant.
    constexpr int MaxSpawnedAtOnce = 1024;
    static std::vector<world::IObject*> spawned;
    spawned.assign(count > 0 ? static_cast<std::size_t>(count < MaxSpawnedAtOnce ? count : MaxSpawnedAtOnce) : 0u,
                   nullptr);
    for (world::IObject*& o : spawned)
        o = game && tmpl ? game->createObjectOnAllClients(tmpl, Vec3(), Vec3(), true, 0, 0) : nullptr;
    return spawned;
}

void ServerGameLogic::triggerSpecialGameEvent(SpecialGameEventType type, void* data) {
    if (static_cast<int>(type) != 1 || !data) return;
    const ServerSettings* s = ServerSettings::instance();
    if (s && s->getHitIndicator()) static_cast<world::IPlayer*>(data)->setHitIndicator(true);
}

} // namespace kelo::ruv
