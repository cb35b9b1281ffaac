// The game template module's rows of seats, exits and camera, ambient effect areas,
// triggers and control points, over template classes of the test's own (the module and the
// classes come with other parts of the game), registered after the base and vehicle rows.
#include <gtest/gtest.h>

#include <istream>
#include <ostream>

#include "Core/StringUtil.h"
#include "Game/Objects/Game/ControllableTemplateRows.h"
#include "Game/Objects/Game/SupplyGroups.h"
#include "IO/Console/ConsoleStreamType.h"
#include "TemplateCommandFixture.h"


namespace objtest {
namespace {

constexpr unsigned int CID_LadderContainer = 40006, CID_Parachute = 50600, CID_Ladder = 40000;

class FakePcoTemplate : public BundleTemplate {
public:
    explicit FakePcoTemplate(unsigned int cid = CID_PlayerControlObjectTemplate) : m_cid(cid) {}
    unsigned int getClassID() override { return m_cid; }
    void* queryImplementation(unsigned int cid) override {
        if (cid == m_cid || cid == CID_PlayerControlObjectTemplate) return this;
        return BundleTemplate::queryImplementation(cid);
    }
    const std::string& getSeatAnimationSystem() const { return seatAnimationSystem; }
    void setSeatAnimationSystem(const std::string& p) { seatAnimationSystem = p; }
    const std::string& getSeatParent() const { return seatParent; }
    void setSeatParent(const std::string& p) { seatParent = p; }
    const Vec3& getSeatPosition() const { return seatPosition; }
    void setSeatPosition(const Vec3& v) { seatPosition = v; }
    Vec3 getSeatRotation() const { return seatRotation; }
    void setSeatRotation(const Vec3& v) { seatRotation = v; }
    void seatInformation(const std::string& parent, const Vec3& p, const Vec3& r) {
        seatParent = parent;
        seatPosition = p;
        seatRotation = r;
    }
    float getSeatLeftRotationLimit() const { return left; }
    void setSeatLeftRotationLimit(float v) { left = v; }
    float getSeatRightRotationLimit() const { return right; }
    void setSeatRightRotationLimit(float v) { right = v; }
    CameraShakeTriggers getVehicleCameraShake() const { return vehicleCameraShake; }
    void setVehicleCameraShake(CameraShakeTriggers v) { vehicleCameraShake = v; }
    float getVehicleFov() const { return vehicleFov; }
    void setVehicleFov(float v) { vehicleFov = v; }
    void setSoldierExitLocation(const Vec3& p, const Vec3& r) {
        exitPosition = p;
        exitRotation = r;
    }
    Vec3 getSoldierExitPosition() const { return exitPosition; }
    void setSoldierExitPosition(const Vec3& v) { exitPosition = v; }
    Vec3 getSoldierExitRotation() const { return exitRotation; }
    void setSoldierExitRotation(const Vec3& v) { exitRotation = v; }

