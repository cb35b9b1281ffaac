#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "Core/ClassManager.h"
#include "Core/SettingsRepostitory.h"
#include "Game/GameServer/MapList.h"
#include "Game/ModuleGame.h"
#include "Game/Persistence/BackendQueries.h"
#include "Game/Persistence/ModInfo.h"
#include "Game/Persistence/PlayerStatsManager.h"
#include "Game/Persistence/StatsManager.h"
#include "IO/Console/OldConsole.h"
#include "FakeGameServer.h"
#include "support/ClassRegistry.h"
#include "support/Golden.h"
#include "support/LogCapture.h"
#include "support/ScratchFiles.h"

using namespace kelo::ruv;

namespace {

// The maplist commands through a console, on the process's map list, with a mod whose
// level "dunes" offers gpm_cq.
class MapListCommands : public ::testing::Test {
protected:
    MapListCommands() : registry({{CID_ModInfo, ModInfoClassName, &ModInfo::create}}), m_previous(settings) {
        settings = &repo;
        for (const char* d : {"mods", "mods/kzr", "mods/kzr/levels", "mods/kzr/levels/dunes",
                              "mods/kzr/levels/dunes/info"})
            mkdir(d, 0755);
        std::ofstream("mods/kzr/levels/dunes/info/dunes.desc") << "<map><modes><mode type=\"gpm_cq\"/></modes></map>";
        io::mainConsole = &console;
        io::activeMethodConsole = &console;
        module.init();
        {
            kzrtest::FakeGameServer server;
            mapList->clear(false);
        }
        mapList->setConfigFile("");
    }
    ~MapListCommands() override {
        module.close();
        io::mainConsole = nullptr;
        io::activeMethodConsole = nullptr;
        settings = m_previous;
    }
    std::string run(const std::string& line) {
        std::string result;
        console.executeLine(line + "\n", result);
        while (!result.empty() && result.back() == '\n') result.pop_back();
        return result;
    }

    kzrtest::ScratchFileManager files;
    kzrtest::ScopedClassRegistry registry;
    SettingsRepostitory repo;
    ISettingsRepostitory* m_previous;
    io::OldConsole console;
    ModuleGame module;
};

} // namespace

TEST_F(MapListCommands, ReadsAlwaysWritesOnlyOnAServer) {
    EXPECT_EQ(run("maplist.mapCount"), "0");
    EXPECT_EQ(run("maplist.currentMap"), "-1");
    EXPECT_EQ(run("maplist.list"), "");
    run("maplist.append dunes gpm_cq");
    EXPECT_EQ(mapList->getMapCount(), 0); // inactive before a game server exists
    run("maplist.configFile mods/kzr/settings/maplist.con");
    EXPECT_EQ(run("maplist.configFile"), "mods/kzr/settings/maplist.con");

    kzrtest::FakeGameServer server;
    kzrtest::LogCapture log;
    EXPECT_EQ(run("maplist.insert 0 dunes gpm_cq"), "0");
    EXPECT_EQ(run("maplist.append dunes gpm_cq 100"), "1");
    EXPECT_EQ(run("maplist.append dunes SP1"), "1");
    EXPECT_EQ(run("maplist.append dunes gpm_tdm"), "0");
    EXPECT_TRUE(log.contains(DT_Info, "could not add to maplist. gameMode not found:dunes gameMode:gpm_tdm"));
    EXPECT_EQ(run("maplist.insert 1 dunes gpm_cq -5"), "1");
    EXPECT_EQ(run("maplist.list"), "0: \"dunes\" gpm_cq 64\n1: \"dunes\" gpm_cq\n2: \"dunes\" SP1");
    EXPECT_EQ(run("maplist.remove 7"), "0");
    EXPECT_EQ(run("maplist.remove 2"), "1");
    EXPECT_EQ(run("maplist.save"), "1");
    EXPECT_EQ(kzrtest::readDiskFile("mods/kzr/settings/maplist.con"),
              "maplist.append \"dunes\" \"gpm_cq\" 64\nmaplist.append \"dunes\" \"gpm_cq\" 0\n");
    EXPECT_EQ(run("maplist.clear"), "1");
    EXPECT_EQ(run("maplist.load"), "1");
    EXPECT_EQ(run("maplist.mapCount"), "2");
    EXPECT_EQ(run("maplist.currentMap"), "-1");
    mapList->clear(false);
}

