#pragma once
// A player's score record, kept by the player and read by the player manager's sorts and
// the end-of-round block. The scoring rules fill it.
#include <cstdint>

namespace kelo::ruv::world {

class PlayerScoreData {
public:
    std::int32_t score = 0;
    std::int32_t skillScore = 0;
    std::int32_t rplScore = 0;
    std::int32_t cmdScore = 0;
    std::int32_t kills = 0;
    std::int32_t deaths = 0;
    // All bits set until the player back end gives the rank.
    std::uint32_t rank = 0xFFFFFFFFu;
};

} // namespace kelo::ruv::world
