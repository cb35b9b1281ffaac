#include "Game/GameLogic/SpawnSystem/SpawnManager.h"

#include <algorithm>

#include "Core/Debug.h"
#include "Core/ISettingsRepostitory.h"
#include "Game/Common/NetworkManager.h"
#include "Game/GameEvents/EventSupport.h"
#include "Game/GameEvents/SpawnGroupEvents.h"
#include "Game/GameLogic/SpawnSystem/ISpawnPoint.h"
#include "Game/GameLogic/SpawnSystem/SpawnGroup.h"
#include "Game/IGame.h"
#include "Scene/Object/IObject.h"
#include "Scene/Object/IObjectTemplate.h"
#include "Scene/Object/IPlayer.h"

namespace kelo::ruv {

namespace {

SpawnGroup* asGroup(ISpawnGroup* g) { return static_cast<SpawnGroup*>(g); }

} // namespace

SpawnManager* getSpawnManager() {
    return spawnManager ? static_cast<SpawnManager*>(spawnManager) : nullptr;
}

void setSpawnManager(unsigned int classId) {
    if (spawnManager) {
        spawnManager->release();
        spawnManager = nullptr;
    }
    IBase* made = createInstanceByClassId(classId, IID_ISpawnManager);
    spawnManager = made ? static_cast<ISpawnManager*>(made) : nullptr;
}

IBase* SpawnManager::create(unsigned int iid, IBase* outer) { return createInstanceOf<SpawnManager>(iid, outer); }

SpawnManager::SpawnManager() = default;

SpawnManager::~SpawnManager() {
    for (auto& [id, group] : m_groups) {
        SpawnGroup* g = asGroup(group);
        if (g->netId && io::networkManager) io::networkManager->removeNetworkable(g->netId);
        g->netId = 0;
        g->release();
    }
    m_groups.clear();
    if (spawnManager == this) spawnManager = nullptr;
}

IBase* SpawnManager::queryInterface(unsigned int iid) {
    return iid == IID_IBase || iid == IID_ISpawnManager ? static_cast<ISpawnManager*>(this) : nullptr;
}

SpawnGroup* SpawnManager::getCreateSpawnGroup(unsigned int groupId, unsigned int networkableId, bool clientSide) {
    if (!eventsupport::isGameServer() && !clientSide) return nullptr;
    if (groupId > static_cast<unsigned int>(LastSpawnGroupId)) return nullptr;
    if (ISpawnGroup* existing = getSpawnGroup(static_cast<int>(groupId))) return asGroup(existing);
    unsigned int netId = networkableId;
    if (!clientSide) {
        if (groupId >= static_cast<unsigned int>(FirstDynamicSpawnGroupId)) {
            netId = SpawnGroupNetIdBase + (groupId - 128);
        } else {
            int n = 1; // the new group
            for (const auto& entry : m_groups)
                if (entry.first < static_cast<unsigned int>(FirstDynamicSpawnGroupId)) ++n;
            // The 64th static group would take dynamic group 192's network id: it is
            // refused, and its points stay unregistered.
            if (n > MaxStaticSpawnGroups) {
                KZR_LOG << "Too many static spawngroups " << n;
                return nullptr;
            }
            netId = SpawnGroupNetIdBase + static_cast<unsigned int>(n);
        }
    } else if (netId <= SpawnGroupNetIdBase || netId > SpawnGroupNetIdBase + 127) {
        return nullptr; // a client's copy never takes an id outside the groups' range
    }
    auto* group = new SpawnGroup();
    group->setGroupId(static_cast<int>(groupId));
    m_groups[groupId] = group;
    group->init(nullptr);
    group->basePriority = -1.0f;
    if (io::networkManager) io::networkManager->addNetworkable(group, static_cast<std::uint16_t>(netId));
    else group->netId = static_cast<std::uint16_t>(netId);
    if (!clientSide) createSpawnGroupOnClients(-1, group);
    return group;
}

bool SpawnManager::addSpawnPoint(ISpawnPoint* point, int groupId) {
    if (!point || !eventsupport::isGameServer()) return false;
    SpawnGroup* group = nullptr;
    if (groupId == -1) {
        const int own = point->getSpawnGroupId();
        if (own < 0) return false;
        group = getCreateSpawnGroup(static_cast<unsigned int>(own), 0, false);
        if (group) {
            auto* t = static_cast<ISpawnPointTemplate*>(nullptr);
            if (auto* object = static_cast<world::IObject*>(point->queryInterface(world::IID_IObject)))
                if (auto* tmpl = object->getTemplate())
                    t = static_cast<ISpawnPointTemplate*>(
                        const_cast<world::IObjectTemplate*>(tmpl)->queryInterface(IID_ISpawnPointTemplate));
            if (t) group->setControlPointId(t->getControlPointId());
        }
    } else {
        group = asGroup(getSpawnGroup(groupId));
        point->setSpawnGroupId(groupId);
    }
    if (!group) return false;
    m_points.push_back(point);
    group->addSpawnPoint(point);
    return true;
}

ISpawnPoint* SpawnManager::remove(const ISpawnPoint* point) {
    if (!point) return nullptr;
    auto* p = const_cast<ISpawnPoint*>(point);
    if (ISpawnGroup* g = getSpawnGroup(p->getSpawnGroupId())) asGroup(g)->removeSpawnPoint(p);
    auto it = std::find(m_points.begin(), m_points.end(), p);
    if (it == m_points.end()) return nullptr;
    m_points.erase(it);
    return p;
}

void SpawnManager::removeAll() {
    while (!m_groups.empty()) _removeGroup(static_cast<int>(m_groups.begin()->first), true);
    m_mappedIds.clear();
    m_nextMappedId = 1;
}

void SpawnManager::removeGroup(int groupId) {
    if (eventsupport::isGameServer()) _removeGroup(groupId, false);
}

void SpawnManager::removeClientSpawnGroup(int groupId) { _removeGroup(groupId, true); }

void SpawnManager::_removeGroup(int groupId, bool silent) {
    if (groupId < 0) return;
    auto it = m_groups.find(static_cast<unsigned int>(groupId));
    if (it == m_groups.end()) return;
    SpawnGroup* group = asGroup(it->second);
    if (!silent) removeSpawnGroupOnClients(-1, group);
    if (group->netId && io::networkManager) io::networkManager->removeNetworkable(group->netId);
    group->netId = 0;
    m_groups.erase(it);
    group->release();
}

ISpawnGroup* SpawnManager::getSpawnGroup(int groupId) {
    if (groupId < 0) return nullptr;
    auto it = m_groups.find(static_cast<unsigned int>(groupId));
    return it == m_groups.end() ? nullptr : it->second;
}

const std::vector<int>& SpawnManager::getGroupsForTeam(int team) {
    m_result.clear();
    for (const auto& [id, g] : m_groups)
        if (g->getTeam() == team && asGroup(g)->getHasSpawnPoints()) m_result.push_back(static_cast<int>(id));
    return m_result;
}

const std::vector<int>& SpawnManager::getGroupsForPlayer(world::IPlayer* player) {
    m_result.clear();
    if (!player) return m_result;
    const int team = player->getTeam();
    const bool ai = player->getIsAIPlayer();
    const int squad = static_cast<int>(player->getSquadId());
    const bool leader = player->getIsSquadLeader();
    for (const auto& [id, g] : m_groups) {
        SpawnGroup* group = asGroup(g);
        if (group->getTeam() != team) continue;
        if (group->getOnlyForAI() && !ai) continue;
        if (group->getSquad() != -1 && (group->getSquad() != squad || leader)) continue;
        if (!group->getHasSpawnPoints()) continue;
        m_result.push_back(static_cast<int>(id));
    }
    return m_result;
}

bool SpawnManager::canTeamGetAnySpawnGroup(int team) {
    for (const auto& [id, g] : m_groups)
        if (g->getTeam() != team && !g->getSpawnPoints().empty()) return true;
    return false;
}

int SpawnManager::createDynamicSpawnGroup() {
    for (int id = FirstDynamicSpawnGroupId; id <= LastSpawnGroupId; ++id) {
        if (getSpawnGroup(id)) continue;
        return getCreateSpawnGroup(static_cast<unsigned int>(id), 0, false) ? id : -1;
    }
    return -1;
}

int SpawnManager::createExistingDynamicSpawnGroup(int groupId) {
    if (groupId < FirstDynamicSpawnGroupId || groupId > LastSpawnGroupId) return -1;
    if (getSpawnGroup(groupId)) return -1;
    return getCreateSpawnGroup(static_cast<unsigned int>(groupId), 0, false) ? groupId : -1;
}

int SpawnManager::getMappedSpawnGroupId(int controlPointId, int group) {
    auto [it, inserted] = m_mappedIds.try_emplace({controlPointId, group}, m_nextMappedId);
    if (inserted) ++m_nextMappedId;
    return it->second;
}

int SpawnManager::createClientSpawnGroup(unsigned char groupId, unsigned int networkableId, int team, bool active,
                                         bool onlyForAI, bool hasSpawnPoints, unsigned char x, unsigned char z) {
    SpawnGroup* group = getCreateSpawnGroup(groupId, networkableId, true);
    if (!group) return -1;
    group->setHasSpawnPoints(hasSpawnPoints);
    group->setTeam(team);
    group->setActive(active);
    group->setOnlyForAI(onlyForAI);
    const int sizeX = settings ? settings->intGet("GLSWorldSizeX", 0) : 0;
    const int sizeZ = settings ? settings->intGet("GLSWorldSizeZ", 0) : 0;
    group->setPos(Vec3(static_cast<float>(x) / 255.0f * static_cast<float>(sizeX) - static_cast<float>(sizeX / 2),
                       0.0f,
                       static_cast<float>(z) / 255.0f * static_cast<float>(sizeZ) - static_cast<float>(sizeZ / 2)));
    return groupId;
}

bool SpawnManager::createAllSpawnGroupsOnClient(int connection) {
    for (const auto& [id, g] : m_groups) createSpawnGroupOnClients(connection, asGroup(g));
    return true;
}

void SpawnManager::createSpawnGroupOnClients(int connection, SpawnGroup* group) {
    if (!game || !group) return;
    std::uint8_t x = 0, z = 0;
    group->getUnsignedWorldPosition(&x, &z);
    auto* event = new CreateSpawnGroupEvent(group->getGroupId() & 0xFF, group->netId, group->getTeam(),
                                            group->getActive(false), group->getOnlyForAI(),
                                            group->getHasSpawnPoints(), x, z);
    if (connection == -1) game->sendGameEventToAllPlaying(event);
    else game->sendGameEventIfConnected(static_cast<unsigned int>(connection), event);
}

void SpawnManager::removeSpawnGroupOnClients(int connection, SpawnGroup* group) {
    if (!game || !group) return;
    auto* event = new RemoveSpawnGroupEvent(group->getGroupId() & 0xFF, group->netId);
    if (connection == -1) game->sendGameEventToAllPlaying(event);
    else game->sendGameEventIfConnected(static_cast<unsigned int>(connection), event);
}

void SpawnManager::makeAverageGroupPositionDirty(int groupId) {
    if (ISpawnGroup* g = getSpawnGroup(groupId)) asGroup(g)->makePositionDirty();
}

} // namespace kelo::ruv
