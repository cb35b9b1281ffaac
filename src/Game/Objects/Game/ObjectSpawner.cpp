#include "Game/Objects/Game/ObjectSpawner.h"

#include "Game/GameLogic/IGameLogic.h"
#include "Game/IGame.h"
#include "Game/Objects/Game/GameRuleSupport.h"
#include "Game/Objects/Game/IGameRuleLogic.h"
#include "Game/Objects/Game/ObjectSpawnerTemplate.h"
#include "Game/Objects/Game/ScriptLines.h"
#include "Game/Objects/Game/SupplyDropManager.h"
#include "Game/Objects/Networkables/NetworkedObjectViews.h"
#include "Physics/Collision/CollisionManager.h"
#include "Physics/Collision/CollisionMesh.h"
#include "Physics/Heightmap/IHeightmapCluster.h"
#include "Physics/ICollisionMesh.h"
#include "Physics/IPhysicsNode.h"
#include "Math/Matrix.h"
#include "Scene/Object/IArmorGLComp.h"
#include "Scene/Object/IPlayerControlObject.h"
#include "Scene/Object/IObjectManager.h"
#include "Scene/Object/ObjectPredicator.h"
#include "Scene/Object/ObjectPredicators.h"
#include "Scene/Object/ObjectUtilities.h"
#include "Scene/Object/Vars.h"

