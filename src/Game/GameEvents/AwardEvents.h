#pragma once
// Medals, ranks and unlock levels, from the server to its clients only. Wire layouts are in
// docs/game-streams.md ("Award events").
#include <cstdint>
#include <map>

#include "Game/Common/GameEvent.h"

namespace kelo::ruv {

// A medal given to a player by the game-mode scripts.
class MedalEvent : public GameEvent {
public:
    static constexpr unsigned int MedalEngineId = 39;
    MedalEvent() = default;
    MedalEvent(int medal, int player, int value);
    unsigned int getType() const override { return GEMedal; }
    bool executeServer(int sender) override;
    bool executeClient() override;
    bool serialize(io::BitStream* stream) override;
    bool deSerialize(io::BitStream* stream) override;

    std::int32_t m_medal = 0;
    std::int32_t m_value = 0;
    std::int32_t m_player = 0;
};

// A player's new rank (type 1); ranks -1 to 30 travel.
class RankEvent : public GameEvent {
public:
    enum RankEventTypes : int { RETNone = 0, RETRankChanged = 1 };
    static constexpr int MinRank = -1, MaxRank = 30;
    static constexpr unsigned int RankEngineId = 38;
    RankEvent() = default;
    RankEvent(RankEventTypes type, int rank, unsigned int value, int player);
    unsigned int getType() const override { return GERank; }
    bool executeServer(int sender) override;
    bool executeClient() override;
    bool serialize(io::BitStream* stream) override;
    bool deSerialize(io::BitStream* stream) override;

    std::int32_t m_eventType = 0;
    std::int32_t m_rank = 0;
    std::uint32_t m_value = 0;
    std::int32_t m_player = 0;
};

// A player's unlock levels: two groups of seven (team 1's map, team 2's map).
class UnlockEvent : public GameEvent {
public:
    enum UnlockEventTypes : int { UETNone = 0, UETSet = 1 };
    static constexpr int Groups = 2, PerGroup = 7;
    static constexpr unsigned int UnlocksEngineId = 31;
    UnlockEvent() = default;
    // levels points to two maps; an index 0 to 6 missing from a map is added to it with 0.
    UnlockEvent(UnlockEventTypes type, int player, std::map<int, int>* levels);
    unsigned int getType() const override { return GEUnlock; }
    bool executeClient() override;
    bool serialize(io::BitStream* stream) override;
    bool deSerialize(io::BitStream* stream) override;

    std::int32_t m_eventType = 0;
    std::int32_t m_player = 0;
    std::int32_t m_levels[Groups][PerGroup] = {};
};

} // namespace kelo::ruv
