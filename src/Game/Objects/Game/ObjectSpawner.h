#pragma once
// An object spawner: a placed, invisible object that spawns the object template of its
// current team into its slots and respawns it after its delay once the last one is gone,
// wrecked or driven out of the spawn area. A control point bound to the spawner's control
// point id hands it a new team. Runs on the server only, once per simulation tick.
#include <array>
#include <string>
#include <vector>

#include "Game/Objects/Base/SimpleObject.h"
#include "Game/Objects/Game/GameRuleIds.h"

namespace kelo::ruv::world {

class ObjectSpawnerTemplate;
class ICollisionMesh;

class ITeamObject : public IBase {
public:
    virtual void setTeam(int team) = 0;
    virtual int getTeam() = 0;
};

class IObjectSpawner : public ITeamObject {
public:
    virtual void setActive(bool on) = 0;
    virtual bool getActive() = 0;
    virtual void setControledById(int id) = 0;
    virtual int getControledById() = 0;
    virtual void setTeamOnStart(unsigned int team) = 0;
    virtual unsigned int getTeamOnStart() = 0;
    virtual void setControlPointId(int id) = 0;
    virtual int getControlPointId() = 0;
    virtual void setVisibleTeam(int team) = 0;
    virtual int getVisibleTeam() = 0;
    virtual void setSpawnOffset(Vec3 offset) = 0;
    virtual Vec3 getSpawnOffset() = 0;
};

class ObjectSpawner : public SimpleObject, public IObjectSpawner {
public:
    // An unoccupied vehicle in the way blocks this many attempts before it is removed.
    static constexpr int BlockedAttemptsBeforeRemoval = 5;
    // No blocker is removed while a soldier stands this close to the spawner.
    static constexpr float SoldierKeepOutRadius = 7.0f;
    // Candidate blockers are looked for this far around the spawn position.
    static constexpr float BlockerSearchRadius = 10.0f;

    explicit ObjectSpawner(const ObjectSpawnerTemplate* tmpl);
    ~ObjectSpawner() override;

    void addRef() override { SimpleObject::addRef(); }
    unsigned int getRef() override { return SimpleObject::getRef(); }
    void release() override { SimpleObject::release(); }
    IBase* queryInterface(unsigned int iid) override;

    void init() override;
    void destroy(bool removeFromParent) override;
    void handleUpdate(float dt, unsigned int frame) override;
    bool makeScript(io::IStream* stream) override;

    // IObjectSpawner.
    void setTeam(int team) override;
    int getTeam() override { return m_team; }
    void setActive(bool on) override;
    bool getActive() override { return m_active; }
    void setControledById(int id) override { m_controlPointId = id; }
    int getControledById() override { return m_controlPointId; }
    void setTeamOnStart(unsigned int team) override;
    unsigned int getTeamOnStart() override { return static_cast<unsigned int>(m_teamOnStart); }
    void setControlPointId(int id) override { setControledById(id); }
    int getControlPointId() override { return m_controlPointId; }
    void setVisibleTeam(int team) override { m_visibleTeam = team; }
    int getVisibleTeam() override { return m_visibleTeam; }
    void setSpawnOffset(Vec3 offset) override { m_spawnOffset = offset; }
    Vec3 getSpawnOffset() override { return m_spawnOffset; }

    // Called by the game logic at the first pre-round and at every round reset.
    void reset();
    int spawnObject();
    void calcSpawnDelay();
    bool getHasUseButton() const;
    void requestUse() { m_useRequested = true; }
    int getLastSpawned() const { return m_lastSpawned; }
    int getHoldObjectId() const { return m_holding ? m_lastSpawned : -1; }
    void dropSpawnedObject() { m_holding = false; }
    float getCountdown() const { return m_countdown; }
    int getRemaining() const { return m_remaining; }
    int getBlockedAttempts() const { return m_blockedAttempts; }
    const std::vector<int>& getSlots() const { return m_slots; }
    // A new object with mobile physics is lifted onto what stands below it; false when it
    // needs no lift (or has no collision mesh).
    static bool snapSpawnedObject(IObject* object);
    // Soldiers inside a new object are pushed out of it (or put at the vehicle's exit).
    static void moveIntersectingSoldiers(IObject* object);
    // The collision mesh of the current team's template, loaded on first use (the argument
    // is not used); a load that yields nothing is not tried again. Null: none.
    ICollisionMesh* getCollisionMesh(int team);
    // Where an object of the current team's template would stand when lifted onto what is
    // below the spawn position; false without a mesh or when no lift is needed.
    bool getSnappedPosition(Vec3& out);
    // Where collision meshes come from: by default the collision manager's part 0 of that
    // name (the caller owns the one reference); replaceable so that tests can hand in meshes.
    static ICollisionMesh* (*loadCollisionMesh)(const std::string& name);

private:
    bool delaysMarkOneShot() const;
    // The object of an id, or null when it is gone.
    static IObject* objectOf(int id);
    static bool isWrecked(IObject* object);
    // What the new object's player-controlled object learns of its spawner.
    void stampSpawnedObject(IObject* created);
    // The hold ends: the object gets the carrier's speed and is let go.
    void releaseHeldObject(IObject* held);
    float distanceTo(IObject* object);

    const ObjectSpawnerTemplate* m_template;
    int m_controlPointId;
    std::vector<int> m_slots;
    int m_lastSpawned = -1;
    float m_countdown = -1.0f;
    bool m_active;
    int m_team;
    int m_teamOnStart;
    int m_remaining;
    bool m_useRequested = false;
    Vec3 m_spawnOffset;
    bool m_holding;
    int m_visibleTeam = 1;
    int m_blockedAttempts = 0;
    // Per team: the cached collision mesh (owned) and whether a load may still be tried.
    struct TeamMesh {
        ICollisionMesh* mesh = nullptr;
        bool mayLoad = true;
    };
    std::array<TeamMesh, 3> m_meshes;
};

} // namespace kelo::ruv::world
