// Spawn groups (ids, network ids, which groups a player may use) and spawning a player.
#include "Game/GameLogic/GameLogicFixture.h"
#include "Game/GameLogic/SpawnSystem/SpawnGroup.h"

namespace gamelogictest {
namespace {

class Spawning : public GameLogicFixture {
protected:
    Spawning() {
        templates->registerTemplateClass(CID_KitLikeTemplate, "KitLike");
        pointTemplate = makeTemplate("spawnpoint_t");
        makeTemplate("us_light_soldier");
        templates->createTemplate(CID_KitLikeTemplate, "kit_assault");
        SpawnGroup::random = [] { return 0; };
        loaded();
        ServerSettings::instance()->numPlayersNeededToStart = 1;
        ServerSettings::instance()->startDelay = 0;
    }
    ~Spawning() override {
        for (FakeSpawnPoint* p : points) p->release();
        SpawnGroup::random = &std::rand;
    }
    // A group of one point for a team (and squad), returned by id.
    int groupWithPoint(int team, int squad = -1) {
        auto* point = new FakeSpawnPoint(pointTemplate);
        points.push_back(point);
        const int id = spawns->createDynamicSpawnGroup();
        spawns->getSpawnGroup(id)->setTeam(team);
        spawns->getSpawnGroup(id)->setSquad(squad);
        EXPECT_TRUE(spawns->addSpawnPoint(point, id));
        return id;
    }
    // Runs the round until it has started.
    void started() {
        for (int i = 0; i < 10 && logic->getBeginRoundState() != BRSStarted; ++i) ticks(1);
        ASSERT_EQ(logic->getBeginRoundState(), BRSStarted);
    }

