#pragma once
// Spawn groups created (or updated) and removed on the clients, so that they hold the same
// groups under the same ids and network ids. Server to client only. Wire layouts are in
// docs/game-streams.md ("Spawn group events").
#include <cstdint>

#include "Game/Common/GameEvent.h"

namespace kelo::ruv {

class CreateSpawnGroupEvent : public GameEvent {
public:
    CreateSpawnGroupEvent() = default;
    CreateSpawnGroupEvent(int groupId, unsigned short networkId, int team, bool active, bool aiOnly,
                          bool hasSpawnPoints, unsigned char x, unsigned char z);
    unsigned int getType() const override { return GECreateSpawnGroupEvent; }
    bool executeClient() override;
    bool serialize(io::BitStream* stream) override;
    bool deSerialize(io::BitStream* stream) override;

    // A map coordinate as a byte over the world's extent (size: "GLSWorldSizeX" or "Z"):
    // 255 beyond +size/2, 0 below -size/2; and the client's way back.
    static unsigned char quantise(float c, int size);
    static float unquantise(unsigned char b, int size);

    std::uint8_t m_groupId = 0;
    std::int32_t m_team = 0; // its low four bits travel: no team (-1) arrives as 15
    bool m_active = false;
    bool m_aiOnly = false;
    bool m_hasSpawnPoints = false;
    std::uint8_t m_x = 0;
    std::uint8_t m_z = 0;
    std::uint16_t m_networkId = 0;
};

class RemoveSpawnGroupEvent : public GameEvent {
public:
    RemoveSpawnGroupEvent() = default;
    RemoveSpawnGroupEvent(int groupId, unsigned short networkId)
        : m_groupId(static_cast<std::uint8_t>(groupId)), m_networkId(networkId) {}
    unsigned int getType() const override { return GERemoveSpawnGroupEvent; }
    bool executeClient() override;
    bool serialize(io::BitStream* stream) override;
    bool deSerialize(io::BitStream* stream) override;

    std::uint8_t m_groupId = 0;
    std::uint16_t m_networkId = 0;
};

} // namespace kelo::ruv
