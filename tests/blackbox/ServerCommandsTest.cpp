// The server's sv and maplist commands through the real program: an init script of them,
// with their results redirected to files, in a fresh directory.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "support/KzrProcess.h"

using namespace kzrtest;

namespace {
constexpr double ServerCommandsTimeout = 30.0;
}

TEST(ServerCommands, SettingsAndMapListFromAnInitScript) {
    TempDir dir;
    dir.write("init.con",
              // The query port of the game that starts after the script: any free one.
              "sv.gameSpyPort 0\n"
              // Defaults.
              "sv.serverPort > port.txt\n"
              "sv.maxPlayers > players.txt\n"
              "sv.timeLimit > time.txt\n"
              "sv.configFile > config.txt\n"
              // Adjusted and refused writes.
              "sv.timeLimit 1000\n"
              "sv.timeLimit > time-capped.txt\n"
              "sv.endOfRoundDelay 5\n"
              "sv.endOfRoundDelay > end-of-round.txt\n"
              "sv.demoQuality 500\n"
              "sv.demoQuality > demo.txt\n"
              "sv.maxConnectionType lan\n"
              "sv.maxConnectionType > connection.txt\n"
              "sv.serverPort 70000 > bad-port.txt\n"
              "sv.password secret\n"
              "sv.password > password.txt\n"
              // A saved file read back.
              "sv.serverName \"Black Box\"\n"
              "sv.save > saved.txt\n"
              "sv.serverName other\n"
              "sv.load\n"
              "sv.serverName > name.txt\n"
              // Without a game server the map list takes no entries.
              "maplist.append dunes gpm_cq\n"
              "maplist.mapCount > maps.txt\n"
              "quit\n");
    const ProcessResult r = runKzr({"+port", "16731"}, dir.path(), ServerCommandsTimeout);
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const std::pair<const char*, const char*> files[] = {
        {"port.txt", "16567"},
        {"players.txt", "16"},
        {"time.txt", "720"},
        {"config.txt", "mods/kzr/settings/serversettings.con"},
        {"time-capped.txt", "720"},
        {"end-of-round.txt", "15"},
        {"demo.txt", "10"},
        {"connection.txt", "CTNumTypes"},
        {"bad-port.txt", "illegal port value"},
        {"password.txt", ""},
        {"saved.txt", "1"},
        {"name.txt", "Black Box"},
        {"maps.txt", "0"},
    };
    for (auto [file, expected] : files) EXPECT_EQ(dir.read(file), expected) << file;
    const std::string saved = dir.read("mods/kzr/settings/serversettings.con");
    EXPECT_NE(saved.find("sv.timeLimit 1000\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("sv.password \"secret\"\n"), std::string::npos);
    struct stat st {};
    ASSERT_EQ(stat((dir.path() + "/mods/kzr/settings/serversettings.con").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}
