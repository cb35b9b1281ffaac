#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/ConnectionTypeConsole.h"
#include "Game/ModuleKZR.h"
#include "IO/Console/ConsoleObjects.h"
#include "IO/Console/OldConsole.h"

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
