#pragma once
// The running server as the server browser sees it: the server settings, the game (its
// current map and, through the game-server interface, its connections, content check and
// opened port), the game logic (status and team names), the player manager's players in
// score order and the engine's frame rate. Whatever is absent reads as its empty value.
#include "Game/MatchMaking/Server/IServerQuerySource.h"

namespace kelo::ruv {

class ServerQuerySource : public IServerQuerySource {
public:
    void readBrowserSettings(BrowserSettings& settings) override;
    void readServerValues(ServerQueryValues& values) override;
    void readPlayersByScore(std::vector<QueryPlayer>& players) override;
    bool hasGameLogic() override;
    int getGameStatus() override;
    std::string getTeamName(int team) override;
    // The score manager's team record is not part of the program yet: 0.
    int getTeamScore(int) override { return 0; }
    float getAverageFPS() override;
};

} // namespace kelo::ruv
