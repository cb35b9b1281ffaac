#pragma once
// One replicated record of the score manager: winner, victory type and both team records
// (their sixteen counters, tickets, rounds won, ticket state and ticket bleed).
#include <cstdint>

#include "Game/GameLogic/ScoreSystem/TeamScore.h"

namespace kelo::ruv::world {

struct ScoreNetRecord {
    std::uint8_t winner = 0;
    std::uint8_t victoryType = 0;
    TeamScore teams[2];
};

// The state mask groups, bit by bit: 0-11 team 1 and 12-23 team 2 (counters 1, 2, 6 to 13,
// tickets with bleed and state, rounds won), 24/25 counters 3 and 16, 26/27 counter 4,
// 28/29 counter 5, 30 winner, 31 victory type with both teams' counter 14.
constexpr std::uint32_t ScoreMaskTeam1Tickets = 0x400;
constexpr std::uint32_t ScoreMaskTeam2Tickets = 0x400000;
constexpr std::uint32_t ScoreMaskWinner = 0x40000000;
constexpr std::uint32_t ScoreMaskVictoryType = 0x80000000;

} // namespace kelo::ruv::world
