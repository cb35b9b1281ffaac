// Spawning a dead player: the place (its spawn group's point, or a given position), the
// soldier of its team and kit, the kit, and the announcement.
#include "Core/Debug.h"
#include "Core/IEventManager.h"
#include "Core/ISettingsRepostitory.h"
#include "Game/GameEvents/PostRemoteEvent.h"
#include "Game/GameLogic/ISpawnManager.h"
#include "Game/GameLogic/ISquadManager.h"
#include "Game/GameLogic/Player.h"
#include "Game/GameLogic/ScoreSystem/IScoreManager.h"
#include "Game/GameLogic/ScoreSystem/TeamScore.h"
#include "Game/GameLogic/ServerGameLogic.h"
#include "Game/GameLogic/SpawnSystem/ISpawnPoint.h"
#include "Game/IGame.h"
#include "Math/Matrix.h"
#include "Scene/Object/IPlayerManager.h"
#include "Scene/Object/IObject.h"
#include "Scene/Object/IObjectTemplate.h"
#include "Scene/Object/IPlayer.h"
#include "Scene/Object/ObjectTypes/Base/IObjectTemplateManager.h"

namespace kelo::ruv {

namespace {

constexpr unsigned int CID_KitTemplate = 38038;
const Vec3 NoPosition{-4000.0f, -4000.0f, -4000.0f};

bool nearNoPosition(const Vec3& p) {
    const float dx = p.x - NoPosition.x, dy = p.y - NoPosition.y, dz = p.z - NoPosition.z;
    return dx * dx + dy * dy + dz * dz < 0.001f;
}

world::IObjectTemplate* templateNamed(const std::string& name) {
    return world::objectTemplateManager ? world::objectTemplateManager->getTemplate(name) : nullptr;
}

} // namespace

bool ServerGameLogic::spawnPlayer(world::IPlayer* player, std::pair<Vec3, Vec3>* at) {
    if (!m_spawningAllowed || !player || m_gameStatus != GSPlaying) return false;
    if (!m_firstSpawnDone) {
        if (settings && settings->boolGet("UseAI", false) && player->getIsAIPlayer()) return false;
        m_firstSpawnDone = true;
    }
    // Spawning at the local human player's view (a console switch): without such a player
    // the spawn group is cleared and nobody spawns.
    std::pair<Vec3, Vec3> atLocalView;
    if (m_spawnAtCamera) {
        world::IPlayer* local = playerManager ? playerManager->getLocalHumanPlayer() : nullptr;
        world::IObject* view = local ? local->getVehicle() : nullptr;
        if (!view) {
            player->setSpawnGroup(0);
            return false;
        }
        float a = 0.0f, b = 0.0f, c = 0.0f;
        getRotationZXY(view->getAbsoluteTransformation(), a, b, c);
        atLocalView = {view->getAbsolutePosition(), Vec3(-c, -b, -a)};
        at = &atLocalView;
    }
    const int team = player->getTeam();
    if (player->getSpawnGroup() == 0 && !at) return false;
    if (team == 0) return false;
    if (team != 1 && team != 2) return false;
    if (world::scoreManager && world::scoreManager->getTeamScore(static_cast<unsigned int>(team)).tickets <= 0)
        return false;
    player->allocateFreeCamera();

    const int kit = player->getKit();
    const int key = kitKey(team, kit);
    std::string soldierName;
    world::IObjectTemplate* soldierTemplate = nullptr;
    if (auto skin = m_soldierSkins.find(key); skin != m_soldierSkins.end()) {
        soldierTemplate = templateNamed(skin->second);
        soldierName = player->getName() + skin->second;
    } else {
        soldierTemplate = templateNamed("us_light_soldier");
        soldierName = player->getName() + "US_soldier";
    }

    Vec3 position, rotation;
    ISpawnPoint* point = nullptr;
    const bool ai = player->getIsAIPlayer();
    if (at) {
        position = at->first;
        rotation = at->second;
    } else {
        ISpawnGroup* group = spawnManager ? spawnManager->getSpawnGroup(player->getSpawnGroup()) : nullptr;
        auto refuse = [player]() {
            player->setSpawnGroup(0);
            return false;
        };
        if (!group || !group->getActive(ai) || group->getTeam() != team) return refuse();
        if (group->getSquad() > 0 && group->getSquad() != static_cast<int>(player->getSquadId())) return refuse();
        point = group->getSpawnPoint(ai);
        if (!point || !point->queryInterface(world::IID_IObject)) return refuse();
        position = NoPosition;
        if (!point->getSpawnPosition(position, ai) || nearNoPosition(position)) return refuse();
        rotation = point->getSpawnRotation();
    }

    // A team and kit whose soldier does not exist in the loaded content spawns nobody.
    if (!soldierTemplate) {
        KZR_LOG << "Unable to spawn " << player->getName() << ": no soldier template for team " << team << " kit "
                << kit;
        if (!at) player->setSpawnGroup(0);
        return false;
    }
    world::IObject* soldier = game ? game->createObjectOnAllClients(soldierTemplate, position, rotation, true, 0, 0)
                                   : nullptr;
    if (!soldier) {
        if (!at) player->setSpawnGroup(0);
        return false;
    }
    soldier->setName(soldierName);
    player->setFreeCameraEnabled(false);
    if (game) game->enterVehicle(player, soldier, true);
    player->setIsAlive(true);

    auto kitName = m_kitTemplates.find(key);
    if (kitName == m_kitTemplates.end()) {
        KZR_LOG << "RQX: Unable to create the requested kit!";
        return false;
    }
    world::IObjectTemplate* kitSource = templateNamed(kitName->second);
    auto* kitTemplate =
        kitSource ? static_cast<world::IObjectTemplate*>(kitSource->queryImplementation(CID_KitTemplate)) : nullptr;
    if (!kitTemplate) {
        KZR_LOG << "RQX: Unable to create the requested kit! " << kitName->second;
        return false;
    }
    world::IObject* kitObject = game ? game->createObjectOnAllClients(kitTemplate, position, rotation, true, 0, 0)
                                     : nullptr;
    if (!kitObject) {
        KZR_LOG << "RQX: Unable to create the requested kit!";
        return false;
    }
    handlePickup(kitObject, player, player->getVehicle(), true);
    if (auto* p = dynamic_cast<world::Player*>(player)) p->setLastEntryToggleTime(-9999.0);

    std::int32_t id = player->getId();
    if (game) game->sendGameEventToAllConnected(new PostRemoteEvent(EC_Network, 9, false, &id, 4, 0.0f));
    if (eventManager) eventManager->postEvent(EC_Game, 6, player, 0.0f);
    if (player->getIsSquadLeader() && game)
        if (ISquadManager* squads = game->getSquadManager())
            (void)squads->getSquadInfo(team, static_cast<int>(player->getSquadId()));
    return true;
}

} // namespace kelo::ruv
