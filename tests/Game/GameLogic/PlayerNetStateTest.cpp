// The player's ghost update: a server player's snapshot, mask and writer against a client
// player's reader, the wire encodings of its fields, and updates that do not read whole.
#include <cmath>
#include <random>

#include <gtest/gtest.h>

#include "Core/WorldPref.h"
#include "Game/GameLogic/Player.h"
#include "Game/GameLogic/PlayerNetState.h"
#include "Game/GameLogic/ReplicationFakes.h"
#include "IO/BitStream.h"
#include "support/LogCapture.h"

namespace playernettest {

using namespace kelo::ruv;
using namespace kelo::ruv::world;
using replicationtest::FakeVehicle;
using replicationtest::FakeWeapon;

class PlayerReplication : public scenetest::SceneFixture {
protected:
    PlayerReplication() {
        WorldPref::resetTickCount(100);
        server->setIsConnected(true);
        // Both sides begin level: the first update of a new player carries what init leaves.
        settle();
    }
    ~PlayerReplication() override {
        server->release();
        client->release();
        for (auto* o : objects) o->release();
        WorldPref::resetTickCount(0);
    }
    // One update at ghost precision, as the ghost manager sends it: the accumulated mask,
    // written for the client and read there. Returns the mask.
    unsigned int send(int precision = io::StatePrecisionGhost) {
        unsigned int mask = 0;
        server->updateStateMask(&mask);
        written(mask, precision);
        EXPECT_TRUE(client->setNetUpdate(s, 0.0f, false, nullptr, precision));
        EXPECT_EQ(s.getReadPosition(), bits);
        return mask;
    }
    // Writes one update with the mask into s (ready to read); bits holds its size.
    void written(unsigned int mask, int precision = io::StatePrecisionGhost) {
        s.clear();
        ASSERT_TRUE(server->getNetUpdate(s, nullptr, mask, precision));
        bits = s.getWritePosition();
        s.startReading();
    }
    void settle() {
        send();
        send();
    }
    std::uint32_t field(unsigned int n) {
        std::uint32_t v = 0;
        EXPECT_TRUE(s.readUInt(v, n));
        return v;
    }
    // A vehicle with a weapon in each slot, given to the player as its default vehicle.
    FakeVehicle* armed(Player* p, FakeWeapon* (&w)[3]) {
        auto* t = makeTemplate("vehicle_" + std::to_string(objects.size()));
        auto* v = new FakeVehicle(t);
        objects.push_back(v);
        for (int i = 0; i < 3; ++i) {
            w[i] = new FakeWeapon(t);
            objects.push_back(w[i]);
            v->arm(i, w[i]);
        }
        p->setDefaultVehicle(v);
        return v;
    }

