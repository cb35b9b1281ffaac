// Walks over vehicles: seat numbering, the parts that take a seat's input, and the search for
// the seat a player standing nearby may enter.
#include <gtest/gtest.h>

#include "Game/GameLogic/ISpawnManager.h"
#include "Game/GameLogic/SpawnSystem/ISpawnPoint.h"
#include "Game/Objects/Base/EntryPoint.h"
#include "Game/Objects/Base/RotationalBundleTemplate.h"
#include "Game/Objects/Controllable/PlayerControlObject.h"
#include "Game/Objects/Controllable/PlayerControlObjectUtilities.h"
#include "Physics/IWheelDrive.h"
#include "SoldierFixture.h"

namespace ctltest {
namespace {

// A spawn point carried by a vehicle: what the vehicle switches on it.
class CarriedSpawnPoint : public SimpleObject, public ISpawnPoint {
public:
    explicit CarriedSpawnPoint(const SimpleObjectTemplate* t) : SimpleObject(t) {}
    void addRef() override { SimpleObject::addRef(); }
    unsigned int getRef() override { return SimpleObject::getRef(); }
    void release() override { SimpleObject::release(); }
    IBase* queryInterface(unsigned int iid) override {
        return iid == world::IID_ISpawnPoint ? static_cast<ISpawnPoint*>(this) : SimpleObject::queryInterface(iid);
    }
    bool spawn(IObject*, float) override { return false; }
    bool isOccupied(float) override { return false; }
    void setActive(bool on) override { active = on; }
    bool getActive(bool, int) override { return active; }
    bool getEnterOnSpawn() override { return false; }
    bool getAIEnterOnSpawn() override { return false; }
    IObject* getObjectToEnter(bool, int) override { return nullptr; }
    void setSpawnGroupId(int id) override { group = id; }
    int getSpawnGroupId() override { return group; }
    bool getSpawnPosition(Vec3&, bool) override { return false; }
    Vec3 getSpawnRotation() override { return {}; }
    void setOverrideEnterOnSpawn(bool on) override { overrideEnter = on; }
    bool getOverrideEnterOnSpawn() override { return overrideEnter; }
    void setProneOnSpawn(bool on) override { prone = on; }
    bool getProneOnSpawn() override { return prone; }
    bool getOnlyForAI() override { return false; }
    bool getOnlyForHuman() override { return false; }
    bool active = true, overrideEnter = false, prone = false;
    int group = -1;
};
constexpr unsigned int CID_CarriedSpawnPointTemplate = 990206;
class CarriedSpawnPointTemplate : public SimpleObjectTemplate {
public:
    unsigned int getClassID() override { return CID_CarriedSpawnPointTemplate; }
    IObject* createObject() override { return new CarriedSpawnPoint(this); }
};

class RecordingSpawnGroup : public ISpawnGroup {
    KZR_IMPLEMENT_REFCOUNT
public:
    IBase* queryInterface(unsigned int) override { return nullptr; }
    void setTeam(int t) override { team = t; }
    int getTeam() const override { return team; }
    void setSquad(int) override {}
    int getSquad() const override { return -1; }
    void setActive(bool on) override { active = on; }
    bool getActive(bool) override { return active; }
    void setPos(Vec3) override {}
    const Vec3* getPos() override { return nullptr; }
    void setOnlyForHuman(bool) override {}
    bool getOnlyForHuman() const override { return false; }
    const std::vector<ISpawnPoint*>& getSpawnPoints() const override { return points; }
    ISpawnPoint* getSpawnPoint(bool) override { return nullptr; }
    void setControlPointId(unsigned int) override {}
    unsigned int getControlPointId() const override { return 0xFFFFFFFFu; }
    int team = -1;
    bool active = false;
    std::vector<ISpawnPoint*> points;
};

class RecordingSpawnManager : public ISpawnManager {
    KZR_IMPLEMENT_REFCOUNT
public:
    IBase* queryInterface(unsigned int) override { return nullptr; }
    bool addSpawnPoint(ISpawnPoint* p, int id) override {
        if (id != 200) return false;
        group.points.push_back(p);
        return true;
    }
    void removeGroup(int id) override { removed.push_back(id); }
    ISpawnGroup* getSpawnGroup(int id) override { return id == 200 ? &group : nullptr; }
    int createDynamicSpawnGroup() override { return ++created == 1 ? 200 : -1; }
    RecordingSpawnGroup group;
    int created = 0;
    std::vector<int> removed;
};

// An engine part's template that tells its engine type.
constexpr unsigned int CID_TypedEngineTemplate = 990207;
class TypedEngineTemplate : public BundleTemplate, public IEngineTemplateInfo {
public:
    void addRef() override { BundleTemplate::addRef(); }
    unsigned int getRef() override { return BundleTemplate::getRef(); }
    void release() override { BundleTemplate::release(); }
    IBase* queryInterface(unsigned int iid) override {
        return iid == IID_IEngineTemplateInfo ? static_cast<IEngineTemplateInfo*>(this)
                                              : BundleTemplate::queryInterface(iid);
    }
    unsigned int getClassID() override { return CID_EngineTemplate; }
    int getEngineType() const override { return engineType; }
    int engineType = 0;
};

std::vector<ClassRegInfo> pcoUtilityClasses() {
    std::vector<ClassRegInfo> c = soldierTestClasses();
    c.push_back({CID_TypedEngineTemplate, "kelo.ruv.world.ObjectTemplate.TypedEngine",
                 &createInstanceOf<TypedEngineTemplate>});
    c.push_back({CID_CarriedSpawnPointTemplate, "kelo.ruv.world.ObjectTemplate.CarriedSpawnPoint",
                 &createInstanceOf<CarriedSpawnPointTemplate>});
    return c;
}

class PcoUtilitiesTest : public SoldierFixture {
protected:
    PlayerControlObjectTemplate* seatTemplate(const std::string& name, int pcoId) {
        PlayerControlObjectTemplate* t = pcoTemplate(name);
        t->setPcoId(pcoId);
        return t;
    }
    PlayerControlObject* vehicle(PlayerControlObjectTemplate* t, const Vec3& at = Vec3()) {
        return dynamic_cast<PlayerControlObject*>(place(t, at));
    }
    static IObject* childNamed(IObject* o, const std::string& name) {
        for (IObject* c = o->getChild(); c; c = c->getNextSibling()) {
            if (c->getTemplate()->getName() == name) return c;
            if (IObject* f = childNamed(c, name)) return f;
        }
        return nullptr;
    }
    kzrtest::ScopedClassRegistry m_utilityClasses{pcoUtilityClasses()};
    static int pcoIdOf(IObject* o) {
        auto* p = o ? static_cast<IPlayerControlObject*>(o->queryInterface(IID_IPlayerControlObject)) : nullptr;
        return p ? p->getPcoId() : -99;
    }
};

TEST_F(PcoUtilitiesTest, SeatsWithoutIdsTakeTheLowestFreeIdsLevelByLevel) {
    // apc (0) -> turret (-1) -> gunner (-1); apc -> passenger (-1); optionally a scripted seat 1.
    for (bool scripted : {false, true}) {
        SCOPED_TRACE(scripted);
        const std::string k = scripted ? "s_" : "p_";
        PlayerControlObjectTemplate* apc = seatTemplate(k + "apc", 0);
        seatTemplate(k + "turret", -1)->addTemplate(k + "gunner");
        seatTemplate(k + "gunner", -1);
        seatTemplate(k + "passenger", -1);
        seatTemplate(k + "commander", 1);
        apc->addTemplate(k + "turret");
        apc->addTemplate(k + "passenger");
        if (scripted) apc->addTemplate(k + "commander");
        PlayerControlObject* root = vehicle(apc);
        // Level by level: the passenger (level 1) before the gunner (level 2).
        const int base = scripted ? 1 : 0;
        EXPECT_EQ(pcoIdOf(childNamed(root, k + "turret")), 1 + base);
        EXPECT_EQ(pcoIdOf(childNamed(root, k + "passenger")), 2 + base);
        EXPECT_EQ(pcoIdOf(childNamed(root, k + "gunner")), 3 + base);
        EXPECT_EQ(root->getPcos().size(), scripted ? 5u : 4u);
        if (scripted) {
            EXPECT_EQ(pcoIdOf(childNamed(root, k + "commander")), 1);
        }
    }
}

TEST_F(PcoUtilitiesTest, AnotherSeatsInputPartsStayWithIt) {
    make<RotationalBundleTemplate>(CID_RotationalBundleTemplate, "hull_turn");
    make<RotationalBundleTemplate>(CID_RotationalBundleTemplate, "gun_turn");
    bundle("mount")->addTemplate("hull_turn");
    PlayerControlObjectTemplate* gunner = seatTemplate("gun_seat", -1);
    gunner->addTemplate("gun_turn");
    PlayerControlObjectTemplate* tank = seatTemplate("tank", 0);
    tank->addTemplate("mount");
    tank->addTemplate("gun_seat");
    PlayerControlObject* root = vehicle(tank);
    IObject* hull = childNamed(root, "hull_turn");
    IObject* gun = childNamed(root, "gun_turn");
    IObject* seat = childNamed(root, "gun_seat");
    ASSERT_TRUE(hull && gun && seat);
    std::vector<IObject*> list;
    findPlayerInputObjects(root, list, true);
    EXPECT_EQ(list, std::vector<IObject*>{hull});
    list.clear();
    findPlayerInputObjects(seat, list, true);
    EXPECT_EQ(list, std::vector<IObject*>{gun});
    // A part asked for itself, with stop-at-first, is the whole answer.
    list.clear();
    findPlayerInputObjects(gun, list, true);
    EXPECT_EQ(list, std::vector<IObject*>{gun});
}

TEST_F(PcoUtilitiesTest, HelicopterMainEngineIsTheFirstEngineOfTypeThirtyThree) {
    make<TypedEngineTemplate>(CID_TypedEngineTemplate, "car_engine")->engineType = 2;
    make<TypedEngineTemplate>(CID_TypedEngineTemplate, "rotor")->engineType = 33;
    bundle("gearbox")->addTemplate("car_engine");
    bundle("mast")->addTemplate("rotor");
    PlayerControlObjectTemplate* heli = seatTemplate("heli", 0);
    heli->addTemplate("gearbox");
    heli->addTemplate("mast");
    PlayerControlObject* root = vehicle(heli);
    EXPECT_EQ(findHelicopterMainEngineObject(root), childNamed(root, "rotor"));
    EXPECT_EQ(findHelicopterMainEngineObject(childNamed(root, "gearbox")), childNamed(root, "rotor")); // siblings too
    EXPECT_EQ(findHelicopterMainEngineObject(childNamed(root, "car_engine")), nullptr);
}

TEST_F(PcoUtilitiesTest, EntrySearchOffersTheNearestFreeSeatOfAnIntactFriendlyVehicle) {
    make<EntryPointTemplate>(CID_EntryPointTemplate, "jeep_entry");
    PlayerControlObjectTemplate* jeepType = seatTemplate("jeep", 0);
    jeepType->addTemplate("jeep_entry");
    struct Case {
        const char* what;
        int vehicleTeam;
        int armourStatus; // -1: no armour
        bool botInside, allowTakeFromBot, useEntryRadius;
        float distance;
        bool found;
    };
    const Case cases[] = {
        {"free, own team", 1, 0, false, false, true, 2.0f, true},
        {"free, neutral", 0, 0, false, false, true, 2.0f, true},
        {"other team", 2, 0, false, false, true, 2.0f, false},
        {"a wreck", 1, 1, false, false, true, 2.0f, false},
        {"no armour at all", 1, -1, false, false, true, 2.0f, true},
        {"beyond the entry radius", 1, 0, false, false, true, 5.0f, false},
        {"within the asked radius", 1, 0, false, false, false, 5.0f, true},
        {"a bot's seat, taking allowed", 1, 0, true, true, true, 2.0f, true},
        {"a bot's seat, taking not allowed", 1, 0, true, false, true, 2.0f, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Vec3 at(50.0f * static_cast<float>(++n), 0.0f, 0.0f);
        PlayerControlObject* jeep = vehicle(jeepType, at);
        jeep->setDefaultTeam(c.vehicleTeam);
        if (c.armourStatus >= 0) {
            auto* a = new StatusArmor;
            a->status = c.armourStatus;
            jeep->setComponent(IID_IArmorGLComp, static_cast<IArmorGLComp*>(a));
            a->release();
        }
        kzrtest::FakePlayer bot{40 + n, "bot"};
        bot.ai = true;
        bot.team = c.vehicleTeam;
        if (c.botInside) {
            Soldier* body = spawn();
            bot.defaultVehicle = body;
            ASSERT_TRUE(body->enter(&bot));
            ASSERT_TRUE(jeep->enter(&bot));
        }
        manager->updateObjectsInGrid();
        kzrtest::FakePlayer human{60 + n, "human"};
        human.team = 1;
        const Vec3 from = at + Vec3(0, 0, c.distance);
        IPlayerControlObject* seat = ZQfindEntryPoint(from, 10.0f, 1, &human, c.useEntryRadius,
                                                      c.allowTakeFromBot, false);
        EXPECT_EQ(seat, c.found ? static_cast<IPlayerControlObject*>(jeep) : nullptr);
        // The entry point check before entering also wants an intact armour.
        IObject* entry = getEntryPoint(jeep);
        ASSERT_NE(entry, nullptr);
        const bool valid = !c.botInside && c.armourStatus == 0 && (!c.useEntryRadius || c.distance <= 3.0f);
        EXPECT_EQ(validateZQEntryPoint(entry, from, 10.0f, c.useEntryRadius) != nullptr, valid);
        if (c.botInside) jeep->exit();
        manager->deleteAllRegisteredObjects();
    }
}

TEST_F(PcoUtilitiesTest, AVehiclesSpawnPointsFormATeamGroupAndAreOffWhileItIsUsed) {
    RecordingSpawnManager spawns;
    ISpawnManager* kept = spawnManager;
    spawnManager = &spawns;
    make<CarriedSpawnPointTemplate>(CID_CarriedSpawnPointTemplate, "apc_spawn");
    bundle("apc_cabin")->addTemplate("apc_spawn");
    PlayerControlObjectTemplate* t = seatTemplate("spawn_apc", 0);
    t->addTemplate("apc_spawn");
    t->addTemplate("apc_cabin");
    t->disableSpawnPointsOnEnter = true;
    PlayerControlObject* apc = vehicle(t);
    ASSERT_EQ(apc->getSpawnPoints().size(), 2u);
    EXPECT_EQ(apc->getSpawnGroupId(), 200);
    EXPECT_TRUE(spawns.group.active);
    EXPECT_EQ(spawns.group.points.size(), 2u);
    EXPECT_EQ(spawns.group.team, 0);
    apc->setDefaultTeam(2);
    EXPECT_EQ(spawns.group.team, 2);

    // A squad leader's soldier carries a spawn point that knows whether it lies.
    soldierType->addTemplate("apc_spawn");
    Soldier* body = spawn();
    CarriedSpawnPoint* own = nullptr;
    for (IObject* c = body->getChild(); c && !own; c = c->getNextSibling()) own = dynamic_cast<CarriedSpawnPoint*>(c);
    ASSERT_NE(own, nullptr);
    body->updateSoldierPose(true, false);
    EXPECT_TRUE(own->prone);
    body->executePoseChange();
    body->updateSoldierPose(false, false);
    body->updateSoldierPose(true, false);
    EXPECT_FALSE(own->prone);

    // Occupied: the vehicle's points are off, and the leader's own point leads into it.
    player.defaultVehicle = body;
    player.squadLeader = true;
    ASSERT_TRUE(body->enter(&player));
    player.team = 2;
    ASSERT_TRUE(apc->enter(&player));
    for (IObject* o : apc->getSpawnPoints()) EXPECT_FALSE(dynamic_cast<CarriedSpawnPoint*>(o)->active);
    EXPECT_TRUE(own->overrideEnter);
    apc->exit();
    for (IObject* o : apc->getSpawnPoints()) EXPECT_TRUE(dynamic_cast<CarriedSpawnPoint*>(o)->active);
    EXPECT_FALSE(own->overrideEnter);

    // The group goes with the vehicle.
    manager->destroyObject(apc);
    manager->destroyObjects();
    EXPECT_EQ(spawns.removed, std::vector<int>{200});
    spawnManager = kept;
}

} // namespace
} // namespace ctltest
