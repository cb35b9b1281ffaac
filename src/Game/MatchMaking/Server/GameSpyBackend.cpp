#include "Game/MatchMaking/Server/GameSpyBackend.h"

#include <cstdio>
#include <ctime>

#include "Core/Debug.h"
#include "Core/System.h"
#include "Game/MatchMaking/Server/IServerQueryCache.h"
#include "Game/MatchMaking/Server/IServerQuerySource.h"
#include "Game/MatchMaking/Server/MatchMakingServer.h"

namespace kelo::ruv {

namespace gamespy {

const char* g_gameName = "kzr";

const char* getSecretKey() {
    static char key[7] = {};
    if (key[0] == '\0') {
        key[0] = 'k';
        key[1] = 'Z';
        key[2] = '4';
        key[3] = 'r';
        key[4] = 'V';
        key[5] = '9';
        key[6] = '\0';
    }
    return key;
}

} // namespace gamespy

namespace {

// The server's own report keys.
constexpr std::pair<int, const char*> OwnKeys[] = {
    {51, "kzr_dedicated"},    {52, "kzr_ranked"},          {54, "kzr_os"},
    {55, "kzr_autorec"},      {56, "kzr_d_idx"},           {57, "kzr_d_dl"},
    {58, "kzr_voip"},         {59, "kzr_autobalanced"},    {60, "kzr_friendlyfire"},
    {61, "kzr_tkmode"},       {62, "kzr_startdelay"},      {63, "kzr_spawntime"},
    {64, "kzr_sponsortext"},  {65, "kzr_sponsorlogo_url"}, {66, "kzr_scorelimit"},
    {67, "kzr_ticketratio"},  {68, "kzr_teamratio"},       {69, "kzr_team1"},
    {70, "kzr_team2"},        {71, "kzr_bots"},            {72, "kzr_pure"},
    {73, "kzr_mapsize"},      {74, "kzr_globalunlocks"},   {75, "kzr_fps"},
    {76, "kzr_communitylogo_url"},
};

// Server key id -> cache entry (-1: not from the cache).
int cacheEntryOf(int keyid) {
    switch (keyid) {
    case 1: return SQK_ServerName;
    case 3: return SQK_BuildNumber;
    case 4: return SQK_GamePort;
    case 5: return SQK_MapName;
    case 6: return SQK_GameMode;
    case 7: return SQK_ModName;
    case 8: return SQK_NumClients;
    case 10: return SQK_MaxPlayers;
    case 16: return SQK_TimeLimit;
    case 17: return SQK_RoundsPerMap;
    case 19: return SQK_Password;
    case 51: return SQK_Dedicated;
    case 52: return SQK_Ranked;
    case 54: return SQK_OS;
    case 55: return SQK_AutoRecord;
    case 56: return SQK_DemoIndexURL;
    case 57: return SQK_DemoDownloadURL;
    case 58: return SQK_Voip;
    case 59: return SQK_AutoBalance;
    case 60: return SQK_FriendlyFire;
    case 61: return SQK_TKMode;
    case 62: return SQK_StartDelay;
    case 63: return SQK_SpawnTime;
    case 64: return SQK_SponsorText;
    case 65: return SQK_SponsorLogoURL;
    case 66: return SQK_ScoreLimit;
    case 67: return SQK_TicketRatio;
    case 68: return SQK_TeamRatio;
    case 69: return SQK_Team1;
    case 70: return SQK_Team2;
    case 71: return SQK_Bots;
    case 72: return SQK_Pure;
    case 73: return SQK_MapSize;
    case 74: return SQK_GlobalUnlocks;
    case 76: return SQK_CommunityLogoURL;
    default: return -1;
    }
}

void addText(qr2_buffer_t out, const char* text) { qr2_buffer_addA(out, text ? text : ""); }

void pause100ms() {
    if (g_system) {
        g_system->sleep(100);
        return;
    }
    timespec ts{0, 100000000};
    nanosleep(&ts, nullptr);
}

} // namespace

void qr2_server_key_callback(int keyid, qr2_buffer_t outbuf, void*) {
    IServerQuerySource* src = getServerQuerySource();
    if (keyid == 2) {
        addText(outbuf, gamespy::g_gameName);
    } else if (keyid == 11) {
        const bool waiting = src->hasGameLogic() && src->getGameStatus() == 3;
        addText(outbuf, waiting ? "openwaiting" : "openplaying");
    } else if (keyid == 75) {
        char text[64];
        std::snprintf(text, sizeof text, "%f", static_cast<double>(src->getAverageFPS()));
        addText(outbuf, text);
    } else {
        const int entry = cacheEntryOf(keyid);
        addText(outbuf, entry < 0 ? "" : serverQueryCache->getServerKey(static_cast<ServerQueryKey>(entry)));
    }
}

void qr2_player_team_key_callback(int keyid, int index, qr2_buffer_t outbuf, void*) {
    int field = -1;
    switch (keyid) {
    case 21: field = PQK_Name; break;
    case 22: field = PQK_Score; break;
    case 23: field = PQK_Kills; break; // "skill_" carries the kills
    case 24: field = PQK_Ping; break;
    case 25: field = PQK_Team; break;
    case 26: field = PQK_Deaths; break;
    case 27: field = PQK_ProfileId; break;
    case 28: {
        IServerQuerySource* src = getServerQuerySource();
        addText(outbuf, src->hasGameLogic() ? src->getTeamName(index == 0 ? 1 : 2).c_str() : "");
        return;
    }
    case 29:
        if (index == 0 || index == 1) qr2_buffer_add_int(outbuf, getServerQuerySource()->getTeamScore(index + 1));
        else addText(outbuf, "0");
        return;
    default:
        addText(outbuf, "");
        return;
    }
    addText(outbuf, serverQueryCache->getPlayerKey(index, static_cast<PlayerQueryKey>(field)));
}

void qr2_key_list_callback(qr2_key_type keytype, qr2_keybuffer_t keybuffer, void*) {
    static const int serverKeys[] = {1,  2,  3,  5,  6,  7,  8,  10, 11, 19, 16, 17, 4,  51, 52, 54, 55, 56, 57,
                                     58, 59, 60, 61, 62, 63, 64, 65, 76, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75};
    static const int playerKeys[] = {21, 22, 24, 25, 26, 27, 23};
    static const int teamKeys[] = {28, 29};
    switch (keytype) {
    case key_server:
        for (int k : serverKeys) qr2_keybuffer_add(keybuffer, k);
        break;
    case key_player:
        for (int k : playerKeys) qr2_keybuffer_add(keybuffer, k);
        break;
    case key_team:
        for (int k : teamKeys) qr2_keybuffer_add(keybuffer, k);
        break;
    }
}

int qr2_count_callback(qr2_key_type keytype, void*) {
    if (keytype == key_player) return serverQueryCache->getNumPlayers();
    if (keytype == key_team) return 2;
    return -1;
}

void qr2_add_error_callback(qr2_error_t code, char* message, void*) {
    if (code == e_qrconnerror) {
        KZR_LOG << "GameSpy query failed: Please check your firewall configuration.";
        return;
    }
    KZR_LOG << "vyr: gamespy QR2 failed: add_error_cb: " << static_cast<int>(code) << ": "
            << (message ? message : "(unknown)");
}

GameSpyBackend::GameSpyBackend(MatchMakingServerImpl* impl) : m_impl(impl) {
    BrowserSettings bs;
    getServerQuerySource()->readBrowserSettings(bs);
    m_reportPort = bs.gameSpyPort;
    m_interfaceAddress = bs.interfaceIP;
    m_natNegotiation = bs.allowNATNegotiation;
    const bool internet = impl && impl->internet;

    // Only an internet server asks for the internet service; the wait has a limit.
    if (internet) {
        GSIStartAvailableCheckA(gamespy::g_gameName);
        GSIACResult result = GSIAvailableCheckThink();
        for (int waited = 0; result == GSIACWaiting && waited < static_cast<int>(AvailabilityTimeout * 10); ++waited) {
            pause100ms();
            result = GSIAvailableCheckThink();
        }
        if (result != GSIACAvailable) return;
    }

    if (qr2_initA(&m_record, m_interfaceAddress.empty() ? nullptr : m_interfaceAddress.c_str(), m_reportPort,
                  gamespy::g_gameName, gamespy::getSecretKey(), internet ? 1 : 0, m_natNegotiation ? 1 : 0,
                  &qr2_server_key_callback, &qr2_player_team_key_callback, &qr2_player_team_key_callback,
                  &qr2_key_list_callback, &qr2_count_callback, &qr2_add_error_callback, this) != e_qrnoerror) {
        m_record = nullptr;
        return;
    }
    registerKeys();
    m_initialized = true;
}

GameSpyBackend::~GameSpyBackend() {
    if (m_initialized) shutdown();
}

void GameSpyBackend::registerKeys() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    for (auto& [id, name] : OwnKeys) qr2_register_keyA(id, name);
}

void GameSpyBackend::update() {
    if (m_initialized && m_record) qr2_think(m_record);
}

void GameSpyBackend::shutdown() {
    if (m_record) qr2_shutdown(m_record);
    m_record = nullptr;
    m_initialized = false;
}

} // namespace kelo::ruv
