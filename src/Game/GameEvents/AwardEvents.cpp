#include "Game/GameEvents/AwardEvents.h"

#include "Core/Debug.h"
#include "Core/IEventManager.h"
#include "Game/GameEvents/EventSupport.h"
#include "Game/GameLogic/IGameLogic.h"
#include "Game/GameLogic/PlayerScoreData.h"

namespace kelo::ruv {

using namespace eventsupport;

namespace {
// The game rules run here and a local player watches: the award shows here too.
bool showsLocally() { return gameLogic && gameLogic->isServer() && playerManager && playerManager->getLocalHumanPlayer(); }
} // namespace

// ---------------------------------------------------------------------------------------
// MedalEvent

MedalEvent::MedalEvent(int medal, int player, int value) : m_medal(medal), m_value(value), m_player(player) {
    if (showsLocally()) executeClient();
}

bool MedalEvent::serialize(io::BitStream* s) {
    writeTypeId(s);
    s->writeUInt(static_cast<std::uint32_t>(m_medal), 32);
    s->writeUInt(static_cast<std::uint32_t>(m_player) & 0xFFu, 8);
    s->writeUInt(static_cast<std::uint32_t>(m_value) & 0xFu, 4);
    return finish(s);
}

bool MedalEvent::deSerialize(io::BitStream* s) {
    std::uint32_t medal = 0, player = 0, value = 0;
    s->readUInt(medal, 32);
    s->readUInt(player, 8);
    s->readUInt(value, 4);
    m_medal = static_cast<std::int32_t>(medal);
    m_player = static_cast<std::int32_t>(player);
    m_value = static_cast<std::int32_t>(value);
    return finish(s);
}

bool MedalEvent::executeServer(int) { return isGameServer(); }

bool MedalEvent::executeClient() {
    std::int32_t record[3] = {m_player, m_medal, m_value};
    if (eventManager) eventManager->postEvent(EC_Engine, MedalEngineId, record, 0.0f);
    return true;
}

// ---------------------------------------------------------------------------------------
// RankEvent

RankEvent::RankEvent(RankEventTypes type, int rank, unsigned int value, int player)
    : m_eventType(type), m_rank(rank), m_value(value), m_player(player) {
    if (showsLocally()) executeClient();
}

bool RankEvent::serialize(io::BitStream* s) {
    writeTypeId(s);
    s->writeRangedInt(m_eventType, RETNone, RETRankChanged);
    // Rank + 1 over [0, 31]: a rank outside -1..30 fails the write and the event.
    s->writeRangedInt(m_rank + 1, MinRank + 1, MaxRank + 1);
    s->writeUInt(m_value, 32);
    s->writeUInt(static_cast<std::uint32_t>(m_player) & 0xFFu, 8);
    return finish(s);
}

bool RankEvent::deSerialize(io::BitStream* s) {
    std::uint32_t player = 0;
    m_eventType = s->readRangedInt(RETNone, RETRankChanged);
    m_rank = s->readRangedInt(MinRank + 1, MaxRank + 1) - 1;
    s->readUInt(m_value, 32);
    s->readUInt(player, 8);
    m_player = static_cast<std::int32_t>(player);
    return finish(s);
}

bool RankEvent::executeServer(int) {
    KZR_LOG << "Server shouldnt get rankevents from outside.";
    return true;
}

bool RankEvent::executeClient() {
    if (m_eventType != RETRankChanged) {
        KZR_LOG << m_eventType << " is an unknown type.";
        return true;
    }
    world::IPlayer* p = playerFromId(m_player);
    if (!p) return true;
    if (world::PlayerScoreData* score = p->getScoreData()) score->rank = static_cast<std::uint32_t>(m_rank);
    if (eventManager) eventManager->postEvent(EC_Engine, RankEngineId, p, 0.0f);
    return true;
}

// ---------------------------------------------------------------------------------------
// UnlockEvent

UnlockEvent::UnlockEvent(UnlockEventTypes type, int player, std::map<int, int>* levels)
    : m_eventType(type), m_player(player) {
    if (!levels) return;
    for (int g = 0; g < Groups; ++g)
        for (int i = 0; i < PerGroup; ++i) m_levels[g][i] = levels[g][i]; // inserts 0 when missing
}

bool UnlockEvent::serialize(io::BitStream* s) {
    writeTypeId(s);
    s->writeRangedInt(m_eventType, UETNone, UETSet);
    s->writeUInt(static_cast<std::uint32_t>(m_player) & 0xFFu, 8);
    // A level travels as its low four bits.
    for (const auto& group : m_levels)
        for (int level : group) s->writeUInt(static_cast<std::uint32_t>(level) & 0xFu, 4);
    return finish(s);
}

bool UnlockEvent::deSerialize(io::BitStream* s) {
    std::uint32_t player = 0;
    m_eventType = s->readRangedInt(UETNone, UETSet);
    s->readUInt(player, 8);
    m_player = static_cast<std::int32_t>(player);
    for (auto& group : m_levels)
        for (int& level : group) {
            std::uint32_t v = 0;
            s->readUInt(v, 4);
            level = static_cast<int>(v);
        }
    return finish(s);
}

bool UnlockEvent::executeClient() {
    world::IPlayer* p = playerFromId(m_player);
    if (!p) return true;
    std::map<int, int> maps[Groups];
    for (int g = 0; g < Groups; ++g)
        for (int i = 0; i < PerGroup; ++i) maps[g][i] = m_levels[g][i];
    p->setUnlocks(maps);
    if (eventManager) eventManager->postEvent(EC_Engine, UnlocksEngineId, nullptr, 0.0f);
    return true;
}

} // namespace kelo::ruv
