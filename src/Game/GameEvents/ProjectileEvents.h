#pragma once
// Sticky projectiles, missile launches and the aim of guided weapons. A stuck projectile
// names what it sticks to by a path: the first networkable above the hit part, the
// position of the hit networkable among that tree's networkables, and the hit part's index
// among the rotational-bundle parts below it. Wire layouts are in docs/game-streams.md
// ("Projectile events").
#include <cstdint>

#include "Game/Common/GameEvent.h"
#include "Math/Matrix.h"
#include "Math/Vector.h"

namespace kelo::ruv {

namespace world {
class IObject;
}

// Server to client: a projectile stuck to an object or to the world.
class StickyProjectileEvent : public GameEvent {
public:
    static constexpr unsigned int RotationalBundleTemplateClassId = 38013;
    StickyProjectileEvent() = default;
    // hit may be null (the world); playerId -1 for none.
    StickyProjectileEvent(world::IObject* projectile, int playerId, world::IObject* hit, const Mat4& transformation);
    unsigned int getType() const override { return GEStickyProjectile; }
    bool executeServer(int sender) override;
    bool executeClient() override;
    bool serialize(io::BitStream* stream) override;
    bool deSerialize(io::BitStream* stream) override;

    Mat4 m_transformation;
    std::uint16_t m_projectile = 0;
    std::uint16_t m_root = 0;
    std::uint8_t m_networkableIndex = 0;
    std::uint8_t m_player = 255;
    std::uint8_t m_partIndex = 0;
};

// Server to client: ties a launched missile to its player and weapon.
class MissileInitEvent : public GameEvent {
public:
    MissileInitEvent() = default;
    MissileInitEvent(unsigned short projectile, int player, int itemIndex, bool fromSoldier)
        : m_projectile(projectile), m_player(static_cast<std::uint8_t>(player)),
          m_itemIndex(static_cast<std::uint8_t>(itemIndex)), m_fromSoldier(fromSoldier) {}
    unsigned int getType() const override { return GEMissileInit; }
    bool executeServer(int sender) override;
    bool executeClient() override;
    bool serialize(io::BitStream* stream) override;
    bool deSerialize(io::BitStream* stream) override;

    std::uint16_t m_projectile = 0;
    std::uint8_t m_player = 0;
    std::uint8_t m_itemIndex = 0;
    bool m_fromSoldier = false;
};

// Client to server: the aim point and direction of a TV-guided weapon.
class TargetDirectionEvent : public GameEvent {
public:
    TargetDirectionEvent() = default;
    // Names the weapon by its player-controlled object and its index in that object's list.
    TargetDirectionEvent(world::IObject* weapon, const Vec3& position, const Vec3& direction);
    unsigned int getType() const override { return GETargetDirection; }
    bool executeServer(int sender) override;
    bool executeClient() override;
    bool serialize(io::BitStream* stream) override;
    bool deSerialize(io::BitStream* stream) override;

    Vec3 m_position;
    Vec3 m_direction;
    std::uint16_t m_vehicle = 0;
    std::uint8_t m_weaponIndex = 0;
};

// The path of a stuck projectile. An object "has a networkable" when getNetworkable is not
// null, whatever its id.
world::IObject* findFirstRealNetworkable(world::IObject* object);
void getNetIdCount(world::IObject* object, std::uint16_t& rootId, int& index);
bool internalGetNetIdCount(world::IObject* node, world::IObject* target, int& count);
world::IObject* getObjectFromNetIdCount(std::uint16_t rootId, int index);
world::IObject* internalGetObjectFromNetIdCount(world::IObject* node, int index, int& counter);

} // namespace kelo::ruv
