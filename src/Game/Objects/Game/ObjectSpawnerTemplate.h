#pragma once
// The template of object spawners ("ObjectSpawner", class 38049): the object template spawned
// for each team, the respawn delays, the number of slots and spawns, the spawn area and the
// placement switches. Writes itself back as script lines.
#include <string>

#include "Core/WeakPtr.h"
#include "Game/Objects/Base/SimpleObjectTemplate.h"
#include "Game/Objects/Game/GameRuleIds.h"

namespace kelo::ruv::world {

class IObjectSpawnerTemplate : public IBase {
public:
    virtual void setObjectTemplate(unsigned int team, std::string name) = 0;
    virtual void setObjectTemplate(std::string name) = 0;
    virtual std::string getObjectTemplate() const = 0;
    virtual std::string getObjectTemplate(unsigned int team) const = 0;
    virtual void setSpawnDelay(float seconds) = 0;
    virtual void spawnDelay(float seconds) = 0;
    virtual void setMaxSpawnDelay(float seconds) = 0;
    virtual float getMaxSpawnDelay() const = 0;
    virtual void setMinSpawnDelay(float seconds) = 0;
    virtual float getMinSpawnDelay() const = 0;
    virtual void setSpawnDelayAtStart(bool on) = 0;
    virtual bool getSpawnDelayAtStart() const = 0;
    virtual void setTimeToLive(float seconds) = 0;
    virtual float getTimeToLive() const = 0;
    virtual void setDistance(float d) = 0;
    virtual float getDistance() const = 0;
    virtual void setTeam(unsigned int team) = 0;
    virtual unsigned int getTeam() const = 0;
    virtual void setActiveOnStart(bool on) = 0;
    virtual bool getActiveOnStart() const = 0;
    virtual void setNrOfObjectToSpawn(int n) = 0;
    virtual int getNrOfObjectToSpawn() const = 0;
    virtual void setRadius(float r) = 0;
    virtual float getRadius() const = 0;
    virtual void setMaxNrOfObjectSpawned(unsigned int n) = 0;
    virtual unsigned int getMaxNrOfObjectSpawned() const = 0;
    virtual void setUseButtonRadius(float r) = 0;
    virtual float getUseButtonRadius() const = 0;
    virtual void setEffectOnSpawn(std::string name) = 0;
    virtual std::string getEffectOnSpawn() const = 0;
    virtual void setSpawnOffset(Vec3 offset) = 0;
    virtual Vec3 getSpawnOffset() const = 0;
    virtual void setDamageWhenLost(float v) = 0;
    virtual float getDamageWhenLost() const = 0;
    virtual void setHoldObject(bool on) = 0;
    virtual bool getHoldObject() const = 0;
    virtual void setTeamOnVehicle(bool on) = 0;
    virtual bool getTeamOnVehicle() const = 0;
};

class ObjectSpawnerTemplate : public SimpleObjectTemplate, public IObjectSpawnerTemplate {
public:
    // Spawn slots are bounded: a larger maxNrOfObjectSpawned is logged and capped.
    static constexpr unsigned int MaxSpawnSlots = 64;

    ObjectSpawnerTemplate();

    void addRef() override { SimpleObjectTemplate::addRef(); }
    unsigned int getRef() override { return SimpleObjectTemplate::getRef(); }
    void release() override { SimpleObjectTemplate::release(); }
    IBase* queryInterface(unsigned int iid) override;
    unsigned int getClassID() override { return CID_ObjectSpawnerTemplate; }
    void* queryImplementation(unsigned int cid) override;
    IObject* createObject() override;
    void preCache() override;
    bool makeScript(io::IStream* stream) override;

