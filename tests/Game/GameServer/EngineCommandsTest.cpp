#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/Base.h"
#include "Core/SettingsRepostitory.h"
#include "Core/System.h"
#include "Game/ConnectionTypeConsole.h"
#include "Game/GameLogic/ISquadManager.h"
#include "Scene/Object/IPlayerManager.h"
#include "Game/IGame.h"
#include "Game/Main/KZREngine.h"
#include "Game/ModuleKZR.h"
#include "IO/Console/ConsoleObjects.h"
#include "IO/Console/OldConsole.h"
#include "Scene/Object/IObjectManager.h"
#include "Scene/Object/ObjectPriorityCalculator.h"
#include "Scene/Object/ObjectTypes/Base/IObjectTemplateManager.h"
#include "support/ClassRegistry.h"
#include "support/LogCapture.h"
#include "support/NullGame.h"

using namespace kelo::ruv;

// The engine module's 19 commands as scripts and the introspection commands see them.
TEST(EngineCommands, RegistrationValuesAndOrder) {
    io::OldConsole console;
    io::mainConsole = &console;
    ModuleKZR module;
    module.init();
    struct Row {
        const char* object;
        const char* function;
        int kind, access, minArgs, maxArgs;
        const char* result;
        bool dynamic;
    };
    const int F = fullAccess, E = endUserAccess;
    const Row rows[] = {
        {"game", "unload", 0, F, 0, 0, "bool", true},
        {"Game", "radioMessage", 0, F, 2, 2, "void", false},
        {"game", "simulationRate", 1, F, 0, 1, "int", true},
        {"game", "sayAll", 0, E, 1, 1, "void", false},
        {"game", "sayTeam", 0, E, 2, 2, "void", false},
        {"game", "lockFps", 1, E, 0, 1, "int", true},
        {"game", "allowToggleFullscreen", 1, E, 0, 1, "bool", true},
        {"game", "toggleFullscreen", 0, E, 0, 0, "void", false},
        {"Vars", "set", 0, F, 2, 2, "void", false},
        {"demo", "recordDemo", 0, E, 1, 1, "void", false},
        {"demo", "stopRecording", 0, E, 0, 0, "void", false},
        {"demo", "shutdownDemo", 0, E, 0, 0, "void", false},
        {"demo", "restartDemo", 0, F, 0, 0, "void", false},
        {"demo", "togglePlayerDemo", 0, F, 1, 1, "void", false},
        {"demo", "toggleCameraDemo", 0, F, 0, 0, "void", false},
        {"demo", "toggleDemoPauseOrPlay", 0, F, 0, 0, "void", false},
        {"kzrEngine", "startGame", 0, F, 0, 0, "void", false},
        {"kzrEngine", "shutdownGame", 0, F, 0, 0, "void", false},
        {"kzrEngine", "hostServer", 0, F, 1, 2, "bool", false}, // declared bool, never reported
    };
    std::vector<const ConsoleObject*> found;
    for (const ConsoleObject* o : mainConsoleObjects->getConsoleObjects()) {
        for (const Row& r : rows)
            if (std::string(o->getFunctionName()) == r.function && std::string(o->getObjectName()) == r.object)
                found.push_back(o);
    }
    ASSERT_EQ(found.size(), std::size(rows));
    for (std::size_t i = 0; i < found.size(); ++i) {
        const Row& r = rows[i];
        const ConsoleObject* o = found[i];
        SCOPED_TRACE(r.function);
        EXPECT_STREQ(o->getFunctionName(), r.function);
        EXPECT_STREQ(o->getObjectName(), r.object);
        EXPECT_EQ(o->getType(), r.kind);
        EXPECT_EQ(o->getAccess(), r.access);
        EXPECT_EQ(o->getMinNoArgs(), r.minArgs);
        EXPECT_EQ(o->getMaxNoArgs(), r.maxArgs);
        EXPECT_STREQ(o->getReturnType(), r.result);
        EXPECT_EQ(o->isDynamic(), r.dynamic);
    }
    module.close();
    io::mainConsole = nullptr;
}

TEST(EngineCommands, ConnectionTypeTextForms) {
    const std::pair<const char*, const char*> reads[] = {
        {"CTLanT1", "CTLanT1"},       {"CTConnecting", "CTConnecting"}, {"ctlant1", "CTNumTypes"},
        {"5", "CTNumTypes"},          {"", "CTNumTypes"},               {"CTNumTypes", "CTNumTypes"},
        {"  CTModem28Kbps x", "CTModem28Kbps"},
    };
    for (auto [text, name] : reads) {
        ConnectionType t = CTConnecting;
        ASSERT_TRUE(connectionTypeConsole.parse(text, &t)) << text;
        std::string out;
        connectionTypeConsole.format(&t, out);
        EXPECT_EQ(out, name) << '"' << text << '"';
    }
    for (int v : {6, 7, -1, 1000}) {
        const ConnectionType t = static_cast<ConnectionType>(v);
        std::string out;
        connectionTypeConsole.format(&t, out);
        EXPECT_EQ(out, "CTNumTypes");
    }
}

