#include "Game/Objects/Game/ObjectSpawner.h"

#include "Game/GameLogic/IGameLogic.h"
#include "Game/IGame.h"
#include "Game/Objects/Game/GameRuleSupport.h"
#include "Game/Objects/Game/IGameRuleLogic.h"
#include "Game/Objects/Game/ObjectSpawnerTemplate.h"
#include "Game/Objects/Game/ScriptLines.h"
#include "Math/Matrix.h"
#include "Scene/Object/IArmorGLComp.h"
#include "Scene/Object/IPlayerControlObject.h"
#include "Scene/Object/IObjectManager.h"
#include "Scene/Object/ObjectPredicator.h"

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

} // namespace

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

ObjectSpawner::~ObjectSpawner() = default;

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
    // A held object stays at the spawner until its engine is used; without engines on this
    // server the hold ends at once.
    if (m_holding && objectOf(m_lastSpawned)) m_holding = false;
    m_useRequested = false;
}

int ObjectSpawner::spawnObject() {
    IObjectTemplate* t = m_template->getResolvedTemplate(m_team);
    if (m_template->getObjectTemplate(static_cast<unsigned int>(m_team)).empty() || !t) return -1;
    const int team = m_template->getTeamOnVehicle() ? m_team : 0;
    const Vec3 position = getAbsolutePosition() + m_spawnOffset;

    // Vehicles standing where the new object would be: an occupied one stops this attempt;
    // unoccupied ones are removed from the sixth blocked attempt on, while no soldier is near.
    if (objectManager) {
        std::vector<IObject*> near;
        SpawnBlockerPredicator blockers;
        objectManager->getObjectsFromGrid(position, BlockerSearchRadius, near, &blockers);
        std::vector<IObject*> inTheWay;
        for (IObject* o : near) {
            if (!o || o == this || o->getParent()) continue;
            if ((o->getAbsolutePosition() - position).length() > o->getPhysicBoundingRadius()) continue;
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
    calcSpawnDelay();
    return static_cast<int>(created->getId());
}

bool ObjectSpawner::makeScript(io::IStream* stream) {
    if (!SimpleObject::makeScript(stream)) return false;
    std::string text;
    if (m_controlPointId != -1) text += "Object.setControlPointId " + script::num(m_controlPointId) + "\n";
    if (m_teamOnStart != 0) text += "Object.setTeam " + script::num(m_teamOnStart) + "\n";
    return script::writeAll(stream, text);
}

} // namespace kelo::ruv::world
