// Controllable objects: entering (a bot's seat is taken over, a human's refused), leaving
// back into the soldier at the exit position, a seat without an exit of its own, cameras,
// the vehicle's team, and a wrecked seat that takes its occupant with it.
#include <gtest/gtest.h>

#include "Game/Objects/Controllable/PlayerControlObject.h"
#include "SoldierFixture.h"

namespace ctltest {
namespace {

// A camera as a client would have one (the server's cameras make no objects).
constexpr unsigned int CID_TestCameraTemplate = 990203;
class TestCameraTemplate : public BundleTemplate {
public:
    unsigned int getClassID() override { return CID_CameraTemplate; }
    void* queryImplementation(unsigned int cid) override {
        return cid == CID_TestCameraTemplate ? this : BundleTemplate::queryImplementation(cid);
    }
};

// A vehicle weapon that reports how full it is.
constexpr unsigned int CID_VehicleGunTemplate = 990204;
class VehicleGun : public TestWeapon {
public:
    using TestWeapon::TestWeapon;
    float reloadAmmoPercent(float percent, bool) override { return mags == maxMags ? percent : 0.0f; }
};
class VehicleGunTemplate : public TestWeaponTemplate {
public:
    unsigned int getClassID() override { return CID_VehicleGunTemplate; }
    IObject* createObject() override { return new VehicleGun(this); }
};

std::vector<ClassRegInfo> pcoTestClasses() {
    std::vector<ClassRegInfo> c = soldierTestClasses();
    c.push_back({CID_VehicleGunTemplate, "kelo.ruv.world.ObjectTemplate.VehicleGun",
                 &createInstanceOf<VehicleGunTemplate>});
    c.push_back({CID_TestCameraTemplate, "kelo.ruv.world.ObjectTemplate.TestCamera",
                 &createInstanceOf<TestCameraTemplate>});
    return c;
}

class PlayerControlObjectTest : public SoldierFixture {
protected:
    PlayerControlObject* vehicle(PlayerControlObjectTemplate* t, const Vec3& at = Vec3()) {
        return dynamic_cast<PlayerControlObject*>(place(t, at));
    }
    // A player with its own soldier, on foot.
    Soldier* onFoot(kzrtest::FakePlayer& p) {
        Soldier* s = spawn();
        p.defaultVehicle = s;
        EXPECT_TRUE(s->enter(&p));
        return s;
    }
    kzrtest::ScopedClassRegistry m_pcoClasses{pcoTestClasses()};
};

TEST_F(PlayerControlObjectTest, ABotsSeatIsTakenOverAHumansRefused) {
    PlayerControlObjectTemplate* t = pcoTemplate("jeep");
    t->setSoldierExitPosition(Vec3(2, 0, 0));
    PlayerControlObject* jeep = vehicle(t);
    kzrtest::FakePlayer bot{1, "bot"}, human{2, "human"}, other{3, "other"};
    bot.ai = true;
    Soldier* botBody = onFoot(bot);
    Soldier* humanBody = onFoot(human);
    onFoot(other);
    ASSERT_TRUE(jeep->enter(&bot));
    EXPECT_EQ(bot.getVehicle(), jeep);
    EXPECT_EQ(botBody->getParent(), jeep);
    EXPECT_TRUE(botBody->hasFlags(OFDisabled));
    ASSERT_TRUE(jeep->enter(&human));
    EXPECT_EQ(human.getVehicle(), jeep);
    EXPECT_EQ(jeep->getOccupingPlayer(), &human);
    EXPECT_EQ(jeep->getOccupingObject(), humanBody);
    EXPECT_EQ(bot.getVehicle(), botBody); // the bot is back in its soldier, outside
    EXPECT_EQ(botBody->getParent(), nullptr);
    EXPECT_FALSE(botBody->hasFlags(OFDisabled));
    EXPECT_NEAR(botBody->getAbsolutePosition().x, 2.0f, 1e-5f);
    EXPECT_FALSE(jeep->enter(&other));
    EXPECT_EQ(jeep->getOccupingPlayer(), &human);
    jeep->exit();
    EXPECT_EQ(human.getVehicle(), humanBody);
    EXPECT_FALSE(jeep->isOccupied());
}

TEST_F(PlayerControlObjectTest, CamerasCycleAndNoCameraIsReported) {
    make<TestCameraTemplate>(CID_TestCameraTemplate, "cam");
    PlayerControlObjectTemplate* t = pcoTemplate("tank");
    for (int i = 0; i < 3; ++i) t->addTemplate("cam");
    PlayerControlObject* tank = vehicle(t);
    ASSERT_EQ(tank->getOwnCameras().size(), 3u);
    std::vector<IObject*> seen;
    for (int i = 0; i < 4; ++i) {
        seen.push_back(tank->getActiveCamera());
        tank->nextCamera();
    }
    const auto& cams = tank->getOwnCameras();
    EXPECT_EQ(seen, (std::vector<IObject*>{cams[0], cams[1], cams[2], cams[0]}));
    PlayerControlObject* bare = vehicle(pcoTemplate("bare"));
    bare->setActiveCamera(1);
    EXPECT_TRUE(log.contains("RQX: No camera!"));
}

TEST_F(PlayerControlObjectTest, ASeatWithoutExitUsesTheVehicles) {
    PlayerControlObjectTemplate* seat = pcoTemplate("truck_seat");
    PlayerControlObjectTemplate* truck = pcoTemplate("truck");
    truck->setSoldierExitPosition(Vec3(2, 0, 0));
    truck->addTemplate("truck_seat");
    truck->setPosition(Vec3(0, 1, 0), 0);
    PlayerControlObject* root = vehicle(truck, Vec3(10, 0, 0));
    auto* child = dynamic_cast<PlayerControlObject*>(root->getChild());
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(root->getPcos().size(), 2u);
    Vec3 p;
    EXPECT_TRUE(child->getExitPositionOfType(p, PlayerControlObject::EPTPrimary));
    EXPECT_NEAR(p.x, 12.0f, 1e-5f);
    EXPECT_NEAR(p.y, 0.5f, 1e-5f);
    EXPECT_TRUE(child->getExitPositionOfType(p, PlayerControlObject::EPTAlternativeMirrored));
    EXPECT_NEAR(p.x, 8.0f, 1e-5f);
    (void)seat;
    // A seat's pco id is set once only.
    const int id = child->getPcoId();
    child->setPcoId(id + 5);
    EXPECT_EQ(child->getPcoId(), id);
}

TEST_F(PlayerControlObjectTest, AnEmptyVehicleKeepsOrDropsTheLastDriversTeam) {
    for (bool keep : {true, false}) {
        PlayerControlObjectTemplate* t = pcoTemplate(keep ? "keeps" : "clears");
        t->dontClearTeamOnExit = keep;
        PlayerControlObject* v = vehicle(t);
        v->setDefaultTeam(1);
        kzrtest::FakePlayer driver{4, "driver"};
        driver.team = 2;
        onFoot(driver);
        ASSERT_TRUE(v->enter(&driver));
        EXPECT_EQ(v->getTeam(), 2);
        v->exit();
        EXPECT_EQ(v->getTeam(), keep ? 2 : 1) << keep;
    }
}

TEST_F(PlayerControlObjectTest, ACrewSeatShowsItsKitGeometryOnTheOccupant) {
    weaponTemplate("crew_Pistol", 3);
    KitTemplate* kt = kitTemplate("crew_Kit");
    kt->addTemplate("crew_Pistol");
    PlayerControlObjectTemplate* t = pcoTemplate("tank_crew_seat");
    t->crewKitIndex = 2;
    PlayerControlObject* seat = vehicle(t);
    kzrtest::FakePlayer crew{12, "crew"};
    Soldier* body = onFoot(crew);
    auto* kit = dynamic_cast<Kit*>(place(kt));
    ASSERT_TRUE(body->pickupKit(&crew, kit));
    ASSERT_TRUE(seat->enter(&crew));
    EXPECT_EQ(kit->getGeomIndex(), 2);
}

TEST_F(PlayerControlObjectTest, AWreckedSeatTakesItsOccupantButNotThePlayer) {
    PlayerControlObject* v = vehicle(pcoTemplate("wreck"));
    kzrtest::FakePlayer driver{5, "driver"};
    Soldier* body = onFoot(driver);
    ASSERT_TRUE(v->enter(&driver));
    v->handleMessage(TemplateMessage(24), nullptr, false);
    EXPECT_FALSE(v->isOccupied());
    EXPECT_NE(driver.getVehicle(), body); // not put back into the body that goes
    EXPECT_TRUE(body->isObjectDestroyed());
}

} // namespace
} // namespace ctltest

