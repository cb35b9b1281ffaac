// The player's private state sync: its size, the quantised hit feedback, the exact weapon
// values of the owner's vehicle and a record that does not read whole.
#include <cmath>

#include <gtest/gtest.h>

#include "Core/WorldPref.h"
#include "Game/GameLogic/Player.h"
#include "Game/GameLogic/PlayerNetState.h"
#include "Game/GameLogic/ReplicationFakes.h"
#include "IO/BitStream.h"

namespace playersynctest {

using namespace kelo::ruv;
using namespace kelo::ruv::world;
using replicationtest::FakeVehicle;
using replicationtest::FakeWeapon;

class PlayerSync : public scenetest::SceneFixture {
protected:
    ~PlayerSync() override {
        owner->release();
        own->release();
        for (auto* o : objects) o->release();
    }
    // The owner's record written and read by its own client's copy; returns its size.
    unsigned int sync(IObject* ownerVehicle = nullptr, IObject* clientVehicle = nullptr) {
        s.clear();
        EXPECT_TRUE(owner->getStateSync(&s, ownerVehicle));
        const unsigned int bits = s.getWritePosition();
        s.startReading();
        EXPECT_TRUE(own->setStateSync(&s, clientVehicle, 0.0));
        EXPECT_EQ(s.getReadPosition(), bits);
        s.setReadPosition(0);
        return bits;
    }
    std::uint32_t field(unsigned int n) {
        std::uint32_t v = 0;
        EXPECT_TRUE(s.readUInt(v, n));
        return v;
    }
    FakeVehicle* vehicle(FakeWeapon*& w) {
        auto* t = makeTemplate("vehicle_" + std::to_string(objects.size()));
        auto* v = new FakeVehicle(t);
        w = new FakeWeapon(t);
        v->arm(0, w);
        objects.push_back(v);
        objects.push_back(w);
        return v;
    }

    Player* owner = new Player(4);
    Player* own = new Player(4);
    std::vector<IObject*> objects;
    io::BitStream s{256};
};

TEST_F(PlayerSync, WithoutAControlObjectTheRecordIs59BitsAndCarriesItsFlags) {
    owner->setSpawnAtTick(777);
    owner->setIsManDown(true);
    owner->setIsInsideCP(true);
    owner->setSprintState(true);
    owner->setSquadInviteMask(0x305);
    owner->setGaveAmmoAtTick(5, true);
    EXPECT_EQ(sync(), 59u);
    EXPECT_EQ(own->getSpawnAtTick(), 777u);
    EXPECT_TRUE(own->getIsManDown());
    EXPECT_TRUE(own->getIsInsideCP());
    EXPECT_TRUE(own->getSprintState());
    EXPECT_FALSE(own->getSprintStateLastTick());
    EXPECT_EQ(own->getSquadInviteMask(), 0x05u);
    EXPECT_TRUE(own->getIsGivingReplenish());
}

TEST_F(PlayerSync, HitFeedbackIsQuantisedAndSentTwice) {
    const struct {
        float x, z;
        std::uint32_t byte;
        float back;
    } directions[] = {{0.0f, 1.0f, 127, 0.0f}, {0.0f, -1.0f, 191, (2.0f * 191 / 255 - 1) * 6.2831853f}};
    for (const auto& d : directions) {
        owner->updateHitFromDirection(Vec3(d.x, 0.0f, d.z));
        owner->updateCameraShake(40.0f);
        owner->setHitIndicator(true);
        EXPECT_EQ(sync(), 59u + 16u);
        field(1 + 3 + 8);
        EXPECT_EQ(field(1), 1u);
        EXPECT_EQ(field(8), d.byte);
        EXPECT_EQ(field(1), 1u);
        EXPECT_EQ(field(8), 255u);
        EXPECT_NEAR(own->getHitFromDirection(), d.back, 1e-5f);
        EXPECT_FLOAT_EQ(own->getCameraShake(), 25.0f);
        EXPECT_TRUE(own->getHitIndicator());
        // Sent once more, then the record is back to its plain size; the hit indicator
        // went out once.
        EXPECT_EQ(sync(), 59u + 16u);
        EXPECT_FALSE(own->getHitIndicator());
        EXPECT_EQ(sync(), 59u);
    }
}

TEST_F(PlayerSync, TheOwnersWeaponValuesReachItsOwnWeapon) {
    FakeWeapon* w = nullptr;
    FakeWeapon* mine = nullptr;
    FakeVehicle* v = vehicle(w);
    FakeVehicle* myVehicle = vehicle(mine);
    own->setDefaultVehicle(myVehicle);
    w->ammo = 29;
    w->mags = 9; // beyond the maximum of 5: cut to it
    w->zoom = 2;
    w->flags = 1;
    w->fireRate = 3;
    w->usesHeat = mine->usesHeat = true;
    w->heat = 3.0f;
    // Slot 0: 1 + 2 + 2 + 2 + ammunition in [0, 31] (6 bits) + magazines in [0, 6] (3 bits)
    // + heat 8; slots 1 and 2 absent.
    EXPECT_EQ(sync(v, myVehicle), 59u + 1 + 6 + 6 + 3 + 8 + 2);
    EXPECT_EQ(mine->syncs, 1);
    EXPECT_EQ(mine->synced.ammoInMag, 29);
    EXPECT_EQ(mine->synced.currentNrOfMags, 5);
    EXPECT_EQ(mine->synced.zoom, 2);
    EXPECT_EQ(mine->synced.flags, 1);
    EXPECT_EQ(mine->synced.fireRate, 3);
    EXPECT_NEAR(mine->synced.heat, 127.0f / 255.0f * 6.0f, 1e-5f);

    // Ammunition beyond the magazine is sent as a full magazine, not as a failed record.
    w->ammo = 45;
    sync(v, myVehicle);
    EXPECT_EQ(mine->synced.ammoInMag, 30);
}

TEST_F(PlayerSync, ARecordThatDoesNotReadWholeChangesNothing) {
    owner->setSpawnAtTick(12345);
    owner->setIsInsideCP(true);
    owner->getStateSync(&s, nullptr);
    const unsigned int bits = s.getWritePosition();
    const std::vector<std::uint8_t> bytes(s.getBuffer(), s.getBuffer() + s.getByteSize());
    for (unsigned int cut = 0; cut < bits; ++cut) {
        io::BitStream r(32);
        r.setData(bytes.data(), static_cast<unsigned int>(bytes.size()));
        r.setBitSize(cut);
        r.startReading();
        EXPECT_FALSE(own->setStateSync(&r, nullptr, 0.0)) << cut;
        EXPECT_FALSE(r.getError());
        EXPECT_EQ(own->getSpawnAtTick(), 0u);
        EXPECT_FALSE(own->getIsInsideCP());
    }
}

} // namespace playersynctest
