#pragma once
// Script events that the game rules raise with players and objects in their argument
// tuples (kills, deaths, team changes, kit pickups, support points, revives). They go
// through one sink so that tests can record them; the default sink hands them to the
// script host, which ignores them while it is not initialised.
#include <map>

namespace kelo::ruv {

namespace world {
class IObject;
class IPlayer;
} // namespace world

// Assistants of a kill and their assist type (3 first assist player, 2 further assist
// player or damage leader, 1 target designator); the first type entered stays.
using AssistTable = std::map<world::IPlayer*, int>;

struct RulesScriptEvent {
    int event = 0;
    world::IPlayer* player = nullptr;  // victim, actor or revived player
    world::IPlayer* other = nullptr;   // attacker or reviver
    world::IObject* object = nullptr;  // weapon, kit or target object
    world::IObject* vehicle = nullptr; // PlayerKilled and PlayerDeath
    const AssistTable* assists = nullptr;
    bool flag = false; // PlayerChangeTeams
};

// Where rules' script events go; tests replace it.
extern void (*rulesScriptEventSink)(const RulesScriptEvent& event);
// The script host's sink: builds the event's tuple and hands it over.
void sendRulesScriptEventToHost(const RulesScriptEvent& event);

inline void raiseRulesScriptEvent(const RulesScriptEvent& event) {
    if (rulesScriptEventSink) rulesScriptEventSink(event);
}

} // namespace kelo::ruv
