#pragma once
// A soldier world: a soldier template with soldier physics, a player, the game
// rules' answers recorded (man down, respawn tick, script events, kit drop, damage), an
// armour whose status the test sets, and weapons that are items of a kit with magazines.
#include <string>
#include <vector>

#include "ControllableFixture.h"
#include "Core/WorldPref.h"
#include "Game/Objects/Controllable/ControllableRules.h"
#include "Game/Objects/Controllable/Soldier.h"
#include "IO/Input/Input.h"
#include "Physics/Response/SoldierResponse.h"
#include "Scene/Object/IWeaponObject.h"
#include "Scene/Object/WorldServices.h"
#include "support/FakePlayer.h"

namespace ctltest {

class RecordingRules : public ControllableRules {
public:
    void setIsManDown(IPlayer* p, bool on) override {
        if (auto* f = dynamic_cast<kzrtest::FakePlayer*>(p)) f->manDown = on;
    }
    void setSpawnAtTick(IPlayer*, unsigned int tick) override { spawnAtTick = tick; }
    int getChosenUnlockLevel(IPlayer*, int, int) override { return unlockLevel; }
    void handleDrop(IObject* item, IPlayer*, IObject*, bool) override { drops.push_back(item); }
    void callForSpecialist(IPlayer*) override { ++specialistCalls; }
    float getManDownTime() override { return manDownTime; }
    void scriptDropKit(IPlayer*, IObject* kit) override { events.push_back("DropKit " + kit->getTemplate()->getName()); }
    void scriptPlayerChangeWeapon(IPlayer*, IObject* before, IObject* after) override {
        events.push_back(std::string("PlayerChangeWeapon ") + (before ? before->getTemplate()->getName() : "none") +
                         " " + (after ? after->getTemplate()->getName() : "none"));
    }
    unsigned int spawnAtTick = 0;
    int unlockLevel = 0, specialistCalls = 0;
    float manDownTime = 10.0f;
    std::vector<IObject*> drops;
    std::vector<std::string> events;
};

class RecordingGameLogicState : public IGameLogicState {
public:
    bool isServer() const override { return true; }
    bool isLevelLoaded() const override { return true; }
    void giveDamage(IObject* target, float damage, IPlayer*, IObject*, const Vec3&, const Vec3&, int type) override {
        damages.push_back({target, damage, type});
    }
    struct Damage {
        IObject* target;
        float amount;
        int type;
    };
    std::vector<Damage> damages;
};

class StatusArmor : public kindtest::TestArmor {
public:
    int getStatus() override { return status; }
    int status = 0;
};

// A fire arm as the soldier sees one: an item and kit part with a fire input and magazines.
constexpr unsigned int CID_TestWeaponTemplate = 990202;
class TestWeapon : public KitItem, public IWeaponObject {
public:
    explicit TestWeapon(const ItemTemplate* t) : KitItem(t) {}
    void addRef() override { KitItem::addRef(); }
    unsigned int getRef() override { return KitItem::getRef(); }
    void release() override { KitItem::release(); }
    IBase* queryInterface(unsigned int iid) override {
        return iid == IID_IWeaponObject ? static_cast<IWeaponObject*>(this) : KitItem::queryInterface(iid);
    }
    int getFireInput() override { return fireInput; }
    bool canBeRefilled() override { return refillable; }
    int getMagSize() override { return 30; }
    int getCurrentNrOfMags() override { return mags; }
    int getMaxNrOfMags() override { return maxMags; }
    int getAmmoInMag(int) override { return ammoInMag; }
    int fireInput = io::PIFire, mags = 8, maxMags = 8, ammoInMag = 30;
    bool refillable = true;
};
class TestWeaponTemplate : public ItemTemplate {
public:
    unsigned int getClassID() override { return CID_TestWeaponTemplate; }
    void* queryImplementation(unsigned int cid) override {
        return cid == CID_TestWeaponTemplate ? this : ItemTemplate::queryImplementation(cid);
    }
    IObject* createObject() override { return new TestWeapon(this); }
};

inline std::vector<ClassRegInfo> soldierTestClasses() {
    std::vector<ClassRegInfo> c = controllableClasses();
    c.push_back({CID_TestWeaponTemplate, "kelo.ruv.world.ObjectTemplate.TestWeapon",
                 &createInstanceOf<TestWeaponTemplate>});
    return c;
}

class SoldierFixture : public ControllableFixture {
protected:
    SoldierFixture() {
        setControllableRules(&rules);
        gameLogicState = &logicState;
        WorldPref::resetTickCount(1000);
        make<CameraTemplate>(CID_CameraTemplate, "soldier_camera"); // cameras are clients' only
        SoldierTemplate* t = soldierTemplate("us_light_soldier");
        t->setHasCollisionPhysics(true);
        t->setHasMobilePhysics(true);
        t->addTemplate("soldier_camera");
        soldierType = t;
    }
    ~SoldierFixture() override {
        manager->deleteAllRegisteredObjects();
        setControllableRules(nullptr);
        gameLogicState = nullptr;
    }
    Soldier* spawn(const Mat4& at = Mat4::getIdentity()) {
        auto* s = dynamic_cast<Soldier*>(manager->createObject(soldierType, 0, &at));
        if (s) {
            armor = new StatusArmor;
            s->setComponent(IID_IArmorGLComp, static_cast<IArmorGLComp*>(armor));
            armor->release();
        }
        return s;
    }
    // A soldier the player is in, on foot.
    Soldier* occupied(const Mat4& at = Mat4::getIdentity()) {
        Soldier* s = spawn(at);
        player.defaultVehicle = s;
        EXPECT_TRUE(s->enter(&player));
        return s;
    }
    ItemTemplate* weaponTemplate(const std::string& name, int index) {
        auto* t = make<ItemTemplate>(CID_TestWeaponTemplate, name);
        t->setItemIndex(index);
        return t;
    }
    TestWeapon* weapon(const std::string& name, int index) {
        return dynamic_cast<TestWeapon*>(place(weaponTemplate(name, index)));
    }
    static SoldierResponsePhysics* response(Soldier* s) { return dynamic_cast<SoldierResponsePhysics*>(s->responsePhysics); }
    static io::PlayerInput inputOf(std::initializer_list<std::pair<io::PlayerInputMap, float>> values) {
        io::PlayerInput in;
        for (const auto& [map, value] : values) {
            in.setInputIsMapped(map, true);
            in.setInput(map, value);
        }
        return in;
    }

    kzrtest::ScopedClassRegistry m_soldierClasses{soldierTestClasses()};
    RecordingRules rules;
    RecordingGameLogicState logicState;
    StatusArmor* armor = nullptr; // the last spawned soldier's
    kzrtest::FakePlayer player{7, "tester"};
    SoldierTemplate* soldierType = nullptr;
    static constexpr float tick = 1.0f / 30.0f;
};

} // namespace ctltest
