#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "Core/ClassManager.h"
#include "Core/SettingsRepostitory.h"
#include "Game/GameServer/MapList.h"
#include "Game/ModuleGame.h"
#include "Game/Persistence/ModInfo.h"
#include "IO/Console/OldConsole.h"
#include "FakeGameServer.h"
#include "support/ClassRegistry.h"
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
