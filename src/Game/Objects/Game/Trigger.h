#pragma once
// Level triggers and their manager. A trigger watches a sphere around itself for live
// players, shots and explosions; when its events hold and a random draw succeeds it fires
// every ambient effect area that carries its trigger id. The manager links triggers to their
// areas at level load, tests up to three quiet triggers per tick round-robin and every
// active one (with a live player inside) each tick, and forwards shots and explosions.
#include <cstdint>
#include <list>
#include <set>
#include <vector>

#include "Game/Objects/Base/Bundle.h"
#include "Game/Objects/Game/ITriggerManager.h"
#include "Math/Random.h"

namespace kelo::ruv::world {

class IPlayer;
class TriggerTemplate;

class Trigger : public Bundle {
public:
    explicit Trigger(const TriggerTemplate* tmpl);
    ~Trigger() override;

    void init() override;

    // Fills the effectors: the ambient effect areas with the template's trigger id.
    void findEffectors();
    bool isValid() const;
    // The objects within the radius that hold a live player; whether there are any.
    bool checkTriggerArea();
    bool isInArea(const Vec3& position);
    void updateOnTime();
    void updateOnEvent(unsigned int type, IObject* object);
    void handleTrigger(IPlayer* player, const Vec3& position);
    bool tryRandomTrigger(float chance);
    void executeTrigger(IPlayer* player, const Vec3& position, int effectorIndex);

    unsigned int getTypes() const;
    float getRadius() const;
    const std::vector<IObject*>& getEffectors() const { return m_effectors; }
    std::uint32_t getLastTestTick() const { return m_lastTestTick; }
    std::uint32_t getLastTriggerTick() const { return m_lastTriggerTick; }

private:
    bool deadTimePassed() const;

    const TriggerTemplate* m_template;
    std::uint32_t m_lastTestTick = 0;
    std::uint32_t m_lastTriggerTick = 0;
    std::vector<IObject*> m_effectors;
    bool m_allEffectorsNetworked = false;
    std::vector<IObject*> m_objectsInArea;
    Random m_random{Random::DefaultSeed};
};

class TriggerManager : public ITriggerManager {
public:
    // Quiet triggers whose area is checked per tick.
    static constexpr int QuietChecksPerTick = 3;

    TriggerManager();
    ~TriggerManager() override;
    TriggerManager(const TriggerManager&) = delete;
    TriggerManager& operator=(const TriggerManager&) = delete;

    void addTrigger(Trigger* trigger);
    void removeTrigger(Trigger* trigger);
    void removeAll();
    // At the end of a level load: finds each trigger's effectors and drops the invalid ones.
    void setupTriggerLinks();
    void handleUpdate(float dt, unsigned int flags) override;
    // A shot (2, with the weapon) or an explosion (8, with the exploding projectile).
    void handleEvent(unsigned int type, IObject* object);

    std::size_t getTriggerCount() const { return m_triggers.size(); }
    bool isActive(Trigger* t) const { return m_active.count(t) != 0; }

    static TriggerManager* m_instance;

private:
    std::list<Trigger*> m_triggers;
    std::set<Trigger*> m_active;
    std::list<Trigger*>::iterator m_cursor;
    // Scratch lists of one update (kept to avoid allocating per tick).
    std::vector<Trigger*> m_newlyActive;
    std::vector<Trigger*> m_inactive;
    std::vector<Trigger*> m_activeSnapshot;
};

} // namespace kelo::ruv::world