    std::string seatAnimationSystem, seatParent;
    Vec3 seatPosition{0, 0, 0}, seatRotation{0, 0, 0}, exitPosition{0, 0, 0}, exitRotation{0, 0, 0};
    float left = 0, right = 0, vehicleFov = 0;
    CameraShakeTriggers vehicleCameraShake = CstNoShake;
    bool hasRestrictedExit = false, disableSpawnPointsOnEnter = false, dontClearTeamOnExit = false,
         destroyOnExit = false, dontAllowExit = false, toggleWeapon = false;
    Vec3 altSoldierExitPosition{0, 0, 0};
    float exitSpeedMod = 1, damageForBeingOutSideWorld = 999999;
    unsigned int cockpitLod = 0, cockpitSubGeom = 0;

private:
    unsigned int m_cid;
};
class FakeLadderContainer : public FakePcoTemplate {
public:
    FakeLadderContainer() : FakePcoTemplate(CID_LadderContainer) {}
};
class FakeParachute : public FakePcoTemplate {
public:
    FakeParachute() : FakePcoTemplate(CID_Parachute) {}
};
// A plain ladder is a simple object, not a player-controlled object.
class FakeLadder : public SimpleObjectTemplate {
public:
    unsigned int getClassID() override { return CID_Ladder; }
    void* queryImplementation(unsigned int cid) override {
        return cid == CID_Ladder ? this : SimpleObjectTemplate::queryImplementation(cid);
    }
};

template <unsigned int Cid>
class FakeRuleTemplate : public SimpleObjectTemplate {
public:
    unsigned int getClassID() override { return Cid; }
    void* queryImplementation(unsigned int cid) override {
        return cid == Cid ? this : SimpleObjectTemplate::queryImplementation(cid);
    }
};
class FakeAreaTemplate : public FakeRuleTemplate<CID_AmbientEffectAreaTemplate> {
public:
    float radius = 0;
    int triggerId = -1, numNetworkedEffects = 0;
    bool playAtEventPosition = false, projectOnHeightmap = true, attachToEventObject = true;
    std::string linkedEffectContainer;
};
class FakeTriggerTemplate : public FakeRuleTemplate<CID_TriggerTemplate> {
public:
    void setChance(float v) { chance = v < 0 ? 0 : (v > 1 ? 1 : v); }
    float radius = 0, chance = 0, averageTimeBetweenTests = 0, minimumTimeBetweenTriggering = 1;
    int triggerId = -1, events = 0;
    bool triggerForEachActivatingPlayer = false;
};

#define KZR_FAKE_PROP(T, name, field)             \
    T get##name() const { return field; }         \
    void set##name(T v) { field = v; }
class FakeControlPointTemplate : public FakeRuleTemplate<CID_ControlPointTemplate>, public SupplyGroupsNeeded {
public:
    KZR_FAKE_PROP(float, Radius, radius)
    KZR_FAKE_PROP(int, StartTeam, startTeam)
    KZR_FAKE_PROP(float, TimeToGetControl, timeToGetControl)
    KZR_FAKE_PROP(float, TimeToLoseControl, timeToLoseControl)
    KZR_FAKE_PROP(bool, DisableIfEnemyInsideRadius, flags[0])
    KZR_FAKE_PROP(bool, DisableWhenLosingControl, flags[1])
    KZR_FAKE_PROP(bool, LoseControlWhenEnemyClose, flags[2])
    KZR_FAKE_PROP(bool, LoseControlWhenNotClose, flags[3])
    KZR_FAKE_PROP(bool, UnableToChangeTeam, flags[4])
    KZR_FAKE_PROP(bool, IsUnstrategicControlPoint, flags[5])
    KZR_FAKE_PROP(bool, ShowOnMinimap, flags[6])
    KZR_FAKE_PROP(bool, HoistFlag, flags[7])
    KZR_FAKE_PROP(bool, IsHemisphere, flags[8])
    KZR_FAKE_PROP(unsigned int, AreaValueTeam1, values[0])
    KZR_FAKE_PROP(unsigned int, AreaValueTeam2, values[1])
    KZR_FAKE_PROP(unsigned int, OnlyTakeableByTeam, values[2])
    KZR_FAKE_PROP(unsigned int, MinNrToTakeControl, values[3])
    KZR_FAKE_PROP(int, EnemyTicketLossWhenCaptured, ticketLoss)
    KZR_FAKE_PROP(int, ControlPointId, controlPointId)
    KZR_FAKE_PROP(int, GroupId, supplyGroupId)
    KZR_FAKE_PROP(std::string, ControlPointName, name)
    KZR_FAKE_PROP(std::string, FlagTemplateTeam0, flag0)
    KZR_FAKE_PROP(std::string, FlagTemplateTeam1, flag1)
    KZR_FAKE_PROP(std::string, FlagTemplateTeam2, flag2)

