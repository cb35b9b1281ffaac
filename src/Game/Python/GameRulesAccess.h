#pragma once
// What the game-logic and player-manager functions of the module `host` reach of the game
// server and the server game logic, which sit above the host: round control, ticket limits
// and bleeding, the events sent to clients, chat, the end-of-round data, the map and the
// server settings, the squad manager's commanders. The game server installs them when it
// starts; a missing entry makes its function do nothing or answer the neutral value.
#include <cstdint>
#include <string>

namespace kelo::ruv::python {

// A server setting as `ss_getParam` answers it.
struct ServerSettingValue {
    enum Kind { None, Int, Float, Text } kind = None;
    long long integer = 0;
    double real = 0.0;
    std::string text;
};

struct GameRulesAccess {
    void (*endGame)(int winner, int victoryType) = nullptr;
    // Ticket-limit entries of team 1 or 2: an entry whose key exists keeps its count; a
    // missing key reads 0.
    void (*addTicketLimit)(int team, int key, int tickets) = nullptr;
    int (*getTicketLimit)(int team, int key) = nullptr;
    void (*setTicketChangePerSecond)(int team, float change) = nullptr;
    float (*getTicketChangePerSecond)(int team) = nullptr;
    // A team's start tickets for the current map's maximum number of players.
    int (*startTickets)(int team) = nullptr;
    // The current map: its name (empty before one runs) and its maximum number of players.
    std::string (*mapName)() = nullptr;
    int (*mapMaxPlayers)() = nullptr;
    // One of the settings of `ss_getParam` (kind None for an unknown name).
    ServerSettingValue (*serverSetting)(const std::string& name) = nullptr;
    // Game events to clients.
    void (*sendGameLogicEvent)(int playerId, unsigned int eventId, std::int32_t data) = nullptr;
    void (*sendPythonCommand)(int playerId, int commandId, const std::int32_t values[4]) = nullptr;
    void (*sendMedal)(int playerId, int medal, int value) = nullptr;
    void (*sendRank)(int playerId, int rank, int value) = nullptr;
    void (*say)(const std::string& text, int channel, int messageType, int target, int flags) = nullptr;
    // Appends the round's ticket-history record and sends the end-of-round block.
    void (*sendEndOfRoundData)(const std::string& text) = nullptr;
    // The team's commander's player id, -1 for none.
    int (*commander)(int team) = nullptr;
};

void setGameRulesAccess(const GameRulesAccess& access);
const GameRulesAccess& gameRulesAccess();

} // namespace kelo::ruv::python