    scenetest::TestTemplate* pointTemplate = nullptr;
    std::vector<FakeSpawnPoint*> points;
};

TEST_F(Spawning, GroupIdsAndNetworkIds) {
    auto* a = new FakeSpawnPoint(pointTemplate);
    auto* b = new FakeSpawnPoint(pointTemplate);
    points = {a, b};
    a->group = spawns->getMappedSpawnGroupId(4, 1);
    b->group = spawns->getMappedSpawnGroupId(4, 2);
    EXPECT_EQ(spawns->getMappedSpawnGroupId(4, 1), a->group);
    ASSERT_TRUE(spawns->addSpawnPoint(a, -1));
    ASSERT_TRUE(spawns->addSpawnPoint(b, -1));
    EXPECT_EQ(static_cast<SpawnGroup*>(spawns->getSpawnGroup(1))->netId, 515);
    EXPECT_EQ(static_cast<SpawnGroup*>(spawns->getSpawnGroup(2))->netId, 516);
    EXPECT_EQ(server.of(GECreateSpawnGroupEvent).size(), 2u);

    for (int i = 0; i < 64; ++i) spawns->createDynamicSpawnGroup();
    EXPECT_EQ(static_cast<SpawnGroup*>(spawns->getSpawnGroup(192))->netId, 578);
    EXPECT_EQ(static_cast<SpawnGroup*>(spawns->getSpawnGroup(255))->netId, 641);
    EXPECT_EQ(spawns->createDynamicSpawnGroup(), -1);
    spawns->removeGroup(200);
    EXPECT_EQ(spawns->createDynamicSpawnGroup(), 200);
    EXPECT_EQ(spawns->createExistingDynamicSpawnGroup(195), -1);

    // Static groups stop at 63: the 64th would take group 192's network id.
    for (int g = 3; g <= 63; ++g) ASSERT_NE(spawns->getCreateSpawnGroup(static_cast<unsigned int>(g), 0, false), nullptr);
    EXPECT_EQ(spawns->getCreateSpawnGroup(64, 0, false), nullptr);
    EXPECT_EQ(spawns->getSpawnGroup(64), nullptr);

    spawns->removeAll();
    EXPECT_TRUE(spawns->getSpawnGroups().empty());
    EXPECT_EQ(spawns->getMappedSpawnGroupId(9, 9), 1);
}

TEST_F(Spawning, GroupsOfferedToAPlayer) {
    Player* member = human(1);
    const int open = groupWithPoint(1);
    const int squad3 = groupWithPoint(1, 3);
    groupWithPoint(2);
    member->setSquadId(3);
    EXPECT_EQ(spawns->getGroupsForPlayer(member), (std::vector<int>{open, squad3}));
    member->setIsSquadLeader(true);
    EXPECT_EQ(spawns->getGroupsForPlayer(member), (std::vector<int>{open}));
    member->setIsSquadLeader(false);
    member->setSquadId(4);
    EXPECT_EQ(spawns->getGroupsForPlayer(member), (std::vector<int>{open}));
    spawns->remove(points[0]);
    EXPECT_EQ(spawns->getGroupsForPlayer(member), std::vector<int>{});
    EXPECT_NE(spawns->getSpawnGroup(open), nullptr);
}

TEST_F(Spawning, APlayerSpawnsAsItsSoldierWithItsKitAndIsAnnounced) {
    Player* p = human(1);
    const int g = groupWithPoint(1);
    p->setSpawnGroup(g);
    EXPECT_FALSE(logic->spawnPlayer(p, nullptr)); // before the first playing tick
    started();
    p->setSpawnGroup(g); // the round's reset cleared the choice
    scores->getTeamScore(1).setTickets(0);
    EXPECT_FALSE(logic->spawnPlayer(p, nullptr)); // no tickets
    scores->getTeamScore(1).setTickets(10);
    makeTemplate("mec_soldier");
    logic->setKit(1, 0, "kit_assault", "mec_soldier");
    p->setKit(0);
    server.sent.clear();
    struct Watch : IEventListener {
        std::vector<std::size_t> sentBefore;
        RecordingServer* server = nullptr;
        void handleEvent(EventCategory, unsigned int id, EventNode*, void*) override {
            if (id == 6) sentBefore.push_back(server->sent.size());
        }
    } watch;
    watch.server = &server;
    eventManager->registerEventHandler(EC_Game, &watch, 0);
    EXPECT_TRUE(logic->spawnPlayer(p, nullptr));
    eventManager->unregisterEventHandler(EC_Game, &watch);
    EXPECT_TRUE(p->getIsAlive());
    ASSERT_NE(p->getVehicle(), nullptr);
    EXPECT_EQ(p->getVehicle()->getName(), "p1mec_soldier");
    EXPECT_EQ(server.created.size(), 2u); // the soldier, then the kit
    const auto spawned = server.of(GEPostRemote);
    ASSERT_EQ(spawned.size(), 1u);
    EXPECT_EQ(spawned[0].category, EC_Network);
    EXPECT_EQ(spawned[0].id, 9);
    EXPECT_EQ(spawned[0].a, 1);
    EXPECT_EQ(watch.sentBefore, (std::vector<std::size_t>{server.sent.size()})); // local post after the send
    EXPECT_EQ(p->getSpawnGroup(), g); // the choice survives a spawn
}

TEST_F(Spawning, ATeamAndKitWithoutSkinSpawnTheDefaultSoldierWithoutKit) {
    Player* p = human(1);
    const int g = groupWithPoint(1);
    started();
    p->setSpawnGroup(g);
    scores->getTeamScore(1).setTickets(10);
    p->setKit(3);
    EXPECT_FALSE(logic->spawnPlayer(p, nullptr)); // no kit of that pair
    EXPECT_TRUE(p->getIsAlive());
    ASSERT_NE(p->getVehicle(), nullptr);
    EXPECT_EQ(p->getVehicle()->getName(), "p1US_soldier");
    EXPECT_EQ(p->getVehicle()->getTemplate()->getName(), "us_light_soldier");
}

TEST_F(Spawning, AMissingSoldierTemplateRefusesTheSpawn) {
    Player* p = human(1);
    const int g = groupWithPoint(1);
    started();
    p->setSpawnGroup(g);
    scores->getTeamScore(1).setTickets(10);
    logic->setKit(1, 0, "kit_assault", "no_such_soldier");
    p->setKit(0);
    EXPECT_FALSE(logic->spawnPlayer(p, nullptr));
    EXPECT_FALSE(p->getIsAlive());
    EXPECT_TRUE(server.created.empty());
}

TEST_F(Spawning, RefusedPlacesClearTheChoice) {
    Player* p = human(1);
    started();
    scores->getTeamScore(1).setTickets(10);
    scores->getTeamScore(2).setTickets(10);
    const int theirs = groupWithPoint(2);
    const int squad = groupWithPoint(1, 3);
    p->setSquadId(4);

    p->setSpawnGroup(squad);
    server.sent.clear();
    EXPECT_FALSE(logic->spawnPlayer(p, nullptr));
    EXPECT_EQ(p->getSpawnGroup(), 0);
    EXPECT_TRUE(server.of(GEPostRemote).empty()); // no event of its own

    p->setSpawnGroup(theirs);
    server.sent.clear();
    ticks(1); // the spawn pass drops another team's group and asks again
    EXPECT_EQ(p->getSpawnGroup(), 0);
    const auto asked = server.of(GEPostRemote);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].category, EC_Network);
    EXPECT_EQ(asked[0].id, 6);
    EXPECT_EQ(asked[0].to, 1u);

    p->setTeam(0);
    EXPECT_FALSE(logic->spawnPlayer(p, nullptr));
    for (int bad : {0, 255, 300, -5}) {
        p->setTeam(1);
        logic->selectSpawnGroup(p, bad);
        EXPECT_FALSE(logic->spawnPlayer(p, nullptr)) << bad;
    }
}

TEST_F(Spawning, WithAIBotsWaitForTheFirstHuman) {
    settings->boolSet("UseAI", true);
    Player* h = human(1);
    Player* bot = human(2);
    bot->setIsAIPlayer(true);
    started();
    scores->getTeamScore(1).setTickets(10);
    const int g = groupWithPoint(1);
    bot->setSpawnGroup(g);
    EXPECT_FALSE(logic->spawnPlayer(bot, nullptr));
    EXPECT_FALSE(logic->getFirstSpawnDone());
    h->setSpawnGroup(g);
    EXPECT_TRUE(logic->spawnPlayer(h, nullptr) || logic->getFirstSpawnDone());
    EXPECT_TRUE(logic->getFirstSpawnDone());
    settings->boolSet("UseAI", false);
}

} // namespace
} // namespace gamelogictest