// Golden bytes of the map-list file and the map-list data block, written and read back.
TEST_F(MapListCommands, FileAndBlockMatchTheirGoldenFiles) {
    kzrtest::FakeGameServer server;
    EXPECT_EQ(run("maplist.append dunes gpm_cq 32"), "1");
    EXPECT_EQ(run("maplist.append dunes gpm_cq"), "1");
    mapList->setCurrentMap(0, false);
    run("maplist.configFile mods/kzr/settings/maplist.con");
    ASSERT_EQ(run("maplist.save"), "1");
    const std::string file = kzrtest::readDiskFile("mods/kzr/settings/maplist.con");
    EXPECT_TRUE(kzrtest::sameAsGolden("maplist.con", file.data(), file.size()));
    EXPECT_TRUE(kzrtest::sameAsGolden("block-map-list.bin", mapList->getDataBlock(),
                                      static_cast<std::size_t>(mapList->getDataBlockSize())));

    const kzrtest::GoldenBytes block = kzrtest::goldenFile("block-map-list.bin");
    MapList received;
    ASSERT_TRUE(received.updateFromDataBlock(block.data(), static_cast<unsigned int>(block.size())));
    EXPECT_EQ(received.formatListForConsole(true), "dunes gpm_cq 32\ndunes gpm_cq 0\n");
    EXPECT_EQ(received.getCurrentMap(), 0);

    mapList->clear(false);
    std::ofstream("mods/kzr/settings/maplist.con") << kzrtest::goldenText("maplist.con");
    EXPECT_EQ(run("maplist.load"), "1");
    EXPECT_EQ(mapList->formatListForConsole(true), "dunes gpm_cq 32\ndunes gpm_cq 0\n");
    mapList->clear(false);
}

// Bad lines get the command's answer or the console's refusal and leave the list as it was;
// a map-list file that loads itself is stopped by the console's nesting limit.
TEST_F(MapListCommands, BadInputAndAFileThatLoadsItself) {
    kzrtest::FakeGameServer server;
    ASSERT_EQ(run("maplist.append dunes gpm_cq"), "1");
    const std::pair<std::string, const char*> lines[] = {
        {"maplist.remove -1", "0"},
        {"maplist.remove 99999999999", ""},
        {"maplist.insert -1 dunes gpm_cq", "0"},
        {"maplist.insert 2 dunes gpm_cq", "0"},
        {"maplist.insert 2147483647 dunes gpm_cq", "0"},
        {"maplist.append", "Too few arguments, the min no of arguments is 2!"},
        {"maplist.append dunes gpm_cq 5 extra", "Too many arguments, the max no of arguments is 3!"},
        {"maplist.append " + std::string(1000, 'd') + " gpm_cq", "0"},
        {"maplist.append dunes \"gpm\"cq\"", "no closing '\"'!"},
        {"maplist.append dunes \"gpm\x01cq\"", "0"},
    };
    for (const auto& [line, expected] : lines) {
        EXPECT_EQ(run(line), expected) << line.substr(0, 60);
        EXPECT_EQ(mapList->getMapCount(), 1) << line.substr(0, 60);
    }
    EXPECT_EQ(run("maplist.list"), "0: \"dunes\" gpm_cq");

    mkdir("mods/kzr/settings", 0755);
    std::ofstream("mods/kzr/settings/maplist.con") << "maplist.load\nmaplist.append dunes gpm_cq 8\n";
    run("maplist.configFile mods/kzr/settings/maplist.con");
    run("maplist.load");
    EXPECT_GE(mapList->getMapCount(), 1);
    EXPECT_LE(mapList->getMapCount(), 64);
    mapList->clear(false);
}

TEST_F(MapListCommands, OperatorFileWithCapitalsOutsideIsReadBack) {
    char templ[] = "/tmp/kzr_OpMaps_XXXXXX";
    const std::string outside = mkdtemp(templ);
    const std::string file = outside + "/Lists/MapList.con";
    kzrtest::FakeGameServer server;
    mapList->setConfigFileFromCommandLine(file);
    EXPECT_EQ(run("maplist.append dunes gpm_cq 32"), "1");
    EXPECT_EQ(run("maplist.save"), "1");
    EXPECT_EQ(run("maplist.clear"), "1");
    EXPECT_EQ(run("maplist.load"), "1");
    EXPECT_EQ(run("maplist.list"), "0: \"dunes\" gpm_cq 32");
    mapList->clear(false);
    mapList->setConfigFile("");
    kzrtest::removeTree(outside);
}

