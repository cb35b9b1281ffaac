#include "Game/Objects/Game/SupplyDropManager.h"

#include <chrono>
#include <cstring>
#include <vector>

#include "Core/Debug.h"
#include "Core/System.h"
#include "Game/IGame.h"
#include "Game/Objects/Game/Artillery.h"
#include "Game/Objects/Game/GameRuleSupport.h"
#include "Game/Objects/Game/IGameRuleLogic.h"
#include "Physics/Heightmap/IHeightmapCluster.h"
#include "Game/Objects/Controllable/ControllableIds.h"
#include "Scene/Object/IObjectManager.h"
#include "Scene/Object/IPlayerControlObject.h"
#include "Scene/Object/IPlayer.h"
#include "Scene/Object/IPlayerManager.h"
#include "Scene/Object/ObjectTypes/Base/IObjectTemplateManager.h"

namespace kelo::ruv::world {

namespace {
// The system's exact time (seconds since the program started) once it exists.
double steadySeconds() {
    if (g_system) return g_system->getExactTime();
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
} // namespace

SupplyDropManager* SupplyDropManager::m_pInstance = nullptr;
double (*SupplyDropManager::clock)() = &steadySeconds;
// Far enough in the past that the first request is always accepted.
double SupplyDropManager::fLastDrop = -1.0e9;

namespace {
// The manager exists from program start, so that commanders' requests reach it.
const bool supplyDropManagerMade = (SupplyDropManager::Instance(), true);
} // namespace

SupplyDropManager* SupplyDropManager::Instance() {
    if (!m_pInstance) {
        m_pInstance = new SupplyDropManager();
        supplyDropManager = m_pInstance;
    }
    return m_pInstance;
}

void SupplyDropManager::Release() {
    delete m_pInstance;
    m_pInstance = nullptr;
    supplyDropManager = nullptr;
}

SupplyDropManager::SupplyDropManager() = default;
SupplyDropManager::~SupplyDropManager() = default;

void SupplyDropManager::reset() { m_landed.clear(); }

void SupplyDropManager::requestSupplyDrop(int team, const Vec3& mapPoint) { request(team, mapPoint.x, mapPoint.z); }

bool SupplyDropManager::request(int team, float x, float z) {
    if (team != 1 && team != 2) {
        KZR_LOG << "Supply drop for team " << team << " refused";
        return false;
    }
    if (!insideWorld(x, z)) {
        KZR_LOG << "Supply drop for team " << team << " outside the world refused";
        return false;
    }
    if (clock() - fLastDrop < MinSecondsBetweenDrops) return false;
    fLastDrop = clock();
    spawnSupplyDrop(team, x, z);
    return true;
}

bool SupplyDropManager::spawnSupplyDrop(int team, float x, float z) {
    float ground = 0.0f;
    if (heightmapCluster) {
        const float terrain = heightmapCluster->getHeightInWorldCoords(x, z);
        const float water = heightmapCluster->getWaterLevelInWorldCoords(x, z);
        ground = terrain > water ? terrain : water;
    }
    if (objectManager) {
        IObject* hit = nullptr;
        Vec3 at, normal;
        int material = 0;
        if (objectManager->intersectLine(hit, at, normal, material, Vec3(x, 500.0f, z), Vec3(0.0f, -500.0f, 0.0f),
                                         nullptr, true, false, true, false) &&
            at.y > ground)
            ground = at.y;
    }
    const float height = ground + (gameRuleLogic ? gameRuleLogic->getSupplyDropHeight() : 50.0f);
    return spawnSupplyDropAt(team, Vec3(x, height, z));
}

bool SupplyDropManager::spawnSupplyDropAt(int team, const Vec3& position) {
    IObjectTemplate* crate = objectTemplateManager ? objectTemplateManager->getTemplate("supply_crate") : nullptr;
    if (!crate) {
        KZR_LOG << "Supply drop: no supply_crate template";
        return false;
    }
    IObject* created = game ? game->createObjectOnAllClients(crate, position, Vec3(), true, 0, 0) : nullptr;
    if (!created) return false;
    reportSupplyDrop(team, position);
    return true;
}

void SupplyDropManager::reportSupplyDrop(int team, const Vec3& position) {
    if (!playerManager) return;
    unsigned char payload[12];
    std::memcpy(payload, &position.x, 4); // little-endian host
    std::memcpy(payload + 4, &position.y, 4);
    std::memcpy(payload + 8, &position.z, 4);
    for (IPlayer* p : playerManager->getPlayers(team)) rules::sendNotice(p, ReportEventId, payload, 12, false);
}

bool SupplyDropManager::handleSuppliesLanding(IObject* crate, IObject* other) {
    if (!crate) return false;
    if (collidedWithSpawningObject(other)) return destroyCrate(crate), true;
    IObject* chute = nullptr;
    for (IObject* c = crate->getChild(); c && !chute; c = c->getNextSibling())
        if (c->getTemplate() && c->getTemplate()->getName() == "supply_parachute") chute = c;
    if (!chute) return false;
    addCrate(static_cast<int>(crate->getId()));
    return disableChute(crate, chute);
}

bool SupplyDropManager::collidedWithSpawningObject(IObject* other) {
    if (!other || !other->getTemplate() || other->getTemplate()->getClassID() != CID_PlayerControlObjectTemplate)
        return false;
    auto* pco = static_cast<IPlayerControlObject*>(rules::playerControlOf(other));
    if (!pco) return false;
    // Only what a spawner made carries a spawn time (-1 otherwise).
    const float spawned = pco->getTimeSpawned();
    return spawned >= 0.0f && clock() - static_cast<double>(spawned) < SpawnGraceSeconds;
}

bool SupplyDropManager::disableChute(IObject*, IObject* chute) {
    if (!chute) return false;
    chute->updateFlags(OFDisabled, 0);
    return true;
}

bool SupplyDropManager::destroyCrate(IObject* crate) {
    if (!crate) return false;
    removeCrate(static_cast<int>(crate->getId()));
    return rules::destroyOnAll(crate);
}

bool SupplyDropManager::addCrate(int id) { return m_landed.emplace(id, clock()).second; }

bool SupplyDropManager::removeCrate(int id) { return m_landed.erase(id) != 0; }

void SupplyDropManager::update() {
    if (m_landed.empty()) return;
    const double life = gameRuleLogic ? gameRuleLogic->getSupplyDropNumSecsToLive() : 300.0;
    std::vector<IObject*> expired;
    for (auto it = m_landed.begin(); it != m_landed.end();) {
        IObject* crate = objectManager ? objectManager->getObjectFromGrid(static_cast<unsigned int>(it->first)) : nullptr;
        if (!crate) {
            it = m_landed.erase(it);
        } else if (clock() - it->second > life) {
            expired.push_back(crate);
            it = m_landed.erase(it);
        } else {
            ++it;
        }
    }
    for (IObject* crate : expired) destroyCrate(crate);
}

} // namespace kelo::ruv::world
