#pragma once
// One replicated record of a spawn group and the bits of its change mask.
#include <cstdint>

namespace kelo::ruv {

struct SpawnGroupNetRecord {
    std::int32_t team = 0;
    bool active = false;
    bool onlyForAI = false;
    bool hasSpawnPoints = false;
    std::uint8_t x = 0;
    std::uint8_t z = 0;
    std::int32_t squad = 0;
};

enum SpawnGroupNetMask : std::uint32_t {
    SGMPosition = 0x01,
    SGMTeam = 0x02,
    SGMActive = 0x04,
    SGMOnlyForAI = 0x08,
    SGMHasSpawnPoints = 0x10,
    SGMSquad = 0x20,
};
constexpr unsigned int SpawnGroupNetMaskBits = 6;

} // namespace kelo::ruv
