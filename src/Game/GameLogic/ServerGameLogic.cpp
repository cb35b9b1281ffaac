#include "Game/GameLogic/ServerGameLogic.h"

#include <algorithm>
#include <cmath>

#include "Core/Debug.h"
#include "Core/IEventManager.h"
#include "Core/ISettingsRepostitory.h"
#include "Core/WorldPref.h"
#include "Game/Common/NetworkManager.h"
#include "Game/GameEvents/PostRemoteEvent.h"
#include "Game/GameEvents/RoundPlayerEvents.h"
#include "Game/GameLogic/IAIInstance.h"
#include "Game/GameLogic/ICommanderTools.h"
#include "Game/GameLogic/ISpawnManager.h"
#include "Game/GameLogic/ISquadManager.h"
#include "Game/GameLogic/Player.h"
#include "Game/GameLogic/ScoreSystem/IScoreManager.h"
#include "Game/GameLogic/ScoreSystem/TeamScore.h"
#include "Game/GameServer/BanList.h"
#include "Game/GameServer/MapList.h"
#include "Game/GameServer/ServerSettings.h"
#include "Game/IGame.h"
#include "Game/Objects/Game/IControlPoint.h"
#include "Game/Python/PythonHost.h"
#include "Game/Python/ScriptArgs.h"
#include "Game/Python/ScriptEvent.h"
#include "Scene/Object/IObject.h"
#include "Scene/Object/IPlayer.h"
#include "Scene/Object/IPlayerManager.h"

