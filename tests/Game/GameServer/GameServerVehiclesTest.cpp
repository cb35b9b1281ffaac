// The game server's bots, destroyed players, vehicles and objects made on every client,
// against the real object manager and network manager with fakes for the game rules.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Core/Debug.h"
#include "Game/Common/GameEventManager.h"
#include "Game/Common/NetworkManager.h"
#include "Game/GameEvents/GameEventRegistration.h"
#include "Game/GameEvents/ObjectEvents.h"
#include "Game/GameEvents/RoundPlayerEvents.h"
#include "Game/GameLogic/IAIInstance.h"
#include "Game/GameLogic/ISpawnManager.h"
#include "Game/GameServer/GameServer.h"
#include "Game/GameServer/PlayerManager.h"
#include "IO/Network/INetworkableObject.h"
#include "Scene/Object/IPlayerControlObject.h"
#include "Scene/Object/IPlayerControlObjectTemplate.h"
#include "Scene/Object/SceneFixture.h"
#include "support/FakeGameLogic.h"
#include "support/FakePlayer.h"
#include "support/LogCapture.h"

namespace gsvehicletest {

using namespace kelo::ruv;
using namespace scenetest;

namespace {

constexpr unsigned int VehFreeCamera = 38027, VehSoldier = 38035, VehKit = 38038, VehLadder = 40006;

class VehNetworkable : public io::NetworkableBase {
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

// A seat that records how it is entered and left.
class VehSeat : public TestObject, public world::IPlayerControlObject {
public:
    using TestObject::TestObject;
    IBase* queryInterface(unsigned int iid) override {
        if (iid == world::IID_IPlayerControlObject) return static_cast<world::IPlayerControlObject*>(this);
        return TestObject::queryInterface(iid);
    }
    void addRef() override { TestObject::addRef(); }
    unsigned int getRef() override { return TestObject::getRef(); }
    void release() override { TestObject::release(); }
    void removeChildVehicle(world::IObject*) override {}
    world::IPlayer* getOccupingPlayer() override { return player; }
    bool enter(world::IPlayer* p) override {
        player = p;
        p->setVehicle(this, 0);
        log += "enter;";
        return true;
    }
    void onEnter(world::IObject*) override { log += "onEnter;"; }
    void exit() override {
        if (player) player->setVehicle(player->getDefaultVehicle() == this ? nullptr : player->getDefaultVehicle(), 0);
        player = nullptr;
        log += "exit;";
    }
    void exitPlayer() override { exit(); }
    world::IObject* getActiveCamera() override { return camera; }
    world::IPlayer* player = nullptr;
    world::IObject* camera = nullptr;
    std::string log;
};

// Seats of a given template class, each with a networkable, optionally keeping the camera.
class VehTemplate : public TestTemplate, public world::IPlayerControlObjectTemplate {
public:
    explicit VehTemplate(unsigned int cls) { classId = cls; }
    void addRef() override { TestTemplate::addRef(); }
    unsigned int getRef() override { return TestTemplate::getRef(); }
    void release() override { TestTemplate::release(); }
    IBase* queryInterface(unsigned int iid) override {
        if (iid == world::IID_IPlayerControlObjectTemplate) return static_cast<world::IPlayerControlObjectTemplate*>(this);
        return TestTemplate::queryInterface(iid);
    }
    world::IObject* createObject() override {
        auto* o = new VehSeat(this);
        nets.push_back(std::make_unique<VehNetworkable>());
        nets.back()->view.setObject(o);
        nets.back()->networkableObject = &nets.back()->view;
        o->networkable = nets.back().get();
        return o;
    }
    world::VehicleCategory getVehicleCategory() const override { return world::VCLand; }
    bool getMaintainCameraOnEnter() const override { return keepCamera; }
    bool keepCamera = false;
    std::vector<std::unique_ptr<VehNetworkable>> nets;
};

class VehLogic : public kzrtest::FakeGameLogicBase {
public:
    int getGameStatus() const override { return GSPlaying; }
    int getBeginRoundState() const override { return 3; }
    bool reset() override { return true; }
    bool killPlayer(world::IPlayer* p, bool, bool) override {
        kills.push_back(p->getId());
        stillRegistered = playerManager && playerManager->getPlayerFromId(p->getId()) == p;
        static_cast<kzrtest::FakePlayer*>(p)->alive = false;
        return true;
    }
    std::vector<int> kills;
    bool stillRegistered = false;
};

class VehAI : public ai::IAIInstance {
public:
    bool isInitialized() const override { return true; }
    void* getAIObject(world::IObject*) override { return nullptr; }
};

class VehGroup : public ISpawnGroup {
    KZR_IMPLEMENT_REFCOUNT
public:
    IBase* queryInterface(unsigned int) override { return nullptr; }
    explicit VehGroup(bool a) : active(a) {}
    void setTeam(int) override {}
    int getTeam() const override { return 1; }
    void setSquad(int) override {}
    int getSquad() const override { return 0; }
    void setActive(bool a) override { active = a; }
    bool getActive(bool) override { return active; }
    void setPos(Vec3) override {}
    const Vec3* getPos() override { return nullptr; }
    void setOnlyForHuman(bool) override {}
    bool getOnlyForHuman() const override { return false; }
    const std::vector<ISpawnPoint*>& getSpawnPoints() const override { return points; }
    ISpawnPoint* getSpawnPoint(bool) override { return nullptr; }
    void setControlPointId(unsigned int) override {}
    unsigned int getControlPointId() const override { return 0; }
    bool active;
    std::vector<ISpawnPoint*> points;
};

// Team 1 has groups 3 (inactive) and 5 (active for bots); team 2 none that is active.
class VehSpawns : public ISpawnManager {
    KZR_IMPLEMENT_REFCOUNT
public:
    IBase* queryInterface(unsigned int) override { return nullptr; }
    ISpawnGroup* getSpawnGroup(int id) override { return id == 3 ? &inactive : id == 5 ? &active : nullptr; }
    const std::vector<int>& getGroupsForTeam(int team) override { return team == 1 ? one : two; }
    VehGroup inactive{false}, active{true};
    std::vector<int> one{9, 3, 5}, two{3};
};

// Players that live on the heap, as the server deletes them.
world::IPlayer* makeVehPlayer(int id) { return new kzrtest::FakePlayer(id); }

class GameServerVehicles : public SceneFixture {
protected:
    GameServerVehicles() {
        useObjectCache(false);
        registerGameEvents();
        keptNetwork = io::networkManager;
        io::networkManager = &nm;
        keptPlayers = playerManager;
        playerManager = &players;
        keptMaker = world::PlayerManager::getPlayerMaker();
        world::PlayerManager::setPlayerMaker(&makeVehPlayer);
        gameLogic = &logic;
        server.reset(new GameServer());
        keptGame = game;
        game = server.get();
    }
    ~GameServerVehicles() override {
        game = keptGame;
        server.reset();
        manager->destroyObjects();
        gameLogic = nullptr;
        ai::aiInstance = nullptr;
        spawnManager = nullptr;
        world::PlayerManager::setPlayerMaker(keptMaker);
        playerManager = keptPlayers;
        io::networkManager = keptNetwork;
    }
    GameServerConnection* connection(int id, int stage) {
        auto* c = new GameServerConnection();
        server->insertConnection(id, c);
        c->setConnectionState(stage);
        return c;
    }
    template <class E>
    int count(int id) {
        GameEventManager* m = server->getClient(id)->getGameEventManager();
        int n = 0;
        for (std::size_t i = 0; i < m->getSendQueueSize(); ++i)
            if (dynamic_cast<E*>(m->peekSendQueue(i))) ++n;
        return n;
    }
    kzrtest::FakePlayer* human(int id) {
        world::IPlayer* p = server->createPlayerWithValidName("h" + std::to_string(id), id);
        auto* f = static_cast<kzrtest::FakePlayer*>(p);
        f->alive = true;
        return f;
    }
    VehSeat* make(VehTemplate& t) { return static_cast<VehSeat*>(manager->createObject(&t, 0, nullptr)); }
    // Templates (with their objects' networkables) outlive the objects: the objects hold them.
    static VehTemplate& kind(unsigned int cls) { return *new VehTemplate(cls); }

