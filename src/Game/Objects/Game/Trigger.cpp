#include "Game/Objects/Game/Trigger.h"

#include <cmath>

#include "Core/Debug.h"
#include "Core/WorldPref.h"
#include "Game/Objects/Game/AmbientEffectArea.h"
#include "Game/Objects/Game/AmbientEffectAreaTemplate.h"
#include "Game/Objects/Game/GameRuleSupport.h"
#include "Game/Objects/Game/TriggerTemplate.h"
#include "Physics/IPhysicsNode.h"
#include "Scene/Object/IObjectManager.h"
#include "Scene/Object/IPlayer.h"
#include "Scene/Object/IPlayerControlObject.h"
#include "Scene/Object/ObjectPredicator.h"

namespace kelo::ruv::world {

TriggerManager* TriggerManager::m_instance = nullptr;

namespace {

// A live player in the object or any of its children.
bool holdsLivePlayer(IObject* object) {
    if (auto* pco = static_cast<IPlayerControlObject*>(object->queryInterface(IID_IPlayerControlObject))) {
        IPlayer* p = pco->getOccupingPlayer();
        if (p && p->getIsAlive()) return true;
    }
    for (IObject* c = object->getChild(); c; c = c->getNextSibling())
        if (holdsLivePlayer(c)) return true;
    return false;
}

class PCOWithPlayerPredicator : public ObjectPredicator {
public:
    bool predicate(IObject* object) override { return object && holdsLivePlayer(object); }
};

} // namespace

// The trigger -----------------------------------------------------------------------------------------

Trigger::Trigger(const TriggerTemplate* tmpl) : Bundle(tmpl), m_template(tmpl) {}

Trigger::~Trigger() {
    if (TriggerManager::m_instance) TriggerManager::m_instance->removeTrigger(this);
}

void Trigger::init() {
    Bundle::init();
    if (TriggerManager::m_instance) TriggerManager::m_instance->addTrigger(this);
}

unsigned int Trigger::getTypes() const { return static_cast<unsigned int>(m_template->events); }
float Trigger::getRadius() const { return m_template->radius; }

void Trigger::findEffectors() {
    m_allEffectorsNetworked = true;
    AmbientEffectAreaManager* areas = AmbientEffectAreaManager::m_instance;
    if (!areas) return;
    m_effectors.clear();
    areas->getAreasWithTriggerId(m_template->triggerId, m_effectors);
    for (IObject* e : m_effectors) {
        auto* area = dynamic_cast<AmbientEffectArea*>(e);
        if (area && !area->isNetworked()) {
            m_allEffectorsNetworked = false;
            break;
        }
    }
}

bool Trigger::isValid() const {
    if (m_effectors.empty()) return false;
    return rules::logicIsServer() || !m_allEffectorsNetworked;
}

bool Trigger::checkTriggerArea() {
    m_objectsInArea.clear();
    if (!objectManager || !(m_template->radius > 0.0f)) return false;
    PCOWithPlayerPredicator withPlayer;
    objectManager->getObjectsFromGrid(getAbsolutePosition(), m_template->radius, m_objectsInArea, &withPlayer);
    return !m_objectsInArea.empty();
}

bool Trigger::isInArea(const Vec3& position) {
    return (position - getAbsolutePosition()).length() < m_template->radius;
}

bool Trigger::deadTimePassed() const {
    const float elapsed =
        static_cast<float>(WorldPref::getTickTime()) * static_cast<float>(WorldPref::getTickCount() - m_lastTriggerTick);
    return !(m_template->minimumTimeBetweenTriggering > elapsed);
}

void Trigger::updateOnTime() {
    if (m_lastTestTick == 0) m_lastTestTick = WorldPref::getTickCount();
    if (!deadTimePassed()) return;
    const unsigned int events = getTypes();
    for (IObject* o : m_objectsInArea) {
        if (events & TriggerOnMove) {
            IPhysicsNode* node = o->physicsNode;
            if (!node || !(node->getAbsolutePositionalSpeed().length() > 0.1f)) continue;
        } else if (events == 0) {
            continue;
        }
        auto* pco = static_cast<IPlayerControlObject*>(o->queryInterface(IID_IPlayerControlObject));
        if (!pco) continue;
        handleTrigger(pco->getOccupingPlayer(), o->getAbsolutePosition());
        if (!m_template->triggerForEachActivatingPlayer) break;
    }
    m_lastTestTick = WorldPref::getTickCount();
}

void Trigger::handleTrigger(IPlayer* player, const Vec3& position) {
    const auto n = static_cast<std::int32_t>(WorldPref::getTickCount() - m_lastTestTick);
    if (n <= 0) return; // the very first test never fires
    float t = static_cast<float>(WorldPref::getTickTime()) * static_cast<float>(n);
    t = t < 0.0f ? 0.0f : (t > 100.0f ? 100.0f : t);
    const float a = m_template->averageTimeBetweenTests < 1.0f ? 1.0f : m_template->averageTimeBetweenTests;
    const float p = 1.0f - std::pow(1.0f - m_template->chance / a, t);
    if (tryRandomTrigger(p)) executeTrigger(player, position, -1);
}

void Trigger::updateOnEvent(unsigned int type, IObject* object) {
    if (!deadTimePassed()) return;
    IPlayer* player = nullptr;
    Vec3 position;
    if (type == TriggerOnFire) {
        auto* pco = static_cast<IPlayerControlObject*>(rules::playerControlOf(object));
        player = pco ? pco->getOccupingPlayer() : nullptr;
    } else if (type == TriggerOnExplosion) {
        position = object->getAbsolutePosition();
    }
    if (tryRandomTrigger(m_template->chance)) executeTrigger(player, position, -1);
}

bool Trigger::tryRandomTrigger(float p) {
    if (p >= 1.0f) return true;
    m_random.setState(static_cast<std::int32_t>(WorldPref::getTickCount() % 1024u) + 3793797);
    const float u = Random::rawToUnit(m_random.getRaw());
    return p > u;
}

void Trigger::executeTrigger(IPlayer* player, const Vec3& position, int effectorIndex) {
    if (effectorIndex == -1) {
        for (IObject* e : m_effectors) {
            if (!e->getTemplate() || e->getTemplate()->getClassID() != CID_AmbientEffectAreaTemplate) continue;
            if (auto* area = dynamic_cast<AmbientEffectArea*>(e)) area->handleAmbientMessage(TemplateMessage(0), player, position);
        }
    }
    m_lastTriggerTick = WorldPref::getTickCount();
}

// The manager -----------------------------------------------------------------------------------------

TriggerManager::TriggerManager() : m_cursor(m_triggers.begin()) {
    if (m_instance) return;
    m_instance = this;
    triggerManager = this;
}

TriggerManager::~TriggerManager() {
    if (m_instance != this) return;
    m_instance = nullptr;
    if (triggerManager == this) triggerManager = nullptr;
}

void TriggerManager::addTrigger(Trigger* trigger) {
    m_triggers.push_front(trigger);
}

void TriggerManager::removeTrigger(Trigger* trigger) {
    m_triggers.remove(trigger);
    m_active.erase(trigger);
    m_cursor = m_triggers.begin();
}

void TriggerManager::removeAll() {
    m_triggers.clear();
    m_active.clear();
    m_cursor = m_triggers.begin();
}

void TriggerManager::setupTriggerLinks() {
    std::vector<Trigger*> invalid;
    for (Trigger* t : m_triggers) {
        t->findEffectors();
        if (!(t->getRadius() > 0.0f)) {
            // Nothing is strictly inside a sphere of radius 0: such a trigger could never fire.
            KZR_LOG << "Trigger " << (t->getTemplate() ? t->getTemplate()->getName() : std::string())
                    << " has no radius: it is not tested";
            invalid.push_back(t);
        } else if (!t->isValid()) {
            invalid.push_back(t);
        }
    }
    for (Trigger* t : invalid) {
        m_triggers.remove(t);
        m_active.erase(t);
    }
    m_cursor = m_triggers.begin();
}

void TriggerManager::handleUpdate(float, unsigned int) {
    if (m_cursor == m_triggers.end()) m_cursor = m_triggers.begin();
    m_newlyActive.clear();
    m_inactive.clear();
    for (int visited = 0; visited < QuietChecksPerTick && m_cursor != m_triggers.end(); ++visited) {
        Trigger* t = *m_cursor;
        ++m_cursor;
        if (m_active.count(t)) continue;
        if (!t->checkTriggerArea()) continue;
        m_newlyActive.push_back(t);
        if (t->getTypes() & (TriggerOnTime | TriggerOnMove)) t->updateOnTime();
    }
    m_activeSnapshot.assign(m_active.begin(), m_active.end());
    for (Trigger* t : m_activeSnapshot) {
        if (t->checkTriggerArea()) {
            if (t->getTypes() & (TriggerOnTime | TriggerOnMove)) t->updateOnTime();
        } else {
            m_inactive.push_back(t);
        }
    }
    for (Trigger* t : m_newlyActive) m_active.insert(t);
    for (Trigger* t : m_inactive) m_active.erase(t);
}

void TriggerManager::handleEvent(unsigned int type, IObject* object) {
    if (!object || (type != TriggerOnFire && type != TriggerOnExplosion)) return;
    const Vec3 at = object->getAbsolutePosition();
    if (type == TriggerOnFire) {
        m_activeSnapshot.assign(m_active.begin(), m_active.end());
        for (Trigger* t : m_activeSnapshot)
            if ((t->getTypes() & type) && t->isInArea(at)) t->updateOnEvent(type, object);
        return;
    }
    for (Trigger* t : m_triggers)
        if ((t->getTypes() & type) && t->isInArea(at)) t->updateOnEvent(type, object);
}

} // namespace kelo::ruv::world
