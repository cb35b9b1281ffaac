#pragma once
// The score manager (class 50361): the two team records, winner, victory type, the point
// limits and the per-action point values that the console shows and changes.
#include <cstdint>
#include <memory>

#include "Game/GameLogic/ScoreSystem/IScoreManager.h"
#include "Game/GameLogic/ScoreSystem/TeamScore.h"
#include "IO/Network/INetworkable.h"

namespace kelo::ruv::world {

struct ScoreNetRecord;

class ScoreManager : public IScoreManager, public io::NetworkableBase {
public:
    static IBase* create(unsigned int iid, IBase* outer);

    ScoreManager();
    ~ScoreManager() override;

    void addRef() override { ++m_refCount; }
    unsigned int getRef() override { return m_refCount; }
    void release() override {
        if (--m_refCount == 0) delete this;
    }
    IBase* queryInterface(unsigned int iid) override;

    TeamScore& getTeamScore(unsigned int team) override;
    void setWinner(unsigned char winner) override;
    unsigned char getWinner() const override { return m_winner; }
    void forceSetWinner(unsigned char winner) override { m_winner = winner; }
    void setVictoryType(unsigned char type) override { m_victoryType = type; }
    unsigned char getVictoryType() const override { return m_victoryType; }
    void setHealScoreLimit(float v) override { m_healScoreLimit = v; }
    float getHealScoreLimit() const override { return m_healScoreLimit; }
    void setRepairScoreLimit(float v) override { m_repairScoreLimit = v; }
    float getRepairScoreLimit() const override { return m_repairScoreLimit; }
    void setAmmoScoreLimit(float v) override { m_ammoScoreLimit = v; }
    float getAmmoScoreLimit() const override { return m_ammoScoreLimit; }
    void setTeamDamageLimit(float v) override { m_teamDamageLimit = v; }
    float getTeamDamageLimit() const override { return m_teamDamageLimit; }
    void setTeamVehicleDamageLimit(float v) override { m_teamVehicleDamageLimit = v; }
    float getTeamVehicleDamageLimit() const override { return m_teamVehicleDamageLimit; }
    void reset() override;

    // The replicated part: both team records, the winner and the victory type, as static
    // networkable 513 (ScoreManagerNetState.cpp).
    void init(void*) override;
    void updateStateMask(unsigned int* mask) override;
    bool getNetUpdate(io::BitStream& stream, io::BaseLineData*, unsigned int mask, int) override;
    bool setNetUpdate(io::BitStream& stream, float, bool reset, io::BaseLineData*, int) override;
    int getMinimumBitSize() const override { return 40; }
    void predict(float) override {}

    void removeAll() {}

#define KZR_SCORE_VALUE(Name, field)                \
    void set##Name(int v) { field = v; }            \
    int get##Name() const { return field; }
    KZR_SCORE_VALUE(Death, m_death)
    KZR_SCORE_VALUE(Kill, m_kill)
    KZR_SCORE_VALUE(AssistKill, m_assistKill)
    KZR_SCORE_VALUE(InDirectKill, m_inDirectKill)
    KZR_SCORE_VALUE(TK, m_teamKill)
    KZR_SCORE_VALUE(Heal, m_heal)
    KZR_SCORE_VALUE(SoldierRevive, m_soldierRevive)
    KZR_SCORE_VALUE(Repair, m_repair)
    KZR_SCORE_VALUE(Ammo, m_ammo)
    KZR_SCORE_VALUE(VehicleRevive, m_vehicleRevive)
    KZR_SCORE_VALUE(FlagCapture, m_flagCapture)
    KZR_SCORE_VALUE(FlagReturn, m_flagReturn)
    KZR_SCORE_VALUE(ControlPointCapture, m_controlPointCapture)
    KZR_SCORE_VALUE(Objective, m_objective)
    KZR_SCORE_VALUE(DriverPassenger, m_driverPassenger)
    KZR_SCORE_VALUE(TeamDamage, m_teamDamage)
    KZR_SCORE_VALUE(TeamVehicleDamage, m_teamVehicleDamage)
#undef KZR_SCORE_VALUE

private:
    unsigned int m_refCount = 1;
    int m_death = 0;
    int m_kill = 2;
    int m_assistKill = 1;
    int m_inDirectKill = 1;
    int m_teamKill = -4;
    int m_heal = 1;
    int m_soldierRevive = 2;
    int m_repair = 1;
    int m_vehicleRevive = 2;
    int m_ammo = 1;
    int m_flagCapture = 5;
    int m_flagReturn = 2;
    int m_controlPointCapture = 4;
    int m_objective = 5;
    int m_driverPassenger = 1;
    int m_teamDamage = -2;
    int m_teamVehicleDamage = -1;
    float m_healScoreLimit = 100.0f;
    float m_repairScoreLimit = 100.0f;
    float m_ammoScoreLimit = 100.0f;
    float m_teamDamageLimit = 50.0f;
    float m_teamVehicleDamageLimit = 25.0f;
    std::uint8_t m_winner = 0;
    std::uint8_t m_victoryType = 4;
    TeamScore m_teams[2];
    // The ring of four replicated records and the server's current one.
    std::unique_ptr<ScoreNetRecord[]> m_netRecords;
    int m_netIndex = 0;
};

} // namespace kelo::ruv::world
