#pragma once
// A server-browser source whose values the test sets; installed for the test's life.
#include <string>
#include <vector>

#include "Game/MatchMaking/Server/IServerQuerySource.h"

namespace kzrtest {

class FakeQuerySource : public kelo::ruv::IServerQuerySource {
public:
    FakeQuerySource() { kelo::ruv::setServerQuerySource(this); }
    ~FakeQuerySource() override { kelo::ruv::setServerQuerySource(nullptr); }

    void readBrowserSettings(kelo::ruv::BrowserSettings& s) override { s = browser; }
    void readServerValues(kelo::ruv::ServerQueryValues& v) override {
        ++reads;
        v = values;
    }
    void readPlayersByScore(std::vector<kelo::ruv::QueryPlayer>& p) override { p = players; }
    bool hasGameLogic() override { return gameLogic; }
    int getGameStatus() override { return status; }
    std::string getTeamName(int team) override { return team == 1 ? "Red" : team == 2 ? "Blue" : "?"; }
    int getTeamScore(int team) override { return team * 100 + 7; }
    float getAverageFPS() override { return fps; }

    // n players, best first: "pN" with score 1000 - N.
    void makePlayers(int n) {
        players.clear();
        for (int i = 0; i < n; ++i)
            players.push_back({"p" + std::to_string(i), static_cast<unsigned>(20 + i), 1 + i % 2, 1000 - i, 50 - i,
                               i, 9000 + i});
    }

    kelo::ruv::BrowserSettings browser;
    kelo::ruv::ServerQueryValues values;
    std::vector<kelo::ruv::QueryPlayer> players;
    bool gameLogic = true;
    int status = 1;
    float fps = 30.0f;
    int reads = 0;
};

} // namespace kzrtest
