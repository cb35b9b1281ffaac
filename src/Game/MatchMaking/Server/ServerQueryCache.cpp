#include "Game/MatchMaking/Server/ServerQueryCache.h"

#include <charconv>
#include <cstdio>

#include "Game/Utility/BuildNrUtil.h"

namespace kelo::ruv {

namespace {

ServerQueryCache theCache;

void setInt(std::string& s, long long v) {
    char text[24];
    auto r = std::to_chars(text, text + sizeof text, v);
    s.assign(text, r.ptr);
}

void setFloat(std::string& s, float v) {
    char text[64];
    const int n = std::snprintf(text, sizeof text, "%f", static_cast<double>(v));
    s.assign(text, n > 0 ? static_cast<std::size_t>(n < static_cast<int>(sizeof text) ? n : sizeof text - 1) : 0);
}

void setFlag(std::string& s, bool v) { s.assign(v ? "1" : "0"); }

} // namespace

IServerQueryCache* serverQueryCache = &theCache;

ServerQueryCache::ServerQueryCache() {
    m_server[SQK_BuildNumber] = BuildNrUtil::getBuildNrString();
    m_server[SQK_OS] = getOS();
}

const char* ServerQueryCache::getServerKey(ServerQueryKey key) const {
    if (static_cast<unsigned int>(key) >= static_cast<unsigned int>(SQK_Count)) return nullptr;
    return m_server[key].c_str();
}

const char* ServerQueryCache::getPlayerKey(int index, PlayerQueryKey key) const {
    if (static_cast<unsigned int>(index) >= static_cast<unsigned int>(MaxPlayers) ||
        static_cast<unsigned int>(key) >= static_cast<unsigned int>(PQK_Count))
        return nullptr;
    return m_players[index][key].c_str();
}

void ServerQueryCache::update() {
    IServerQuerySource* src = getServerQuerySource();
    ServerQueryValues& v = m_values;
    src->readServerValues(v);
    std::string* s = m_server;
    s[SQK_ServerName] = v.serverName;
    s[SQK_MapName] = v.mapName;
    s[SQK_GameMode] = v.gameMode;
    s[SQK_ModName] = v.modName;
    setInt(s[SQK_NumClients], v.connectedClients);
    setInt(s[SQK_MaxPlayers], v.maxPlayers);
    setInt(s[SQK_ScoreLimit], v.scoreLimit);
    setInt(s[SQK_RoundsPerMap], v.roundsPerMap);
    setInt(s[SQK_TimeLimit], v.timeLimit);
    setFlag(s[SQK_Password], v.passwordSet);
    setFlag(s[SQK_Ranked], v.ranked);
    s[SQK_Dedicated] = "1";
    setFlag(s[SQK_AutoRecord], v.autoRecord);
    s[SQK_DemoIndexURL] = v.demoIndexURL;
    s[SQK_DemoDownloadURL] = v.demoDownloadURL;
    setFlag(s[SQK_Voip], v.voipEnabled);
    setFlag(s[SQK_AutoBalance], v.autoBalanceTeam);
    setFlag(s[SQK_FriendlyFire], v.soldierFriendlyFire >= 100);
    s[SQK_TKMode] = v.tkPunishEnabled ? "Punish" : "No Punish";
    setInt(s[SQK_StartDelay], v.startDelay);
    setFloat(s[SQK_SpawnTime], v.spawnTime);
    s[SQK_SponsorText] = v.sponsorText;
    s[SQK_SponsorLogoURL] = v.sponsorLogoURL;
    setInt(s[SQK_TicketRatio], v.ticketRatio);
    setFloat(s[SQK_TeamRatio], v.teamRatioPercent);
    s[SQK_Team1] = v.team1Name;
    s[SQK_Team2] = v.team2Name;
    setFlag(s[SQK_Bots], v.aiLoaded);
    setFlag(s[SQK_Pure], v.contentChecking);
    setInt(s[SQK_MapSize], v.mapSize);
    setInt(s[SQK_GamePort], v.gamePort);
    setFlag(s[SQK_GlobalUnlocks], v.globalUnlocks);
    s[SQK_CommunityLogoURL] = v.communityLogoURL;

    src->readPlayersByScore(m_sorted);
    int n = 0;
    for (const QueryPlayer& p : m_sorted) {
        if (n >= MaxPlayers) break;
        std::string* r = m_players[n];
        r[PQK_Name] = p.name;
        setInt(r[PQK_Ping], p.ping);
        setInt(r[PQK_Team], p.team);
        setInt(r[PQK_Score], p.score);
        setInt(r[PQK_Kills], p.kills);
        setInt(r[PQK_Deaths], p.deaths);
        setInt(r[PQK_ProfileId], p.profileId);
        ++n;
    }
    m_numPlayers = n;
}

} // namespace kelo::ruv