namespace kelo::ruv {

std::map<unsigned int, unsigned int> ServerGameLogic::m_startTicketsPerSetup[2];

namespace {

bool aiPresent() { return ai::aiInstance && ai::aiInstance->isInitialized(); }

unsigned int secondsToTicks(float seconds) {
    const double t = 30.0 * static_cast<double>(seconds);
    if (!(t > 0.0)) return 0;
    return t >= 4.0e9 ? 4000000000u : static_cast<unsigned int>(t);
}

void toScripts(int event, int argCount, int a, int b) {
    python::PythonHost* host = python::pythonHost();
    if (!host || !host->isInitialized()) return;
    python::PyRef args = argCount == 1 ? python::buildArgs(a) : python::buildArgs(a, b);
    if (args) host->handleEvent(static_cast<python::ScriptEvent>(event), args.get());
}

const ServerSettings* serverSettings() { return ServerSettings::instance(); }

// The settings the round cycle reads, with the server's defaults while no settings exist.
int numPlayersNeededToStart() { return serverSettings() ? serverSettings()->numPlayersNeededToStart : 2; }
float notEnoughPlayersRestartDelay() {
    return serverSettings() ? serverSettings()->notEnoughPlayersRestartDelay : 5.0f;
}
int startDelay() { return serverSettings() ? serverSettings()->startDelay : 2; }
int endDelay() { return serverSettings() ? serverSettings()->getEndDelay() : 10; }
int endOfRoundDelay() { return serverSettings() ? serverSettings()->getEndOfRoundDelay() : 15; }
int roundsPerMap() { return serverSettings() ? serverSettings()->roundsPerMap : 3; }
int timeLimit() { return serverSettings() ? serverSettings()->getTimeLimit() : (aiPresent() ? 600 : 720); }

// The game-rule objects' view of the server's tables (the same tables, so that the rules
// and the objects always agree).
class GameRuleView final : public world::IGameRuleLogic {
public:
    explicit GameRuleView(ServerGameLogic& logic) : m_logic(logic) {}
    void addControlPoint(world::IObject* point, int groupId) override { m_logic.addControlPoint(point, groupId); }
    void removeControlPoint(world::IObject* point) override { m_logic.removeControlPoint(point); }
    const world::GameRuleObjectMap& getControlPointMap() const override { return m_logic.getControlPointMap(); }
    std::string getTeamFlag(int team) const override { return m_logic.getTeamFlag(team); }
    void setSpawnGroupTeams(int controlPointId, int team) override {
        if (!spawnManager) return;
        for (const auto& [id, group] : spawnManager->getSpawnGroups())
            if (group->getControlPointId() == static_cast<unsigned int>(controlPointId)) group->setTeam(team);
    }
    void addObjectSpawner(world::IObject* spawner) override { m_logic.addObjectSpawner(spawner); }
    void removeObjectSpawner(world::IObject* spawner) override { m_logic.removeObjectSpawner(spawner); }
    const world::GameRuleObjectMap& getObjectSpawnerMap() const override { return m_logic.getObjectSpawnerMap(); }
    void addSupplyDepot(world::IObject* depot) override { m_logic.addSupplyDepot(depot); }
    void removeSupplyDepot(world::IObject* depot) override { m_logic.removeSupplyDepot(depot); }
    void addTargetObject(int, world::IObject* target) override { m_logic.addTargetObject(target); }
    void removeTargetObject(int, world::IObject* target) override { m_logic.removeTargetObject(target); }
    int takeLocalTargetCounter() override { return m_targetCounter++; }
    const world::GameRuleObjectMap& getPcoMap() const override { return m_logic.getPcoMap(); }
    world::IObject* getRemoteControlledObject(unsigned int objectId) const override {
        world::IRemoteControlledObject* rc = m_logic.getRemoteControlledObject(objectId);
        return rc ? rc->getObject() : nullptr;
    }
    float getSupplyDropHeight() const override { return m_logic.getSupplyDropHeight(); }
    float getSupplyDropNumSecsToLive() const override { return m_logic.getSupplyDropNumSecsToLive(); }
    void addPreStoredTemplate(unsigned int templateId, unsigned int count, unsigned int max) override {
        m_logic.addPreStoredTemplate(templateId, count, max);
    }

private:
    ServerGameLogic& m_logic;
    int m_targetCounter = 0;
};

} // namespace

void (*ServerGameLogic::scriptEventSink)(int, int, int, int) = &toScripts;

IBase* ServerGameLogic::create(unsigned int iid, IBase* outer) {
    return createInstanceOf<ServerGameLogic>(iid, outer);
}

ServerGameLogic::ServerGameLogic() {
    m_isServer = true;
    createArtilleryManager();
    m_ruleView = std::make_unique<GameRuleView>(*this);
    world::gameRuleLogic = m_ruleView.get();
    reset();
}

ServerGameLogic::~ServerGameLogic() {
    if (world::gameRuleLogic == m_ruleView.get()) world::gameRuleLogic = nullptr;
}

world::IGameRuleLogic* ServerGameLogic::getGameRuleView() { return m_ruleView.get(); }

world::TeamScore* ServerGameLogic::teamScore(unsigned int team) {
    if ((team != 1 && team != 2) || !world::scoreManager) return nullptr;
    return &world::scoreManager->getTeamScore(team);
}

bool ServerGameLogic::init() {
    if (io::networkManager) io::networkManager->clear();
    return GameLogic::init();
}

bool ServerGameLogic::unload() {
    if (!GameLogic::unload()) return false;
    if (eventManager) eventManager->postEvent(EC_GameLogic, 6, nullptr, 0.0f);
    return true;
}

void ServerGameLogic::setGameStatus(int status, bool, float delay) {
    m_gameStatus = status;
    std::int32_t value = status;
    if (game) game->sendGameEventToAllConnected(new PostRemoteEvent(EC_GameLogic, 1, false, &value, 4, delay));
    if (eventManager) {
        static std::int32_t posted;
        posted = status;
        eventManager->postEvent(EC_GameLogic, 1, &posted, delay);
    }
}

bool ServerGameLogic::reset() {
    for (int i = 0; i < 2; ++i) {
        m_defaultTickets[i] = 50;
        m_ticketLossPerMin[i] = 10.0f;
        m_ticketAccumulator[i] = 0.0f;
        m_ticketChangePerSecond[i] = 0.0f;
        m_ticketLimits[i].clear();
        m_previousTickets[i] = static_cast<int>(m_defaultTickets[i]);
    }
    if (game) game->sendGameEventToAllPlaying(new PostRemoteEvent(EC_GameLogic, 6, true, nullptr, 0, 0.0f));
    setGameStatus(GSPreGame, false, 0.0f);
    GameLogic::reset();
    resetArtillery();
    scriptEventSink(python::SEReset, 1, 0, 0);
    if (io::networkManager) {
        io::networkManager->regressNetworkableIds();
        std::int32_t highest = io::networkManager->getHighestUsedNetID();
        if (game) game->sendGameEventToAllPlaying(new PostRemoteEvent(EC_Network, 5, false, &highest, 4, 0.0f));
    }
    m_firstPreGame = m_firstPlaying = m_firstEndGame = true;
    if (world::scoreManager) world::scoreManager->reset();
    return true;
}

void ServerGameLogic::update(float dt) {
    if (!m_levelLoaded) return;
    updateGameRuleManagers(dt);
    if (m_gameStatus == GSPlaying) uPlaying(dt);
    else if (m_gameStatus == GSEndGame || m_gameStatus == GSRestart) uEndGame(dt);
    if (m_gameStatus == GSPreGame) uPreGame(dt);
}

void ServerGameLogic::uFirstPreGame() {
    m_firstPreGame = false;
    resetGameRuleObjects();
}

void ServerGameLogic::uPreGame(float) {
    if (m_firstPreGame) uFirstPreGame();
    setGameStatus(GSPlaying, false, 0.0f);
    if (!playerManager) return;
    const unsigned int ticks = secondsToTicks(m_startDelayLeft);
    const unsigned int now = WorldPref::getTickCount();
    for (world::IPlayer* p : playerManager->getPlayers()) {
        resetPlayerFreeCameraPosition(p);
        p->setSpawnAtTick(now + ticks);
    }
}

void ServerGameLogic::uPlaying(float dt) {
    if (m_firstPlaying) m_firstPlaying = false;
    WorldPref::incTickCount(1);
    const unsigned int now = WorldPref::getTickCount();
    bool announce = false;
    switch (getBeginRoundState()) {
    case BRSNotStarted:
        m_spawningAllowed = true;
        setBeginRoundState(BRSWaitingForPlayers);
        setNextStateChangeAtTick(0);
        announce = true;
        break;
    case BRSWaitingForPlayers: {
        const int humans = playerManager ? playerManager->getNumberOfAliveHumanPlayers() : 0;
        if (humans >= numPlayersNeededToStart() || aiPresent()) {
            reset();
            m_startDelayLeft = aiPresent() ? 0.0f : static_cast<float>(startDelay());
            m_spawningAllowed = false;
            setBeginRoundState(BRSCountDown);
            setNextStateChangeAtTick(WorldPref::getTickCount() + secondsToTicks(m_startDelayLeft));
            announce = true;
        }
        break;
    }
    case BRSCountDown:
        m_startDelayLeft -= dt;
        if (m_startDelayLeft < 0.0f) {
            m_startDelayLeft = 0.0f;
            m_spawningAllowed = true;
            m_roundStartTick = now;
            setBeginRoundState(BRSStarted);
            const int limit = timeLimit();
            setNextStateChangeAtTick(limit > 0 ? now + 30u * static_cast<unsigned int>(limit) : 0u);
            if (game) game->sendGameEventToAllConnected(new BeginRoundEvent(BRSStarted, getNextStateChangeAtTick(), true));
        }
        break;
    case BRSStarted: {
        if (!aiPresent()) {
            const int players = playerManager ? playerManager->getNumberOfPlayers() : 0;
            if (players < numPlayersNeededToStart()) {
                if (m_notEnoughPlayersSince == 0) m_notEnoughPlayersSince = now;
                const unsigned int d = secondsToTicks(notEnoughPlayersRestartDelay());
                if (d != 0 && m_notEnoughPlayersSince + d < now) scriptEventSink(python::SETimeLimitReached, 1, 0, 0);
            } else if (m_notEnoughPlayersSince != 0) {
                m_notEnoughPlayersSince = 0;
            }
        } else if (m_notEnoughPlayersSince != 0) {
            m_notEnoughPlayersSince = 0;
        }
        const int limit = timeLimit();
        const unsigned int t = limit > 0 ? 30u * static_cast<unsigned int>(limit) : 0u;
        if (t != 0 && m_roundStartTick != 0xFFFFFFFFu && m_roundStartTick + t < now)
            scriptEventSink(python::SETimeLimitReached, 1, 0, 0);
        break;
    }
    default:
        break;
    }
    if (announce && game)
        game->sendGameEventToAllConnected(new BeginRoundEvent(getBeginRoundState(), getNextStateChangeAtTick(), true));
    if (playerManager)
        for (world::IPlayer* p : playerManager->getPlayers())
            if (auto* player = dynamic_cast<world::Player*>(p)) player->update(dt);
    uPlayingSpawning(dt);
    uPlayingInsideGameArea(dt);
    if (getBeginRoundState() == BRSStarted && m_firstSpawnDone) uPlayingTicketSystem(dt);
}

void ServerGameLogic::uPlayingSpawning(float) {
    if (!playerManager) return;
    const world::PlayerList players = playerManager->getPlayers();
    for (world::IPlayer* p : players) {
        if (p->getIsAlive() || p->getSpawnGroup() <= 0) continue;
        const bool ai = p->getIsAIPlayer();
        ISpawnGroup* group = spawnManager ? spawnManager->getSpawnGroup(p->getSpawnGroup()) : nullptr;
        if (!group || !group->getActive(ai) || group->getTeam() != p->getTeam() || !group->getSpawnPoint(ai)) {
            p->setSpawnGroup(0);
            if (game)
                game->sendGameEventIfPlaying(static_cast<unsigned int>(p->getId()),
                                             new PostRemoteEvent(EC_Network, NESelectSpawnGroup, false, nullptr, 0, 0.0f));
        }
    }
    if (m_spawnDelay != 0) {
        --m_spawnDelay;
        return;
    }
    const unsigned int now = WorldPref::getTickCount();
    for (world::IPlayer* p : players) {
        const bool dead = !p->getIsAlive();
        if (!(dead || p->getIsManDown()) || p->getSpawnAtTick() > now) continue;
        if (!dead) {
            killPlayer(p, true, false);
            if (p->getSpawnAtTick() > now + 1) continue;
        }
        if (p->getSpawnGroup() != 0) spawnPlayer(p, nullptr);
    }
    m_spawnDelay = 2;
}

void ServerGameLogic::uPlayingInsideGameArea(float) {
    // No combat area is defined on the server yet: every player counts as inside.
    if (!playerManager) return;
    for (world::IPlayer* p : playerManager->getPlayers())
        if (auto* player = dynamic_cast<world::Player*>(p)) player->setTimeOutSideWorld(0.0f);
}

void ServerGameLogic::endGame(unsigned int winner, int victoryType) {
    if (world::scoreManager) {
        world::scoreManager->setWinner(static_cast<unsigned char>(winner));
        world::scoreManager->setVictoryType(static_cast<unsigned char>(victoryType));
    }
    const int roundsLeft = roundsPerMap() - m_roundsPlayed - 1;
    if (game)
        game->sendGameEventToAllConnected(
            new EndOfRoundEvent(roundsLeft, &m_ticketHistory, static_cast<int>(winner), victoryType));
    setGameStatus(GSEndGame, false, 0.0f);
    killAllPlayers();
    if (playerManager)
        for (world::IPlayer* p : playerManager->getPlayers()) resetPlayerFreeCameraPosition(p);
    if (BanList* bans = BanList::getInstance()) bans->endOfRound();
}

void ServerGameLogic::uFirstEndGame() {
    m_firstEndGame = false;
    m_endOfRoundLeft = static_cast<float>(endOfRoundDelay());
    if (m_roundsPlayed == roundsPerMap() - 1)
        m_endOfRoundLeft = static_cast<float>(endDelay()) + static_cast<float>(endOfRoundDelay());
}

void ServerGameLogic::uEndGame(float dt) {
    if (m_firstEndGame) uFirstEndGame();
    m_firstSpawnDone = false;
    m_endOfRoundLeft -= dt;
    if (m_endOfRoundLeft > 0.0f) return;
    m_endOfRoundLeft = 9999.0f;
    const int perMap = roundsPerMap();
    if (perMap == -1) {
        restartMap();
        return;
    }
    ++m_roundsPlayed;
    if (perMap <= m_roundsPlayed) loadNextLevel();
    else restartMap();
}

void ServerGameLogic::restartMap() {
    m_roundStartTick = 0xFFFFFFFFu;
    setBeginRoundState(BRSNotStarted);
    reset();
}

void ServerGameLogic::runNextLevel() {
    m_roundsPlayed = roundsPerMap() - 1;
    scriptEventSink(python::SETimeLimitReached, 1, 0, 0);
    if (m_gameStatus != GSEndGame) endGame(0, 0);
}

int ServerGameLogic::calcNextMapIndex() const {
    const MapList* list = MapList::instance();
    const int count = list ? list->getMapCount() : 0;
    if (count <= 0) return -1;
    const long long i = m_nextLevel >= 0 ? m_nextLevel : static_cast<long long>(m_currentLevel) + 1;
    return static_cast<int>(((i % count) + count) % count);
}

void ServerGameLogic::loadNextLevel() {
    MapList* list = MapList::instance();
    if (!list || list->getMapCount() == 0) return;
    m_roundStartTick = 0xFFFFFFFFu;
    setBeginRoundState(BRSNotStarted);
    if (game) game->unload();
    m_currentLevel = calcNextMapIndex();
    m_nextLevel = -1;
    list->setCurrentMap(m_currentLevel, true);
    if (const MapListEntry* entry = list->getEntry(list->getCurrentMap())) {
        const std::string level = entry->mapName;
        if (settings) settings->stringSet("GSLoadLevel", level);
        if (game) game->loadPath(level);
    }
    m_roundsPlayed = 0;
}

bool ServerGameLogic::_createPlayer(world::IPlayer* player) {
    if (!player) return false;
    player->setTeam(2);
    player->setSpawnGroup(0);
    player->setIsAlive(false);
    player->setKit(2);
    return true;
}

bool ServerGameLogic::_destroyPlayer(world::IPlayer* player) {
    if (!player || !game) return true;
    ISquadManager* squads = game->getSquadManager();
    if (!squads) return true;
    const int team = player->getTeam();
    if (player->getIsCommander()) squads->resignCommander(team);
    if (player->getSquadId() != 0)
        squads->removeFromSquad(team, static_cast<int>(player->getSquadId()), player->getId(), false);
    squads->removeCommanderApplicant(team, player->getId());
    return true;
}

void ServerGameLogic::_destroyObject(world::IObject*) {
    // Killing the occupants of a destroyed vehicle joins with the player-controlled
    // objects' seat tables.
}

void ServerGameLogic::handleEvent(EventCategory category, unsigned int id, EventNode* node, void* data) {
    if (category == EC_Game) {
        switch (id) {
        case 1:
            _destroyObject(static_cast<world::IObject*>(data));
            return;
        case 2:
            _destroyPlayer(static_cast<world::IPlayer*>(data));
            return;
        case 3:
            return;
        case 4:
            _createPlayer(static_cast<world::IPlayer*>(data));
            return;
        case 5:
            spawnPlayer(static_cast<world::IPlayer*>(data), nullptr);
            return;
        case 6:
            return;
        default:
            break;
        }
    } else if (category == EC_GameLogic && id == 8 && data && playerManager && game) {
        const auto* values = static_cast<const std::int32_t*>(data);
        if (world::IPlayer* p = playerManager->getPlayerFromId(values[0])) {
            const int oldTeam = values[1] == 1 ? 2 : 1;
            if (ISquadManager* squads = game->getSquadManager()) {
                if (p->getSquadId() != 0)
                    squads->removeFromSquad(oldTeam, static_cast<int>(p->getSquadId()), p->getId(), false);
                if (p->getIsCommander()) squads->resignCommander(oldTeam);
                squads->removeCommanderApplicant(oldTeam, p->getId());
            }
            p->setSquadInviteMask(0);
        }
    }
    GameLogic::handleEvent(category, id, node, data);
}

// ---------------------------------------------------------------------------------------
// Tickets

void ServerGameLogic::setTicketChangePerSecond(unsigned int team, float change) {
    if (team != 1 && team != 2) return;
    if (!std::isfinite(change)) change = 0.0f;
    m_ticketChangePerSecond[team - 1] = change;
    if (world::TeamScore* t = teamScore(team)) t->setTicketBleed(change != 0.0f);
}

float ServerGameLogic::getTicketChangePerSecond(unsigned int team) const {
    return team == 1 || team == 2 ? m_ticketChangePerSecond[team - 1] : -1.0f;
}

void ServerGameLogic::setTicketState(unsigned int team, int state) {
    if (world::TeamScore* t = teamScore(team)) t->setTicketState(state);
}

int ServerGameLogic::getTicketState(unsigned int team) const {
    const world::TeamScore* t = teamScore(team);
    return t ? t->ticketState : -1;
}

void ServerGameLogic::setNumberOfTickets(unsigned int team, unsigned int tickets) {
    // The count is a signed number to the team score: 4294967295 is -1 and becomes 0.
    if (world::TeamScore* t = teamScore(team)) t->setTickets(static_cast<int>(tickets));
}

int ServerGameLogic::getNumberOfTickets(unsigned int team) const {
    const world::TeamScore* t = teamScore(team);
    return t ? t->tickets : 0;
}

void ServerGameLogic::setTicketLimit(unsigned int team, int id, int tickets) {
    if (team == 1 || team == 2) m_ticketLimits[team - 1].emplace(id, tickets);
}

int ServerGameLogic::getTicketLimit(unsigned int team, int id) const {
    if (team != 1 && team != 2) return -1;
    auto it = m_ticketLimits[team - 1].find(id);
    return it == m_ticketLimits[team - 1].end() ? 0 : it->second;
}

int ServerGameLogic::getTicketLimitReachedId(unsigned int index, int tickets) const {
    if (index > 1) return 0;
    for (const auto& [id, limit] : m_ticketLimits[index])
        if (tickets <= limit && limit < m_previousTickets[index]) return -id;
    return 0;
}

void ServerGameLogic::setDefaultNumberOfTickets(unsigned int team, unsigned int tickets) {
    if (team == 1 || team == 2) m_defaultTickets[team - 1] = tickets;
}

unsigned int ServerGameLogic::getDefaultNumberOfTickets(unsigned int team) const {
    const int maxPlayers = game ? game->getCurrentMapMaxPlayers() : 0;
    return getDefaultNumberOfTicketsEx(static_cast<unsigned int>(std::max(0, maxPlayers)), team);
}

void ServerGameLogic::setDefaultNumberOfTicketsEx(unsigned int maxPlayers, unsigned int team, unsigned int tickets) {
    if (team == 1 || team == 2) m_startTicketsPerSetup[team - 1][maxPlayers] = tickets;
}

unsigned int ServerGameLogic::getDefaultNumberOfTicketsEx(unsigned int maxPlayers, unsigned int team) const {
    if (team != 1 && team != 2) return 0;
    const auto& table = m_startTicketsPerSetup[team - 1];
    if (table.empty()) return m_defaultTickets[team - 1];
    if (table.size() == 1) return table.begin()->second;
    auto it = table.lower_bound(maxPlayers);
    return it == table.end() ? table.rbegin()->second : it->second;
}

void ServerGameLogic::setTicketLossPerMin(unsigned int team, float v) {
    if (team == 1 || team == 2) m_ticketLossPerMin[team - 1] = v;
}

float ServerGameLogic::getTicketLossPerMin(unsigned int team) const {
    return team == 1 || team == 2 ? m_ticketLossPerMin[team - 1] : -1.0f;
}

void ServerGameLogic::uPlayingTicketSystem(float dt) {
    for (int i = 0; i < 2; ++i) {
        const unsigned int team = static_cast<unsigned int>(i + 1);
        world::TeamScore* score = teamScore(team);
        if (!score) continue;
        const float change = m_ticketChangePerSecond[i];
        if (std::fabs(change) > 0.0f) {
            float acc = m_ticketAccumulator[i] + change * dt;
            if (!std::isfinite(acc)) acc = 0.0f;
            if (-acc > static_cast<float>(score->tickets)) acc = -static_cast<float>(score->tickets);
            const int n = static_cast<int>(std::ceil(acc));
            if (n < 0) score->subTicket(-n);
            m_ticketAccumulator[i] = acc - static_cast<float>(n);
        }
        const int current = score->tickets;
        if (current != m_previousTickets[i]) {
            const int id = getTicketLimitReachedId(static_cast<unsigned int>(i), current);
            if (id != 0) scriptEventSink(python::SETicketLimitReached, 2, static_cast<int>(team), id);
        }
        m_previousTickets[i] = current;
    }
}

} // namespace kelo::ruv