namespace ctltest {
namespace {

class PcoInputTest : public PlayerControlObjectTest {
protected:
    // An occupied vehicle with rigid-body physics whose yaw regulator answers its turn rate.
    PlayerControlObject* stabilised(io::PlayerInputMap yawInput) {
        PlayerControlObjectTemplate* t = pcoTemplate("heli");
        t->setHasCollisionPhysics(true);
        t->setHasMobilePhysics(true);
        t->setPhysicsType(PhysicsType::Mesh);
        t->regulateYawInput = yawInput;
        t->regulateYaw = Vec2(1.0f, 0.0f);
        PlayerControlObject* v = vehicle(t);
        onFoot(pilot);
        EXPECT_TRUE(v->enter(&pilot));
        return v;
    }
    kzrtest::FakePlayer pilot{9, "pilot"};
};

TEST_F(PcoInputTest, RegulatorPushesOnlyWhereItPushesHarder) {
    PlayerControlObject* v = stabilised(io::PIYaw);
    ASSERT_NE(v->physicsNode, nullptr);
    const struct {
        float rate, player, result;
        bool mapped;
    } cases[] = {{0.8f, 0.3f, 0.8f, true}, {-0.5f, 0.3f, 0.3f, true}, {-0.5f, 0.0f, -0.5f, true},
                 {0.6f, 0.0f, 0.6f, true},  {0.6f, 0.0f, 0.0f, false}, {5.0f, -0.2f, -0.2f, true}};
    for (const auto& c : cases) {
        v->physicsNode->setRotationalSpeed(Vec3(0, c.rate, 0));
        io::PlayerInput in;
        if (c.mapped) {
            in.setInputIsMapped(io::PIYaw, true);
            in.setInput(io::PIYaw, c.player);
        }
        v->regulateInput(in, tick);
        EXPECT_NEAR(in.getInput(io::PIYaw), c.result, 1e-5f) << c.rate << " " << c.player;
    }
}

TEST_F(PcoInputTest, RegulatorInputBeyondTheRecordIsReported) {
    PlayerControlObject* v = stabilised(io::PlayerInputMap(70));
    io::PlayerInput in;
    v->regulateInput(in, tick);
    EXPECT_TRUE(log.contains("1 setInput out of range: "));
}

TEST_F(PcoInputTest, SpecialToggleAnswersOncePerPress) {
    PlayerControlObjectTemplate* t = pcoTemplate("gunner");
    t->specialToggleWeaponInput = io::PIAltFire;
    PlayerControlObject* v = vehicle(t);
    io::PlayerInput held = inputOf({{io::PIAltFire, 1.0f}}), released = inputOf({{io::PIAltFire, 0.0f}});
    EXPECT_TRUE(v->checkSpecialToggle(held));
    EXPECT_FALSE(v->checkSpecialToggle(held));
    EXPECT_FALSE(v->checkSpecialToggle(held));
    EXPECT_FALSE(v->checkSpecialToggle(released));
    EXPECT_TRUE(v->checkSpecialToggle(held));
}


TEST_F(PcoInputTest, AmmoStatusCountsOnlyWeaponsThatAreNotFull) {
    PlayerControlObject* v = vehicle(pcoTemplate("apc"));
    EXPECT_EQ(v->calcAmmoStatus(), 15);
    // Mounted on the vehicle, as its weapons are.
    auto gun = [&](const char* name, int mags, int maxMags) {
        auto* g = dynamic_cast<VehicleGun*>(place(make<ItemTemplate>(CID_VehicleGunTemplate, name)));
        g->mags = mags;
        g->maxMags = maxMags;
        v->addChild(g);
        v->addWeapon(g);
    };
    gun("gun_a", 1, 2);
    gun("gun_full", 4, 4);
    gun("gun_b", 0, 2);
    EXPECT_EQ(v->calcAmmoStatus(), 4); // round((0 + 0.5) / 2 * 15)
}

TEST_F(PcoInputTest, UnusedVehicleLosesItsTimeAndThenHitPoints) {
    PlayerControlObject* v = vehicle(pcoTemplate("jeep"));
    v->setTimeToLiveUnused(1.0f);
    for (int i = 0; i < 4; ++i) manager->updateObjects(0.5f, UFT_Normal, 1);
    EXPECT_LE(v->getTimeToLiveUnused(), 0.0f);
    EXPECT_FALSE(logicState.damages.empty());
    EXPECT_EQ(logicState.damages.back().target, v);
    // A vehicle in use does not age.
    PlayerControlObject* used = vehicle(pcoTemplate("used_jeep"));
    onFoot(pilot);
    used->enter(&pilot);
    used->setTimeToLiveUnused(1.0f);
    for (int i = 0; i < 10; ++i) manager->updateObjects(0.5f, UFT_Normal, 1);
    EXPECT_EQ(used->getTimeToLiveUnused(), 1.0f);
}

} // namespace
} // namespace ctltest
