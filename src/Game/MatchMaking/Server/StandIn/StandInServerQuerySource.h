#pragma once
// The server-browser source while the game server and its game logic are not part of the
// program: the server settings, the player manager's players and the engine's frame rate
// are real; what the game server and the game logic would give is absent (no map, no
// connections, no team names, the settings' game port).
#include "Game/MatchMaking/Server/IServerQuerySource.h"

namespace kelo::ruv {

class StandInServerQuerySource : public IServerQuerySource {
public:
    void readBrowserSettings(BrowserSettings& settings) override;
    void readServerValues(ServerQueryValues& values) override;
    void readPlayersByScore(std::vector<QueryPlayer>& players) override;
    bool hasGameLogic() override;
    int getGameStatus() override;
    std::string getTeamName(int) override { return std::string(); }
    int getTeamScore(int) override { return 0; }
    float getAverageFPS() override;
};

} // namespace kelo::ruv
