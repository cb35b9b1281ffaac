// The shared game logic's own state (events, kits, teams, settings), the player record,
// and the level load's choices.
#include "Game/GameLogic/GameLogicFixture.h"
#include "IO/MemStream.h"

namespace gamelogictest {
namespace {

// An event manager that records the names registered in the game-logic category.
class NamingEvents : public EventManager {
public:
    bool registerEvent(EventCategory category, unsigned int id, const std::string& name) override {
        if (category == EC_GameLogic) names.emplace_back(id, name);
        return EventManager::registerEvent(category, id, name);
    }
    std::vector<std::pair<unsigned int, std::string>> names;
};

class GameLogicObject : public GameLogicFixture {};

TEST_F(GameLogicObject, TheFirstInstanceRegistersTheGameLogicEvents) {
    NamingEvents* events = new NamingEvents;
    IEventManager* kept = eventManager;
    eventManager = events;
    GameLogic::m_eventsRegistered = false;
    auto* first = new ServerGameLogic();
    ASSERT_EQ(events->names.size(), 17u);
    EXPECT_EQ(events->names.front(), (std::pair<unsigned int, std::string>{1, "ECGameLogicGLGameStatus"}));
    EXPECT_EQ(events->names[9], (std::pair<unsigned int, std::string>{13, "ECGameLogicGLTinnitus"}));
    EXPECT_EQ(events->names.back(), (std::pair<unsigned int, std::string>{18, "ECGameLogicGLScan"}));
    for (const auto& [id, name] : events->names) EXPECT_NE(id, 16u) << name;
    auto* second = new ServerGameLogic();
    EXPECT_EQ(events->names.size(), 17u);
    second->release();
    first->release();
    gameLogic = logic;
    eventManager = kept;
    events->release();
}

TEST_F(GameLogicObject, KitsTeamsFlagsAndViewDistance) {
    EXPECT_EQ(logic->getKitTemplate(2, 3), nullptr);
    logic->setKit(2, 3, "kit_a", "skin_a");
    EXPECT_EQ(logic->getKits().count(515), 1u);
    EXPECT_EQ(logic->getSoldierSkin(2, 3), "skin_a");
    EXPECT_EQ(logic->getKitTemplateString(2, 4), "");

    logic->setTeamName(1, "Alpha");
    logic->setTeamName(1, "Bravo");
    EXPECT_EQ(logic->getTeamName(1), "Bravo");
    EXPECT_EQ(logic->getTeamFromName("alpha"), 1);
    EXPECT_EQ(logic->getTeamFlag(0), "flag_neutral");
    logic->setTeamFlag(-1, "x");
    logic->setTeamLanguage(3, "x");
    EXPECT_EQ(logic->getTeamLanguage(0), "");
    EXPECT_EQ(logic->getTeamLanguage(1), "English");

    const std::pair<float, float> distances[] = {{850.9f, 850.0f}, {10.0f, 20.0f}, {5000.0f, 3000.0f}};
    for (auto [set, got] : distances) {
        logic->setMaximumLevelViewDistance(set);
        EXPECT_FLOAT_EQ(logic->getMaximumLevelViewDistance(), got) << set;
    }
    logic->addPreStoredTemplate(7, 40, 64);
    logic->addPreStoredTemplate(7, 40, 64);
    EXPECT_EQ(logic->getStartPreStoredNetID(), -1);
}

TEST_F(GameLogicObject, NewPlayersAndTheirRecord) {
    Player bare(4);
    EXPECT_EQ(bare.getTeam(), -1);
    EXPECT_EQ(bare.getKit(), 0);
    EXPECT_EQ(bare.getPeerAddress(), "N/A");

    auto* p = static_cast<Player*>(players.createPlayer(CID_Player, "x", 3));
    ASSERT_NE(p, nullptr);
    p->setIsAlive(true);
    p->setSpawnGroup(5);
    if (eventManager) eventManager->postEvent(EC_Game, 4, static_cast<IPlayer*>(p), 0.0f);
    EXPECT_EQ(p->getTeam(), 2);
    EXPECT_EQ(p->getKit(), 2);
    EXPECT_FALSE(p->getIsAlive());
    EXPECT_EQ(p->getSpawnGroup(), 0);

    p->setPing(5000);
    p->setInterpolationTime(600);
    EXPECT_EQ(p->getPing(), 1023u);
    EXPECT_EQ(p->getInterpolationTime(), 512u);
    p->setFiringState(true);
    p->setFiringState(true);
    EXPECT_EQ(p->getFireCounter(), 1u);
    p->setHitIndicator(true);
    EXPECT_TRUE(p->getHitIndicator());
    EXPECT_FALSE(p->getHitIndicator());
    p->setKit(5);
    p->setChosenUnlockLevel(5, 2, 2);
    EXPECT_EQ(p->getKitAndUnlockLevelNetworkValue(), 0x25);
    p->setIsManDown(true);
    p->setTracePlayerId(9);
    p->setIsAlive(false);
    EXPECT_FALSE(p->getIsManDown());
    EXPECT_EQ(p->getTracePlayerId(), -1);
}

TEST_F(GameLogicObject, SavedPlayerLinesQuoteTheName) {
    players.registerPlayerClass(CID_Player, "Player");
    auto* p = static_cast<Player*>(players.createPlayer(CID_Player, "Sam \"the\" Man", 1));
    ASSERT_NE(p, nullptr);
    p->setFlags(PFIsAi.mask() | PFIsNetwork.mask(), 0);
    auto* stream = new io::MemStream();
    ASSERT_TRUE(p->makeScript(static_cast<io::IMemStream*>(stream)));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(stream->getPtr()), stream->getSize()),
              "Player.create Player \"Sam the Man\"\nPlayer.isAi 1\nPlayer.isNetwork 1\n");
    static_cast<io::IMemStream*>(stream)->release();
}