    // Team 0, 1 or 2 (others are ignored). A non-empty name is resolved at once; an empty
    // one leaves the resolved template as it was.
    void setObjectTemplate(unsigned int team, std::string name) override;
    void setObjectTemplate(std::string name) override { setObjectTemplate(0u, std::move(name)); }
    // The non-empty names of teams 0, 1 and 2, each followed by a line break.
    std::string getObjectTemplate() const override;
    std::string getObjectTemplate(unsigned int team) const override;
    // The resolved template of team 0, 1 or 2 (null: none or another team).
    IObjectTemplate* getResolvedTemplate(int team) const;

    void setSpawnDelay(float s) override { m_minSpawnDelay = m_maxSpawnDelay = s; }
    void spawnDelay(float s) override { setSpawnDelay(s); }
    void setMaxSpawnDelay(float s) override { m_maxSpawnDelay = s; }
    float getMaxSpawnDelay() const override { return m_maxSpawnDelay; }
    void setMinSpawnDelay(float s) override { m_minSpawnDelay = s; }
    float getMinSpawnDelay() const override { return m_minSpawnDelay; }
    void setSpawnDelayAtStart(bool on) override { m_spawnDelayAtStart = on; }
    bool getSpawnDelayAtStart() const override { return m_spawnDelayAtStart; }
    void setTimeToLive(float s) override { m_timeToLive = s; }
    float getTimeToLive() const override { return m_timeToLive; }
    void setDistance(float d) override { m_distance = d; }
    float getDistance() const override { return m_distance; }
    void setTeam(unsigned int team) override { m_team = team; }
    unsigned int getTeam() const override { return m_team; }
    void setActiveOnStart(bool on) override { m_activeOnStart = on; }
    bool getActiveOnStart() const override { return m_activeOnStart; }
    void setNrOfObjectToSpawn(int n) override { m_nrOfObjectToSpawn = n; }
    int getNrOfObjectToSpawn() const override { return m_nrOfObjectToSpawn; }
    void setRadius(float r) override { m_radius = r; }
    float getRadius() const override { return m_radius; }
    void setMaxNrOfObjectSpawned(unsigned int n) override;
    unsigned int getMaxNrOfObjectSpawned() const override { return m_maxNrOfObjectSpawned; }
    void setUseButtonRadius(float r) override { m_useButtonRadius = r; }
    float getUseButtonRadius() const override { return m_useButtonRadius; }
    void setEffectOnSpawn(std::string name) override { m_effectOnSpawn = std::move(name); }
    std::string getEffectOnSpawn() const override { return m_effectOnSpawn; }
    void setSpawnOffset(Vec3 offset) override { m_spawnOffset = offset; }
    Vec3 getSpawnOffset() const override { return m_spawnOffset; }
    void setDamageWhenLost(float v) override { m_damageWhenLost = v; }
    float getDamageWhenLost() const override { return m_damageWhenLost; }
    void setHoldObject(bool on) override { m_holdObject = on; }
    bool getHoldObject() const override { return m_holdObject; }
    void setTeamOnVehicle(bool on) override { m_teamOnVehicle = on; }
    bool getTeamOnVehicle() const override { return m_teamOnVehicle; }

    // Read and written directly by its console command.
    int controlPointId = -1;

private:
    struct TeamEntry {
        std::string name;
        WeakPtr<IObjectTemplate> resolved;
    };
    TeamEntry m_teams[3];
    float m_minSpawnDelay = 30.0f;
    float m_maxSpawnDelay = 60.0f;
    bool m_spawnDelayAtStart = false;
    float m_timeToLive = 60.0f;
    float m_distance = 50.0f;
    unsigned int m_team = 0;
    bool m_activeOnStart = true;
    int m_nrOfObjectToSpawn = -1;
    unsigned int m_maxNrOfObjectSpawned = 1;
    float m_radius = 5.0f;
    float m_useButtonRadius = 0.0f;
    std::string m_effectOnSpawn;
    Vec3 m_spawnOffset;
    float m_damageWhenLost = 50.0f;
    bool m_holdObject = false;
    bool m_teamOnVehicle = false;
};

} // namespace kelo::ruv::world
