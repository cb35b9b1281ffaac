#pragma once
// What the server-browser side reads of the running server: the raw values of the query
// cache's refresh and the few values that queries read live. The program reads the
// running server (ServerQuerySource); tests install sources of their own.
#include <string>
#include <vector>

namespace kelo::ruv {

// The server-wide values, as read on one refresh.
struct ServerQueryValues {
    std::string serverName;
    std::string mapName;
    std::string gameMode;
    std::string modName;
    int connectedClients = 0;  // with connecting ones; 0 without a game server
    int maxPlayers = 16;
    int scoreLimit = 0;
    int roundsPerMap = 3;
    int timeLimit = 0;
    bool passwordSet = false;
    bool ranked = false;
    bool autoRecord = false;
    std::string demoIndexURL;
    std::string demoDownloadURL;
    bool voipEnabled = false;
    bool autoBalanceTeam = false;
    int soldierFriendlyFire = 100;
    bool tkPunishEnabled = false;
    int startDelay = 2;
    float spawnTime = 5.0f;
    std::string sponsorText;
    std::string sponsorLogoURL;
    int ticketRatio = 100;
    float teamRatioPercent = 100.0f;
    std::string team1Name;
    std::string team2Name;
    bool aiLoaded = false;
    bool contentChecking = false;
    int mapSize = 0;
    int gamePort = 16567; // the port that the game server really opened
    bool globalUnlocks = true;
    std::string communityLogoURL;
};

struct QueryPlayer {
    std::string name;
    unsigned int ping = 0;
    int team = 0;
    int score = 0;
    int kills = 0;
    int deaths = 0;
    int profileId = 0;
};

// The server settings of the query port, read when the back end starts.
struct BrowserSettings {
    int gameSpyPort = 29900;
    std::string interfaceIP;
    bool allowNATNegotiation = false;
};

class IServerQuerySource {
public:
    virtual ~IServerQuerySource() = default;
    virtual void readBrowserSettings(BrowserSettings& settings) = 0;
    virtual void readServerValues(ServerQueryValues& values) = 0;
    // The players in score order (higher score first, the player manager's tie-breaks).
    virtual void readPlayersByScore(std::vector<QueryPlayer>& players) = 0;
    virtual bool hasGameLogic() = 0;
    // The game logic's status (3 pre-game); meaningful only with a game logic.
    virtual int getGameStatus() = 0;
    virtual std::string getTeamName(int team) = 0;
    // The integer score of team 1 or 2 from the score manager's team record.
    virtual int getTeamScore(int team) = 0;
    virtual float getAverageFPS() = 0;
};

// The source the cache and the back end read (never null; the running server by default).
IServerQuerySource* getServerQuerySource();
void setServerQuerySource(IServerQuerySource* source); // null restores the default

} // namespace kelo::ruv
