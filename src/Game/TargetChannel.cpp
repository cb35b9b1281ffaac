#include "Game/TargetChannel.h"

#include <istream>
#include <ostream>
#include <string>

#include "IO/Console/ConsoleStreamType.h"

namespace kelo::ruv {

namespace {
const char* const channelNames[] = {
    "TCGlobal",         "TCTeam",          "TCCommander",          "TCSquad",
    "TCSquadLeader",    "TCSquadId",       "TCLocalTeamMedic",     "TCLocalGroundVehicle",
    "TCLocalAirVehicle", "TCLocal",        "TCLocalTeam",          "TCVehicle",
    "TCServerMessage",  "TCServerTeamMessage", "TCPlayer",         "TCLocalRevive",
    "TCAutoLocalRevive", "TCTeamAndLocalEnemies", "TCSquadAndLocalEnemies",
};
constexpr int channelCount = static_cast<int>(sizeof channelNames / sizeof channelNames[0]);
} // namespace

std::ostream& operator<<(std::ostream& out, TargetChannel channel) {
    const int v = static_cast<int>(channel);
    return out << (v >= 1 && v < channelCount ? channelNames[v] : "TCGlobal");
}

std::istream& operator>>(std::istream& in, TargetChannel& channel) {
    std::string word;
    in >> word;
    channel = TCGlobal;
    for (int i = 0; i < channelCount; ++i) {
        if (word == channelNames[i]) {
            channel = static_cast<TargetChannel>(i);
            break;
        }
    }
    // An unknown word still reads (as TCGlobal); only a missing word fails.
    return in;
}

KZR_DEFINE_CONSOLE_STREAM_TYPE(targetChannelConsole, TargetChannel, "TargetChannel")

} // namespace kelo::ruv
