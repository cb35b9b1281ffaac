// The status screen's layout on a recording back end, its key table and redraw pacing,
// and plain mode over pipes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "Core/ISettingsRepostitory.h"
#include "Core/WorldPref.h"
#include "Game/Main/StatusMonitor.h"
#include "Game/Main/StatusMonitorImpl.h"
#include "IO/Console/OldConsole.h"

using namespace kelo::ruv;

namespace {

// A screen of the given size that keeps what was written where.
class RecordingScreen : public StatusMonitorImpl {
public:
    RecordingScreen(int c, int r) : columns(c), rows(r), grid(static_cast<std::size_t>(r)) {}
    bool shouldUpdate(bool) override { return due; }
    void clearScreen() override {
        for (auto& l : grid) l.clear();
    }
    void getDimensions(int& c, int& r) override {
        c = columns;
        r = rows;
    }
    void outputString(int column, int row, const std::string& whole) override {
        if (row < 0 || row >= rows || column < 0 || column >= columns) return;
        std::string& l = grid[static_cast<std::size_t>(row)];
        const std::string text = whole.substr(0, static_cast<std::size_t>(columns - column)); // clipped at the edge
        if (l.size() < static_cast<std::size_t>(column) + text.size()) l.resize(column + text.size(), ' ');
        l.replace(static_cast<std::size_t>(column), text.size(), text);
    }
    void flushToScreen() override { ++flushes; }

    int columns, rows;
    std::vector<std::string> grid;
    bool due = true;
    int flushes = 0;
};

class FakeStatus : public IStatusSource {
public:
    FakeStatus() { setStatusSource(this); }
    ~FakeStatus() override { setStatusSource(nullptr); }
    void read(StatusValues& v) override { v = values; }
    StatusValues values;
};

class StatusScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        ISettingsRepostitory::createSingleton();
        settings->stringSet("GSModDirectory", "mods/KZR");
        settings->boolSet("GSShowNetGraph", false);
        saved = io::mainConsole;
        io::mainConsole = &console;
    }
    void TearDown() override {
        io::mainConsole = saved;
        settings->boolSet("GSShowNetGraph", false);
    }
    // Draws once on a screen of the size and gives its rows.
    std::vector<std::string> draw(int columns = 100, int rows = 40) {
        screen = new RecordingScreen(columns, rows);
        StatusMonitor m(screen);
        m.update(false);
        return screen->grid;
    }

    FakeStatus src;
    io::OldConsole console;
    io::Console* saved = nullptr;
    RecordingScreen* screen = nullptr;
};

TEST_F(StatusScreenTest, WithoutAGame) {
    src.values.serverName = "Alpha";
    console.output("one\ntwo\nthree\nfour");
    auto g = draw(100, 40);
    EXPECT_EQ(g[0], "Varnholt Dedicated Server v1.0.2446.12(IA-32)");
    EXPECT_EQ(g[1], "\"Alpha\"");
    EXPECT_EQ(g[2], std::string(41, ' ') + "Map: ");
    EXPECT_EQ(g[3], "Game mode: " + std::string(30, ' ') + "Mod: kzr");
    EXPECT_EQ(g[4], std::string(61, ' ') + "Status: [no game]");
    EXPECT_EQ(g[5], std::string(79, '-'));
    // Five console lines (the last is the typing line) end on the last row.
    for (int r = 6; r < 35; ++r) EXPECT_EQ(g[r], "") << r;
    EXPECT_EQ(g[35], "one");
    EXPECT_EQ(g[38], "four");
    EXPECT_EQ(g[39].rfind(">", 0), 0u);
}

TEST_F(StatusScreenTest, WithAGame) {
    StatusValues& v = src.values;
    v.game = true;
    v.serverName = "Alpha";
    v.ranked = true;
    v.hasNetServer = true;
    v.address = "10.0.0.5";
    v.port = 16567;
    v.hasMapEntry = true;
    v.mapName = "dunes";
    v.mapGameMode = "gpm_cq";
    v.mapSize = 32;
    v.connectedClients = 3;
    v.connectingClients = 1;
    v.maxPlayers = 16;
    v.roundsPerMap = 3;
    v.roundsPlayed = 2;
    v.gameStatus = 1;
    v.droppedFrames = 4;
    v.overshotFrames = 5;
    v.nextStateChangeTick = WorldPref::getTickCount() + 3725 * 30;
    auto g = draw();
    EXPECT_EQ(g[0], "Varnholt Dedicated Server v1.0.2446.12(IA-32) - Official rankings enabled");
    EXPECT_EQ(g[1].substr(41), "Average FPS:   0 [d:4, o:5]");
    EXPECT_EQ(g[2], "IP: 10.0.0.5 Port: 16567 (LAN)" + std::string(11, ' ') + "Map: dunes");
    EXPECT_EQ(g[3].substr(0, 20), "Game mode: gpm_cq/32");
    EXPECT_EQ(g[3].substr(61), "TimeLeft:  1: 2: 5");
    EXPECT_EQ(g[4].substr(0, 28), "Players: 3/16 (1 connecting)");
    EXPECT_EQ(g[4].substr(41, 10), "Round: 3/3");
    EXPECT_EQ(g[4].substr(61), "Status: [playing]");

    v.roundsPlayed = 3;
    v.gameStatus = 9;
    v.internet = true;
    v.nextStateChangeTick = 1; // already past
    WorldPref::resetTickCount(100);
    g = draw();
    EXPECT_EQ(g[4].substr(41, 10), "Round: N/A");
    EXPECT_EQ(g[4].substr(61), "Status: [unknown]");
    EXPECT_EQ(g[2].substr(0, 25), "IP: 10.0.0.5 Port: 16567 ");
    EXPECT_EQ(g[2].find("(LAN)"), std::string::npos);
    EXPECT_EQ(g[3].substr(61), "TimeLeft:   :  :  ");
}

