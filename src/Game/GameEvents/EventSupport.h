#pragma once
// What the event families share: the 32-byte name field, the sender checks of requests,
// the managers the handlers reach, and float checks of received values.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "Game/GameLogic/ISquadManager.h"
#include "Scene/Object/IPlayerManager.h"
#include "Game/IGame.h"
#include "IO/BitStream.h"
#include "Math/Vector.h"
#include "Scene/Object/IPlayer.h"

namespace kelo::ruv::eventsupport {

// A player name in an event: at most 31 characters, a zero byte, zeros after it.
constexpr unsigned int NameFieldSize = 32;

inline void setName(char (&field)[NameFieldSize], const std::string& name) {
    std::memset(field, 0, NameFieldSize);
    std::memcpy(field, name.data(), name.size() < NameFieldSize - 1 ? name.size() : NameFieldSize - 1);
}
inline void writeName(io::BitStream* s, const char (&field)[NameFieldSize]) { s->writeBits(field, NameFieldSize * 8); }
// Reads the 32 bytes; the name ends at the first zero and never beyond byte 30.
inline void readName(io::BitStream* s, char (&field)[NameFieldSize]) {
    std::memset(field, 0, NameFieldSize);
    s->readBits(field, NameFieldSize * 8);
    field[NameFieldSize - 1] = 0;
    const std::size_t n = std::strlen(field);
    std::memset(field + n, 0, NameFieldSize - n);
}

// A value of a fixed-width field that must lie in [0, max]: outside, the stream's ranged
// writer reports it and fails the event.
inline void writeInRange(io::BitStream* s, int value, int max, unsigned int bits) {
    if (value < 0 || value > max)
        s->writeRangedInt(value, 0, max);
    else
        s->writeUInt(static_cast<std::uint32_t>(value), bits);
}

inline world::IPlayer* playerFromId(int id) { return playerManager ? playerManager->getPlayerFromId(id) : nullptr; }
inline ISquadManager* squadManager() { return game ? game->getSquadManager() : nullptr; }
inline bool isGameServer() {
    return game && game->queryInterface(IID_IGameServer) != nullptr;
}

// An event raised by the server itself runs with the sender -1 and passes every check.
constexpr int LocalSender = -1;

// The sender acts for this player: the player is the sender's own (a human player's id is
// its connection id).
inline bool actsFor(int sender, int playerId) { return sender == LocalSender || sender == playerId; }
// The sender's player is on this team.
inline bool onTeam(int sender, int team) {
    if (sender == LocalSender) return true;
    world::IPlayer* p = playerFromId(sender);
    return p && p->getTeam() == team;
}
inline bool leadsSquad(int sender, int team, int squad) {
    if (sender == LocalSender) return true;
    ISquadManager* m = squadManager();
    return m && m->getSquadLeader(team, squad) == sender;
}
inline bool commands(int sender, int team) {
    if (sender == LocalSender) return true;
    ISquadManager* m = squadManager();
    return m && m->getCommander(team) == sender;
}

// The two sides and the squad ids (0: no squad).
inline bool isSide(int team) { return team == 1 || team == 2; }
constexpr int MaxSquadId = 9;
inline bool isSquadId(int squad) { return squad >= 0 && squad <= MaxSquadId; }

inline bool allFinite(float v) { return std::isfinite(v); }
inline bool allFinite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

} // namespace kelo::ruv::eventsupport
