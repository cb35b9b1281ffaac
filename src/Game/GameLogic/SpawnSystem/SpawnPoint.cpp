#include "Game/GameLogic/SpawnSystem/SpawnPoint.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Core/WorldPref.h"
#include "Game/GameLogic/IGameLogic.h"
#include "Game/GameLogic/SpawnSystem/SpawnManager.h"
#include "Game/GameLogic/SpawnSystem/SpawnPointTemplate.h"
#include "Game/Objects/Controllable/ControllableIds.h"
#include "Game/Objects/Controllable/Soldier.h"
#include "Game/Objects/Game/IControlPoint.h"
#include "Math/Matrix.h"
#include "Physics/Heightmap/IHeightmapCluster.h"
#include "Scene/Object/ActiveTemplate.h"
#include "Scene/Object/IArmorGLComp.h"
#include "Scene/Object/IObjectManager.h"
#include "Scene/Object/IObjectTemplate.h"
#include "Scene/Object/IPlayer.h"
#include "Scene/Object/IPlayerControlObject.h"
#include "Scene/Object/ISoldier.h"
#include "Scene/Object/ObjectPredicators.h"
#include "Scene/Object/ObjectUtilities.h"
#include "Scene/Object/Vars.h"

namespace kelo::ruv {

namespace {

constexpr float SpawnEpsilon = 1.1920929e-7f;
constexpr float SpawnRadToDeg = 57.29577951308232f;
constexpr int PoseStanding = 0;
constexpr int PoseLying = 2;
constexpr float AIEntryRadius = 15.0f;
constexpr float HumanEntryRadius = 5.0f;

// The nearest entry point within the radius whose vehicle is neither destroyed nor of the
// other team and has a free seat; null when there is none.
world::IObject* nearbyFreeEntryPoint(const Vec3& position, float radius, int team) {
    if (!world::objectManager) return nullptr;
    std::vector<world::IObject*> found;
    world::ObjectFlagPredicator alive(world::OFAlive);
    world::objectManager->getObjectsFromGrid(position, radius, found, &alive);
    std::vector<world::IObject*> loose;
    world::objectManager->getNoCollisionObjectsFromGrid(position, radius, loose, &alive);
    found.insert(found.end(), loose.begin(), loose.end());
    world::IObject* best = nullptr;
    float bestDistance = 100000.0f;
    for (world::IObject* o : found) {
        world::IEntryPoint* entry = o ? world::entryPointOf(o) : nullptr;
        world::IPlayerControlObject* seat = entry ? entry->getLinkedPlayerControlObject() : nullptr;
        if (!seat) continue;
        const float d = (o->getAbsolutePosition() - position).length();
        if (d > radius || d > bestDistance) continue;
        bool destroyed = false;
        for (world::IObject* a = o; a; a = a->getParent())
            if (auto* armour = static_cast<world::IArmorGLComp*>(
                    a->queryComponent(world::IID_IArmorGLComp, world::IID_IArmorGLComp))) {
                destroyed = armour->isDestroyed();
                break;
            }
        if (destroyed) continue;
        world::IObject* root = world::getRootParent(o);
        auto* rootSeat = root ? static_cast<world::IPlayerControlObject*>(
                                    root->queryInterface(world::IID_IPlayerControlObject))
                              : nullptr;
        const int owner = rootSeat ? rootSeat->getTeam() : seat->getTeam();
        if (owner != team && owner != 0) continue;
        if (seat->isOccupied()) continue;
        best = o;
        bestDistance = d;
    }
    return best;
}

} // namespace

// Tunables and the scatter generator -------------------------------------------------------------

const SpawnPointTunables& spawnPointTunables() {
    static const SpawnPointTunables tunables{
        Vars::getFloat("spawnpoint-terrain-offset", 1.01f),
        Vars::getFloat("spawnpoint-scatter-mindist", 3.0f),
        Vars::getFloat("spawnpoint-scatter-maxdist", 9.0f),
        Vars::getInt("spawnpoint-scatter-testlod", 2),
    };
    return tunables;
}

std::uint32_t SpawnScatterRandom::s_state = SpawnScatterRandom::StartState;

float SpawnScatterRandom::draw() {
    constexpr std::uint64_t Prime = 2147483647u; // 2^31 - 1
    std::uint64_t s = s_state;
    s = (s * 24112u) % Prime;
    s = (s * 26143u) % Prime;
    s_state = static_cast<std::uint32_t>(s);
    return static_cast<float>(((s_state >> 7) | 1u) + 1u) / 16777216.0f;
}

// The point ----------------------------------------------------------------------------------------

SpawnPoint::SpawnPoint(const SpawnPointTemplate* tmpl)
    : Object(tmpl),
      m_template(tmpl),
      m_preventionDelay(tmpl->getSpawnPreventionDelay()),
      m_lastSpawnTime(-tmpl->getSpawnPreventionDelay()),
      m_active(tmpl->getActive()) {
    SpawnScatterRandom::seed((tmpl->getId() + 1u) & 0x7FFFFFFFu);
}

SpawnPoint::~SpawnPoint() = default;

ISpawnPoint* getSpawnPoint(world::IObject* object) {
    return object ? static_cast<ISpawnPoint*>(object->queryInterface(IID_ISpawnPoint)) : nullptr;
}

IBase* SpawnPoint::queryInterface(unsigned int iid) {
    if (iid == IID_ISpawnPoint) return static_cast<ISpawnPoint*>(this);
    if (iid == IID_IBase || iid == world::IID_IObject) return static_cast<world::IObject*>(this);
    if (iid == io::IID_IConsoleSaveable) return static_cast<io::IConsoleSaveable*>(this);
    return nullptr;
}

void SpawnPoint::init() {
    Object::init();
    const bool precaching = gameLogic && gameLogic->isPrecaching();
    if (!getParent() && !precaching && spawnManager) spawnManager->addSpawnPoint(this, -1);
}

void SpawnPoint::destroy(bool removeFromParent) {
    const bool precaching = gameLogic && gameLogic->isPrecaching();
    if (!precaching && spawnManager) spawnManager->remove(this);
    Object::destroy(removeFromParent);
}

void SpawnPoint::markGroupPositionDirty() {
    if (SpawnManager* manager = getSpawnManager()) manager->makeAverageGroupPositionDirty(getSpawnGroupId());
}

void SpawnPoint::setAbsoluteTransformation(const Mat4& m) {
    Object::setAbsoluteTransformation(m);
    markGroupPositionDirty();
}

void SpawnPoint::updateFlags(std::uint32_t set, std::uint32_t clear) {
    Object::updateFlags(set, clear);
    markGroupPositionDirty();
}

bool SpawnPoint::spawn(world::IObject* object, float) {
    if (!object) return false;
    object->setAbsolutePosition(getAbsolutePosition());
    return true;
}

bool SpawnPoint::isOccupied(float) {
    return WorldPref::getWorldTime() < static_cast<double>(m_lastSpawnTime + m_preventionDelay);
}

bool SpawnPoint::getEnterOnSpawn() { return m_template->getEnterOnSpawn() || m_overrideEnterOnSpawn; }
bool SpawnPoint::getAIEnterOnSpawn() { return m_template->getAIEnterOnSpawn(); }
bool SpawnPoint::getOnlyForAI() { return m_template->getOnlyForAI(); }
bool SpawnPoint::getOnlyForHuman() { return m_template->getOnlyForHuman(); }

int SpawnPoint::getSpawnGroupId() {
    const unsigned int cp = m_template->getControlPointId();
    if (cp != 0xFFFFFFFFu && spawnManager)
        return spawnManager->getMappedSpawnGroupId(static_cast<int>(cp), static_cast<int>(m_template->getGroup()));
    return m_spawnGroupId;
}

bool SpawnPoint::scatters() { return m_template->getScatterSpawnPositions() && !getEnterOnSpawn(); }

Vec3 SpawnPoint::basePosition() { return getAbsolutePosition() + m_template->getSpawnPositionOffset(); }

// Rules of use ------------------------------------------------------------------------------------

bool SpawnPoint::getActive(bool isAI, int team) {
    m_forceProne = false;
    if (!m_active) return false;
    if (getSpawnGroupId() >= FirstDynamicSpawnGroupId) {
        bool ownsOne = false;
        if (gameLogic)
            for (const auto& [id, object] : gameLogic->getControlPointMap()) {
                auto* cp = object ? static_cast<world::IControlPoint*>(object->queryInterface(world::IID_IControlPoint))
                                  : nullptr;
                if (cp && cp->getTeam() == team) {
                    ownsOne = true;
                    break;
                }
            }
        if (!ownsOne) return false;
    }
    if (isAI ? m_template->getOnlyForHuman() : m_template->getOnlyForAI()) return false;
    // A wrecked or destroyed carrier offers no spawn.
    for (world::IObject* o = this; o; o = o->getParent())
        if (auto* armour =
                static_cast<world::IArmorGLComp*>(o->queryComponent(world::IID_IArmorGLComp, world::IID_IArmorGLComp))) {
            if (armour->getStatus() != 0) return false;
            break;
        }
    const Vec3 position = getAbsolutePosition();
    const float minHeight = m_template->getMinSpawnHeight();
    if (minHeight != -1.0f && world::heightmapCluster) {
        const float ground = std::max(world::heightmapCluster->getHeightInWorldCoords(position.x, position.z),
                                      world::heightmapCluster->getWaterLevelInWorldCoords(position.x, position.z));
        if (minHeight > position.y - ground) return false;
    }
    if (m_template->getAIEnterOnSpawn() && isAI) return nearbyFreeEntryPoint(position, AIEntryRadius, team) != nullptr;
    if (getEnterOnSpawn())
        return nearbyFreeEntryPoint(position, isAI ? AIEntryRadius : HumanEntryRadius, team) != nullptr;
    if (m_template->getScatterSpawnPositions() || m_template->getAllowSpawnCloseToVehicle()) return true;
    return !blockedByVehicleOrSoldier();
}

bool SpawnPoint::blockedByVehicleOrSoldier() {
    if (!world::objectManager) return false;
    std::vector<world::IObject*>& found = world::objectManager->getObjectTempVector();
    found.clear();
    world::ObjectFlagPredicator standing(world::OFAlive | world::OFRoot);
    world::objectManager->getObjectsFromGrid(getAbsolutePosition(), 1.0f, found, &standing);
    world::IObject* ownRoot = world::getRootParent(this);
    bool blocked = false;
    for (world::IObject* o : found) {
        if (!o || world::getRootParent(o) == ownRoot) continue;
        world::IObjectTemplate* t = o->getTemplate();
        const unsigned int cid = t ? t->getClassID() : 0;
        if (cid == world::CID_PlayerControlObjectTemplate) {
            blocked = true;
        } else if (cid == world::CID_SoldierTemplate) {
            auto* seat = static_cast<world::IPlayerControlObject*>(o->queryInterface(world::IID_IPlayerControlObject));
            world::IPlayer* occupant = seat ? seat->getOccupingPlayer() : nullptr;
            blocked = occupant && occupant->getIsAlive();
        }
        if (blocked) break;
    }
    found.clear();
    return blocked;
}

world::IObject* SpawnPoint::getObjectToEnter(bool isAI, int team) {
    float radius = 0.0f;
    if (getEnterOnSpawn()) radius = isAI ? AIEntryRadius : HumanEntryRadius;
    else if (m_template->getAIEnterOnSpawn() && isAI) radius = AIEntryRadius;
    else return nullptr;
    world::IObject* entry = nearbyFreeEntryPoint(getAbsolutePosition(), radius, team);
    return entry ? world::getRootParent(entry) : nullptr;
}

// Placement ---------------------------------------------------------------------------------------

bool SpawnPoint::getSpawnPosition(Vec3& position, bool isAI) {
    position = basePosition();
    if (!scatters()) {
        m_lastSpawnPosition = position;
        return true;
    }
    const SpawnPointTunables& tunables = spawnPointTunables();
    const float yaw = unscatteredRotation().x;
    const float start = yaw + 140.0f * SpawnScatterRandom::draw() - 70.0f;
    const float distance =
        *tunables.scatterMinDist + (*tunables.scatterMaxDist - *tunables.scatterMinDist) * SpawnScatterRandom::draw();
    const Vec3 base = position;
    for (int i = 0; i < 5; ++i) {
        const float angle = start + 72.0f * static_cast<float>(i);
        Vec3 offset(0.0f, 0.0f, -distance);
        if (std::fabs(angle) > SpawnEpsilon) {
            Mat4 turn;
            setRotateAboutLine(turn, angle, Vec3(0.0f, 1.0f, 0.0f));
            offset = transformVector(offset, turn);
        }
        Vec3 candidate = base + offset;
        // AI players would also ask the path finding whether the place is reachable; without
        // path finding every free place is.
        if (!findValidSpawnPos(candidate)) continue;
        (void)isAI;
        position = candidate;
        m_lastSpawnPosition = candidate;
        return true;
    }
    return false;
}

bool SpawnPoint::findValidSpawnPos(Vec3& candidate) {
    const Vec3 base = basePosition();
    const float terrain = world::heightmapCluster ? world::heightmapCluster->getHeightInWorldCoords(candidate.x, candidate.z)
                                                  : 0.0f;
    world::IObject* root = world::getRootParent(this);
    world::RootObjectIgnorePredicator ignoreOwn(world::OFCollision, root);
    Vec3 along = candidate - base;
    const float length = along.length();
    along = along.lengthSq() < SpawnEpsilon ? Vec3() : along * (1.0f / length);
    world::IObjectManager* objects = world::objectManager;
    if (objects) objects->setOverrideLineTestLod(*spawnPointTunables().scatterTestLod);
    auto finish = [objects](bool result) {
        if (objects) objects->setOverrideLineTestLod(-1);
        return result;
    };
    const float offset = *spawnPointTunables().terrainOffset;
    for (int k = 1; k <= 2; ++k) {
        const Vec3 reach = along * (length / static_cast<float>(k));
        const Vec3 end = base + reach;
        world::IObject* hitObject = nullptr;
        Vec3 hit, normal;
        int material = 0;
        if (objects && objects->intersectLine(hitObject, hit, normal, material, base, reach, &ignoreOwn, true, false,
                                              false, true))
            continue; // a wall between the point and the place
        float ground = 0.0f;
        if (objects && objects->intersectLine(hitObject, hit, normal, material, end, Vec3(0.0f, -4.0f, 0.0f),
                                              &ignoreOwn, true, false, false, true)) {
            ground = hit.y + offset;
        } else {
            if (candidate.y - 4.0f > terrain) continue; // nothing to stand on within 4 m
            ground = terrain + offset;
        }
        candidate = Vec3(end.x, ground, end.z);
        if (root && root->queryInterface(world::IID_ISoldier)) {
            auto* soldier = dynamic_cast<world::Soldier*>(root);
            Mat4 placement;
            placement.setTranslation(candidate);
            if (soldier && soldier->testIfValidTransformation(PoseStanding, placement, false)) return finish(true);
            if (soldier && soldier->testIfValidTransformation(PoseLying, placement, false)) {
                m_forceProne = true;
                return finish(true);
            }
            continue;
        }
        return finish(true);
    }
    return finish(false);
}

Vec3 SpawnPoint::unscatteredRotation() {
    float a = 0.0f, b = 0.0f, c = 0.0f;
    getRotationZXY(getAbsoluteTransformation(), a, b, c);
    return Vec3(-c, -b, -a);
}

Vec3 SpawnPoint::getSpawnRotation() {
    if (!scatters()) return unscatteredRotation();
    Vec3 towards = basePosition() - m_lastSpawnPosition;
    const float lengthSq = towards.lengthSq();
    if (lengthSq < 1.0f) return unscatteredRotation();
    if (std::fabs(lengthSq - 1.0f) > SpawnEpsilon) towards = towards * (1.0f / std::sqrt(lengthSq));
    float yaw = std::asin(std::clamp(towards.x, -1.0f, 1.0f)) * SpawnRadToDeg;
    if (towards.z < 0.0f) yaw = 180.0f - yaw;
    return Vec3(yaw, 0.0f, 0.0f);
}

} // namespace kelo::ruv
