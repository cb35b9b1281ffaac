// Weapon choice from inputs, the sprint request and the fire messages.
#include "Game/GameLogic/DamageFixture.h"
#include "Game/GameLogic/GameLogicWeapons.h"
#include "Scene/Object/IItemObject.h"
#include "Scene/Object/IWeaponObject.h"

namespace gamelogictest {
namespace {

// A weapon item with an index; selectable and allowed to be put away unless told otherwise.
class IndexedWeapon : public scenetest::TestObject, public IWeaponObject, public IItemObject {
public:
    IndexedWeapon(const IObjectTemplate* t, int index) : TestObject(t), index(index) {}
    void addRef() override { TestObject::addRef(); }
    unsigned int getRef() override { return TestObject::getRef(); }
    void release() override { TestObject::release(); }
    IBase* queryInterface(unsigned int iid) override {
        if (iid == IID_IWeaponObject) return static_cast<IWeaponObject*>(this);
        if (iid == IID_IItemObject) return static_cast<IItemObject*>(this);
        return TestObject::queryInterface(iid);
    }
    bool isSelectable() override { return selectable; }
    bool isUnselectable() override { return mayPutAway; }
    bool enableItem() override { return true; }
    void disableItem() override {}
    int getItemIndex() override { return index; }
    int index;
    bool selectable = true, mayPutAway = true;
};

// A seat with three weapon positions that counts the messages it gets.
class WeaponSeat : public RulesObject {
public:
    using RulesObject::RulesObject;
    IObject* getActiveWeapon(int p) override { return p >= 0 && p < 3 ? active[p] : nullptr; }
    const std::vector<IObject*>& getWeapons(int p) override { return lists[p >= 0 && p < 3 ? p : 0]; }
    void setActiveWeapon(IObject* w, int p) override {
        if (p >= 0 && p < 3) active[p] = w;
    }
    void handleMessage(TemplateMessage m, IPlayer*, bool) override { messages.push_back(static_cast<int>(m)); }
    IObject* active[3] = {};
    std::vector<IObject*> lists[3];
    std::vector<int> messages;
};

class WeaponChoice : public DamageFixture {
protected:
    WeaponChoice() {
        seat = new WeaponSeat(vehicleTemplate);
        for (int i : {3, 1, 2}) {
            weapons[i] = new IndexedWeapon(weaponTemplate, i);
            seat->lists[0].push_back(weapons[i]);
        }
        player = human(1, 1);
        player->setIsAlive(true);
        player->setVehicle(seat, 0);
    }
    ~WeaponChoice() override {
        player->setVehicle(nullptr, -1);
        for (IndexedWeapon* w : weapons)
            if (w) w->release();
        seat->release();
    }
    static io::PlayerInput pressed(std::initializer_list<io::PlayerInputMap> inputs) {
        io::PlayerInput in;
        for (io::PlayerInputMap i : inputs) {
            in.setInputIsMapped(i, true);
            in.setInput(i, 1.0f);
        }
        return in;
    }

    WeaponSeat* seat = nullptr;
    IndexedWeapon* weapons[4] = {};
    Player* player = nullptr;
};

TEST_F(WeaponChoice, ToggleWrapsAndSkipsUnselectable) {
    seat->active[0] = weapons[3];
    logic->selectWeapon(player, seat, pressed({io::PIToggleWeapon}), false);
    EXPECT_EQ(seat->active[0], weapons[1]);
    weapons[2]->selectable = false;
    logic->selectWeapon(player, seat, pressed({io::PIToggleWeapon}), false);
    EXPECT_EQ(seat->active[0], weapons[3]);
    // A weapon that may not be put away blocks every change.
    weapons[3]->mayPutAway = false;
    logic->selectWeapon(player, seat, pressed({io::PIToggleWeapon}), false);
    logic->selectWeapon(player, seat, pressed({io::PIWeaponSelect1}), false);
    EXPECT_EQ(seat->active[0], weapons[3]);
}

TEST_F(WeaponChoice, DirectChoiceAndFireRate) {
    seat->active[0] = weapons[3];
    logic->selectWeapon(player, seat, pressed({io::PIWeaponSelect3}), false);
    EXPECT_EQ(seat->active[0], weapons[3]);
    EXPECT_EQ(seat->messages, std::vector<int>{11});
    logic->selectWeapon(player, seat, pressed({io::PIWeaponSelect2}), false);
    EXPECT_EQ(seat->active[0], weapons[2]);
    logic->selectWeapon(player, seat, pressed({io::PIToggleFireRate}), false);
    EXPECT_EQ(seat->messages, (std::vector<int>{11, 11}));
    // An index no weapon has changes nothing.
    logic->selectWeapon(player, seat, pressed({io::PIWeaponSelect9}), false);
    EXPECT_EQ(seat->active[0], weapons[2]);
}

TEST_F(WeaponChoice, ActiveWeaponMissingFromItsList) {
    kzrtest::LogCapture log;
    IndexedWeapon stray(weaponTemplate, 5);
    seat->active[0] = &stray;
    logic->selectWeapon(player, seat, pressed({io::PIToggleWeapon}), false);
    EXPECT_TRUE(log.contains("Current weapon not found in weapon vector."));
    EXPECT_EQ(seat->active[0], &stray);
    seat->active[0] = nullptr;
}

TEST_F(WeaponChoice, SprintRequestAndFireMessages) {
    const struct {
        float throttle;
        bool sprint, altSprint, expected;
    } cases[] = {{1.0f, true, false, true}, {0.3f, false, true, true}, {0.0f, true, true, false},
                 {-1.0f, true, false, false}, {1.0f, false, false, false}};
    for (const auto& c : cases) {
        io::PlayerInput in = pressed({});
        in.setInputIsMapped(io::PIThrottle, true);
        in.setInput(io::PIThrottle, c.throttle);
        if (c.sprint) {
            in.setInputIsMapped(io::PISprint, true);
            in.setInput(io::PISprint, 1.0f);
        }
        if (c.altSprint) {
            in.setInputIsMapped(io::PIAltSprint, true);
            in.setInput(io::PIAltSprint, 1.0f);
        }
        EXPECT_EQ(GameLogic::getIsSprintRequested(in), c.expected) << c.throttle;
    }
    sendFireMessages(0x5, player, seat, false);
    EXPECT_EQ(seat->messages, (std::vector<int>{6, 6}));
    EXPECT_EQ(player->getCurrentFiringButton(), io::PIFlareFire);
}

} // namespace
} // namespace gamelogictest
