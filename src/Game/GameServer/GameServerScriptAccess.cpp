// What the game-mode scripts reach of the game server and the server game logic through the
// module `host`: round control, ticket limits and bleeding, events to clients, chat, the
// end-of-round data, the current map, the server settings and the commanders. Installed
// when the game server starts.
#include <cstring>

#include "Game/GameEvents/AwardEvents.h"
#include "Game/GameEvents/PostRemoteEvent.h"
#include "Game/GameEvents/PythonCommandEvent.h"
#include "Game/GameLogic/IGameLogic.h"
#include "Game/GameLogic/ISquadManager.h"
#include "Game/GameLogic/ScoreSystem/IScoreManager.h"
#include "Game/GameLogic/ScoreSystem/TeamScore.h"
#include "Game/GameLogic/ServerGameLogic.h"
#include "Game/GameServer/GameServer.h"
#include "Game/GameServer/InfoBlocks.h"
#include "Game/GameServer/ServerSettings.h"
#include "Game/Persistence/StatsManager.h"
#include "Game/Python/GameRulesAccess.h"
#include "Game/Python/PersistenceFunctions.h"
#include "Scene/Object/IPlayer.h"
#include "Scene/Object/IPlayerManager.h"

namespace kelo::ruv {

namespace {

GameServer* server() { return game && game->queryInterface(IID_IGameServer) ? dynamic_cast<GameServer*>(game) : nullptr; }

ServerGameLogic* serverLogic() { return dynamic_cast<ServerGameLogic*>(gameLogic); }

std::string currentMapName() {
    GameServer* s = server();
    return s ? s->getMapInfo().getMapName() : std::string();
}

int currentMapMaxPlayers() {
    GameServer* s = server();
    return s ? s->getMapInfo().getMaxNumberOfPlayers() : 0;
}

python::ServerSettingValue integer(long long v) {
    python::ServerSettingValue r;
    r.kind = python::ServerSettingValue::Int;
    r.integer = v;
    return r;
}

python::ServerSettingValue serverSetting(const std::string& name) {
    ServerSettings* s = ServerSettings::instance();
    python::ServerSettingValue r;
    if (!s) return r;
    if (name == "ticketRatio") return integer(s->ticketRatio);
    if (name == "maxPlayers") return integer(s->maxPlayers);
    if (name == "gameMode" || name == "mapName") {
        GameServer* g = server();
        r.kind = python::ServerSettingValue::Text;
        if (g) r.text = name == "gameMode" ? g->getMapInfo().getGameMode() : g->getMapInfo().getMapName();
        return r;
    }
    if (name == "timeLimit") return integer(s->getTimeLimit());
    if (name == "scoreLimit") return integer(s->scoreLimit);
    if (name == "autoBalance") return integer(s->autoBalanceTeam ? 1 : 0);
    if (name == "teamRatioPct") {
        r.kind = python::ServerSettingValue::Float;
        r.real = s->teamRatioPercent;
        return r;
    }
    if (name == "tkpEnabled") return integer(s->tkPunishEnabled ? 1 : 0);
    if (name == "tkpNeeded") return integer(s->tkNumPunishToKick);
    if (name == "tkpDefault") return integer(s->tkPunishByDefault ? 1 : 0);
    if (name == "globRank") return integer(s->getUseGlobalRank() ? 1 : 0);
    if (name == "globUnlocks") return integer(s->getUseGlobalUnlocks() ? 1 : 0);
    if (name == "ranked") return integer(s->getRanked() ? 1 : 0);
    return r;
}

void sendGameLogicEvent(int playerId, unsigned int eventId, std::int32_t data) {
    if (!game) return;
    unsigned char bytes[4];
    const auto u = static_cast<std::uint32_t>(data);
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<unsigned char>(u >> (8 * i));
    game->sendGameEventIfConnected(static_cast<unsigned int>(playerId),
                                   new PostRemoteEvent(EC_GameLogic, eventId, playerId, bytes, 4, 0.0f));
}

void sendPythonCommand(int playerId, int commandId, const std::int32_t v[4]) {
    if (!game) return;
    if (playerId == -1) {
        game->sendGameEventToAllConnected(new PythonCommandEvent(commandId, playerId, true, true, v[0], v[1], v[2], v[3]));
        return;
    }
    world::IPlayer* local = playerManager ? playerManager->getLocalHumanPlayer() : nullptr;
    const bool isLocal = local && local->getId() == playerId;
    game->sendGameEventIfConnected(static_cast<unsigned int>(playerId),
                                   new PythonCommandEvent(commandId, playerId, isLocal, isLocal, v[0], v[1], v[2], v[3]));
}

void sendMedal(int playerId, int medal, int value) {
    if (game) game->sendGameEventToAllPlaying(new MedalEvent(medal, playerId, value));
}

void sendRank(int playerId, int rank, int value) {
    if (game)
        game->sendGameEventToAllPlaying(
            new RankEvent(RankEvent::RETRankChanged, rank, static_cast<unsigned int>(value), playerId));
}

void say(const std::string& text, int channel, int messageType, int target, int flags) {
    if (GameServer* s = server())
        s->say(text, static_cast<TargetChannel>(channel), static_cast<ChannelMessageType>(messageType),
               static_cast<unsigned int>(target), static_cast<unsigned int>(flags));
}

void sendEndOfRoundData(const std::string& text) {
    GameServer* s = server();
    if (!s) return;
    EndOfRoundInfo info;
    info.setData(text);
    if (ServerSettings* settings = ServerSettings::instance()) info.setDelay(settings->getEndOfRoundDelay());
    TicketHistory::Ticket ticket;
    ticket.mapName = currentMapName();
    ticket.gameMode = "$gamemode_fixme";
    ticket.maxPlayers = currentMapMaxPlayers();
    if (world::scoreManager) {
        ticket.victoryType = world::scoreManager->getVictoryType();
        ticket.winner = world::scoreManager->getWinner();
    }
    for (int team = 1; team <= 2; ++team) {
        ticket.teams[team - 1].teamName = gameLogic ? gameLogic->getTeamName(team) : std::string();
        ticket.teams[team - 1].tickets =
            world::scoreManager ? world::scoreManager->getTeamScore(static_cast<unsigned int>(team)).tickets : 0;
    }
    if (gameLogic) {
        TicketHistory history = gameLogic->getTicketHistory();
        history.entries.push_back(ticket);
        gameLogic->setTicketHistory(history);
    }
    s->sendDataBlockToAll(8, info.getNetBuffer(), info.getNetBufferSize(), true);
}

} // namespace

void installScriptAccess() {
    python::GameRulesAccess a;
    a.endGame = [](int winner, int victoryType) {
        if (ServerGameLogic* l = serverLogic()) l->endGame(static_cast<unsigned int>(winner), victoryType);
    };
    a.addTicketLimit = [](int team, int key, int tickets) {
        if (ServerGameLogic* l = serverLogic()) l->setTicketLimit(static_cast<unsigned int>(team), key, tickets);
    };
    a.getTicketLimit = [](int team, int key) {
        ServerGameLogic* l = serverLogic();
        return l ? l->getTicketLimit(static_cast<unsigned int>(team), key) : 0;
    };
    a.setTicketChangePerSecond = [](int team, float change) {
        if (ServerGameLogic* l = serverLogic()) l->setTicketChangePerSecond(static_cast<unsigned int>(team), change);
    };
    a.getTicketChangePerSecond = [](int team) {
        ServerGameLogic* l = serverLogic();
        return l ? l->getTicketChangePerSecond(static_cast<unsigned int>(team)) : 0.0f;
    };
    a.startTickets = [](int team) {
        return gameLogic ? static_cast<int>(gameLogic->getDefaultNumberOfTicketsEx(
                               static_cast<unsigned int>(currentMapMaxPlayers()), static_cast<unsigned int>(team)))
                         : 0;
    };
    a.mapName = &currentMapName;
    a.mapMaxPlayers = &currentMapMaxPlayers;
    a.serverSetting = &serverSetting;
    a.sendGameLogicEvent = &sendGameLogicEvent;
    a.sendPythonCommand = &sendPythonCommand;
    a.sendMedal = &sendMedal;
    a.sendRank = &sendRank;
    a.say = &say;
    a.sendEndOfRoundData = &sendEndOfRoundData;
    a.commander = [](int team) {
        ISquadManager* squads = game ? game->getSquadManager() : nullptr;
        return squads ? squads->getCommander(team) : -1;
    };
    python::setGameRulesAccess(a);

    // The persistence functions: the back-end request reported last, the statistics manager,
    // the keeper of running requests and the unlock hand-over.
    python::PersistenceAccess p;
    p.currentPersistenceObject = []() -> IBase* {
        GameServer* s = server();
        return s ? s->getCurrentPersistenceObject() : nullptr;
    };
    p.setCurrentPersistenceObject = [](IBase* query) {
        if (GameServer* s = server()) s->setCurrentPersistenceObject(query);
    };
    p.statsManager = []() -> IStatsManager* {
        GameServer* s = server();
        return s ? s->getStatsManager() : nullptr;
    };
    p.addPersistenceConnection = [](HTTPRequest* request) {
        GameServer* s = server();
        return s && s->addPersistenceConnection(request);
    };
    p.setUnlocks = [](world::IPlayer* player, world::IPlayer::UnlockMaps* maps) {
        if (ServerGameLogic* l = serverLogic()) l->setUnlocks(player, maps);
    };
    python::setPersistenceAccess(p);
}

} // namespace kelo::ruv
