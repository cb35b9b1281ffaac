#include "Game/Python/ScriptEvent.h"

#include <cstring>

namespace kelo::ruv::python {

const ScriptEventName scriptEventMap[ScriptEventCount + 1] = {
    {"Reset", 0},
    {"PlayerKilled", 1},
    {"PlayerRevived", 2},
    {"PlayerDeath", 3},
    {"PickupKit", 4},
    {"DropKit", 5},
    {"PlayerChangeWeapon", 6},
    {"PlayerChangeTeams", 7},
    {"PlayerChangedSquad", 8},
    {"ChangedCommander", 9},
    {"ChangedSquadLeader", 10},
    {"PlayerConnect", 11},
    {"PlayerDisconnect", 12},
    {"PlayerBanned", 13},
    {"PlayerKicked", 14},
    {"PlayerUnlocksResponse", 15},
    {"PlayerStatsResponse", 16},
    {"PlayerAwardsResponse", 17},
    {"EnterVehicle", 18},
    {"ExitVehicle", 19},
    {"PlayerSpawn", 20},
    {"ControlPointChangedOwner", 21},
    {"TicketLimitReached", 22},
    {"TimeLimitReached", 23},
    {"PlayerScore", 24},
    {"PlayerRepairPoint", 25},
    {"PlayerHealPoint", 26},
    {"PlayerGiveAmmoPoint", 27},
    {"PlayerTeamDamagePoint", 28},
    {"ConsoleSendCommand", 29},
    {"ClientCommand", 30},
    {"ServerReady", 31},
    {"BeginRound", 32},
    {"EndRound", 33},
    {"RemoteCommand", 34},
    {"ChatMessage", 35},
    {nullptr, 36},
};

int findScriptEvent(const char* name) {
    if (!name) return -1;
    for (const ScriptEventName* e = scriptEventMap; e->name; ++e)
        if (std::strcmp(e->name, name) == 0) return e->id;
    return -1;
}

const char* chatChannelName(int channel) {
    static const char* const names[] = {"Global",
                                        "Team",
                                        "Commander",
                                        "Squad",
                                        "SquadLeader",
                                        "SquadId",
                                        "LocalTeamMedic",
                                        "LocalGroundVehicle",
                                        "LocalAirVehicle",
                                        "Local",
                                        "LocalTeam",
                                        "Vehicle",
                                        "ServerMessage",
                                        "ServerTeamMessage",
                                        "Player",
                                        "LocalRevive",
                                        "LocalRevive",
                                        "TeamAndLocalEnemies",
                                        "SquadAndLocalEnemies",
                                        "Invalid"};
    if (channel < 0 || channel >= static_cast<int>(sizeof names / sizeof names[0])) return "(unknown)";
    return names[channel];
}

} // namespace kelo::ruv::python
