#pragma once
// A player's score record, kept by the player and read by the player manager's sorts, the
// end-of-round block and the script host. The scoring rules fill it: points, kills, deaths
// and team kills, a fractional score paid out in whole points, the healing, repairing and
// ammunition given and not yet paid as points, and per-weapon shot and hit counters
// (16-bit, wrapping).
#include <cstdint>
#include <map>

namespace kelo::ruv::world {

class IObject;
class IPlayer;

class PlayerScoreData {
public:
    using Counters = std::map<std::uint32_t, std::uint16_t>;

    // Back to a new round's record; the rank and the three places stay.
    void reset();
    // Sets the rank and marks the player's name tag for refresh.
    void setRank(unsigned int newRank, IPlayer* player);

    void addToHealScoreAmount(float amount, IObject*) { healScoreAmount += amount; }
    void addToRepairScoreAmount(float amount, IObject*) { repairScoreAmount += amount; }
    void addToAmmoScoreAmount(float amount, IObject*) { ammoScoreAmount += amount; }
    // One point is due when the accumulator reaches the limit: the limit is taken off once.
    bool receiveHealScore(float limit) { return receive(healScoreAmount, limit); }
    bool receiveRepairScore(float limit) { return receive(repairScoreAmount, limit); }
    bool receiveAmmoScore(float limit) { return receive(ammoScoreAmount, limit); }
    void addFractionalScore(float f) { fractionalScore += f; }
    // Pays the whole points of the fractional score (toward zero); false below one point.
    bool receiveFractionalScore();
    void addBulletsFired(unsigned int weaponId, int count);
    // A projectile's hits count once (and not at all when its count-hit flag is off).
    void addBulletsGivingDamage(unsigned int weaponId, int count, IObject* projectile);
    void addVehicleDestroyed(unsigned int id) { ++vehiclesDestroyed[id]; }
    void setVehicleDestroyed(unsigned int id, unsigned short n) { vehiclesDestroyed[id] = n; }
    void setBulletsFired(unsigned int weaponId, unsigned short n) { bulletsFired[weaponId] += n; }
    void setBulletsGivingDamage(unsigned int weaponId, unsigned short n) { bulletsGivingDamage[weaponId] += n; }

    std::int32_t score = 0;
    std::int32_t rplScore = 0;
    std::int32_t skillScore = 0;
    std::int32_t cmdScore = 0;
    std::int32_t deaths = 0;
    std::int32_t kills = 0;
    std::int32_t teamKills = 0;
    float fractionalScore = 0.0f;
    // All bits set (-1) until the player back end gives the rank.
    std::uint32_t rank = 0xFFFFFFFFu;
    float healScoreAmount = 0.0f;
    float repairScoreAmount = 0.0f;
    float ammoScoreAmount = 0.0f;
    Counters vehiclesDestroyed;
    Counters bulletsFired;
    Counters bulletsGivingDamage;
    std::int32_t firstPlace = 0;
    std::int32_t secondPlace = 0;
    std::int32_t thirdPlace = 0;

private:
    static bool receive(float& amount, float limit) {
        if (!(amount >= limit)) return false;
        amount -= limit;
        return true;
    }
};

} // namespace kelo::ruv::world