namespace kelo::ruv::world {

namespace {

constexpr unsigned int SoldierTemplateClass = 38035;

// Colliding objects that answer the player-controlled-object interface.
class SpawnBlockerPredicator : public ObjectPredicator {
public:
    bool predicate(IObject* o) override { return o && o->queryInterface(IID_IPlayerControlObject) != nullptr; }
    unsigned int getFlags() override { return OFCollision; }
};

// Colliding soldiers.
class SpawnSoldierPredicator : public ObjectPredicator {
public:
    bool predicate(IObject* o) override {
        return o && o->getTemplate() && o->getTemplate()->queryImplementation(SoldierTemplateClass);
    }
    unsigned int getFlags() override { return OFCollision; }
};

// Soldiers closer than this share of a new object's radius are first moved out to it; the
// number of steps that then walk a soldier still inside out of the object.
const float* const spawnerInnerCircle = Vars::getFloat("objectspawner-inner-circle", 0.3f);
const int* const spawnerNumTries = Vars::getInt("objectspawner-num-tries", 7);
[[maybe_unused]] const int* const spawnerDrawLines = Vars::getInt("objectspawner-draw-lines", 0);

// Where an object with the box (min.y .. max.y along the up axis) standing at p should
// stand: on what `filter` finds between its top and its bottom, or on the terrain when its
// bottom is below it. False when it needs no lift.
bool liftedPosition(const Vec3& p, const Vec3& up, float minY, float maxY, ObjectPredicator* filter, Vec3& out) {
    const Vec3 top = up * maxY;
    const Vec3 bottom = up * minY;
    IObject* hitObject = nullptr;
    Vec3 hit, normal;
    int material = 0;
    if (objectManager && objectManager->intersectLine(hitObject, hit, normal, material, p + top, bottom - top, filter,
                                                      true, false, false, false)) {
        out = hit - bottom;
        return true;
    }
    if (!heightmapCluster) return false;
    const float h = heightmapCluster->getHeightInWorldCoords(p.x, p.z);
    if (p.y - h >= -bottom.y) return false;
    out = Vec3(p.x, h - bottom.y, p.z);
    return true;
}

Vec3 horizontal(const Vec3& v) { return Vec3(v.x, 0.0f, v.z); }

IPlayerControlObject* spawnedPco(IObject* o) { return static_cast<IPlayerControlObject*>(rules::playerControlOf(o)); }

// The team byte that the simple-object state replicates; objects without it keep none.
void setSpawnedTeamByte(IObject* o, int team) {
    if (auto* s = static_cast<ISimpleObjectNetState*>(o->queryInterface(IID_ISimpleObjectNetState)))
        s->setTeamByte(static_cast<std::uint8_t>(team));
}

// The team of the player-controlled object the spawner rides on (its root or a parent of
// it), or -1 when it stands on its own.
int carrierTeam(IObject* spawner) {
    IObject* root = getRootParent(spawner);
    if (!root || root == spawner) return -1;
    IPlayerControlObject* pco = spawnedPco(root);
    return pco ? pco->getTeam() : -1;
}

ICollisionMesh* collisionMeshFromManager(const std::string& name) {
    return collisionManager ? collisionManager->getCollisionMeshPart(name, 0) : nullptr;
}

} // namespace

ICollisionMesh* (*ObjectSpawner::loadCollisionMesh)(const std::string& name) = &collisionMeshFromManager;

ObjectSpawner::ObjectSpawner(const ObjectSpawnerTemplate* tmpl)
    : SimpleObject(tmpl), m_template(tmpl), m_controlPointId(tmpl->controlPointId),
      m_active(tmpl->getActiveOnStart()), m_team(static_cast<int>(tmpl->getTeam())),
      m_teamOnStart(static_cast<int>(tmpl->getTeam())), m_remaining(tmpl->getNrOfObjectToSpawn()),
      m_spawnOffset(tmpl->getSpawnOffset()), m_holding(tmpl->getHoldObject()) {
    if (!rules::isServer()) return;
    updateFlags(OFHasUpdate, OFVisible);
    m_slots.assign(tmpl->getMaxNrOfObjectSpawned(), -1);
    if (m_active) {
        if (tmpl->getSpawnDelayAtStart())
            calcSpawnDelay();
        else
            m_countdown = -1.0f;
    }
}

ObjectSpawner::~ObjectSpawner() {
    for (TeamMesh& m : m_meshes)
        if (m.mesh) m.mesh->release();
}

IBase* ObjectSpawner::queryInterface(unsigned int iid) {
    if (iid == IID_IObjectSpawner || iid == IID_ITeamObject) return static_cast<IObjectSpawner*>(this);
    return SimpleObject::queryInterface(iid);
}

void ObjectSpawner::init() {
    SimpleObject::init();
    exemptFromReset = 1;
    if (gameRuleLogic) gameRuleLogic->addObjectSpawner(this);
}

void ObjectSpawner::destroy(bool removeFromParent) {
    if (gameRuleLogic) gameRuleLogic->removeObjectSpawner(this);
    // Objects resting on the spawner (on a carrier) start to move; the last one is let go.
    for (int id : m_slots)
        if (IObject* o = objectOf(id); o && o->physicsNode) o->physicsNode->setIsAwake();
    if (IObject* last = objectOf(m_lastSpawned))
        if (IPlayerControlObject* pco = spawnedPco(last)) pco->setObjectSpawnerHolding(false);
    SimpleObject::destroy(removeFromParent);
}

// Team and activity -------------------------------------------------------------------------------

void ObjectSpawner::setTeam(int team) {
    m_team = team;
    if (rules::gameStatus() == GSPreGame) {
        m_teamOnStart = team;
        m_countdown = -1.0f;
    }
}

void ObjectSpawner::setActive(bool on) {
    m_active = on;
    if (m_countdown != -1.0f) calcSpawnDelay();
}

void ObjectSpawner::setTeamOnStart(unsigned int team) {
    m_teamOnStart = static_cast<int>(team);
    m_team = static_cast<int>(team);
}

void ObjectSpawner::calcSpawnDelay() { m_countdown = m_template->getMinSpawnDelay(); }

bool ObjectSpawner::getHasUseButton() const { return m_template->getUseButtonRadius() > 0.0f; }

bool ObjectSpawner::delaysMarkOneShot() const {
    return m_template->getMaxSpawnDelay() == -1.0f || m_template->getMinSpawnDelay() == -1.0f;
}

void ObjectSpawner::reset() {
    m_lastSpawned = -1;
    m_active = m_template->getActiveOnStart();
    m_remaining = m_template->getNrOfObjectToSpawn();
    m_holding = m_template->getHoldObject();
    m_team = m_teamOnStart;
    updateFlags(OFHasUpdate, OFVisible);
    std::fill(m_slots.begin(), m_slots.end(), -1);
    if (m_active) {
        if (m_template->getSpawnDelayAtStart())
            calcSpawnDelay();
        else
            m_countdown = -1.0f;
    }
}

// The update ---------------------------------------------------------------------------------------

IObject* ObjectSpawner::objectOf(int id) {
    return id >= 0 && objectManager ? objectManager->getObjectFromGrid(static_cast<unsigned int>(id)) : nullptr;
}

bool ObjectSpawner::isWrecked(IObject* object) {
    IArmorGLComp* armor = findArmor(object);
    return armor && armor->isDestroyed();
}

float ObjectSpawner::distanceTo(IObject* object) {
    return (object->getAbsolutePosition() - getAbsolutePosition()).length();
}

void ObjectSpawner::handleUpdate(float dt, unsigned int) {
    if (!rules::isServer() || !m_active || m_remaining == 0) return;
    const bool haveTemplate =
        !m_template->getObjectTemplate(static_cast<unsigned int>(m_team)).empty() &&
        m_template->getResolvedTemplate(m_team);
    bool servedFreeSlot = false;
    for (int& slot : m_slots) {
        if (!haveTemplate) break;
        if (slot != -1) {
            // A one-shot spawner fills its first slot once and then rests until the reset.
            if (delaysMarkOneShot()) return;
            IObject* o = objectOf(slot);
            if (!o || isWrecked(o)) slot = -1;
            continue;
        }
        if (servedFreeSlot) continue;
        servedFreeSlot = true;
        if (m_countdown > 0.0f) {
            IObject* last = objectOf(m_lastSpawned);
            if (m_lastSpawned != -1 && !last) m_lastSpawned = -1;
            if (!last || isWrecked(last) || distanceTo(last) > m_template->getRadius()) m_countdown -= dt;
            continue;
        }
        IObject* last = objectOf(m_lastSpawned);
        if (last && isWrecked(last) && distanceTo(last) < m_template->getRadius()) rules::destroyOnAll(last);
        if (!getHasUseButton() || m_useRequested) {
            const int id = spawnObject();
            slot = id;
            m_lastSpawned = id;
            if (id == -1) m_countdown = 1.0f;
        }
    }
    if (m_holding)
        if (IObject* held = objectOf(m_lastSpawned)) releaseHeldObject(held);
    m_useRequested = false;
}

void ObjectSpawner::releaseHeldObject(IObject* held) {
    // A held object stays at the spawner until its engine is used; objects here have no
    // engine of their own yet, so the hold ends in the first update after the spawn: the
    // object leaves with the speed of what the spawner stands on.
    m_holding = false;
    IObject* root = getRootParent(this);
    const Vec3 speed = root && root->physicsNode ? root->physicsNode->getTangentSpeed(held->getAbsolutePosition()) : Vec3();
    if (held->physicsNode) {
        held->physicsNode->setSleepiness(0);
        held->physicsNode->setPositionalSpeed(speed);
    }
    if (IPlayerControlObject* pco = spawnedPco(held)) {
        pco->setObjectSpawnerHolding(false);
        setSpawnedTeamByte(held, 0);
    }
}

int ObjectSpawner::spawnObject() {
    IObjectTemplate* t = m_template->getResolvedTemplate(m_team);
    if (m_template->getObjectTemplate(static_cast<unsigned int>(m_team)).empty() || !t) return -1;
    const int team = m_template->getTeamOnVehicle() ? m_team : 0;
    const Vec3 position = getAbsolutePosition() + m_spawnOffset;

    // Vehicles whose geometry reaches into the new object's mesh, placed where it would
    // stand: an occupied one stops this attempt; unoccupied ones are removed from the sixth
    // blocked attempt on, while no soldier is near. Without a mesh nothing is checked.
    if (ICollisionMesh* mesh = getCollisionMesh(m_team); mesh && objectManager) {
        Mat4 test = getAbsoluteTransformation();
        Vec3 snapped;
        test.setTranslation(getSnappedPosition(snapped) ? snapped : position);
        std::vector<IObject*> near;
        SpawnBlockerPredicator blockers;
        objectManager->getObjectsFromGrid(test.getTranslation(), BlockerSearchRadius, near, &blockers);
        std::vector<IObject*> inTheWay;
        for (IObject* o : near) {
            if (!o || o == this || o->getParent()) continue;
            if (!checkIfObjectIntersects(mesh, test, o)) continue;
            auto* pco = static_cast<IPlayerControlObject*>(o->queryInterface(IID_IPlayerControlObject));
            if (pco && pco->isOccupied()) return -1;
            inTheWay.push_back(o);
        }
        if (!inTheWay.empty()) {
            if (m_blockedAttempts < BlockedAttemptsBeforeRemoval) {
                ++m_blockedAttempts;
                return -1;
            }
            std::vector<IObject*> soldiers;
            SpawnSoldierPredicator soldierFilter;
            objectManager->getObjectsFromGrid(getAbsolutePosition(), SoldierKeepOutRadius, soldiers, &soldierFilter);
            if (soldiers.empty())
                for (IObject* o : inTheWay) rules::destroyOnAll(o);
            return -1;
        }
    }
    m_blockedAttempts = 0;

    float a = 0.0f, b = 0.0f, c = 0.0f;
    getRotationZXY(getAbsoluteTransformation(), a, b, c);
    IObject* created = game ? game->createObjectOnAllClients(t, position, Vec3(-c, -b, -a), true, 0, team) : nullptr;
    m_holding = m_template->getHoldObject();
    if (!created) return -1;
    if (m_remaining > 0 && --m_remaining == 0) updateFlags(0, OFHasUpdate);
    if (created->hasFlags(OFMobile)) snapSpawnedObject(created);
    moveIntersectingSoldiers(created);
    calcSpawnDelay();
    stampSpawnedObject(created);
    return static_cast<int>(created->getId());
}

bool ObjectSpawner::snapSpawnedObject(IObject* object) {
    if (!object || !object->collisionMesh) return false;
    Vec3 min, max;
    if (!object->collisionMesh->getBoundingBoxMinMax(min, max)) return false;
    const Mat4& m = object->getAbsoluteTransformation();
    ObjectIgnorePredicator others(OFCollision, object);
    Vec3 to;
    if (!liftedPosition(m.getTranslation(), m.getRow(1), min.y, max.y, &others, to)) return false;
    object->setAbsolutePosition(to);
    return true;
}

ICollisionMesh* ObjectSpawner::getCollisionMesh(int) {
    if (m_team < 0 || m_team > 2) return nullptr;
    TeamMesh& cached = m_meshes[static_cast<std::size_t>(m_team)];
    if (!cached.mesh && cached.mayLoad) {
        IObjectTemplate* t = m_template->getResolvedTemplate(m_team);
        cached.mesh = loadCollisionMesh ? loadCollisionMesh(t ? t->getCollisionMesh() : std::string()) : nullptr;
        if (!cached.mesh) cached.mayLoad = false;
    }
    return cached.mesh;
}

bool ObjectSpawner::getSnappedPosition(Vec3& out) {
    const Mat4& m = getAbsoluteTransformation();
    const Vec3 p = m.getTranslation() + m_spawnOffset;
    ICollisionMesh* mesh = getCollisionMesh(m_team);
    if (!mesh) return false;
    const LocalBoundingBox* box = mesh->findBoundingBox(1);
    if (!box) return false;
    // Colliding roots without mobile physics: the new object is not stood on another vehicle.
    ObjectFlagPredicatorEx statics(OFRoot | OFCollision, OFMobile);
    return liftedPosition(p, m.getRow(1), box->min.y, box->max.y, &statics, out);
}

void ObjectSpawner::moveIntersectingSoldiers(IObject* object) {
    if (!objectManager) return;
    const float radius = object->getPhysicBoundingRadius();
    const float inner = radius * *spawnerInnerCircle;
    const int tries = *spawnerNumTries > 0 ? *spawnerNumTries : 1;
    std::vector<IObject*> soldiers;
    SpawnSoldierPredicator soldierFilter;
    const Vec3 centre = object->getAbsolutePosition();
    objectManager->getObjectsFromGrid(centre, radius, soldiers, &soldierFilter);
    IPlayerControlObject* pco = spawnedPco(object);
    for (IObject* soldier : soldiers) {
        Vec3 at = soldier->getAbsolutePosition();
        Vec3 away = horizontal(at - centre);
        const float flat = away.length();
        if (flat > 0.0f) away = away * (1.0f / flat);
        // Close to the middle: out to the inner circle first.
        const float d = (at - centre).length();
        if (d < inner && flat > 0.0f) {
            at = at + away * (inner - d);
            soldier->setAbsolutePosition(at);
        }
        bool inside = checkIfObjectIntersectsSoldier(object, soldier, true);
        if (inside && flat > 0.0f) {
            const float h = horizontal(at - centre).length();
            const float step = (radius + 0.5f - h) / static_cast<float>(tries);
            for (int i = 1; i <= tries && inside; ++i) {
                soldier->setAbsolutePosition(at + away * (static_cast<float>(i) * step));
                inside = checkIfObjectIntersectsSoldier(object, soldier, true);
            }
        }
        // A vehicle puts a soldier it could not push clear (or one behind a wall) at its
        // exit.
        if (!pco) continue;
        if (!inside && !checkIfRayHitAnyObject(centre, soldier->getAbsolutePosition(), object, true)) continue;
        Vec3 exit;
        if (pco->isAllowedToExit() ? pco->getAltExitPosition(exit) : pco->getExitPosition(exit))
            soldier->setAbsolutePosition(exit);
    }
}

void ObjectSpawner::stampSpawnedObject(IObject* created) {
    IPlayerControlObject* pco = spawnedPco(created);
    if (!pco) return;
    pco->setObjectSpawnerId(static_cast<int>(getId()));
    pco->setTimeToLiveUnused(m_template->getTimeToLive());
    pco->setTimeSpawned(static_cast<float>(SupplyDropManager::clock()));
    if (!m_template->getHoldObject()) return;
    pco->setObjectSpawnerHolding(true);
    if (const int team = carrierTeam(this); team != -1) setSpawnedTeamByte(created, team);
}

bool ObjectSpawner::makeScript(io::IStream* stream) {
    if (!SimpleObject::makeScript(stream)) return false;
    std::string text;
    if (m_controlPointId != -1) text += "Object.setControlPointId " + script::num(m_controlPointId) + "\n";
    if (m_teamOnStart != 0) text += "Object.setTeam " + script::num(m_teamOnStart) + "\n";
    return script::writeAll(stream, text);
}

} // namespace kelo::ruv::world
