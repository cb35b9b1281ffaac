#pragma once
// The commands of the console object "SquadManager" (full access), active while a game
// exists: joining and leaving squads, commanders, renaming a squad, and the listings of a
// team's squads and of a squad's members. The four that act for the local human player do
// nothing on a server, which has none.
#include <string>

namespace kelo::ruv {

class ConsoleTable;
class IGame;

// The game module registers the table first in its list.
ConsoleTable& squadCommandTable();

// The listings: "id:<id> <name> is public." (or private) for squads 0 to 7 of the team;
// "id:<id> <name>" for the members of a squad other than the team's commander. Each line
// ends in a line feed; nothing to list gives "".
std::string listSquads(IGame& game, int team);
std::string listSquadMembers(int team, int squadId);

} // namespace kelo::ruv
