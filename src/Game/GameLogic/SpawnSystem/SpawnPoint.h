#pragma once
// A spawn point: a world object at which players enter the game. A point placed in the
// level registers itself with the spawn manager (its static group comes from its
// template's control point and group number); points carried by vehicles and squad
// leaders are registered by their carriers. The point answers whether it may be used now,
// where the player is placed (scattered around it on a free place when the template asks)
// and which way the player faces.
#include <cstdint>

#include "Game/GameLogic/SpawnSystem/ISpawnPoint.h"
#include "Scene/Object/Object.h"

namespace kelo::ruv {

class SpawnPointTemplate;

// The tunables of the spawn points (registered once, read at every use so that scripts
// can change them).
struct SpawnPointTunables {
    float* terrainOffset;   // "spawnpoint-terrain-offset"
    float* scatterMinDist;  // "spawnpoint-scatter-mindist"
    float* scatterMaxDist;  // "spawnpoint-scatter-maxdist"
    int* scatterTestLod;    // "spawnpoint-scatter-testlod"
};
const SpawnPointTunables& spawnPointTunables();

// The scatter generator shared by every spawn point: two multiplicative steps modulo
// 2^31 - 1 a draw, giving a value in (0, 1].
class SpawnScatterRandom {
public:
    static constexpr std::uint32_t StartState = 1973272912u;
    static float draw();
    static void seed(std::uint32_t state) { s_state = state; }
    static std::uint32_t state() { return s_state; }

private:
    static std::uint32_t s_state;
};

class SpawnPoint : public world::Object, public ISpawnPoint {
public:
    explicit SpawnPoint(const SpawnPointTemplate* tmpl);
    ~SpawnPoint() override;

    // One count for the object and its spawn-point interface.
    void addRef() override { Object::addRef(); }
    unsigned int getRef() override { return Object::getRef(); }
    void release() override { Object::release(); }
    IBase* queryInterface(unsigned int iid) override;

    void init() override;
    void destroy(bool removeFromParent) override;
    void setAbsoluteTransformation(const Mat4& m) override;
    void updateFlags(std::uint32_t set, std::uint32_t clear) override;

    bool spawn(world::IObject* object, float time) override;
    bool isOccupied(float time) override;
    void setActive(bool active) override { m_active = active; }
    bool getActive(bool isAI, int team) override;
    bool getEnterOnSpawn() override;
    bool getAIEnterOnSpawn() override;
    world::IObject* getObjectToEnter(bool isAI, int team) override;
    void setSpawnGroupId(int groupId) override { m_spawnGroupId = groupId; }
    int getSpawnGroupId() override;
    bool getSpawnPosition(Vec3& position, bool isAI) override;
    Vec3 getSpawnRotation() override;
    void setOverrideEnterOnSpawn(bool on) override { m_overrideEnterOnSpawn = on; }
    bool getOverrideEnterOnSpawn() override { return m_overrideEnterOnSpawn; }
    void setProneOnSpawn(bool on) override { m_proneOnSpawn = on; }
    bool getProneOnSpawn() override { return m_proneOnSpawn || m_forceProne; }
    bool getOnlyForAI() override;
    bool getOnlyForHuman() override;

    // Whether a player fits at the candidate; moves it onto the ground found under it.
    bool findValidSpawnPos(Vec3& candidate);
    const Vec3& getLastSpawnPosition() const { return m_lastSpawnPosition; }

private:
    Vec3 basePosition();
    Vec3 unscatteredRotation();
    bool scatters();
    // A vehicle or a living soldier stands on the point.
    bool blockedByVehicleOrSoldier();
    void markGroupPositionDirty();

    const SpawnPointTemplate* m_template;
    float m_preventionDelay;
    int m_spawnGroupId = 0;
    float m_lastSpawnTime;
    bool m_active;
    Vec3 m_lastSpawnPosition;
    bool m_overrideEnterOnSpawn = false;
    bool m_proneOnSpawn = false;
    bool m_forceProne = false;
};

// The object's spawn-point interface, or null.
ISpawnPoint* getSpawnPoint(world::IObject* object);

} // namespace kelo::ruv
