#pragma once
// Supply drops: a commander's request spawns a supply crate under its parachute above the
// map point, the team is told where it comes down (engine event 74), the parachute is
// disabled when the crate lands, and landed crates are destroyed after their lifetime. One
// drop per 2 seconds on the whole server.
#include <map>

#include "Game/GameLogic/IGameRuleTools.h"
#include "Math/Vector.h"

namespace kelo::ruv::world {

class IObject;

class SupplyDropManager : public ISupplyDropManager {
public:
    static constexpr double MinSecondsBetweenDrops = 2.0;
    static constexpr unsigned int ReportEventId = 74;
    // A crate landing on a vehicle spawned less than this long ago is destroyed.
    static constexpr double SpawnGraceSeconds = 3.0;

    static SupplyDropManager* Instance();
    static void Release();

    virtual ~SupplyDropManager();

    // Forgets the landed crates (the crates stay).
    void reset();
    // Accepted (true) unless within 2 s of the last accepted drop, for a team other than 1
    // or 2, or for a point that is not a number or outside the world (refusals keep the
    // window as it was).
    void requestSupplyDrop(int team, const Vec3& mapPoint) override;
    bool request(int team, float x, float z);
    bool spawnSupplyDrop(int team, float x, float z);
    bool spawnSupplyDropAt(int team, const Vec3& position);
    void reportSupplyDrop(int team, const Vec3& position);
    bool handleSuppliesLanding(IObject* crate, IObject* other);
    // Whether `other` is a vehicle root spawned moments ago.
    static bool collidedWithSpawningObject(IObject* other);
    bool disableChute(IObject* crate, IObject* chute);
    bool destroyCrate(IObject* crate);
    bool addCrate(int id);
    bool removeCrate(int id);
    // Drops crates that are gone and destroys those whose life since landing is over.
    void update();

    const std::map<int, double>& getLandedCrates() const { return m_landed; }

    // Seconds of system time; tests replace it.
    static double (*clock)();
    static double fLastDrop;

private:
    SupplyDropManager();

    std::map<int, double> m_landed;
    static SupplyDropManager* m_pInstance;
};

} // namespace kelo::ruv::world
