#pragma once
// The game's script events: what scripts can register handlers for, by name.

namespace kelo::ruv::python {

enum ScriptEvent : int {
    SEReset = 0,
    SEPlayerKilled = 1,
    SEPlayerRevived = 2,
    SEPlayerDeath = 3,
    SEPickupKit = 4,
    SEDropKit = 5,
    SEPlayerChangeWeapon = 6,
    SEPlayerChangeTeams = 7,
    SEPlayerChangedSquad = 8,
    SEChangedCommander = 9,
    SEChangedSquadLeader = 10,
    SEPlayerConnect = 11,
    SEPlayerDisconnect = 12,
    SEPlayerBanned = 13,
    SEPlayerKicked = 14,
    SEPlayerUnlocksResponse = 15,
    SEPlayerStatsResponse = 16,
    SEPlayerAwardsResponse = 17,
    SEEnterVehicle = 18,
    SEExitVehicle = 19,
    SEPlayerSpawn = 20,
    SEControlPointChangedOwner = 21,
    SETicketLimitReached = 22,
    SETimeLimitReached = 23,
    SEPlayerScore = 24,
    SEPlayerRepairPoint = 25,
    SEPlayerHealPoint = 26,
    SEPlayerGiveAmmoPoint = 27,
    SEPlayerTeamDamagePoint = 28,
    SEConsoleSendCommand = 29,
    SEClientCommand = 30,
    SEServerReady = 31,
    SEBeginRound = 32,
    SEEndRound = 33,
    SERemoteCommand = 34,
    SEChatMessage = 35,
};
constexpr int ScriptEventCount = 36;

struct ScriptEventName {
    const char* name;
    int id;
};
// The names in id order, ended by {nullptr, 36}.
extern const ScriptEventName scriptEventMap[ScriptEventCount + 1];

// The id of an event name (compared exactly, with case), or -1.
int findScriptEvent(const char* name);

// The channel name that ChatMessage passes for a chat channel number.
const char* chatChannelName(int channel);

} // namespace kelo::ruv::python
