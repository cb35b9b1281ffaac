#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/EventManager.h"
#include "Core/System.h"
#include "Game/Common/GameEvent.h"
#include "Game/Game.h"
#include "Game/GameLogic/ISquadManager.h"
#include "Game/GameServer/PlayerManager.h"
#include "Game/Objects/Game/ITriggerManager.h"
#include "IO/Network/INetworkable.h"
#include "Physics/IResponsePhysicsManager.h"
#include "Scene/Object/IPlayerControlObject.h"
#include "Scene/Object/IPlayerControlObjectTemplate.h"
#include "Scene/Object/ISoldier.h"
#include "Scene/Object/Object.h"
#include "Scene/Object/ObjectTypes/Base/ObjectTemplate.h"
#include "support/FakePlayer.h"
#include "support/NullGame.h"

using namespace kelo::ruv;

namespace {

// The game root with the server's slots left empty; destroyPlayer removes the player.
class TestGame : public test::NullGameSlots<Game> {
public:
    int getSimulationRate() override { return 100; }
    bool destroyPlayer(world::IPlayer* p) override {
        ++destroyed;
        if (playerManager) playerManager->removePlayer(p);
        return true;
    }
    bool radioMessageFromPlayer(TargetChannel channel, const std::string& text, unsigned int playerId,
                                unsigned int flags, bool human, bool ignoreSpam) override {
        radio.push_back({channel, text, playerId, flags, human, ignoreSpam});
        return true;
    }
    ISquadManager* getSquadManager() override { return squads; }
    struct Radio {
        TargetChannel channel;
        std::string text;
        unsigned int playerId, flags;
        bool human, ignoreSpam;
    };
    std::vector<Radio> radio;
    ISquadManager* squads = nullptr;
    int destroyed = 0;
};

class ScoreNetworkable : public io::INetworkable {
public:
    void addRef() override {}
    unsigned int getRef() override { return 1; }
    void release() override {}
    IBase* queryInterface(unsigned int) override { return nullptr; }
    void init(void*) override { ++inits; }
    unsigned int getGhostStateMask() const override { return 0; }
    void updateStateMask(unsigned int*) override {}
    bool getNetUpdate(io::BitStream&, io::BaseLineData*, unsigned int, int) override { return true; }
    bool setNetUpdate(io::BitStream&, float, bool, io::BaseLineData*, int) override { return true; }
    bool getBaseLine(io::BaseLineData&) override { return true; }
    void predict(float) override {}
    int inits = 0;
};

ScoreNetworkable g_score;
unsigned int g_addedId = 0, g_removedId = 0;

} // namespace

TEST(GameRoot, FreshStateAccessorsAndVersion) {
    if (!g_system) g_system = new System();
    TestGame g;
    EXPECT_EQ(g.getCurrentChannel(), TCGlobal);
    EXPECT_EQ(g.getCurrentType(), 1);
    EXPECT_EQ(g.getCurrentFlags(), 0);
    g.setCurrentFlags(6);
    g.setCurrentChannel(TCTeam);
    EXPECT_EQ(g.getCurrentFlags(), 6);
    EXPECT_FALSE(g.load());
    EXPECT_FALSE(g.loadPath("x"));
    EXPECT_FALSE(g.getAbortLoadLevel());
    EXPECT_EQ(g.getCurrentInputIndex(), 0);
    g.getMapInfo().setMapName("harbour");
    g.getMapInfo().setMaxNumberOfPlayers(32);
    EXPECT_EQ(g.getCurrentMapName(), "harbour");
    EXPECT_EQ(g.getCurrentMapMaxPlayers(), 32);
    g.setCurrentMapSize(2048);
    EXPECT_EQ(g.getCurrentMapSize(), 2048u);
    EXPECT_FALSE(g.destroyObject(nullptr));
    g.createAndDestroyObject(nullptr);
    EXPECT_EQ(getKZRVersion(), "KZR build 1.0.2446.12");
    g.getDeltaTime();
    EXPECT_LT(g.getDeltaTime(), 0.5f);
    EXPECT_GE(g.getDeltaTime(), 0.0f);
}

