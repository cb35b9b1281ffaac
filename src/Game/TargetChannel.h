#pragma once
// The audience of a chat or radio message, with its text forms ("TCGlobal" ...).
#include <iosfwd>

#include "IO/Console/ConsoleBinding.h"

namespace kelo::ruv {

enum TargetChannel : int {
    TCGlobal = 0,
    TCTeam = 1,
    TCCommander = 2,
    TCSquad = 3,
    TCSquadLeader = 4,
    TCSquadId = 5,
    TCLocalTeamMedic = 6,
    TCLocalGroundVehicle = 7,
    TCLocalAirVehicle = 8,
    TCLocal = 9,
    TCLocalTeam = 10,
    TCVehicle = 11,
    TCServerMessage = 12,
    TCServerTeamMessage = 13,
    TCPlayer = 14,
    TCLocalRevive = 15,
    TCAutoLocalRevive = 16,
    TCTeamAndLocalEnemies = 17,
    TCSquadAndLocalEnemies = 18,
};

// Writes the name of 1..18; 0 and any other value as "TCGlobal".
std::ostream& operator<<(std::ostream& out, TargetChannel channel);
// Reads one word; a word that is no channel name (numbers included) gives TCGlobal.
std::istream& operator>>(std::istream& in, TargetChannel& channel);

extern const ConsoleType targetChannelConsole;

} // namespace kelo::ruv

KZR_CONSOLE_TYPE(kelo::ruv::TargetChannel, kelo::ruv::targetChannelConsole)
