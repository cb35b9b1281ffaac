// The "SquadManager" commands: active only while a game exists, the two listings in their
// line formats, and the commands for the local human player changing nothing on a server.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "FakeGameServer.h"
#include "Game/GameLogic/ISquadManager.h"
#include "Game/GameServer/PlayerManager.h"
#include "Game/SquadCommands.h"
#include "IO/Console/ConsoleBinding.h"
#include "IO/Console/ConsoleObject.h"
#include "IO/Console/ConsoleObjects.h"
#include "support/FakePlayer.h"

using namespace kelo::ruv;

namespace {

struct FakeSquad : ISquad {
    std::string name;
    bool isPrivate = false;
    const std::string& getSquadName() const override { return name; }
    bool getIsPrivate() const override { return isPrivate; }
};

// Teams 1 and 2 with squads 0 to 9 under their default names; records every change asked.
struct FakeSquadManager : ISquadManager {
    FakeSquadManager() {
        for (int team = 1; team <= 2; ++team)
            for (int id = 0; id < 10; ++id) squads[{team, id}].name = world::defaultSquadNames[id];
    }
    ISquad* getSquadInfo(int team, int id) override {
        auto it = squads.find({team, id});
        return it == squads.end() ? nullptr : &it->second;
    }
    bool addToSquad(int, int, int) override { return change(); }
    bool removeFromSquad(int, int, int, bool) override { return change(); }
    bool setCommander(int, int) override { return change(); }
    int popNextCommanderApplicant(int) override {
        ++pops;
        return -1;
    }
    bool setSquadName(int, int, int, const std::string&, bool) override { return change(); }
    bool change() {
        ++changes;
        return true;
    }
    std::map<std::pair<int, int>, FakeSquad> squads;
    int changes = 0, pops = 0;
};

struct SquadGame : kzrtest::FakeGameServer {
    ISquadManager* getSquadManager() override { return squadManager; }
    ISquadManager* squadManager = nullptr;
};

class SquadCommands : public ::testing::Test {
protected:
    void SetUp() override {
        previousPlayers = playerManager;
        playerManager = &players;
        squadCommandTable().registerObjects();
    }
    void TearDown() override {
        squadCommandTable().unregisterObjects();
        playerManager = previousPlayers;
    }
    std::string run(const char* function, std::vector<std::string> words) {
        ConsoleObject* o = mainConsoleObjects->getConsoleObject("SquadManager", function);
        if (!o) return "<none>";
        return o->execute(words.data(), static_cast<int>(words.size()));
    }

    world::PlayerManager players;
    world::IPlayerManager* previousPlayers = nullptr;
    FakeSquadManager squads;
};

TEST_F(SquadCommands, InactiveWithoutAGame) {
    for (const char* f : {"joinSquad", "leaveSquad", "makeMeCommander", "popNextCommanderApplicant",
                          "changeSquadName", "listSquadMembers", "listSquads"})
        EXPECT_EQ(run(f, {"1"}), "<none>") << f;
    SquadGame g;
    const ConsoleObject* list = mainConsoleObjects->getConsoleObject("squadmanager", "LISTSQUADS");
    ASSERT_NE(list, nullptr);
    EXPECT_STREQ(list->getObjectName(), "squadManager");
    EXPECT_TRUE(list->isDynamic());
    EXPECT_FALSE(mainConsoleObjects->getConsoleObject("SquadManager", "joinSquad")->isDynamic());
    EXPECT_STREQ(mainConsoleObjects->getConsoleObject("SquadManager", "changeSquadName")->getArgType(1), "bool");
}

TEST_F(SquadCommands, ListingsInTheirFormats) {
    SquadGame g;
    EXPECT_EQ(run("listSquads", {"1"}), ""); // no squad manager before a level is loaded
    g.squadManager = &squads;
    squads.squads[{1, 3}].isPrivate = true;
    EXPECT_EQ(run("listSquads", {"1"}),
              "id:0 Unassigned is public.\nid:1 Alpha is public.\nid:2 Bravo is public.\n"
              "id:3 Charlie is private.\nid:4 Delta is public.\nid:5 Echo is public.\n"
              "id:6 Foxtrot is public.\nid:7 Gamma is public.\n");
    for (const char* team : {"5", "-1", "0", "2147483647"}) EXPECT_EQ(run("listSquads", {team}), "") << team;

    kzrtest::FakePlayer a(4, "alpha one"), b(9, "alpha two"), boss(2, "boss"), other(5, "other");
    for (kzrtest::FakePlayer* p : {&a, &b, &boss}) {
        p->team = 1;
        p->squadId = 1;
    }
    boss.commander = true;
    other.team = 2;
    other.squadId = 1;
    for (kzrtest::FakePlayer* p : {&a, &boss, &b, &other}) players.addPlayer(p);
    EXPECT_EQ(run("listSquadMembers", {"1", "1"}), "id:4 alpha one\nid:9 alpha two\n");
    EXPECT_EQ(run("listSquadMembers", {"1", "2"}), "");
    EXPECT_EQ(run("listSquadMembers", {"7", "-3"}), "");
    EXPECT_EQ(run("listSquadMembers", {"1"}), ""); // refused: both words needed
    for (kzrtest::FakePlayer* p : {&a, &boss, &b, &other}) players.removePlayer(p);
}

TEST_F(SquadCommands, LocalPlayerCommandsChangeNothingOnAServer) {
    SquadGame g;
    g.squadManager = &squads;
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"joinSquad", {"1"}},           {"leaveSquad", {"1"}},
        {"makeMeCommander", {}},        {"changeSquadName", {"Hawks", "1"}},
        {"changeSquadName", {"Hawks", "0"}}, {"popNextCommanderApplicant", {"2"}},
        {"joinSquad", {"99999"}},       {"joinSquad", {}},
        {"joinSquad", {"1", "2"}},
    };
    for (const auto& [function, words] : cases) EXPECT_EQ(run(function, words), "") << function;
    EXPECT_EQ(squads.changes, 0);
    EXPECT_EQ(squads.pops, 1); // needs no local player
    EXPECT_EQ(squads.squads[std::make_pair(1, 1)].name, "Alpha");
}

} // namespace