TEST(GameRoot, EventsRegisterOncePerProcess) {
    EventManager events;
    IEventManager* kept = eventManager;
    eventManager = &events;
    { TestGame first; }
    const int highest = gameEventRegistry.getHighestId();
    EXPECT_GE(highest, 1);
    EXPECT_EQ(gameEventRegistry.getEventName(1), "ChallengeEvent");
    TestGame second; // registers nothing again
    EXPECT_TRUE(Game::registerGameEvents());
    EXPECT_EQ(gameEventRegistry.getHighestId(), highest);
    eventManager = kept;
}

TEST(GameRoot, StaticNetworkableAndPlayers) {
    TestGame g;
    g.registerStaticNetworkables(); // no hooks: skipped quietly
    Game::StaticNetworkables hooks;
    hooks.scoreManagerNetworkable = []() -> io::INetworkable* { return &g_score; };
    hooks.add = [](io::INetworkable* n, unsigned int id) {
        g_addedId = id;
        n->netId = static_cast<std::uint16_t>(id);
    };
    hooks.remove = [](unsigned int id) { g_removedId = id; };
    Game::setStaticNetworkables(hooks);
    g.registerStaticNetworkables();
    EXPECT_EQ(g_addedId, 513u);
    EXPECT_EQ(g_score.inits, 1);
    EXPECT_LT(g_score.basePriority, 0.0f);
    g.unregisterStaticNetworkables();
    EXPECT_EQ(g_removedId, 513u);
    EXPECT_EQ(g_score.netId, 0);
    Game::setStaticNetworkables({});

    world::PlayerManager players;
    playerManager = &players;
    kzrtest::FakePlayer a(1, "a"), b(2, "b");
    players.addPlayer(&a);
    players.addPlayer(&b);
    g.destroyAllPlayers();
    EXPECT_EQ(g.destroyed, 2);
    EXPECT_TRUE(players.getPlayers().empty());
    playerManager = nullptr;
}

namespace gameroottest {

// A plain object; seats and soldiers add their interfaces.
class RootTestObject : public world::Object {
public:
    explicit RootTestObject(const world::IObjectTemplate* t = nullptr) : world::Object(t) {}
    unsigned int getClassID() override { return 990101; }
};

// A player-controlled object that records how it was left.
class RootTestSeat : public RootTestObject, public world::IPlayerControlObject {
public:
    using RootTestObject::RootTestObject;
    IBase* queryInterface(unsigned int iid) override {
        if (iid == world::IID_IPlayerControlObject) return static_cast<world::IPlayerControlObject*>(this);
        return RootTestObject::queryInterface(iid);
    }
    void addRef() override { RootTestObject::addRef(); }
    unsigned int getRef() override { return RootTestObject::getRef(); }
    void release() override { RootTestObject::release(); }
    void removeChildVehicle(world::IObject*) override {}
    world::IObject* getOccupingObject() override { return occupant; }
    void exit() override { log += "exit;"; }
    void exitPlayer() override { log += "exitPlayer;"; }
    void onExit() override { log += "onExit;"; }
    world::IObject* occupant = nullptr;
    std::string log;
};

class RootTestSoldier : public RootTestSeat {
public:
    IBase* queryInterface(unsigned int iid) override {
        if (iid == world::IID_ISoldier) return &view;
        return RootTestSeat::queryInterface(iid);
    }
    struct View : world::ISoldier {
        void addRef() override {}
        unsigned int getRef() override { return 1; }
        void release() override {}
        IBase* queryInterface(unsigned int) override { return nullptr; }
        anim::ISkeleton* getCollisionSkeleton(int) override { return nullptr; }
        world::IObject* getUsedVehicle() override { return used; }
        world::IObject* used = nullptr;
    } view;
};

class RootTestVehicleTemplate : public world::ObjectTemplate, public world::IPlayerControlObjectTemplate {
    KZR_IMPLEMENT_REFCOUNT
public:
    explicit RootTestVehicleTemplate(world::VehicleCategory c) : category(c) {}
    IBase* queryInterface(unsigned int iid) override {
        if (iid == world::IID_IPlayerControlObjectTemplate) return static_cast<world::IPlayerControlObjectTemplate*>(this);
        if (iid == IID_IBase || iid == world::IID_IObjectTemplate) return static_cast<world::IObjectTemplate*>(this);
        return nullptr;
    }
    unsigned int getClassID() override { return 990102; }
    world::IObject* createObject() override { return nullptr; }
    world::VehicleCategory getVehicleCategory() const override { return category; }
    world::VehicleCategory category;
};

class RootTestNetworkable : public io::NetworkableBase {
    KZR_IMPLEMENT_REFCOUNT
public:
    IBase* queryInterface(unsigned int) override { return nullptr; }
    void init(void*) override {}
    void updateStateMask(unsigned int*) override {}
    bool getNetUpdate(io::BitStream&, io::BaseLineData*, unsigned int, int) override { return true; }
    bool setNetUpdate(io::BitStream&, float, bool, io::BaseLineData*, int) override { return true; }
    void predict(float) override {}
};

class RootTestEvent : public GameEvent {
public:
    explicit RootTestEvent(int* deleted) : m_deleted(deleted) {}
    ~RootTestEvent() override { ++*m_deleted; }
    unsigned int getType() const override { return 1; }
    bool deSerialize(io::BitStream*) override { return true; }
    bool serialize(io::BitStream*) override { return true; }

private:
    int* m_deleted;
};

class RootTestSquads : public ISquadManager {
public:
    ISquad* getSquadInfo(int, int) override { return nullptr; }
    bool addToSquad(int team, int squad, int player) override { return note("add", team, squad, player); }
    bool removeFromSquad(int team, int squad, int player, bool) override { return note("remove", team, squad, player); }
    bool setCommander(int team, int player) override { return note("commander", team, -1, player); }
    int popNextCommanderApplicant(int team) override { return note("pop", team, -1, -1) ? -1 : -1; }
    bool setSquadName(int team, int squad, int player, const std::string& name, bool) override {
        note("name:" + name, team, squad, player);
        return acceptName;
    }
    bool note(const std::string& what, int team, int squad, int player) {
        calls.push_back(what + " " + std::to_string(team) + " " + std::to_string(squad) + " " + std::to_string(player));
        return true;
    }
    std::vector<std::string> calls;
    bool acceptName = true;
};

class RootTestHud : public IEventListener {
public:
    void handleEvent(EventCategory, unsigned int id, EventNode*, void*) override { ids.push_back(id); }
    std::vector<unsigned int> ids;
};

} // namespace gameroottest

