#include "Game/GameLogic/PlayerScoreData.h"

#include "Game/Main/SingletonServer.h"

namespace kelo::ruv::world {

void PlayerScoreData::reset() {
    score = rplScore = skillScore = cmdScore = deaths = kills = teamKills = 0;
    fractionalScore = healScoreAmount = repairScoreAmount = ammoScoreAmount = 0.0f;
    vehiclesDestroyed.clear();
    bulletsFired.clear();
    bulletsGivingDamage.clear();
}

void PlayerScoreData::setRank(unsigned int newRank, IPlayer* player) {
    rank = newRank;
    if (SingletonServer::m_iNametagManager && player) SingletonServer::m_iNametagManager->addTouchItem(player);
}

bool PlayerScoreData::receiveFractionalScore() {
    const float f = fractionalScore;
    if (f > -1.0f && f < 1.0f) return false;
    if (!(f == f)) return false; // not a number: nothing is ever due
    const double clamped = f > 2.0e9f ? 2.0e9 : (f < -2.0e9f ? -2.0e9 : static_cast<double>(f));
    const int n = static_cast<int>(clamped);
    score += n;
    fractionalScore = f - static_cast<float>(n);
    return true;
}

void PlayerScoreData::addBulletsFired(unsigned int weaponId, int count) {
    std::uint16_t& c = bulletsFired[weaponId];
    c = static_cast<std::uint16_t>(c + static_cast<unsigned int>(count));
}

void PlayerScoreData::addBulletsGivingDamage(unsigned int weaponId, int count, IObject*) {
    // The projectile's count-hit record joins with the projectile's interface; until then
    // every hit counts.
    std::uint16_t& c = bulletsGivingDamage[weaponId];
    c = static_cast<std::uint16_t>(c + static_cast<unsigned int>(count));
}

} // namespace kelo::ruv::world
