#include "Game/GameServer/PlayerManager.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Core/StringUtil.h"
#include "Game/GameLogic/IGameLogic.h"
#include "Game/GameLogic/PlayerScoreData.h"
#include "Game/Main/SingletonServer.h"
#include "Game/Python/PythonHost.h"
#include "IO/File/IFileSystem.h"
#include "IO/IConsoleSaveable.h"
#include "IO/Stream.h"
#include "Scene/Object/IPlayer.h"

namespace kelo::ruv {

namespace world {

const char* const defaultSquadNames[27] = {
    "Unassigned", "Alpha",   "Bravo",  "Charlie", "Delta",  "Echo",    "Foxtrot", "Gamma",  "Hotel",
    "India",      "Juliet",  "Kilo",   "Lima",    "Mike",   "November", "Oscar",  "Papa",   "Quebec",
    "Romeo",      "Sierra",  "Tango",  "Uniform", "Victor", "Whiskey", "Xray",    "Yankee", "Zulu"};

namespace {

PlayerManager::PlayerMaker g_playerMaker = nullptr;

geom::INametagManager* nametags() { return SingletonServer::m_iNametagManager; }

// The keys of the two orders. Scores come from the player's record; a player without
// one counts as all zeros with the unknown rank.
struct SortKeys {
    std::int32_t score, skillScore, deaths;
    float timeConnected;
    std::uint32_t rank;
};

SortKeys keysOf(IPlayer* p) {
    SortKeys k{0, 0, 0, static_cast<float>(p->getTimeConnected()), 0xFFFFFFFFu};
    if (const PlayerScoreData* s = p->getScoreData()) {
        k.score = s->score;
        k.skillScore = s->skillScore;
        k.deaths = s->deaths;
        k.rank = s->rank;
    }
    return k;
}

bool betterByScore(const SortKeys& c, const SortKeys& b) {
    if (c.score != b.score) return c.score > b.score;
    if (c.skillScore != b.skillScore) return c.skillScore > b.skillScore;
    if (c.deaths != b.deaths) return c.deaths < b.deaths;
    return c.timeConnected > b.timeConnected;
}

bool betterByRank(const SortKeys& c, const SortKeys& b) {
    if (c.rank != b.rank) return c.rank > b.rank;
    if (c.score != b.score) return c.score > b.score;
    if (c.skillScore != b.skillScore) return c.skillScore < b.skillScore; // the lower first
    if (c.deaths != b.deaths) return c.deaths < b.deaths;
    return c.timeConnected > b.timeConnected;
}

// The order of repeated selection passes (each appending the best remaining candidate,
// the earlier one on complete equality, until no candidate beats the starting keys): the
// candidates that beat the starting keys, stably sorted by the order.
template <class Better>
void selectionSort(const PlayerList& input, PlayerList& out, Better better) {
    out.clear();
    const SortKeys start{-999999, -999999, 999999, 999999.0f, 0u};
    struct Item {
        SortKeys keys;
        IPlayer* player;
    };
    std::vector<Item> items;
    items.reserve(input.size());
    for (std::size_t i = 0; i < input.size(); ++i) {
        // A player listed twice is taken once, as the selection's walk skips it.
        bool seen = false;
        for (std::size_t j = 0; j < i && !seen; ++j) seen = input[j] == input[i];
        if (seen) continue;
        const SortKeys k = keysOf(input[i]);
        if (better(k, start)) items.push_back(Item{k, input[i]});
    }
    std::stable_sort(items.begin(), items.end(), [&](const Item& a, const Item& b) { return better(a.keys, b.keys); });
    for (const Item& item : items) out.push_back(item.player);
}

} // namespace

void PlayerManager::setPlayerMaker(PlayerMaker maker) { g_playerMaker = maker; }
PlayerManager::PlayerMaker PlayerManager::getPlayerMaker() { return g_playerMaker; }

IBase* PlayerManager::create(unsigned int iid, IBase* outer) { return createInstanceOf<PlayerManager>(iid, outer); }

PlayerManager::PlayerManager() = default;

PlayerManager::~PlayerManager() {
    m_players.clear();
    m_queryList.clear();
    m_sortList.clear();
    m_names.clear();
    m_playersById.clear();
    m_deactivated.clear();
}

IBase* PlayerManager::queryInterface(unsigned int iid) {
    return iid == IID_IBase || iid == IID_IPlayerManager ? this : nullptr;
}

void PlayerManager::addPlayer(IPlayer* player) {
    if (!player) return;
    if (geom::INametagManager* n = nametags()) n->addTouchItem(player);
    m_players.push_back(player);
    m_playersById.emplace(player->getId(), player);
    if (!m_names.exists(player->getName())) m_names.insert(player->getName(), player);
    m_activePlayer = player;
}

void PlayerManager::removePlayer(IPlayer* player) {
    if (!player) return;
    if (geom::INametagManager* n = nametags()) n->removeItem(0, player);
    // Only the player's own entry goes: another player may hold the name in the table.
    if (IPlayer** named = m_names.find(player->getName()); named && *named == player) m_names.remove(player->getName());
    std::erase(m_players, player);
    auto byId = m_playersById.find(player->getId());
    if (byId != m_playersById.end() && byId->second == player) m_playersById.erase(byId);
    m_activePlayer = nullptr;
    if (m_localHumanPlayer == player || m_players.empty()) m_localHumanPlayer = nullptr;
    // The server's scripts drop their object of the player.
    if (gameLogic && gameLogic->isServer()) python::pythonHost()->removePlayer(player);
}

IPlayer* PlayerManager::getPlayerFromName(const std::string& name) {
    IPlayer** p = m_names.find(name);
    return p ? *p : nullptr;
}

IPlayer* PlayerManager::getPlayerFromId(int id) {
    auto it = m_playersById.find(id);
    return it != m_playersById.end() ? it->second : nullptr;
}

IPlayer* PlayerManager::getNextPlayerFromId(int id) {
    auto it = m_playersById.find(id);
    if (it == m_playersById.end()) return nullptr;
    ++it;
    if (it == m_playersById.end()) it = m_playersById.begin();
    return it->second;
}

IPlayer* PlayerManager::getPlayerFromProfileId(int profileId) {
    for (IPlayer* p : m_players)
        if (p->getProfileId() == profileId) return p;
    return nullptr;
}

bool PlayerManager::isUint(const std::string& text) {
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

IPlayer* PlayerManager::getPlayerFromIdString(const std::string& text) {
    // An empty text names nobody (it is no id 0).
    if (text.empty()) return nullptr;
    if (IPlayer* p = getPlayerFromName(text)) return p;
    if (!isUint(text)) return nullptr;
    // Digits beyond any player id find nobody (no wrap to a small id).
    long long value = 0;
    for (char c : text) {
        value = value * 10 + (c - '0');
        if (value > 0x7FFFFFFF) return nullptr;
    }
    return getPlayerFromId(static_cast<int>(value));
}

void PlayerManager::setLocalHumanPlayer(IPlayer* player) {
    if (player) player->updateClientSettings();
    m_localHumanPlayer = player;
}

void PlayerManager::setLocalHumanPlayer(int id) {
    m_localHumanPlayer = getPlayerFromId(id);
    if (m_localHumanPlayer) m_localHumanPlayer->updateClientSettings();
}

PlayerList& PlayerManager::sortByScore(PlayerList players) {
    selectionSort(players, m_sortList, betterByScore);
    return m_sortList;
}

PlayerList& PlayerManager::sortByRank(PlayerList players) {
    selectionSort(players, m_sortList, betterByRank);
    return m_sortList;
}

PlayerList& PlayerManager::getPlayersSortedByScore() { return sortByScore(m_players); }
PlayerList& PlayerManager::getPlayersSortedByRank() { return sortByRank(m_players); }

PlayerList& PlayerManager::getPlayers(int team) {
    m_queryList.clear();
    for (IPlayer* p : m_players)
        if (p->getTeam() == team) m_queryList.push_back(p);
    return m_queryList;
}

PlayerList& PlayerManager::getPlayersSortedByScore(int team) { return sortByScore(getPlayers(team)); }
PlayerList& PlayerManager::getPlayersSortedByRank(int team) { return sortByRank(getPlayers(team)); }

PlayerList& PlayerManager::getPlayersInSquad(int team, int squad) {
    m_queryList.clear();
    for (IPlayer* p : m_players)
        if (p->getTeam() == team && static_cast<int>(p->getSquadId()) == squad && !p->getIsCommander())
            m_queryList.push_back(p);
    return m_queryList;
}

PlayerList& PlayerManager::getPlayersInSquadSortedByScore(int team, int squad) {
    return sortByScore(getPlayersInSquad(team, squad));
}
PlayerList& PlayerManager::getPlayersInSquadSortedByRank(int team, int squad) {
    return sortByRank(getPlayersInSquad(team, squad));
}

PlayerList& PlayerManager::getTeamSquadLeaders(int team) {
    m_queryList.clear();
    for (IPlayer* p : m_players)
        if (p->getIsSquadLeader() && p->getTeam() == team) m_queryList.push_back(p);
    return m_queryList;
}

void PlayerManager::registerPlayerClass(unsigned int cid, const std::string& name) { m_playerClasses[cid] = name; }

void PlayerManager::getPlayerClasses(PlayerClassList& classes) {
    for (const auto& [cid, name] : m_playerClasses) classes.emplace_back(cid, name);
}

const std::string& PlayerManager::getClassNameFromPlayerClassID(unsigned int cid) const {
    static const std::string unknown = "UnknownPlayerClass";
    auto it = m_playerClasses.find(cid);
    return it != m_playerClasses.end() ? it->second : unknown;
}

IPlayer* PlayerManager::createPlayer(unsigned int, const std::string& name, int id) {
    if (id >= 0) {
        if (getPlayerFromId(id)) return nullptr;
    } else {
        id = 0;
        for (const auto& entry : m_playersById) { // ascending ids: the first gap
            if (entry.first < id) continue;
            if (entry.first != id) break;
            ++id;
        }
    }
    if (m_names.exists(name)) {
        m_activePlayer = nullptr;
        return nullptr;
    }
    if (!g_playerMaker) return nullptr;
    IPlayer* player = g_playerMaker(id);
    if (!player) return nullptr;
    player->setName(name);
    addPlayer(player);
    return player;
}

IPlayer* PlayerManager::createPlayer(const std::string& className, const std::string& name, int id) {
    for (const auto& [cid, registered] : m_playerClasses)
        if (compareIgnoreCase(registered, className, className.size()) == 0) return createPlayer(cid, name, id);
    return nullptr;
}

bool PlayerManager::saveAllPlayers(const std::string& path) {
    if (!io::fileManager) return false;
    io::IStream* stream = io::fileManager->open(path, io::FM_Create, io::FA_Write, 0);
    if (!stream) return false;
    bool ok = true;
    for (IPlayer* p : m_players) {
        auto* saveable = static_cast<io::IConsoleSaveable*>(p->queryInterface(io::IID_IConsoleSaveable));
        if (saveable && !saveable->makeScript(stream)) {
            ok = false;
            break;
        }
    }
    stream->release();
    return ok;
}

int PlayerManager::getNumberOfHumanPlayers() const {
    int n = 0;
    for (IPlayer* p : m_players) n += p->getIsAIPlayer() ? 0 : 1;
    return n;
}

int PlayerManager::getNumberOfAliveHumanPlayers() const {
    int n = 0;
    for (IPlayer* p : m_players) n += (p->getIsConnected() && !p->getIsAIPlayer()) ? 1 : 0;
    return n;
}

int PlayerManager::getNrOfPlayerInTeam(int team) {
    int n = 0;
    for (IPlayer* p : m_players) n += p->getTeam() == team ? 1 : 0;
    return n;
}

int PlayerManager::getNrOfPlayerInSquads(int team) {
    int n = 0;
    for (IPlayer* p : m_players) n += (p->getTeam() == team && p->getSquadId() != 0) ? 1 : 0;
    return n;
}

int PlayerManager::getNrOfPlayersInSquad(int team, int squad) {
    int n = 0;
    for (IPlayer* p : m_players) n += (p->getTeam() == team && static_cast<int>(p->getSquadId()) == squad) ? 1 : 0;
    return n;
}

PlayerList& PlayerManager::getInvitedPlayers(int team, int squad) {
    m_queryList.clear();
    for (IPlayer* p : m_players)
        if (p->getTeam() == team && static_cast<int>(p->getSquadId()) != squad &&
            p->getIsInvitedToSquad(static_cast<unsigned int>(squad)))
            m_queryList.push_back(p);
    return m_queryList;
}

int PlayerManager::getNrOfActiveSquads(int team) {
    int n = 0;
    for (int squad = 1; squad <= 9; ++squad) n += getNrOfPlayersInSquad(team, squad) > 0 ? 1 : 0;
    return n;
}

int PlayerManager::getTeamToAddPlayer(float share1, float share2) {
    float c1 = 0.0f, c2 = 0.0f;
    for (IPlayer* p : m_players) {
        if (p->getTeam() == 1) c1 += 1.0f;
        else if (p->getTeam() == 2) c2 += 1.0f;
    }
    const float p1 = share1 / (share1 + share2);
    const float p2 = share2 / (share1 + share2);
    const float d1 = c1 / (c1 + c2) - p1;
    const float d2 = c2 / (c1 + c2) - p2;
    if (d1 > d2) return 2;
    if (d2 > d1) return 1;
    const float total = c1 + c2 + 1.0f;
    const float a1 = std::fabs((c1 + 1.0f) / total - p1 - (c2 / total - p2));
    const float a2 = std::fabs(c1 / total - p1 - ((c2 + 1.0f) / total - p2));
    if (a1 > a2) return 2;
    if (a2 > a1) return 1;
    return (std::rand() & 1) + 1;
}

bool PlayerManager::deactivatePlayer(int id) {
    IPlayer* player = getPlayerFromId(id);
    if (!player) return false;
    auto it = std::find(m_players.begin(), m_players.end(), player);
    if (it == m_players.end()) return false;
    m_players.erase(it);
    auto byId = m_playersById.find(id);
    if (byId == m_playersById.end()) return false;
    m_playersById.erase(byId);
    if (m_localHumanPlayer == player) m_localHumanPlayer = nullptr;
    return m_deactivated.emplace(id, player).second;
}

bool PlayerManager::reactivatePlayer(int id) {
    auto it = m_deactivated.find(id);
    if (it == m_deactivated.end()) return false;
    IPlayer* player = it->second;
    m_players.push_back(player);
    m_playersById.emplace(player->getId(), player);
    m_deactivated.erase(it);
    if (!player->getIsRemote() && !player->getIsAIPlayer()) m_localHumanPlayer = player;
    return true;
}

bool PlayerManager::renamePlayer(IPlayer* player, const std::string& newName) {
    if (!player || m_names.exists(newName)) return false;
    // The entry under the current name must be this player's own: a player whose name
    // differs from another's only in case never entered the table, and must not take
    // the other's entry with it.
    IPlayer** current = m_names.find(player->getName());
    if (!current || *current != player) return false;
    m_names.remove(player->getName());
    player->setName(newName);
    if (!m_names.exists(newName)) m_names.insert(newName, player);
    if (geom::INametagManager* n = nametags()) n->addTouchItem(player);
    return true;
}

} // namespace world
} // namespace kelo::ruv
