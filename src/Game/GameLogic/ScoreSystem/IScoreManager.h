#pragma once
// The round's scoring state as the game rules, the script host, the server browser and the
// AI reach it: the two team records with their tickets, the winner and victory type of the
// round and the support and team-damage point limits. Reached through the global
// `world::scoreManager` (null while no score manager exists).
#include "Core/Base.h"

namespace kelo::ruv::world {

class TeamScore;

constexpr unsigned int IID_IScoreManager = 50360;
constexpr unsigned int CID_ScoreManager = 50361;

class IScoreManager : public IBase {
public:
    // The record of team 1 or 2; any other number is logged and answers team 1's.
    virtual TeamScore& getTeamScore(unsigned int team) = 0;
    // Ignored once the round has ended; a winner 1 or 2 counts a round won.
    virtual void setWinner(unsigned char winner) = 0;
    virtual unsigned char getWinner() const = 0;
    virtual void forceSetWinner(unsigned char winner) = 0;
    virtual void setVictoryType(unsigned char type) = 0;
    virtual unsigned char getVictoryType() const = 0;
    virtual void setHealScoreLimit(float) = 0;
    virtual float getHealScoreLimit() const = 0;
    virtual void setRepairScoreLimit(float) = 0;
    virtual float getRepairScoreLimit() const = 0;
    virtual void setAmmoScoreLimit(float) = 0;
    virtual float getAmmoScoreLimit() const = 0;
    virtual void setTeamDamageLimit(float) = 0;
    virtual float getTeamDamageLimit() const = 0;
    virtual void setTeamVehicleDamageLimit(float) = 0;
    virtual float getTeamVehicleDamageLimit() const = 0;
    // A new round: tickets, the round's team counters, winner 0 and victory type 4.
    virtual void reset() = 0;
};

inline IScoreManager* scoreManager = nullptr;

// Replaces the global score manager by a new instance of the class (50361).
void setScoreManager(unsigned int classId);

} // namespace kelo::ruv::world
