#pragma once
// The commander's business and the players' radio traffic: commander applications and the
// choice of commander, the commander's camera and views, artillery, supply drops, UAV and
// satellite scans, spotting reports and radio messages. Wire layouts are in
// docs/game-streams.md ("Commander and radio events").
#include <cstdint>

#include "Game/Common/GameEvent.h"
#include "Game/TargetChannel.h"

namespace kelo::ruv {

class CommanderEvent : public GameEvent {
public:
    enum CommanderEventTypes : int {
        CEAccept = 0,
        CEDecline = 1,
        CEResign = 2,
        CESetCommander = 3,
        CEApply = 4,
        CESoldierView = 6,
        CEOverheadView = 7,
        CEOverheadZoom = 8, // the team field carries the zoom flag
    };
    CommanderEvent() = default;
    CommanderEvent(int kind, int team, int player)
        : m_kind(kind), m_team(static_cast<std::uint8_t>(team)), m_player(static_cast<std::int16_t>(player)) {}
    unsigned int getType() const override { return GECommander; }
    bool executeServer(int sender) override;
    bool executeClient() override;
    bool serialize(io::BitStream* stream) override;
    bool deSerialize(io::BitStream* stream) override;

    std::int32_t m_kind = 0;
    std::uint8_t m_team = 0;
    std::int16_t m_player = 0;
};

class RadioMessageEvent : public GameEvent {
public:
    static constexpr int MaxTeam = 3, MaxChannel = 19, MaxMessageType = 4;
    RadioMessageEvent() = default;
    RadioMessageEvent(int messageId, int player, int team, int flags, TargetChannel channel, int messageType)
        : m_messageId(static_cast<std::uint8_t>(messageId)), m_player(static_cast<std::uint8_t>(player)),
          m_team(static_cast<std::uint8_t>(team)), m_flags(static_cast<std::uint8_t>(flags)), m_channel(channel),
          m_messageType(messageType) {}
    unsigned int getType() const override { return GERadioMessage; }
    bool executeServer(int sender) override;
    bool executeClient() override;
    bool serialize(io::BitStream* stream) override;
    bool deSerialize(io::BitStream* stream) override;

    std::uint8_t m_messageId = 0;
    std::uint8_t m_player = 0;
    std::uint8_t m_team = 0;
    std::uint8_t m_flags = 0;
    TargetChannel m_channel = TCGlobal;
    std::int32_t m_messageType = 0;
};

// A spotting report (HUD id 43) or a call for a specialist (HUD ids 46 to 51).
class SpottedEvent : public GameEvent {
public:
    static constexpr int SpottedHudId = 43;
    static constexpr int FirstSpecialistHudId = 46, LastSpecialistHudId = 51;
    static constexpr unsigned int RecordSize = 24;
    SpottedEvent() = default;
    SpottedEvent(unsigned short spotter, unsigned short spotted, int team, float x, float z, int vehicleType,
                 int hudEventId)
        : m_spotter(spotter), m_spotted(spotted), m_team(static_cast<std::uint8_t>(team)), m_x(x), m_z(z),
          m_vehicleType(vehicleType), m_hudEventId(hudEventId) {}
    unsigned int getType() const override { return GESpotted; }
    bool executeServer(int sender) override;
    bool serialize(io::BitStream* stream) override;
    bool deSerialize(io::BitStream* stream) override;
    // The HUD notification's payload, little-endian field by field: spotter, spotted, team,
    // three zero bytes, x, z, vehicle type.
    void hudRecord(unsigned char (&record)[RecordSize]) const;

    std::uint16_t m_spotter = 0;
    std::uint16_t m_spotted = 0;
    std::uint8_t m_team = 0;
    float m_x = 0.0f, m_z = 0.0f;
    std::int32_t m_vehicleType = 0;
    std::int32_t m_hudEventId = 0;
};

// Kind 1: a strike request (client or AI); kind 2: a piece fires (server).
class ArtilleryEvent : public GameEvent {
public:
    enum Kind : int { AKStrikeRequest = 1, AKPieceFires = 2 };
    ArtilleryEvent() = default;
    static ArtilleryEvent* strikeRequest(int team, float x, float z);
    static ArtilleryEvent* pieceFires(int team, unsigned short piece, unsigned int fireTick);
    unsigned int getType() const override { return GEArtillery; }
    bool executeServer(int sender) override;
    bool executeClient() override;
    bool serialize(io::BitStream* stream) override;
    bool deSerialize(io::BitStream* stream) override;

    float m_x = 0.0f, m_z = 0.0f;
    std::uint8_t m_team = 0;
    std::uint32_t m_fireTick = 0;
    std::int32_t m_kind = 0;
    std::uint16_t m_piece = 0;
};

class CommanderCamEvent : public GameEvent {
public:
    static constexpr unsigned int OverheadCameraTemplateClassId = 38028;
    CommanderCamEvent() = default;
    CommanderCamEvent(float x, float y, float z) : m_x(x), m_y(y), m_z(z) {}
    unsigned int getType() const override { return GECommanderCam; }
    bool executeServer(int sender) override;
    bool serialize(io::BitStream* stream) override;
    bool deSerialize(io::BitStream* stream) override;

    float m_x = 0.0f, m_y = 0.0f, m_z = 0.0f;
};

class SupplyDropEvent : public GameEvent {
public:
    SupplyDropEvent() = default;
    SupplyDropEvent(int team, float x, float z) : m_x(x), m_z(z), m_team(static_cast<std::uint8_t>(team)) {}
    unsigned int getType() const override { return GESupplyDrop; }
    bool executeServer(int sender) override;
    bool serialize(io::BitStream* stream) override;
    bool deSerialize(io::BitStream* stream) override;

    float m_x = 0.0f, m_z = 0.0f;
    std::uint8_t m_team = 0;
};

class UAVEvent : public GameEvent {
public:
    static constexpr unsigned int UavGameLogicId = 17, ScanGameLogicId = 18;
    // What the commander tools receive with either event.
    struct Record {
        float x, y, z;
        std::int32_t sender;
    };
    UAVEvent() = default;
    UAVEvent(int team, float x, float z, bool scan) : m_x(x), m_z(z), m_team(static_cast<std::uint8_t>(team)), m_scan(scan) {}
    unsigned int getType() const override { return GEUAV; }
    bool executeServer(int sender) override;
    bool serialize(io::BitStream* stream) override;
    bool deSerialize(io::BitStream* stream) override;

    float m_x = 0.0f, m_z = 0.0f;
    std::uint8_t m_team = 0;
    bool m_scan = false;
};

} // namespace kelo::ruv
