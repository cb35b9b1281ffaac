#pragma once
// Objects created and destroyed outside replication, vehicle entries and exits, items
// dropped and picked up, and ambient effects: from the server to its clients only (a
// client's copy does nothing on the server). Wire layouts are in docs/game-streams.md
// ("Object and vehicle events").
#include <cstdint>

#include "Game/Common/GameEvent.h"
#include "Math/Vector.h"

namespace kelo::ruv {

namespace world {
class IAmbientEffectArea;
}

// An object (or a run of count objects on consecutive network ids) from a template.
class CreateObjectEvent : public GameEvent {
public:
    static constexpr int MaxTeam = 3;
    static constexpr unsigned int MaxCount = 255;
    CreateObjectEvent() = default;
    CreateObjectEvent(unsigned int templateId, unsigned short networkId, int team, const Vec3& position,
                      const Vec3& rotation);
    CreateObjectEvent(unsigned int templateId, unsigned short networkId, unsigned int count, int team);
    unsigned int getType() const override { return GECreateObject; }
    bool executeClient() override;
    // The client has the object: its ghost may be updated there.
    void eventReceivedByRemote(void* context) override;
    bool serialize(io::BitStream* stream) override;
    bool deSerialize(io::BitStream* stream) override;
    // Each component within 2^-23 of 0 (inclusive).
    static bool isZero(const Vec3& v);

    std::uint32_t m_templateId = 0;
    std::uint16_t m_networkId = 0;
    Vec3 m_position;
    Vec3 m_rotation; // radians
    std::int32_t m_team = 0;
    std::uint32_t m_count = 1;
};

class CreateKitEvent : public GameEvent {
public:
    static constexpr int MaxCreationIndex = 15;
    static constexpr int MinUnlockLevel = -1, MaxUnlockLevel = 14;
    CreateKitEvent() = default;
    CreateKitEvent(unsigned int templateId, unsigned short networkId, int creationIndex, int unlockLevel,
                   const Vec3& position);
    unsigned int getType() const override { return GECreateKit; }
    bool executeClient() override;
    void eventReceivedByRemote(void* context) override;
    bool serialize(io::BitStream* stream) override;
    bool deSerialize(io::BitStream* stream) override;

    std::uint32_t m_templateId = 0;
    std::uint16_t m_networkId = 0;
    Vec3 m_position;
    std::int32_t m_creationIndex = 0;
    std::int32_t m_unlockLevel = 0;
};

class DestroyObjectEvent : public GameEvent {
public:
    DestroyObjectEvent() = default;
    explicit DestroyObjectEvent(unsigned short networkId) : m_networkId(networkId) {}
    unsigned int getType() const override { return GEDestroyObject; }
    bool executeClient() override;
    bool serialize(io::BitStream* stream) override;
    bool deSerialize(io::BitStream* stream) override;

    std::uint16_t m_networkId = 0;
};

class EnterVehicleEvent : public GameEvent {
public:
    EnterVehicleEvent() = default;
    EnterVehicleEvent(int player, unsigned short vehicle, bool ownSoldier)
        : m_player(static_cast<std::uint8_t>(player)), m_vehicle(vehicle), m_ownSoldier(ownSoldier) {}
    unsigned int getType() const override { return GEEnterVehicle; }
    bool executeClient() override;
    bool serialize(io::BitStream* stream) override;
    bool deSerialize(io::BitStream* stream) override;

    std::uint8_t m_player = 0;
    std::uint16_t m_vehicle = 0;
    bool m_ownSoldier = false;
};

class ExitVehicleEvent : public GameEvent {
public:
    ExitVehicleEvent() = default;
    ExitVehicleEvent(int player, bool dead) : m_player(static_cast<std::uint8_t>(player)), m_dead(dead) {}
    unsigned int getType() const override { return GEExitVehicle; }
    bool executeClient() override;
    bool serialize(io::BitStream* stream) override;
    bool deSerialize(io::BitStream* stream) override;

    std::uint8_t m_player = 0;
    bool m_dead = false;
};

class HandleDropEvent : public GameEvent {
public:
    HandleDropEvent() = default;
    HandleDropEvent(int player, unsigned short item, unsigned short holder, const Vec3& position)
        : m_player(static_cast<std::uint8_t>(player)), m_item(item), m_holder(holder), m_position(position) {}
    unsigned int getType() const override { return GEHandleDrop; }
    bool executeClient() override;
    bool serialize(io::BitStream* stream) override;
    bool deSerialize(io::BitStream* stream) override;

    std::uint8_t m_player = 0;
    std::uint16_t m_item = 0;
    std::uint16_t m_holder = 0;
    Vec3 m_position;
};

class HandlePickupEvent : public GameEvent {
public:
    HandlePickupEvent() = default;
    HandlePickupEvent(int player, unsigned short item, unsigned short picker)
        : m_player(static_cast<std::uint8_t>(player)), m_item(item), m_picker(picker) {}
    unsigned int getType() const override { return GEHandlePickup; }
    bool executeClient() override;
    bool serialize(io::BitStream* stream) override;
    bool deSerialize(io::BitStream* stream) override;

    std::uint8_t m_player = 0;
    std::uint16_t m_item = 0;
    std::uint16_t m_picker = 0;
};

class AmbientEffectAreaEvent : public GameEvent {
public:
    AmbientEffectAreaEvent() = default;
    // The object is kept only when the area lets effects be tied to objects.
    AmbientEffectAreaEvent(world::IAmbientEffectArea* area, int effectIndex, const Vec3& position,
                           unsigned short object);
    unsigned int getType() const override { return GEAmbientEffectArea; }
    bool executeClient() override;
    bool serialize(io::BitStream* stream) override;
    bool deSerialize(io::BitStream* stream) override;

    Vec3 m_position;
    std::int32_t m_areaId = 0;
    std::uint8_t m_effectIndex = 0;
    std::uint16_t m_object = 0;
    world::IAmbientEffectArea* m_area = nullptr; // not sent; looked up by id on a receiver
};

} // namespace kelo::ruv
