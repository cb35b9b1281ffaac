// Supply drops: one per 2 seconds over all teams, refused points keep the window, the crate's
// height and report, landing and expiry.
#include <cstring>
#include <limits>

#include "Game/Objects/Game/SupplyDropManager.h"
#include "GameRuleFixture.h"

namespace gamerules {
namespace {

double g_now = 0.0;
double testClock() { return g_now; }

class SupplyDrops : public GameRuleFixture {
protected:
    SupplyDrops() {
        g_now = 1000.0;
        SupplyDropManager::clock = &testClock;
        SupplyDropManager::fLastDrop = -1.0e9;
        drops = SupplyDropManager::Instance();
        crate = bundle("supply_crate");
        simple("supply_parachute");
    }
    ~SupplyDrops() override {
        SupplyDropManager::Release();
        SupplyDropManager::clock = saved;
    }
    std::vector<SentNotice> reports() const {
        std::vector<SentNotice> out;
        for (const SentNotice& n : recordingGame.notices)
            if (n.eventId == 74) out.push_back(n);
        return out;
    }
    SupplyDropManager* drops = nullptr;
    BundleTemplate* crate = nullptr;
    double (*saved)() = SupplyDropManager::clock;
};

TEST_F(SupplyDrops, OnePerTwoSecondsOverAllTeamsAndRefusedPointsKeepTheWindow) {
    addPlayer(1, 1);
    addPlayer(2, 2);
    EXPECT_TRUE(drops->request(1, 10, 20));
    ASSERT_EQ(recordingGame.created.size(), 1u);
    EXPECT_EQ(recordingGame.created[0].object->getAbsolutePosition(), Vec3(10, 50, 20)); // ground 0 + 50
    auto r = reports();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].player, 1u);
    ASSERT_EQ(r[0].data.size(), 12u);
    float y;
    std::memcpy(&y, r[0].data.data() + 4, 4);
    EXPECT_EQ(y, 50.0f);

    g_now += 1.5;
    EXPECT_FALSE(drops->request(2, 10, 20));
    g_now += 1.0;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(drops->request(2, nan, 0));
    EXPECT_FALSE(drops->request(2, 1e30f, 0));
    for (int team : {0, 3, 255}) EXPECT_FALSE(drops->request(team, 1, 1));
    EXPECT_TRUE(drops->request(2, -5, 5)); // the refused ones did not restart the window
    EXPECT_EQ(recordingGame.created.size(), 2u);
    EXPECT_EQ(reports().back().player, 2u);
}

TEST_F(SupplyDrops, MissingCrateTemplateIsLoggedAndStillCounts) {
    templates->deleteTemplate("supply_crate");
    EXPECT_TRUE(drops->request(1, 0, 0));
    EXPECT_TRUE(log.contains("no supply_crate template"));
    EXPECT_TRUE(recordingGame.created.empty());
    g_now += 1.0;
    EXPECT_FALSE(drops->request(1, 0, 0));
}

TEST_F(SupplyDrops, LandingDisablesTheChuteAndTheCrateExpires) {
    IObject* box = place(crate, Vec3(0, 0, 0));
    IObject* chute = place(templates->getTemplate("supply_parachute"));
    box->addChild(chute);
    EXPECT_TRUE(drops->handleSuppliesLanding(box, nullptr));
    EXPECT_TRUE(chute->flags & OFDisabled);
    EXPECT_EQ(drops->getLandedCrates().size(), 1u);
    EXPECT_FALSE(drops->addCrate(static_cast<int>(box->getId()))); // landing time kept from the first

    IObject* plain = place(crate, Vec3(5, 0, 0));
    EXPECT_FALSE(drops->handleSuppliesLanding(plain, nullptr)); // no parachute: never registered

    g_now += 300.0;
    drops->update();
    EXPECT_TRUE(recordingGame.destroyed.empty());
    g_now += 0.5;
    drops->update();
    ASSERT_EQ(recordingGame.destroyed.size(), 1u);
    EXPECT_EQ(recordingGame.destroyed[0], box);
    EXPECT_TRUE(drops->getLandedCrates().empty());
}

} // namespace
} // namespace gamerules

namespace gamerules {
namespace {

// A vehicle root: its template has the player-controlled-object template's class id.
class VehicleRootTemplate : public PcoLikeTemplate {
public:
    unsigned int getClassID() override { return 50370; }
};

TEST_F(SupplyDrops, ACrateOnAVehicleSpawnedMomentsAgoGoesAtOnce) {
    auto* vehicleT = new VehicleRootTemplate();
    auto* fresh = dynamic_cast<PcoObject*>(place(vehicleT, Vec3(0, 0, 0)));
    auto* older = dynamic_cast<PcoObject*>(place(vehicleT, Vec3(50, 0, 0)));
    auto* parked = dynamic_cast<PcoObject*>(place(vehicleT, Vec3(90, 0, 0)));
    ASSERT_TRUE(fresh && older && parked);
    fresh->timeSpawned = static_cast<float>(g_now - 2.9);
    older->timeSpawned = static_cast<float>(g_now - 3.1);
    // parked: never made by a spawner (-1).
    auto crateWithChute = [&](const Vec3& at) {
        IObject* box = place(crate, at);
        box->addChild(place(templates->getTemplate("supply_parachute")));
        return box;
    };
    IObject* onFresh = crateWithChute(Vec3(0, 2, 0));
    EXPECT_TRUE(drops->handleSuppliesLanding(onFresh, fresh));
    ASSERT_EQ(recordingGame.destroyed.size(), 1u);
    EXPECT_EQ(recordingGame.destroyed[0], onFresh);
    EXPECT_TRUE(drops->getLandedCrates().empty());
    for (PcoObject* v : {older, parked}) {
        IObject* box = crateWithChute(v->getAbsolutePosition());
        EXPECT_TRUE(drops->handleSuppliesLanding(box, v));
        EXPECT_TRUE(drops->getLandedCrates().count(static_cast<int>(box->getId())));
    }
    EXPECT_EQ(recordingGame.destroyed.size(), 1u);
    manager->deleteAllRegisteredObjects();
    vehicleT->release();
}

} // namespace
} // namespace gamerules