TEST_F(StatusScreenTest, NetworkRows) {
    settings->boolSet("GSShowNetGraph", true);
    auto g = draw();
    EXPECT_EQ(g[1], "Network Statistics" + std::string(35, ' ') + "Avg FPS:   0");
    EXPECT_EQ(g[3], std::string(79, '-'));
    src.values.game = true;
    src.values.hasNetStats = true;
    src.values.streamWrite[0] = 50;
    src.values.bytesReceived = 2500;
    src.values.packetsSent = 30;
    g = draw();
    EXPECT_EQ(g[2].substr(0, 53), "SM w[%]: (50.0, 0.0, 0.0) r[%]: (0.0, 0.0, 0.0)      ");
    EXPECT_EQ(g[2].substr(53), "R:2.5 S:0.0 kB/s");
    EXPECT_EQ(g[3].substr(53), "RP:   0 SP:  30 Pkt/s");
    EXPECT_EQ(g[4], std::string(79, '-'));
}

TEST_F(StatusScreenTest, SmallScreensSkipWhatDoesNotFitAndNoRedrawWhenNotDue) {
    auto g = draw(20, 3);
    EXPECT_EQ(g[0], "Varnholt Dedicated S");
    screen = new RecordingScreen(100, 40);
    screen->due = false;
    StatusMonitor m(screen);
    m.update(false);
    EXPECT_EQ(screen->flushes, 0);
    EXPECT_EQ(screen->grid[0], "");
}

TEST(StatusScreen, TimeStrings) {
    const std::pair<unsigned int, const char*> cases[] = {
        {3725, " 1: 2: 5"}, {59, "  :  :59"}, {65, "  : 1: 5"}, {0, "  :  :  "}, {36000, "10:  :  "}};
    for (auto [s, text] : cases) EXPECT_EQ(StatusMonitor::getTimeString(s), text) << s;
}

TEST(StatusScreen, KeyTable) {
    const std::pair<int, int> cases[] = {
        {8, 8},    {127, 8},  {263, 8},  {10, 13}, {13, 13}, {343, 13}, {258, 14}, {259, 16},
        {338, 6},  {339, 2},  {'a', 'a'}, {410, -1}, {0, -1},  {256, -1}, {0x141, 0x41}, {9, 9},
    };
    for (auto [code, key] : cases) EXPECT_EQ(translateStatusKey(code), key) << code;
}

TEST(StatusScreen, RedrawsAtMostEveryHalfSecond) {
    RedrawPacer p;
    EXPECT_TRUE(p.due(0.0)); // the first call draws
    EXPECT_FALSE(p.due(0.3));
    EXPECT_FALSE(p.due(0.5));
    EXPECT_TRUE(p.due(0.51));
    p.force(2.0); // a key redrew at once
    EXPECT_FALSE(p.due(2.4));
    EXPECT_TRUE(p.due(2.6));
}

TEST(PlainMode, ConsoleLinesOutAndTypedLinesIn) {
    io::OldConsole console;
    io::Console* saved = io::mainConsole;
    io::mainConsole = &console;
    int in[2], out[2];
    ASSERT_EQ(pipe(in), 0);
    ASSERT_EQ(pipe(out), 0);
    fcntl(out[0], F_SETFL, O_NONBLOCK);
    {
        StatusMonitorImpl_plain plain(in[0], out[1]);
        console.output("first line\x1b[2Jcleared");
        EXPECT_FALSE(plain.shouldUpdate(false));
        const std::string typed = std::string("echo typed\r\n") + '\0' + "echo second\n";
        ASSERT_EQ(write(in[1], typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
        plain.shouldUpdate(false);
        close(in[1]);
        plain.shouldUpdate(false); // the output of the typed lines
        plain.shouldUpdate(false); // end of input: no more reads, no spinning
        char buf[4096];
        const ssize_t n = read(out[0], buf, sizeof buf);
        ASSERT_GT(n, 0);
        const std::string text(buf, static_cast<std::size_t>(n));
        EXPECT_EQ(text.rfind("first line?[2Jcleared\n", 0), 0u) << text;
        EXPECT_NE(text.find("Echo: typed\n"), std::string::npos) << text;
        EXPECT_NE(text.find("Echo: second\n"), std::string::npos) << text;
    }
    io::mainConsole = saved;
    close(in[0]);
    close(out[0]);
    close(out[1]);
}

} // namespace