namespace enginecmds_test {

// What the life-cycle fakes saw, shared by every game object they create.
struct Record {
    int created = 0;
    int live = 0;
    int shutdowns = 0;
    bool freedUnshut = false;       // released without its shutdown
    bool touchedUnderOwnCall = false; // shut down or freed while one of its own calls ran
    std::string lineInFrame;        // run by the game during a main-loop pass
    std::string lineInInit;         // run by the game's start-up
};
Record rec;

std::string runLine(const std::string& line) {
    std::string result;
    kelo::ruv::io::mainConsole->executeLine(line + "\n", result);
    return result;
}

// A game made by the class registry as the engine makes the game server. It runs a
// console line from inside its own calls, as its scripts and remote console do.
class LifecycleGame : public kelo::ruv::test::NullGame {
    KZR_IMPLEMENT_REFCOUNT
public:
    LifecycleGame() {
        ++rec.created;
        ++rec.live;
    }
    ~LifecycleGame() {
        --rec.live;
        if (!m_shutdown) rec.freedUnshut = true;
        if (m_inCall) rec.touchedUnderOwnCall = true;
    }
    bool init() override { return runOwn(rec.lineInInit); }
    void shutdown() override {
        if (m_inCall) rec.touchedUnderOwnCall = true;
        m_shutdown = true;
        ++rec.shutdowns;
    }
    // Asked once in every main-loop pass while the game exists.
    int getSimulationRate() override {
        runOwn(rec.lineInFrame);
        return 100;
    }

private:
    bool runOwn(const std::string& line) {
        if (line.empty()) return true;
        addRef(); // keeps the object readable if the line frees it
        m_inCall = true;
        runLine(line);
        m_inCall = false;
        release();
        return true;
    }
    bool m_shutdown = false;
    bool m_inCall = false;
};

// An engine object without its start-up, the engine module's commands on a console, and
// the game class registered under the game server's class id.
class GameLifecycle : public ::testing::Test {
protected:
    GameLifecycle() : m_previousSettings(kelo::ruv::settings) {
        if (!kelo::ruv::g_system) kelo::ruv::g_system = new kelo::ruv::System();
        rec = Record{};
        repo.boolSet("GSIsServer", true);
        kelo::ruv::settings = &repo;
        kelo::ruv::io::mainConsole = &console;
        kelo::ruv::io::activeMethodConsole = &console;
        module.init();
    }
    ~GameLifecycle() override {
        engine.shutdownGame(true);
        kelo::ruv::dropKeptGameRequests();
        module.close();
        kelo::ruv::io::mainConsole = nullptr;
        kelo::ruv::io::activeMethodConsole = nullptr;
        kelo::ruv::settings = m_previousSettings;
    }