TEST(ModuleGameRegistration, CatalogueClassAndSingletonAndInterfaces) {
    ClassManager manager;
    IClassManager* kept = classManager;
    classManager = &manager;
    ModuleGame* module = new ModuleGame();
    manager.registerServer(module);
    EXPECT_NE(g_modInfo, nullptr); // created at registration
    IBase* made = manager.createInstance(std::string(ModInfoClassName), IID_IModInfo, nullptr);
    ASSERT_NE(made, nullptr);
    made->release();
    for (unsigned int iid : {IID_IBase, IID_IModule, IID_IClassServer}) EXPECT_EQ(module->queryInterface(iid), module);
    EXPECT_EQ(module->queryInterface(IID_IModInfo), nullptr);
    manager.unregisterServer(module);
    EXPECT_EQ(g_modInfo, nullptr);
    module->release();
    classManager = kept;
}

// The ten classes of the game module in their order, each made by id or by name for its own
// interface or IBase, and for nothing else; no factory takes an outer object.
TEST(ModuleGameRegistration, BackEndAndCatalogueClasses) {
    struct Row {
        unsigned int classId, iid;
        const char* name;
    };
    const Row rows[] = {
        {CID_StatsManager, IID_IStatsManager, "kelo.ruv.StatsManager"},
        {CID_PlayerStatsManager, IID_IPlayerStatsManager, "kelo.ruv.PlayerStatsManager"},
        {CID_PlayerAwards, IID_IPlayerAwards, "kelo.ruv.PlayerAwards"},
        {CID_PlayerStats, IID_IPlayerStats, "kelo.ruv.PlayerStats"},
        {CID_PlayerUnlocks, IID_IPlayerUnlocks, "kelo.ruv.PlayerUnlocks"},
        {CID_SearchForPlayer, IID_ISearchForPlayer, "kelo.ruv.SearchForPlayer"},
        {CID_LeaderBoard, IID_ILeaderBoard, "kelo.ruv.LeaderBoard"},
        {CID_PlayerUnlockInfo, IID_IPlayerUnlockInfo, "kelo.ruv.PlayerUnlockInfo"},
        {CID_PlayerRankInfo, IID_IPlayerRankInfo, "kelo.ruv.PlayerRankInfo"},
        {CID_ModInfo, IID_IModInfo, "kelo.ruv.ModInfo"},
    };
    ModuleGame module;
    std::vector<ClassRegInfo> classes;
    module.getClassList(classes);
    ASSERT_EQ(classes.size(), std::size(rows));
    ClassManager manager;
    IClassManager* kept = classManager;
    classManager = &manager;
    ModuleGame* registered = new ModuleGame();
    manager.registerServer(registered);
    ModuleGame outerObject;
    for (std::size_t i = 0; i < classes.size(); ++i) {
        const Row& r = rows[i];
        SCOPED_TRACE(r.name);
        EXPECT_EQ(classes[i].classId, r.classId);
        EXPECT_EQ(classes[i].className, r.name);
        EXPECT_EQ(r.iid, r.classId - 1);
        for (unsigned int iid : {r.iid, IID_IBase}) {
            IBase* byId = manager.createInstance(r.classId, iid, nullptr);
            IBase* byName = manager.createInstance(std::string(r.name), iid, nullptr);
            ASSERT_NE(byId, nullptr);
            ASSERT_NE(byName, nullptr);
            EXPECT_NE(byId, byName);
            EXPECT_EQ(byId->getRef(), 1u);
            EXPECT_EQ(byId->queryInterface(IID_IBase), byId->queryInterface(r.iid));
            byId->release();
            byName->release();
        }
        EXPECT_EQ(manager.createInstance(r.classId, IID_IModule, nullptr), nullptr);
        EXPECT_EQ(manager.createInstance(r.classId, r.iid + 2, nullptr), nullptr);
        EXPECT_EQ(classes[i].factory(r.iid, &outerObject), nullptr);
    }
    manager.unregisterServer(registered);
    registered->release();
    classManager = kept;
}