using namespace gameroottest;

TEST(GameRoot, LocalInputsQueueCopiesInArrivalOrder) {
    TestGame g;
    io::PlayerInput a, b;
    a.inputs[io::PIYaw] = 0.25f;
    b.inputs[io::PIYaw] = -0.5f;
    IGame& asInterface = g;
    asInterface.addPlayerInput(a);
    a.inputs[io::PIYaw] = 1.0f; // the queue holds a copy
    asInterface.addPlayerInput(b);
    ASSERT_EQ(g.getLocalInputs().size(), 2u);
    EXPECT_EQ(g.getLocalInputs().front().inputs[io::PIYaw], 0.25f);
    EXPECT_EQ(g.getLocalInputs().back().inputs[io::PIYaw], -0.5f);
    g.clearLocalInputs();
    EXPECT_TRUE(g.getLocalInputs().empty());
}

// Every send operation takes over the caller's reference, also where nothing is sent.
TEST(GameRoot, SendFamilyTakesOverTheCallersReference) {
    TestGame g;
    IGame& game = g;
    int deleted = 0;
    const std::vector<void (*)(IGame&, GameEvent*)> sends = {
        [](IGame& x, GameEvent* e) { x.sendGameEventToAllPlaying(e); },
        [](IGame& x, GameEvent* e) { x.sendGameEventIfPlaying(3, e); },
        [](IGame& x, GameEvent* e) { x.sendGameEventToAll(e); },
        [](IGame& x, GameEvent* e) { x.sendGameEvent(3, e); },
        [](IGame& x, GameEvent* e) { x.sendGameEventToAllConnected(e); },
        [](IGame& x, GameEvent* e) { x.sendGameEventIfConnected(3, e); },
    };
    for (auto send : sends) send(game, new RootTestEvent(&deleted));
    EXPECT_EQ(deleted, 6);
    for (auto send : sends) send(game, nullptr); // nothing to release
    EXPECT_EQ(game.getSpottedMessage(7), "spotted");
    EXPECT_EQ(game.getObjectFromNetworkableId(7), nullptr); // no network manager
}

