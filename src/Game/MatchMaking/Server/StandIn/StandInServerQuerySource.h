#pragma once
// Stand-in of the server-browser source while the game server, its settings and the
// player manager are not part of the program: the settings' defaults, no game, no
// players. The frame rate and the game status are the engine's own.
#include "Game/MatchMaking/Server/IServerQuerySource.h"

namespace kelo::ruv {

class StandInServerQuerySource : public IServerQuerySource {
public:
    void readBrowserSettings(BrowserSettings& settings) override { settings = BrowserSettings{}; }
    void readServerValues(ServerQueryValues& values) override;
    void readPlayersByScore(std::vector<QueryPlayer>& players) override { players.clear(); }
    bool hasGameLogic() override;
    int getGameStatus() override;
    std::string getTeamName(int) override { return std::string(); }
    int getTeamScore(int) override { return 0; }
    float getAverageFPS() override;
};

} // namespace kelo::ruv
