#pragma once
// Artillery: a team's commander calls a strike on a map point; the team's pieces aim at it
// and fire after a fixed delay, a unique target object marks the point and the team is told
// of accepted and refused requests (engine event 42). One handler per team (1 and 2) under
// the manager.
#include <cstdint>
#include <vector>

#include "Core/WeakPtr.h"
#include "Game/GameLogic/IGameRuleTools.h"
#include "Math/Vector.h"

namespace kelo::ruv::world {

class IObject;

class ArtilleryHandler : public IArtilleryHandler {
public:
    // Ticks between an accepted request and the firing.
    static constexpr int FireDelayTicks = 60;
    static constexpr unsigned int ReportEventId = 42;

    // One piece with its turning parts (none can be found on this server yet).
    struct Piece {
        IObject* piece = nullptr;
        IObject* horizontalTurner = nullptr;
        IObject* verticalTurner = nullptr;
        bool blocked = false;
    };

    explicit ArtilleryHandler(int team);
    virtual ~ArtilleryHandler();
    ArtilleryHandler(const ArtilleryHandler&) = delete;
    ArtilleryHandler& operator=(const ArtilleryHandler&) = delete;

    void findArtilleryPieces();
    // The map point (x, z of the vector); false for a point that is not a number, outside
    // the world, or when the team has no target marker.
    bool setTarget(const Vec3& mapPoint) override;
    bool setTarget(IObject* target);
    void requestFire() override;
    void failedFire() override;
    void reportFire(const Vec3& position, bool accepted);
    void doFire();
    void update(float dt);
    bool haveAnyArtillery() const;

    IObject* getMarker() { return m_marker.get(); }
    int getTeam() const { return m_team; }
    int getReloadTicks() const { return m_reloadTicks; }
    bool isFirePending() const { return m_firePending; }
    std::uint32_t getFireTick() const { return m_fireTick; }
    const std::vector<Piece>& getPieces() const { return m_pieces; }

private:
    std::vector<Piece> m_pieces;
    int m_team;
    WeakPtr<IObject> m_marker;
    int m_reloadTicks = 0;
    std::uint32_t m_fireTick = 0;
    bool m_firePending = false;
    bool m_aiming = false;
};

class ArtilleryManager : public IArtilleryManager {
public:
    ArtilleryManager();
    virtual ~ArtilleryManager();
    ArtilleryManager(const ArtilleryManager&) = delete;
    ArtilleryManager& operator=(const ArtilleryManager&) = delete;

    void init();
    void removeAll();
    void reset();
    void refresh();
    void update(float dt);
    IArtilleryHandler* getHandler(int team) override { return handler(team); }
    ArtilleryHandler* handler(int team) { return team == 1 || team == 2 ? m_handlers[team - 1] : nullptr; }

    static ArtilleryManager* m_instance;

private:
    ArtilleryHandler* m_handlers[2] = {nullptr, nullptr};
};

// The horizontal distance at which a shell fired at speed v and elevation a (radians) under
// gravity g (negative) is h above the muzzle on its way down; not a number when unreachable.
float calcParabellicXDistance(float gravity, float speed, float angle, float height);

// The high-angle elevation (radians) and the fire direction that drop a shell from `from`
// on `to`; false when the target is out of range at 45 degrees, straight above or below, or
// not reachable at all. A target below counts as far above.
bool calcArtilleryElevation(const Vec3& from, const Vec3& to, float speed, float gravity, float& elevation,
                            Vec3& fireDirection);

// A map point that is finite and inside the world.
bool insideWorld(float x, float z);

} // namespace kelo::ruv::world