TEST(GameRoot, LettingGoOfAVehicle) {
    TestGame g;
    // A tank with a seat child; a soldier sits in the seat (uses it) and is a child of it.
    RootTestSeat tank, seat, crate;
    RootTestSoldier soldier;
    seat.parent = &tank;
    soldier.parent = &seat;
    seat.occupant = &soldier;
    soldier.view.used = &seat;
    RootTestObject wheel;
    wheel.parent = &seat;
    RootTestObject loose;

    struct Case {
        const char* name;
        world::IObject* object;
        bool playerOnly;
        std::string seatLog, soldierLog, tankLog;
    } cases[] = {
        // The soldier leaves the seat it uses; the occupant (the soldier) hears onExit.
        {"soldier", &soldier, false, "exit;", "onExit;", ""},
        {"soldier, player only", &soldier, true, "exitPlayer;", "onExit;", ""},
        // A part of the seat finds the seat up its chain.
        {"wheel", &wheel, false, "exit;", "onExit;", ""},
        {"no vehicle", &loose, false, "", "", ""},
        {"null", nullptr, false, "", "", ""},
    };
    for (const Case& c : cases) {
        seat.log = soldier.log = tank.log = "";
        if (c.playerOnly) g.internal_exitPlayerPco(c.object);
        else g.internal_exitPco(c.object);
        EXPECT_EQ(seat.log, c.seatLog) << c.name;
        EXPECT_EQ(soldier.log, c.soldierLog) << c.name;
        EXPECT_EQ(tank.log, c.tankLog) << c.name;
    }
    // A soldier that uses nothing leaves the controlled object it is part of: itself.
    soldier.view.used = nullptr;
    soldier.log = seat.log = "";
    g.internal_exitPco(&soldier);
    EXPECT_EQ(soldier.log, "exit;");
    EXPECT_EQ(seat.log, "");
    (void)crate;
}

TEST(GameRoot, LaserGuidedWeaponOnlyFromAnAircraft) {
    TestGame g;
    auto* air = new RootTestVehicleTemplate(world::VCAir);
    auto* land = new RootTestVehicleTemplate(world::VCLand);
    RootTestSeat jet(air), tank(land);
    RootTestObject jetPart(land); // a land template on a part of the jet
    jetPart.parent = &jet;
    RootTestObject onFoot(air); // an aircraft template but no controlled object
    kzrtest::FakePlayer p(1, "pilot");
    const struct {
        const char* name;
        world::IObject* vehicle;
        bool expected;
    } cases[] = {{"jet", &jet, true},           {"tank", &tank, false}, {"part of jet", &jetPart, false},
                 {"on foot", &onFoot, false}, {"none", nullptr, false}};
    for (const auto& c : cases) {
        p.vehicle = c.vehicle;
        EXPECT_EQ(g.playerControlsLaserGuidedWeapon(&p), c.expected) << c.name;
    }
    EXPECT_FALSE(g.playerControlsLaserGuidedWeapon(nullptr));
    air->release();
    land->release();
}

TEST(GameRoot, SpecialistCallsSendTheirRadioMessage) {
    TestGame g;
    RootTestObject soldier;
    RootTestNetworkable net;
    soldier.networkable = &net;
    kzrtest::FakePlayer p(5, "medic");
    p.team = 2;
    p.defaultVehicle = &soldier;
    const struct {
        int request;
        bool sent;
        TargetChannel channel;
        const char* text;
        bool flag;
    } cases[] = {{46, true, TCLocalTeamMedic, "medic", false},
                 {47, true, TCTeamAndLocalEnemies, "need_ammo", false},
                 {48, true, TCTeamAndLocalEnemies, "need_repair", false},
                 {49, true, TCLocalRevive, "revive", false},
                 {50, true, TCAutoLocalRevive, "revive", true},
                 {51, false, TCGlobal, "", false}};
    for (const auto& c : cases) {
        g.radio.clear();
        g.callForSpecialist(&p, static_cast<HudNodeTypes>(c.request));
        ASSERT_EQ(g.radio.size(), c.sent ? 1u : 0u) << c.request;
        if (!c.sent) continue;
        EXPECT_EQ(g.radio[0].channel, c.channel) << c.request;
        EXPECT_EQ(g.radio[0].text, c.text) << c.request;
        EXPECT_EQ(g.radio[0].playerId, 5u);
        EXPECT_EQ(g.radio[0].flags, 0u);
        EXPECT_TRUE(g.radio[0].human);
        EXPECT_EQ(g.radio[0].ignoreSpam, c.flag) << c.request;
    }
    // A bot's call is marked as not human; no soldier or no networkable: nothing.
    g.radio.clear();
    p.ai = true;
    g.callForSpecialist(&p, static_cast<HudNodeTypes>(46));
    ASSERT_EQ(g.radio.size(), 1u);
    EXPECT_FALSE(g.radio[0].human);
    g.radio.clear();
    soldier.networkable = nullptr;
    g.callForSpecialist(&p, static_cast<HudNodeTypes>(46));
    p.defaultVehicle = nullptr;
    g.callForSpecialist(&p, static_cast<HudNodeTypes>(46));
    g.callForSpecialist(nullptr, static_cast<HudNodeTypes>(46));
    EXPECT_TRUE(g.radio.empty());
}

