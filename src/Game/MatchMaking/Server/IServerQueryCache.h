#pragma once
// Ready-made texts of everything a server-browser query may ask: server-wide entries and
// a table of up to 64 players in score order, rebuilt once a second.
namespace kelo::ruv {

enum ServerQueryKey : int {
    SQK_ServerName = 0,
    SQK_BuildNumber = 1,
    SQK_OS = 2,
    SQK_MapName = 3,
    SQK_GameMode = 4,
    SQK_ModName = 5,
    SQK_NumClients = 6,
    SQK_MaxPlayers = 7,
    SQK_ScoreLimit = 8,
    SQK_RoundsPerMap = 9,
    SQK_TimeLimit = 11,
    SQK_Password = 13,
    SQK_Ranked = 14,
    SQK_Dedicated = 15,
    SQK_AutoRecord = 17,
    SQK_DemoIndexURL = 18,
    SQK_DemoDownloadURL = 19,
    SQK_Voip = 20,
    SQK_AutoBalance = 21,
    SQK_FriendlyFire = 22,
    SQK_TKMode = 23,
    SQK_StartDelay = 24,
    SQK_SpawnTime = 25,
    SQK_SponsorText = 26,
    SQK_SponsorLogoURL = 27,
    SQK_TicketRatio = 28,
    SQK_TeamRatio = 29,
    SQK_Team1 = 30,
    SQK_Team2 = 31,
    SQK_Bots = 32,
    SQK_Pure = 33,
    SQK_MapSize = 34,
    SQK_GamePort = 35,
    SQK_GlobalUnlocks = 36,
    SQK_CommunityLogoURL = 38,
    SQK_Count = 39,
};

enum PlayerQueryKey : int {
    PQK_Name = 0,
    PQK_Ping = 1,
    PQK_Team = 2,
    PQK_Score = 3,
    PQK_Kills = 4,
    PQK_Deaths = 5,
    PQK_ProfileId = 6,
    PQK_Count = 7,
};

class IServerQueryCache {
public:
    IServerQueryCache() = default;
    virtual ~IServerQueryCache() = default;
    // The entry's text; null for a key outside the table.
    virtual const char* getServerKey(ServerQueryKey key) const = 0;
    virtual int getNumPlayers() const = 0;
    // A field of player record `index`; null outside the 64 records or the 7 fields.
    virtual const char* getPlayerKey(int index, PlayerQueryKey key) const = 0;
    virtual void update() = 0;
};

// The one cache of the process, built at static initialisation.
extern IServerQueryCache* serverQueryCache;

} // namespace kelo::ruv