    kelo::ruv::SettingsRepostitory repo;
    kelo::ruv::ISettingsRepostitory* m_previousSettings;
    kelo::ruv::KZREngine engine{nullptr};
    kzrtest::ScopedClassRegistry registry{
        {{kelo::ruv::CID_GameServer, "kelo.zq.gameServer", &kelo::ruv::createInstanceOf<LifecycleGame>}}};
    kelo::ruv::io::OldConsole console;
    kelo::ruv::ModuleKZR module;
};


// Outside a frame the commands act at once; a second start replaces the running game only
// after shutting it down.
TEST_F(GameLifecycle, StartGameShutsARunningGameDownFirst) {
    EXPECT_EQ(runLine("kzrEngine.startGame"), "");
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(rec.live, 1);
    EXPECT_EQ(runLine("kzrEngine.startGame"), "");
    EXPECT_EQ(rec.created, 2);
    EXPECT_EQ(rec.live, 1);
    EXPECT_EQ(rec.shutdowns, 1);
    EXPECT_FALSE(rec.freedUnshut);
    runLine("kzrEngine.shutdownGame");
    EXPECT_EQ(game, nullptr);
    EXPECT_EQ(rec.live, 0);
    EXPECT_FALSE(rec.freedUnshut);
}

// Asked from inside the game's frame or its start-up, the commands answer "" and leave the
// game alone; the engine carries them out when the frame has ended.
TEST_F(GameLifecycle, RequestsFromInsideTheGameWaitForTheFrameToEnd) {
    struct Case {
        const char* line;
        bool fromInit; // asked by the game's start-up instead of during a pass
        int created, live, shutdowns;
        const char* level; // GSLoadLevel afterwards
    };
    const Case cases[] = {
        {"kzrEngine.shutdownGame", false, 1, 0, 1, ""},
        {"kzrEngine.startGame", false, 2, 1, 1, ""},
        {"kzrEngine.hostServer dunes", false, 2, 1, 1, "dunes"},
        {"kzrEngine.hostServer \"\"", false, 1, 1, 0, ""},
        {"kzrEngine.shutdownGame", true, 1, 0, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        engine.shutdownGame(true);
        rec = Record{};
        repo.stringSet("GSLoadLevel", "");
        (c.fromInit ? rec.lineInInit : rec.lineInFrame) = c.line;
        if (c.fromInit) {
            kelo::ruv::GameLifecycleScope startUp; // as the root object starts its first game
            engine.startGame(false, false);
        } else {
            engine.startGame(false, false);
        }
        ASSERT_EQ(rec.live, 1);
        EXPECT_EQ(kelo::ruv::keptGameRequestCount(), c.fromInit ? 1u : 0u);
        rec.lineInInit.clear();
        EXPECT_TRUE(kelo::ruv::runEngineFrame(engine));
        rec.lineInFrame.clear();
        EXPECT_FALSE(rec.touchedUnderOwnCall);
        EXPECT_FALSE(rec.freedUnshut);
        EXPECT_EQ(rec.created, c.created);
        EXPECT_EQ(rec.live, c.live);
        EXPECT_EQ(rec.shutdowns, c.shutdowns);
        EXPECT_EQ(repo.stringGet("GSLoadLevel", ""), c.level);
        EXPECT_EQ(kelo::ruv::keptGameRequestCount(), 0u);
    }
}

// A script that asks again and again within one frame cannot grow the kept list without
// bound; a quitting engine drops what was kept.
TEST_F(GameLifecycle, KeptRequestsAreBoundedAndDroppedOnQuit) {
    kzrtest::LogCapture log;
    {
        kelo::ruv::GameLifecycleScope frame;
        for (int i = 0; i < 40; ++i) EXPECT_EQ(runLine("kzrEngine.startGame"), "");
        EXPECT_EQ(game, nullptr);
    }
    EXPECT_EQ(kelo::ruv::keptGameRequestCount(), 16u);
    EXPECT_TRUE(log.contains(kelo::ruv::DT_Info, "request dropped"));
    engine.quitNextFrame();
    EXPECT_FALSE(kelo::ruv::runEngineFrame(engine));
    EXPECT_EQ(kelo::ruv::keptGameRequestCount(), 0u);
    EXPECT_EQ(rec.created, 0);
}

// The engine's game module: its own interfaces only, the game server's and the player
// manager's classes, whose factories answer their interfaces and refuse an outer object.
TEST(ModuleKZRRegistration, ClassesAndInterfaces) {
    using namespace kelo::ruv;
    ModuleKZR module;
    for (unsigned int iid : {IID_IBase, IID_IModule, IID_IClassServer}) EXPECT_EQ(module.queryInterface(iid), &module);
    for (unsigned int iid : {2u, 40001u, IID_IGame}) EXPECT_EQ(module.queryInterface(iid), nullptr);
    std::vector<ClassRegInfo> classes;
    module.getClassList(classes);
    // Then the squad manager's and the sound template's stand-ins; the object model's classes
    // are the world modules'.
    ASSERT_EQ(classes.size(), 4u);
    EXPECT_EQ(classes[3].className, "kelo.ruv.world.ObjectTemplate.Sound");
    EXPECT_EQ(classes[0].classId, CID_GameServer);
    EXPECT_EQ(classes[0].className, "kelo.zq.gameServer");
    EXPECT_EQ(classes[1].classId, world::CID_PlayerManager);
    EXPECT_EQ(classes[1].className, "kelo.ruv.world.PlayerManager.Standard");
    EXPECT_EQ(classes[2].classId, CID_SquadManager);
    std::vector<SingletonRegInfo> singletons;
    module.getSingletonList(singletons);
    EXPECT_TRUE(singletons.empty());
    const struct {
        std::size_t row;
        unsigned int iid;
        bool made;
    } cases[] = {{0, IID_IGame, true},          {0, IID_IGameServer, true},   {0, IID_IBase, true},
                 {0, IID_IGameClient, false},   {1, world::IID_IPlayerManager, true}, {1, IID_IBase, true},
                 {1, world::IID_IPlayerManager + 2, false}, {2, IID_ISquadManager, true},
                 {2, IID_IGame, false}};
    for (const auto& c : cases) {
        IBase* made = classes[c.row].factory(c.iid, nullptr);
        EXPECT_EQ(made != nullptr, c.made) << classes[c.row].className << " " << c.iid;
        if (made) made->release();
        EXPECT_EQ(classes[c.row].factory(c.iid, &module), nullptr);
    }
}

} // namespace enginecmds_test