    Player* server = new Player(3);
    Player* client = new Player(3);
    std::vector<IObject*> objects;
    io::BitStream s{512};
    unsigned int bits = 0;
};

TEST_F(PlayerReplication, AnUpdateWithoutChangesIsMaskSquadLeaderAndConnected) {
    unsigned int mask = 0;
    server->updateStateMask(&mask);
    EXPECT_EQ(mask, 0u);
    written(0);
    EXPECT_EQ(bits, 29u);
    EXPECT_EQ(field(27), 0u);
    EXPECT_EQ(field(1), 0u); // squad leader
    EXPECT_EQ(field(1), 1u); // connected
    s.setReadPosition(0);
    client->setIsConnected(false);
    EXPECT_TRUE(client->setNetUpdate(s, 0.0f, false, nullptr, io::StatePrecisionGhost));
    EXPECT_TRUE(client->getIsConnected());
}

TEST_F(PlayerReplication, ScoresTravelAsSignAndMagnitudeAndAreCutToTheirRange) {
    const struct {
        int score, deaths;
        std::uint32_t sign, magnitude, deathsOnWire;
    } cases[] = {{-5, 0, 1, 5, 0}, {5000, 4000, 0, 2047, 2047}, {-3000, -1, 1, 2047, 0}};
    for (const auto& c : cases) {
        server->getScoreData()->score = c.score;
        server->getScoreData()->deaths = c.deaths;
        server->getScoreData()->kills = 7;
        EXPECT_EQ(send() & PNMScore, PNMScore) << c.score;
        s.setReadPosition(0);
        EXPECT_EQ(field(27), static_cast<std::uint32_t>(PNMScore));
        EXPECT_EQ(field(1), c.sign);
        EXPECT_EQ(field(11), c.magnitude);
        EXPECT_EQ(field(12), c.deathsOnWire);
        EXPECT_EQ(field(12), 7u);
        const int expected = c.sign ? -static_cast<int>(c.magnitude) : static_cast<int>(c.magnitude);
        EXPECT_EQ(client->getScoreData()->score, expected);
        EXPECT_EQ(client->getScoreData()->deaths, static_cast<int>(c.deathsOnWire));
    }
}

TEST_F(PlayerReplication, TeamMinusOneTravelsAsZeroInThreeBits) {
    server->setTeam(2);
    send();
    EXPECT_EQ(client->getTeam(), 2);
    server->setTeam(-1);
    EXPECT_EQ(send(), static_cast<unsigned int>(PNMTeam));
    EXPECT_EQ(bits, 27u + 3u + 1u + 1u);
    s.setReadPosition(27);
    EXPECT_EQ(field(3), 0u);
    EXPECT_EQ(client->getTeam(), -1);
}

TEST_F(PlayerReplication, EveryGroupReachesTheClient) {
    server->setIsAlive(true);
    server->setTeam(1); // a new team clears the spawn group: the group comes after it
    server->setSpawnGroup(12);
    server->setPing(250);
    server->setSpawnAtTick(4000);
    server->setIsManDown(true);
    server->setKit(3);
    server->setChosenUnlockLevel(3, 1, 2);
    server->setSquadId(4);
    server->getScoreData()->rank = 7;
    server->getScoreData()->firstPlace = 1;
    server->getScoreData()->thirdPlace = 250;
    server->getScoreData()->rplScore = -12;
    server->getScoreData()->teamKills = 2;
    server->setTracePlayerId(9);
    server->setSquadInviteMask(0x1A5);
    server->setFlagHolder(true);
    server->setOverheadCameraEnabled(true);
    server->setTimeOutSideWorld(12.7f);
    server->setIsSquadLeader(true);
    server->setIsCommander(true);
    server->setUAVIsReady(true);
    server->setCommanderAssetStatus({true, false, true, 0.5f, 0.0f, 2.0f});
    server->setSprintState(true);
    server->setSprintStateLastTick(true);
    send();

    EXPECT_TRUE(client->getIsAlive());
    EXPECT_EQ(client->getSpawnGroup(), 12);
    EXPECT_EQ(client->getPing(), 250u);
    EXPECT_EQ(client->getSpawnAtTick(), 4000u);
    EXPECT_TRUE(client->getIsManDown());
    EXPECT_EQ(client->getTeam(), 1);
    EXPECT_EQ(client->getKit(), 3);
    EXPECT_EQ(client->getChosenUnlockLevel(3, 1), 2);
    EXPECT_EQ(client->getSquadId(), 4u);
    EXPECT_EQ(client->getScoreData()->rank, 7u);
    EXPECT_EQ(client->getScoreData()->firstPlace, 1);
    EXPECT_EQ(client->getScoreData()->thirdPlace, 250);
    EXPECT_EQ(client->getScoreData()->rplScore, -12);
    EXPECT_EQ(client->getScoreData()->teamKills, 2);
    EXPECT_EQ(client->getTracePlayerId(), 9);
    EXPECT_EQ(client->getSquadInviteMask(), 0xA5u);
    EXPECT_TRUE(client->getFlagHolder());
    EXPECT_TRUE(client->getOverheadCameraEnabled());
    EXPECT_FLOAT_EQ(client->getTimeOutSideWorld(), 12.0f);
    EXPECT_TRUE(client->getIsSquadLeader());
    EXPECT_TRUE(client->getIsCommander());
    EXPECT_TRUE(client->getUAVIsReady());
    EXPECT_TRUE(client->getSprintState());
    EXPECT_TRUE(client->getSprintStateLastTick());
    const CommanderAssetStatus& a = client->getNetData().assets;
    EXPECT_TRUE(a.hasSatellite);
    EXPECT_FALSE(a.hasArtillery);
    EXPECT_FLOAT_EQ(a.satelliteHealth, 127.0f / 255.0f);
    EXPECT_FLOAT_EQ(a.uavHealth, 1.0f);

    // Trace id -1 (every setIsAlive) travels as 0 in 17 bits.
    server->setIsAlive(false);
    EXPECT_EQ(send(), static_cast<unsigned int>(PNMAlive | PNMSpawn | PNMTrace));
    EXPECT_EQ(client->getTracePlayerId(), -1);
    EXPECT_FALSE(client->getIsManDown());
}

TEST_F(PlayerReplication, ValuesOutsideTheirFieldAreSentWithinIt) {
    server->setSpawnGroup(300);
    server->setTracePlayerId(70000);
    unsigned int mask = 0;
    server->updateStateMask(&mask);
    written(PNMSpawnGroup | PNMTrace);
    EXPECT_EQ(field(27), static_cast<std::uint32_t>(PNMSpawnGroup | PNMTrace));
    EXPECT_EQ(field(9), 0u);  // spawn group 300 as 0
    EXPECT_EQ(field(17), 0u); // an id no player has as none
}

TEST_F(PlayerReplication, AReloadCarriesAllThreeWeaponSlotsToTheRemoteCopy) {
    FakeWeapon* sw[3];
    FakeWeapon* cw[3];
    armed(server, sw);
    armed(client, cw);
    sw[0]->ammo = 17;
    sw[0]->fireRate = 2;
    sw[0]->mags = 4;
    sw[0]->flags = 5;
    sw[2]->ammo = 99; // beyond 62: sent as 62
    server->updateGhostFiringState();
    server->setReloadState();
    const unsigned int mask = send();
    EXPECT_EQ(mask & (PNMReload | PNMWeapon0 | PNMWeapon1 | PNMWeapon2),
              static_cast<unsigned int>(PNMReload | PNMWeapon0 | PNMWeapon1 | PNMWeapon2));
    EXPECT_EQ(cw[0]->ammo, 17);
    EXPECT_EQ(cw[0]->fireRate, 2);
    EXPECT_EQ(cw[0]->mags, 2);
    EXPECT_EQ(cw[0]->flags, 5);
    EXPECT_EQ(cw[2]->ammo, 62);
    // The reload flag is read and cleared: the next update carries no weapon slot.
    EXPECT_EQ(send() & (PNMReload | PNMWeapon0), 0u);
}

TEST_F(PlayerReplication, HeatTravelsInItsNarrowOrWideMode) {
    FakeWeapon* sw[3];
    FakeWeapon* cw[3];
    armed(server, sw);
    armed(client, cw);
    sw[0]->usesHeat = cw[0]->usesHeat = true;
    server->setFiringState(true);
    const struct {
        float heat;
        std::uint32_t mode, bits, value;
        float back;
    } cases[] = {{0.5f, 0, 6, 31, 31.0f / 63.0f}, {5.0f, 1, 8, 127, 127.0f / 255.0f * 10.0f}};
    for (const auto& c : cases) {
        sw[0]->heat = c.heat;
        server->updateGhostFiringState();
        unsigned int mask = 0;
        server->updateStateMask(&mask);
        written(PNMWeapon0);
        field(27);
        EXPECT_EQ(field(1), 1u);  // firing
        EXPECT_EQ(field(7), 1u);  // ammunition 0 + 1
        field(2 + 1);             // fire rate, magazines
        EXPECT_EQ(field(1), c.mode);
        EXPECT_EQ(field(c.bits), c.value);
        s.setReadPosition(0);
        EXPECT_TRUE(client->setNetUpdate(s, 0.0f, false, nullptr, io::StatePrecisionGhost));
        EXPECT_FLOAT_EQ(cw[0]->heat, c.back);
    }
    EXPECT_TRUE(client->getFiringState());
}

// The reader takes the weapon section at the precisions the writer writes it.
TEST_F(PlayerReplication, TheWeaponSectionFollowsThePrecisionOnBothSides) {
    server->setFiringState(true);
    unsigned int mask = 0;
    server->updateStateMask(&mask);
    const struct {
        int precision;
        unsigned int bits;
    } cases[] = {{io::StatePrecisionLowest, 29},
                 {io::StatePrecisionLow, 29},
                 {io::StatePrecisionGhost, 29 + 2 + 1 + 7 + 2 + 1 + 1 + 6 + 4},
                 {io::StatePrecisionFull, 29 + 2 + 1 + 7 + 2 + 1 + 1 + 6 + 4}};
    for (const auto& c : cases) {
        written(PNMWeapon0 | PNMFireCounter, c.precision);
        EXPECT_EQ(bits, c.bits) << c.precision;
        EXPECT_TRUE(client->setNetUpdate(s, 0.0f, false, nullptr, c.precision)) << c.precision;
        EXPECT_EQ(s.getReadPosition(), bits) << c.precision;
    }
}

TEST_F(PlayerReplication, AHealMarksTheUpdatesOfTenTicks) {
    server->setHealRepairedAtTick(200, true, false);
    for (unsigned int tick = 200; tick <= 211; ++tick) {
        WorldPref::resetTickCount(tick);
        unsigned int mask = 0;
        server->updateStateMask(&mask);
        EXPECT_EQ((mask & PNMHealed) != 0, tick <= 209) << tick;
    }
}

TEST_F(PlayerReplication, AnUpdateThatDoesNotReadWholeChangesNothing) {
    server->setTeam(2);
    server->setIsAlive(true);
    server->getScoreData()->score = 40;
    server->setSpawnGroup(9);
    unsigned int mask = 0;
    server->updateStateMask(&mask);
    written(mask);
    const std::vector<std::uint8_t> full(s.getBuffer(), s.getBuffer() + s.getByteSize());
    kzrtest::LogCapture log;
    for (unsigned int cut = 0; cut < bits; ++cut) {
        io::BitStream r(64);
        r.setData(full.data(), static_cast<unsigned int>(full.size()));
        r.setBitSize(cut);
        r.startReading();
        EXPECT_FALSE(client->setNetUpdate(r, 0.0f, false, nullptr, io::StatePrecisionGhost)) << cut;
        EXPECT_FALSE(r.getError());
        EXPECT_EQ(client->getTeam(), -1);
        EXPECT_FALSE(client->getIsAlive());
        EXPECT_EQ(client->getScoreData()->score, 0);
        EXPECT_EQ(client->getSpawnGroup(), 0);
    }
    EXPECT_TRUE(log.contains(DT_Log, "read error"));

    // Fields whose width holds more than their range: a value beyond it is unreadable.
    const struct {
        std::uint32_t mask;
        unsigned int bits;
        std::uint32_t value;
    } beyond[] = {{PNMSpawnGroup, 9, 300}, {PNMPing, 11, 1500}, {PNMSquad, 5, 20},
                  {PNMTeam, 3, 5},         {PNMCamera, 4, 12},   {PNMTrace, 17, 70000}};
    for (const auto& b : beyond) {
        io::BitStream r(64);
        r.writeUInt(b.mask, 27);
        r.writeUInt(b.value, b.bits);
        r.writeUInt(0, 8);
        r.startReading();
        EXPECT_FALSE(client->setNetUpdate(r, 0.0f, false, nullptr, io::StatePrecisionGhost)) << b.mask;
        EXPECT_EQ(client->getTeam(), -1);
        EXPECT_EQ(client->getPing(), 0u);
    }

    // Noise: refused or read, never a crash.
    std::mt19937 random(42);
    for (int i = 0; i < 300; ++i) {
        std::uint8_t bytes[24];
        for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(random());
        io::BitStream r(64);
        r.setData(bytes, 1 + static_cast<unsigned int>(random() % sizeof bytes));
        r.startReading();
        client->setNetUpdate(r, 0.0f, (i % 7) == 0, nullptr, io::StatePrecisionGhost);
    }
}

} // namespace playernettest