TEST(GameRoot, SquadRequestsActOnlyForALocalHumanPlayer) {
    TestGame g;
    RootTestSquads squads;
    g.squads = &squads;
    world::PlayerManager players;
    playerManager = &players;
    EventManager events;
    IEventManager* keptEvents = eventManager;
    eventManager = &events;
    RootTestHud hud;
    events.registerEventHandler(EventCategory(2), &hud, 0);

    // A server: only remote players, so the requests do nothing; the applicant pop works.
    kzrtest::FakePlayer remote(3, "remote");
    remote.remote = true;
    players.addPlayer(&remote);
    g.joinSquad(1);
    g.leaveSquad(1);
    g.makeMeCommander();
    g.changeSquadName("Hawks", false);
    g.popNextCommanderApplicant(2);
    EXPECT_EQ(squads.calls, std::vector<std::string>{"pop 2 -1 -1"});

    kzrtest::FakePlayer local(4, "local");
    local.team = 1;
    local.squadId = 6;
    players.addPlayer(&local);
    players.setLocalHumanPlayer(&local);
    squads.calls.clear();
    g.joinSquad(2);
    g.leaveSquad(2);
    g.makeMeCommander();
    g.changeSquadName("Hawks", false);
    EXPECT_EQ(squads.calls, (std::vector<std::string>{"add 1 2 4", "remove 1 2 4", "commander 1 -1 4",
                                                      "name:Hawks 1 6 4"}));
    EXPECT_TRUE(hud.ids.empty());
    squads.acceptName = false;
    g.changeSquadName("Hawks", false);
    EXPECT_EQ(hud.ids, std::vector<unsigned int>{15u}); // refused: the HUD says so

    g.squads = nullptr; // no squad manager: nothing
    squads.calls.clear();
    g.joinSquad(2);
    g.popNextCommanderApplicant(1);
    EXPECT_TRUE(squads.calls.empty());
    events.unregisterEventHandler(EventCategory(2), &hud);
    eventManager = keptEvents;
    players.removePlayer(&local);
    players.removePlayer(&remote);
    playerManager = nullptr;
}

TEST(GameRoot, TriggersAndCollisionResponsesRunWhenPresent) {
    struct Triggers : world::ITriggerManager {
        void handleUpdate(float dt, unsigned int flags) override { log += std::to_string(dt) + "/" + std::to_string(flags) + ";"; }
        std::string log;
    } triggers;
    struct Responses : world::IResponsePhysicsManager {
        void addRef() override {}
        unsigned int getRef() override { return 1; }
        void release() override {}
        IBase* queryInterface(unsigned int) override { return nullptr; }
        void addObject(world::IObject*) override {}
        void removeObject(world::IObject*) override {}
        void update(float dt, world::IObject* only) override { log += "update " + std::to_string(dt) + (only ? "x;" : ";"); }
        void reset() override { log += "reset;"; }
        void resetCachedCollisionObjects() override {}
        void startFrame() override {}
        void stopFrame() override {}
        std::string log;
    } responses;
    TestGame g;
    g.updateTriggerManager(0.5f); // none: skipped
    g.updateWorldCollision(0.5f);
    world::triggerManager = &triggers;
    world::responsePhysicsManager = &responses;
    g.updateTriggerManager(0.5f);
    g.updateWorldCollision(0.25f);
    world::triggerManager = nullptr;
    world::responsePhysicsManager = nullptr;
    EXPECT_EQ(triggers.log, std::to_string(0.5f) + "/0;");
    EXPECT_EQ(responses.log, "reset;update " + std::to_string(0.25f) + ";");
}