    float radius = 1, timeToGetControl = 10, timeToLoseControl = 10;
    int startTeam = 0, ticketLoss = 0, controlPointId = -1, supplyGroupId = -1;
    bool flags[9] = {false, false, true, false, false, false, true, true, false};
    unsigned int values[4] = {0, 0, 0, 1};
    std::string name, flag0, flag1, flag2;
    int supplyValueNeededTeam1 = 0, supplyValueNeededTeam2 = 0, supplyValueTeam1 = 0, supplyValueTeam2 = 0;
};
#undef KZR_FAKE_PROP

using Rows = ControllableTemplateRows<FakePcoTemplate, FakeAreaTemplate, FakeTriggerTemplate, FakeControlPointTemplate>;

class ControllableRows : public TemplateCommandFixture {
protected:
    void SetUp() override {
        TemplateCommandFixture::SetUp();
        registry.reset();
        std::vector<ClassRegInfo> classes = fakeTemplateClasses();
        classes.push_back({CID_PlayerControlObjectTemplate, "t.Pco", &createInstanceOf<FakePcoTemplate>});
        classes.push_back({CID_LadderContainer, "t.LadderContainer", &createInstanceOf<FakeLadderContainer>});
        classes.push_back({CID_Parachute, "t.Parachute", &createInstanceOf<FakeParachute>});
        classes.push_back({CID_Ladder, "t.Ladder", &createInstanceOf<FakeLadder>});
        classes.push_back({CID_AmbientEffectAreaTemplate, "t.Area", &createInstanceOf<FakeAreaTemplate>});
        classes.push_back({CID_TriggerTemplate, "t.Trigger", &createInstanceOf<FakeTriggerTemplate>});
        classes.push_back({CID_ControlPointTemplate, "t.ControlPoint", &createInstanceOf<FakeControlPointTemplate>});
        registry = std::make_unique<kzrtest::ScopedClassRegistry>(classes);
        const std::pair<unsigned int, const char*> names[] = {
            {CID_PlayerControlObjectTemplate, "PlayerControlObject"}, {CID_LadderContainer, "LadderContainer"},
            {CID_Parachute, "Parachute"}, {CID_Ladder, "Ladder"}, {CID_AmbientEffectAreaTemplate, "AmbientEffectArea"},
            {CID_TriggerTemplate, "Trigger"}, {CID_ControlPointTemplate, "ControlPoint"},
        };
        for (const auto& [cid, name] : names) templates->registerTemplateClass(cid, name);
        for (auto* t : {&seats, &areas, &points}) t->registerObjects();
    }
    void TearDown() override {
        for (auto* t : {&points, &areas, &seats}) t->unregisterObjects();
        TemplateCommandFixture::TearDown();
    }
    ConsoleTable seats{Rows::seatRows}, areas{Rows::areaTriggerRows}, points{Rows::controlPointRows};
};

TEST_F(ControllableRows, SeatsExitsAndCamera) {
    make("PlayerControlObject", "jeep");
    const std::pair<const char*, const char*> defaults[] = {
        {"exitSpeedMod", "1"},          {"damageForBeingOutSideWorld", "999999"}, {"vehicleCameraShake", "CstNoShake"},
        {"seatAnimationSystem", ""},    {"seatPosition", "0/0/0"},  {"cockpitLod", "0"}, {"dontAllowExit", "0"},
    };
    for (const auto& [command, value] : defaults) EXPECT_EQ(line(std::string("ObjectTemplate.") + command), value) << command;
    line("ObjectTemplate.seatInformation turret_base 0/1.5/0.25 0/0/0");
    EXPECT_EQ(line("ObjectTemplate.seatParent"), "turret_base");
    EXPECT_EQ(line("ObjectTemplate.seatPosition"), "0/1.5/0.25");
    EXPECT_EQ(line("ObjectTemplate.seatInformation turret_base 0/1.5/0.25"),
              "Too few arguments, the min no of arguments is 3!");
    line("ObjectTemplate.setSoldierExitLocation 1/2/3 0/90/0");
    EXPECT_EQ(line("ObjectTemplate.soldierExitRotation"), "0/90/0");
    const std::pair<const char*, const char*> shakes[] = {
        {"csthitshake", "CstHitShake"}, {"-1", "CstNoShake"}, {"2", "CstHitShake"}, {"CSTDIESHAKE", "CstDieShake"},
        {"nothing", "CstDieShake"},
    };
    for (const auto& [word, read] : shakes) {
        line(std::string("ObjectTemplate.vehicleCameraShake ") + word);
        EXPECT_EQ(line("ObjectTemplate.vehicleCameraShake"), read) << word;
    }
    // The animation system is a file of the content.
    line("ObjectTemplate.seatAnimationSystem animations/seat.inc");
    for (const char* path : {"/tmp/a", "../../a", "animations/../../a"}) {
        line(std::string("ObjectTemplate.seatAnimationSystem ") + path);
        EXPECT_EQ(line("ObjectTemplate.seatAnimationSystem"), "animations/seat.inc") << path;
    }
    // Ladder containers and parachutes are player-controlled objects; a plain ladder is not.
    make("LadderContainer", "ladders");
    EXPECT_EQ(line("ObjectTemplate.exitSpeedMod"), "1");
    make("Parachute", "chute");
    EXPECT_EQ(line("ObjectTemplate.toggleWeapon"), "0");
    make("Ladder", "ladder");
    EXPECT_EQ(line("ObjectTemplate.exitSpeedMod"), "Unknown object or method!");
}

TEST_F(ControllableRows, AmbientEffectAreasAndTriggers) {
    auto* area = makeAs<FakeAreaTemplate>("AmbientEffectArea", "birds");
    EXPECT_EQ(line("ObjectTemplate.triggerId"), "-1");
    EXPECT_EQ(line("ObjectTemplate.projectOnHeightmap"), "1");
    line("ObjectTemplate.playAtPlayerPosition 1");
    EXPECT_EQ(line("ObjectTemplate.playAtEventPosition"), "1");
    line("ObjectTemplate.radius 20");
    make("Trigger", "gate");
    for (const auto& [text, read] : {std::pair<const char*, const char*>{"1.5", "1"}, {"-0.2", "0"}, {"0.35", "0.35"}}) {
        line(std::string("ObjectTemplate.chance ") + text);
        EXPECT_EQ(line("ObjectTemplate.chance"), read) << text;
    }
    line("ObjectTemplate.radius 5");
    EXPECT_FLOAT_EQ(area->radius, 20.0f);
    EXPECT_EQ(line("ObjectTemplate.minimumTimeBetweenTriggering"), "1");
    make("ControlPoint", "cp");
    EXPECT_EQ(line("ObjectTemplate.triggerId"), "Unknown object or method!");
    EXPECT_EQ(line("ObjectTemplate.radius"), "1");
}

TEST_F(ControllableRows, ControlPoints) {
    auto* cp = makeAs<FakeControlPointTemplate>("ControlPoint", "cp");
    const std::pair<const char*, const char*> defaults[] = {
        {"radius", "1"}, {"timeToGetControl", "10"}, {"controlPointId", "-1"}, {"supplyGroupId", "-1"},
        {"minNrToTakeControl", "1"}, {"showOnMinimap", "1"}, {"isHemisphere", "0"}, {"controlPointName", ""},
    };
    for (const auto& [command, value] : defaults) EXPECT_EQ(line(std::string("ObjectTemplate.") + command), value) << command;
    line("ObjectTemplate.team 2");
    EXPECT_EQ(line("ObjectTemplate.startTeam"), "2");
    EXPECT_EQ(line("ObjectTemplate.team"), "Too few arguments, the min no of arguments is 1!");
    line("ObjectTemplate.supplyGroupNeeded 1 7");
    log.clear();
    line("ObjectTemplate.supplyGroupNeeded 1 7 1");
    EXPECT_TRUE(log.contains(DT_Log, "Supply group 7 already added."));
    line("ObjectTemplate.supplyGroupNeeded 2 7 1");
    for (const char* team : {"0", "3"}) line(std::string("ObjectTemplate.supplyGroupNeeded ") + team + " 8 1");
    ASSERT_EQ(cp->supplyGroupsOf(1)->size(), 1u);
    EXPECT_FALSE((*cp->supplyGroupsOf(1))[0].flag);
    ASSERT_EQ(cp->supplyGroupsOf(2)->size(), 1u);
    EXPECT_TRUE((*cp->supplyGroupsOf(2))[0].flag);
    EXPECT_EQ(cp->supplyGroupsOf(3), nullptr);
    line("ObjectTemplate.supplyValueTeam1 -5");
    EXPECT_EQ(line("ObjectTemplate.supplyValueTeam1"), "-5");
    line("ObjectTemplate.flagTemplateTeam1 flag_us");
    EXPECT_EQ(cp->flag1, "flag_us");
}

} // namespace
} // namespace objtest
