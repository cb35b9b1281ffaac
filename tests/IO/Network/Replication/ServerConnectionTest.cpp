// Interest management of one client: object priorities, trees weighed once, the scope
// update through the player's camera and the compression centre.
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/FakeGameLogic.h"
#include "Game/Common/GhostManager.h"
#include "Game/Common/GameEventManager.h"
#include "Game/Common/ServerConnection.h"
#include "Game/GameEvents/AwardEvents.h"
#include "Game/GameEvents/CommanderEvents.h"
#include "Game/GameEvents/GameEventRegistration.h"
#include "Game/GameEvents/ObjectEvents.h"
#include "Game/GameEvents/ProjectileEvents.h"
#include "Game/GameEvents/RoundPlayerEvents.h"
#include "Game/GameEvents/SpawnGroupEvents.h"
#include "Game/GameEvents/VoiceVoteEvents.h"
#include "Game/GameLogic/IGameRuleTools.h"
#include "Game/GameLogic/ISpawnManager.h"
#include "Game/GameLogic/ICommanderTools.h"
#include "Game/GameLogic/IGameLogic.h"
#include "Game/GameLogic/ISquadManager.h"
#include "Game/GameServer/PlayerManager.h"
#include "IO/Network/INetworkableObject.h"
#include "Game/Common/NetworkManager.h"
#include "Scene/Object/IProjectileObject.h"
#include "Scene/Object/SceneFixture.h"
#include "support/FakePlayer.h"
#include "support/NullGameServer.h"

namespace {

using namespace kelo::ruv;
using namespace scenetest;

class PlainNetworkable : public io::NetworkableBase {
    KZR_IMPLEMENT_REFCOUNT
public:
    IBase* queryInterface(unsigned int iid) override {
        return iid == IID_IBase || iid == io::IID_INetworkable ? this : nullptr;
    }
    void init(void*) override {}
    void updateStateMask(unsigned int*) override {}
    bool getNetUpdate(io::BitStream&, io::BaseLineData*, unsigned int, int) override { return true; }
    bool setNetUpdate(io::BitStream&, float, bool, io::BaseLineData*, int) override { return true; }
    void predict(float) override {}
    io::NetworkableObjectBase view;
};

class Projectile : public scenetest::TestObjectAs<world::IProjectileObject, IID_IProjectileObject> {
public:
    using TestObjectAs::TestObjectAs;
};

class ServerConnectionTest : public SceneFixture {
protected:
    ServerConnectionTest() {
        m_saved = io::networkManager;
        io::networkManager = &nm;
        player.fov = 1.5f;
        connection.setPlayer(&player);
    }
    ~ServerConnectionTest() override {
        connection.setPlayer(nullptr);
        for (IObject* r : m_roots) manager->destroyObject(r);
        manager->destroyObjects();
        io::networkManager = m_saved;
    }
    template <class T = TestObject>
    T* object(const std::string& templ, Vec3 at, float basePriority = 2.0f) {
        auto* o = new T(makeTemplate(templ));
        m_nets.push_back(std::make_unique<PlainNetworkable>());
        PlainNetworkable* n = m_nets.back().get();
        n->basePriority = basePriority;
        n->view.setObject(o);
        n->networkableObject = &n->view;
        o->networkable = n;
        o->setAbsolutePosition(at);
        m_roots.push_back(o);
        nm.addObject(o);
        return o;
    }
    float priority(IObject* o, bool raw = false) {
        Mat4 view; // at the origin, looking along +z (third row)
        return connection.calculateObjectPriority(nm.getDescriptor(o->getNetworkable()->netId),
                                                  player.fov * 0.5f * 1.3333334f, &player, view, Vec3(), 100.0f,
                                                  10000.0f, raw);
    }