TEST(LevelLoad, MapSizeFromTheGamePlayObjectsDirectories) {
    EXPECT_EQ(GameLogic::chooseMapSize(40, {16, 32, 64}), 64);
    EXPECT_EQ(GameLogic::chooseMapSize(70, {16, 32}), 32);
    EXPECT_EQ(GameLogic::chooseMapSize(40, {}), 40);
    EXPECT_EQ(GameLogic::chooseMapSize(16, {16, 32, 64}), 16);
}

TEST(LevelLoad, ObjectScriptsRunCommonFirstWithEitherSeparator) {
    const std::vector<std::string> names = {"Vehicles/zz/a.con", "Vehicles/Common/b.con", "Kits\\common\\c.con",
                                            "Kits\\alpha\\d.con", "empty.con", "bots.ai", "readme.txt"};
    const std::vector<unsigned int> sizes = {1, 1, 1, 1, 0, 1, 1};
    EXPECT_EQ(GameLogic::orderConFiles("Objects/", names, sizes, false),
              (std::vector<std::string>{"Objects/kits\\common\\c.con", "Objects/kits\\alpha\\d.con",
                                        "Objects/vehicles/common/b.con", "Objects/vehicles/zz/a.con"}));
    EXPECT_EQ(GameLogic::orderConFiles("Objects/", names, sizes, true).size(), 5u);
}

TEST_F(GameLogicObject, MissingLevelFilesFailTheLoadWithALogLine) {
    EXPECT_FALSE(logic->loadInitFile("levels/none/"));
    GameLogic* fresh = new ServerGameLogic();
    eventManager->postEvent(EC_Core, 14, nullptr, 0.0f); // abort load
    EXPECT_TRUE(fresh->getLoadAborted());
    EXPECT_FALSE(fresh->load("levels/none/"));
    EXPECT_FALSE(fresh->load("levels/none/")); // the flag is never cleared
    fresh->release();
    gameLogic = logic;
}

} // namespace
} // namespace gamelogictest