    io::NetworkManager nm;
    io::NetworkManager* keptNetwork;
    world::PlayerManager players;
    world::IPlayerManager* keptPlayers;
    world::PlayerManager::PlayerMaker keptMaker;
    VehLogic logic;
    IGame* keptGame;
    std::unique_ptr<GameServer, void (*)(GameServer*)> server{nullptr, [](GameServer* s) { s->release(); }};
};

} // namespace

TEST_F(GameServerVehicles, BotsCountDownFromTheFreeIdsOnAnActiveGroup) {
    kzrtest::LogCapture log;
    EXPECT_EQ(server->createPlayer("bot", true), -1);
    EXPECT_TRUE(log.contains(DT_Info, "Failed to create ai player, AI not enabled."));
    VehAI ai;
    ai::aiInstance = &ai;
    VehSpawns spawns;
    EXPECT_EQ(server->createAndSpawnAIPlayer("bot", 1, 2), -1) << "no spawn manager";
    spawnManager = &spawns;
    for (int id = 1; id <= 10; ++id) human(id);
    human(244); // taken: the bot goes below it
    EXPECT_EQ(server->createAndSpawnAIPlayer("bot", 2, 2), -1) << "no active group";
    EXPECT_EQ(players.getNumberOfPlayers(), 11);
    const int id = server->createAndSpawnAIPlayer("bot", 1, 4);
    EXPECT_EQ(id, 243);
    auto* bot = static_cast<kzrtest::FakePlayer*>(server->getPlayer(id));
    ASSERT_NE(bot, nullptr);
    EXPECT_TRUE(bot->ai);
    EXPECT_EQ(bot->team, 1);
    EXPECT_EQ(bot->kit, 4);
    EXPECT_EQ(bot->spawnGroup, 5);
    // Bots count toward the player limit as clients do.
    settings->intSet("GSMaxNrOfPlayers", 12);
    EXPECT_EQ(server->createPlayer("bot", true), -1);
    settings->intSet("GSMaxNrOfPlayers", 64);
}

TEST_F(GameServerVehicles, DestroyingASeatedPlayerKillsItFirstAndTellsEveryClient) {
    connection(2, 1);
    connection(3, 0);
    kzrtest::FakePlayer* p = human(1);
    VehTemplate& tank = kind(990301);
    VehSeat* seat = make(tank);
    seat->enter(p);
    auto* own = new VehNetworkable();
    p->networkable = own;
    ASSERT_TRUE(server->destroyPlayer(p));
    EXPECT_EQ(logic.kills, (std::vector<int>{1}));
    EXPECT_TRUE(logic.stillRegistered);
    EXPECT_EQ(server->getPlayer(1), nullptr);
    EXPECT_EQ(count<DestroyPlayerEvent>(2), 1);
    EXPECT_EQ(count<DestroyPlayerEvent>(3), 0) << "not connected";
    EXPECT_FALSE(seat->isObjectDestroyed()) << "the tank stays";
    delete own;

    // A dead player in its free camera is not killed again; the camera goes with it. A
    // vehicle that is already gone is left alone.
    VehTemplate& cameras = kind(VehFreeCamera);
    kzrtest::FakePlayer* watcher = human(4);
    watcher->alive = false;
    VehSeat* camera = make(cameras);
    watcher->freeCamera = camera;
    camera->enter(watcher);
    ASSERT_TRUE(server->destroyPlayer(watcher));
    EXPECT_EQ(logic.kills.size(), 1u);
    EXPECT_TRUE(camera->isObjectDestroyed());
    kzrtest::FakePlayer* stranded = human(5);
    VehSeat* wreck = make(tank);
    wreck->enter(stranded);
    manager->destroyObject(wreck);
    ASSERT_TRUE(server->destroyPlayer(stranded));
    EXPECT_EQ(logic.kills.size(), 1u);
}

TEST_F(GameServerVehicles, EnteringAndLeavingTellThePlayingClients) {
    connection(2, 4);
    connection(3, 1);
    kzrtest::FakePlayer* p = human(1);
    VehTemplate &soldiers = kind(VehSoldier), &tanks = kind(990302), &cameras = kind(VehFreeCamera),
                &ladders = kind(VehLadder);
    VehSeat* body = make(soldiers);
    VehSeat* tank = make(tanks);
    VehSeat* camera = make(cameras);
    VehSeat* ladder = make(ladders);
    for (VehSeat* s : {body, tank, camera, ladder}) nm.addNetworkable(s->getNetworkable());

    // Entering one's soldier as the default vehicle.
    EXPECT_TRUE(server->enterVehicle(p, body, true));
    EXPECT_EQ(p->defaultVehicle, body);
    ASSERT_EQ(count<EnterVehicleEvent>(2), 1);
    EXPECT_EQ(count<EnterVehicleEvent>(3), 0) << "not playing";
    auto* entered = dynamic_cast<EnterVehicleEvent*>(server->getClient(2)->getGameEventManager()->peekSendQueue(0));
    EXPECT_EQ(entered->m_vehicle, body->getNetworkable()->netId);
    EXPECT_TRUE(entered->m_ownSoldier);

    // The tank keeps the camera's pitch of the soldier's camera when its template says so.
    auto* look = make(tanks);
    Mat4 pitched;
    setRotationZXY(pitched, 0.0f, 20.0f, 0.0f);
    look->setAbsoluteTransformation(pitched);
    body->camera = look;
    auto* tankCamera = make(tanks);
    tank->camera = tankCamera;
    tanks.keepCamera = true;
    EXPECT_TRUE(server->enterVehicle(p, tank, false));
    EXPECT_EQ(body->log, "enter;onEnter;");
    EXPECT_EQ(p->vehicle, tank);
    float z = 0.0f, x = 0.0f, y = 0.0f;
    getRotationZXY(tankCamera->getAbsoluteTransformation(), z, x, y);
    EXPECT_NEAR(x, 20.0f, 0.01f);
    EXPECT_EQ(count<EnterVehicleEvent>(2), 2);

    // Leaving the tank: one event, with the dead flag clear.
    EXPECT_TRUE(server->exitVehicle(p, true, true));
    ASSERT_EQ(count<ExitVehicleEvent>(2), 1);
    // A free camera sends nothing either way; a ladder is left without a word.
    EXPECT_TRUE(server->enterVehicle(p, camera, false));
    EXPECT_EQ(count<EnterVehicleEvent>(2), 2);
    EXPECT_TRUE(server->exitVehicle(p, true, true));
    EXPECT_TRUE(server->enterVehicle(p, ladder, false));
    EXPECT_EQ(count<EnterVehicleEvent>(2), 3);
    EXPECT_TRUE(server->exitVehicle(p, true, true));
    EXPECT_EQ(count<ExitVehicleEvent>(2), 1);
    // An object without a seat takes nobody.
    TestTemplate& plain = *new TestTemplate;
    world::IObject* rock = manager->createObject(&plain, 0, nullptr);
    p->vehicle = body;
    EXPECT_TRUE(server->enterVehicle(p, rock, true));
    EXPECT_EQ(p->vehicle, body);
    EXPECT_EQ(p->defaultVehicle, body);
    EXPECT_EQ(count<EnterVehicleEvent>(2), 3);
    // In no vehicle: nothing to leave.
    p->vehicle = nullptr;
    EXPECT_TRUE(server->exitVehicle(p, true, true));
    EXPECT_EQ(count<ExitVehicleEvent>(2), 1);
}

TEST_F(GameServerVehicles, ObjectsForEveryClientAndKitsForThePlayingOnes) {
    connection(2, 4);
    connection(3, 1);
    VehTemplate &tanks = kind(990303), &kits = kind(VehKit);
    EXPECT_EQ(server->createObjectOnAllClients(nullptr, Vec3(), Vec3(), false, 0, 1), nullptr);
    world::IObject* tank = server->createObjectOnAllClients(&tanks, Vec3(1, 2, 3), Vec3(0.5f, 0, 0), false, 0, 2);
    ASSERT_NE(tank, nullptr);
    EXPECT_TRUE(tank->hasFlags(0x20000u));
    EXPECT_NE(tank->getNetworkable()->netId, 0);
    EXPECT_EQ(tank->getAbsolutePosition().y, 2.0f);
    EXPECT_EQ(count<CreateObjectEvent>(2), 1);
    EXPECT_EQ(count<CreateObjectEvent>(3), 1);
    server->createObjectOnAllClients(&tanks, Vec3(), Vec3(), true, 0, 2);
    EXPECT_EQ(count<CreateObjectEvent>(2), 2);
    EXPECT_EQ(count<CreateObjectEvent>(3), 1);
    server->createObjectOnAllClients(&kits, Vec3(), Vec3(), false, 0, 1);
    EXPECT_EQ(count<CreateKitEvent>(2), 1);
    EXPECT_EQ(count<CreateKitEvent>(3), 0);

    EXPECT_TRUE(server->destroyObject(tank->getNetworkable()->netId));
    EXPECT_TRUE(tank->isObjectDestroyed());
    EXPECT_FALSE(server->destroyObject(4000));
    EXPECT_FALSE(server->destroyObject(-1));
}

} // namespace gsvehicletest