    io::NetworkManager nm;
    io::NetworkManager* m_saved = nullptr;
    kzrtest::FakePlayer player{3, "p"};
    ServerConnection connection;
    std::vector<std::unique_ptr<PlainNetworkable>> m_nets;
    std::vector<IObject*> m_roots;
};

TEST_F(ServerConnectionTest, PrioritiesFromDistanceFacingAndKind) {
    EXPECT_NEAR(priority(object("jeep", Vec3(0, 0, 40))), 3.2f, 1e-5f);
    EXPECT_NEAR(priority(object<Projectile>("shell", Vec3(0, 0, 40))), 3.8f, 1e-5f);
    EXPECT_NEAR(priority(object("behind", Vec3(0, 0, -40))), 1.2f, 1e-5f); // not facing
    EXPECT_NEAR(priority(object("raw", Vec3(0, 0, 40)), true), 1.6f, 1e-5f);
    EXPECT_EQ(priority(object("far", Vec3(0, 0, 100.5f))), 0.0f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(priority(object("lost", Vec3(nan, 0, 0))), 0.0f);
    auto* mine = object("mine", Vec3(0, 0, 10));
    mine->getNetworkable()->networkableObject->setOwnerID(player.getId());
    EXPECT_EQ(priority(mine), 0.0f);
    EXPECT_EQ(connection.getNumObjectsWeighed(), 7);
}

TEST_F(ServerConnectionTest, TheScopeUpdateWeighsEachTreeOnceThroughTheCamera) {
    IObject* camera = object("camera", Vec3(0, 0, 0), 0.0f);
    player.camera = camera;
    IObject* nearJeep = object("jeep", Vec3(0, 0, 40));
    IObject* farJeep = object("tank", Vec3(0, 0, 900));
    nm.updateStateMasks();
    connection.updateGhostManager(500.0f);
    EXPECT_EQ(connection.getNumObjectsWeighed(), 2);
    GhostManager* g = connection.getGhostManager();
    ASSERT_NE(g->findGhost(nearJeep->getNetworkable()->netId), nullptr);
    EXPECT_EQ(g->findGhost(farJeep->getNetworkable()->netId), nullptr);

    // Out of range after the next pass: the record turns into a removal.
    nearJeep->setAbsolutePosition(Vec3(0, 0, 800));
    connection.updateGhostManager(500.0f);
    EXPECT_EQ(g->findGhost(nearJeep->getNetworkable()->netId)->state, GARemove);
}

TEST_F(ServerConnectionTest, TheCompressionCentreFollowsTheControlledRoot) {
    IObject* jeep = object("jeep", Vec3(5, 6, 7));
    player.vehicle = jeep;
    EXPECT_FALSE(connection.updatePlayerControlObject(0));
    EXPECT_TRUE(connection.updatePlayerControlObject(4));
    EXPECT_EQ(connection.getGhostManager()->getControlNetId(), jeep->getNetworkable()->netId);
    const Vec3 centre = connection.getGhostManager()->getCompressionVector();
    EXPECT_EQ(centre.x, 5.0f);
    EXPECT_EQ(centre.z, 7.0f);
}

// The commander's side of the game rules: tools, remote-controlled objects and cameras.
class ScopeCommanderTools : public world::ICommanderToolsManager {
public:
    bool getSatelliteScanActive(int team) override { return team == scanTeam; }
    bool getUAVActive(int team, Vec3* at) override {
        if (team != uavTeam) return false;
        *at = uavAt;
        return true;
    }
    int scanTeam = 0, uavTeam = 0;
    Vec3 uavAt;
};
class ScopeRemoteControlled : public world::IRemoteControlledObject {
public:
    ScopeRemoteControlled(IObject* o, int team, world::RemoteControlledObjectType type)
        : object(o), team(team), type(type) {}
    IObject* getObject() override { return object; }
    int getTeam() const override { return team; }
    world::RemoteControlledObjectType getRemoteControlledType() const override { return type; }
    IObject* object;
    int team;
    world::RemoteControlledObjectType type;
};
class ScopeCommanderLogic : public kzrtest::FakeGameLogicBase {
public:
    int getGameStatus() const override { return GSPlaying; }
    int getBeginRoundState() const override { return 0; }
    bool reset() override { return true; }
    const RemoteControlledObjectMap& getRemoteControlledObjectMap() const override { return map; }
    float getUAVRadius() const override { return 100.0f; }
    RemoteControlledObjectMap map;
};
class ScopeSquads : public ISquadManager {
public:
    ISquad* getSquadInfo(int, int) override { return nullptr; }
    bool addToSquad(int, int, int) override { return false; }
    bool removeFromSquad(int, int, int, bool) override { return false; }
    bool setCommander(int, int) override { return false; }
    int popNextCommanderApplicant(int) override { return -1; }
    bool setSquadName(int, int, int, const std::string&, bool) override { return false; }
    IObject* getCommanderCam(int team) override { return team == 1 ? camera : nullptr; }
    IObject* camera = nullptr;
};
class ScopeGame : public test::NullGameServer {
public:
    ISquadManager* getSquadManager() override { return &squads; }
    ScopeSquads squads;
};

class CommanderScopeTest : public ServerConnectionTest {
protected:
    CommanderScopeTest() {
        m_savedPlayers = playerManager;
        m_savedLogic = gameLogic;
        m_savedGame = game;
        playerManager = &players;
        gameLogic = &logic;
        game = &fakeGame;
        world::commanderToolsManager = &tools;
        player.team = 1;
        player.camera = object("camera", Vec3(0, 0, 0), 0.0f);
        players.addPlayer(&player);
    }
    ~CommanderScopeTest() override {
        world::commanderToolsManager = nullptr;
        playerManager = m_savedPlayers;
        gameLogic = m_savedLogic;
        game = m_savedGame;
    }
    // A living player of the team in a vehicle at the position.
    IObject* other(int id, int team, Vec3 at) {
        m_others.push_back(std::make_unique<kzrtest::FakePlayer>(id, "o" + std::to_string(id)));
        kzrtest::FakePlayer* p = m_others.back().get();
        p->team = team;
        p->alive = true;
        p->vehicle = object("v" + std::to_string(id), at);
        players.addPlayer(p);
        return p->vehicle;
    }
    // The priority of the object's record after a scope pass, or -1 when it has none.
    float scoped(IObject* o) {
        const GhostObject* g = connection.getGhostManager()->findGhost(o->getNetworkable()->netId);
        return g && g->state == GAUpdate ? g->priority : -1.0f;
    }
    // Scope passes until the new records' starting priority has given way to the computed one.
    void pass() {
        nm.updateStateMasks();
        connection.updateGhostManager(500.0f);
        connection.updateGhostManager(500.0f);
    }

    world::PlayerManager players;
    ScopeCommanderLogic logic;
    ScopeCommanderTools tools;
    ScopeGame fakeGame;
    std::vector<std::unique_ptr<kzrtest::FakePlayer>> m_others;
    world::IPlayerManager* m_savedPlayers = nullptr;
    IGameLogic* m_savedLogic = nullptr;
    IGame* m_savedGame = nullptr;
};

TEST_F(CommanderScopeTest, TeamMatesAlwaysAndEnemiesUnderTheCommandersTools) {
    IObject* mate = other(4, 1, Vec3(0, 0, 3000));
    IObject* nearEnemy = other(5, 2, Vec3(0, 0, 2050));
    IObject* farEnemy = other(6, 2, Vec3(0, 0, 4000));
    IObject* artillery = object("artillery", Vec3(0, 0, -3000));
    IObject* enemyUav = object("uav", Vec3(0, 0, -3000));
    ScopeRemoteControlled ours(artillery, 1, world::RCArtillery), theirs(enemyUav, 2, world::RCUav);
    logic.map = {{1, &ours}, {2, &theirs}};
    tools.uavAt = Vec3(0, 0, 2000);

    struct Case {
        const char* what;
        bool commander;
        int scanTeam, uavTeam, team;
        float mate, nearEnemy, farEnemy, artillery;
    } cases[] = {
        {"no tools: only the team-mate", false, 0, 0, 1, 0.03f, -1, -1, -1},
        {"satellite scan: every enemy", true, 1, 0, 1, 0.03f, 0.5f, 0.5f, 0.03f},
        {"scan of a player who is not commander: nothing", false, 1, 0, 1, 0.03f, -1, -1, -1},
        {"UAV: enemies within its radius", false, 0, 1, 1, 0.03f, 0.5f, -1, -1},
        {"UAV of a player without a side: no enemies", false, 0, 0, 0, -1, -1, -1, -1},
    };
    for (const Case& c : cases) {
        player.commander = c.commander;
        player.team = c.team;
        tools.scanTeam = c.scanTeam;
        tools.uavTeam = c.uavTeam == 1 ? c.team : 0;
        pass();
        EXPECT_FLOAT_EQ(scoped(mate), c.mate) << c.what;
        EXPECT_FLOAT_EQ(scoped(nearEnemy), c.nearEnemy) << c.what;
        EXPECT_FLOAT_EQ(scoped(farEnemy), c.farEnemy) << c.what;
        EXPECT_FLOAT_EQ(scoped(artillery), c.artillery) << c.what;
        EXPECT_FLOAT_EQ(scoped(enemyUav), -1.0f) << c.what;
    }
}

TEST_F(CommanderScopeTest, TheOverheadCameraReplacesTheViewAndTheCompressionCentre) {
    IObject* overhead = object("overhead", Vec3(0, 0, 3000), 0.0f);
    fakeGame.squads.camera = overhead;
    IObject* belowCamera = object("crate", Vec3(0, 0, 3040));
    IObject* jeep = object("jeep", Vec3(5, 6, 7));
    player.vehicle = jeep;
    pass();
    EXPECT_EQ(scoped(belowCamera), -1.0f);
    EXPECT_TRUE(connection.updatePlayerControlObject(1));
    EXPECT_EQ(connection.getGhostManager()->getCompressionVector().z, 7.0f);

    player.topDownView = true;
    pass();
    EXPECT_GT(scoped(belowCamera), 0.0f);
    EXPECT_TRUE(connection.updatePlayerControlObject(2));
    EXPECT_EQ(connection.getGhostManager()->getCompressionVector().z, 3000.0f);
}

// The world database of a joining client, with fakes of the game rules' managers.
class DatabaseSpawnManager : public ISpawnManager {
public:
    void addRef() override {}
    unsigned int getRef() override { return 1; }
    void release() override {}
    IBase* queryInterface(unsigned int) override { return nullptr; }
    bool createAllSpawnGroupsOnClient(int connection) override {
        if (target) target->getGameEventManager()->addEvent(new CreateSpawnGroupEvent(3, 514, 1, true, false, true, 127, 127));
        connections.push_back(connection);
        return true;
    }
    ServerConnection* target = nullptr;
    std::vector<int> connections;
};

class DatabaseStickies : public world::IStickyProjectileManager {
public:
    void getAllStickyProjectiles(std::vector<world::StickyProjectile>& out) override { out = stuck; }
    std::vector<world::StickyProjectile> stuck;
};

class ClientDatabaseTest : public CommanderScopeTest {
protected:
    ClientDatabaseTest() {
        connection.setConnectionId(3);
        spawns.target = &connection;
        spawnManager = &spawns;
        world::stickyProjectileManager = &stickies;
    }
    ~ClientDatabaseTest() override {
        spawnManager = nullptr;
        world::stickyProjectileManager = nullptr;
    }
    std::vector<unsigned int> queued() {
        std::vector<unsigned int> out;
        for (std::size_t i = 0; GameEvent* e = connection.getGameEventManager()->peekSendQueue(i); ++i)
            out.push_back(e->getType());
        return out;
    }
    template <class T>
    T* queuedAt(std::size_t i) {
        return static_cast<T*>(connection.getGameEventManager()->peekSendQueue(i));
    }
    DatabaseSpawnManager spawns;
    DatabaseStickies stickies;
};

TEST_F(ClientDatabaseTest, AJoiningClientGetsPlayersThenTheWorldInOrderAndTheCompletionLast) {
    // Another player (5) in a jeep, his soldier beside it; he commands team 1.
    IObject* jeep = other(5, 1, Vec3(10, 0, 0));
    kzrtest::FakePlayer* five = m_others.back().get();
    five->commander = true;
    five->voipEnabled = true;
    IObject* soldier = object("soldier", Vec3(11, 0, 0));
    five->defaultVehicle = soldier;
    IObject* crate = object("crate", Vec3(1, 2, 3));
    IObject* dart = object("dart", Vec3(4, 4, 4));
    world::StickyProjectile stuck;
    stuck.projectile = dart;
    stuck.playerId = 5;
    stickies.stuck.push_back(stuck);
    player.unlocks[0][2] = 5;

    connection.clientSendPlayerDatabase();
    const std::vector<unsigned int> players = queued();
    EXPECT_EQ(players, (std::vector<unsigned int>{GECreatePlayer, GEUnlock})) << "every other player, then its unlocks";
    EXPECT_EQ(queuedAt<CreatePlayerEvent>(0)->m_playerId, 5);
    EXPECT_EQ(queuedAt<UnlockEvent>(1)->m_levels[0][2], 5);

    connection.clientSendDatabase();
    const std::vector<unsigned int> all = queued();
    // Objects by net id: the camera, the jeep, the soldier, the crate, the dart.
    const std::vector<unsigned int> want = {
        GECreatePlayer, GEUnlock, GECreateObject, GECreateObject, GECreateObject, GECreateObject, GECreateObject,
        // Player 3 (no soldier, no vehicle): his voice; player 5: soldier, jeep, voice, command.
        GEVoipOnOff, GEEnterVehicle, GEEnterVehicle, GEVoipOnOff, GECommander,
        GEStickyProjectile, GECreateSpawnGroupEvent, GEBeginRound, GEPostRemote};
    ASSERT_EQ(all, want);
    EXPECT_EQ(queuedAt<CreateObjectEvent>(5)->m_networkId, crate->getNetworkable()->netId);
    EXPECT_EQ(queuedAt<CreateObjectEvent>(5)->m_position.z, 3.0f);
    auto* seat = queuedAt<EnterVehicleEvent>(8);
    EXPECT_EQ(seat->m_vehicle, soldier->getNetworkable()->netId);
    EXPECT_TRUE(seat->m_ownSoldier);
    EXPECT_EQ(queuedAt<EnterVehicleEvent>(9)->m_vehicle, jeep->getNetworkable()->netId);
    EXPECT_FALSE(queuedAt<EnterVehicleEvent>(9)->m_ownSoldier);
    EXPECT_TRUE(queuedAt<VoipOnOffEvent>(10)->m_enabled);
    EXPECT_EQ(queuedAt<CommanderEvent>(11)->m_player, 5);
    EXPECT_EQ(queuedAt<CommanderEvent>(11)->m_kind, CommanderEvent::CESetCommander);
    EXPECT_EQ(queuedAt<StickyProjectileEvent>(12)->m_root, 0) << "stuck to the world";
    EXPECT_EQ(queuedAt<StickyProjectileEvent>(12)->m_player, 5);
    EXPECT_EQ(spawns.connections, std::vector<int>{3});
}

TEST_F(ClientDatabaseTest, AStuckProjectileNamesItsTargetByPath) {
    // root (networked) -> a (networked) -> b (no networkable); c (networked) under root after a.
    IObject* root = object("root", Vec3());
    auto* a = create(makeTemplate("a"));
    auto* b = create(makeTemplate("b"));
    auto* c = create(makeTemplate("c"));
    m_nets.push_back(std::make_unique<PlainNetworkable>());
    a->networkable = m_nets.back().get();
    m_nets.push_back(std::make_unique<PlainNetworkable>());
    c->networkable = m_nets.back().get();
    root->addChild(c);
    root->addChild(a);
    a->addChild(b);
    // a and c have networkables without ids: the first real one above them is the root.
    EXPECT_EQ(findFirstRealNetworkable(b), root);
    std::uint16_t id = 0;
    int index = -1;
    getNetIdCount(root, id, index);
    EXPECT_EQ(id, root->getNetworkable()->netId);
    EXPECT_EQ(index, 0) << "the root itself";
    for (IObject* target : {a, c}) {
        getNetIdCount(target, id, index);
        EXPECT_EQ(getObjectFromNetIdCount(id, index), target) << "both walks count alike";
    }
    EXPECT_EQ(getObjectFromNetIdCount(id, 9), nullptr);
    EXPECT_EQ(getObjectFromNetIdCount(4000, 0), nullptr);

    StickyProjectileEvent stuck(object("dart", Vec3()), 2, b, Mat4());
    EXPECT_EQ(stuck.m_root, root->getNetworkable()->netId);
    EXPECT_EQ(getObjectFromNetIdCount(stuck.m_root, stuck.m_networkableIndex), a) << "b's closest networkable";
    EXPECT_EQ(stuck.m_partIndex, 0);
}

} // namespace
