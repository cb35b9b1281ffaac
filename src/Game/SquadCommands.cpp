#include "Game/SquadCommands.h"

#include "Game/GameLogic/ISquadManager.h"
#include "Scene/Object/IPlayerManager.h"
#include "Game/IGame.h"
#include "IO/Console/ConsoleBinding.h"
#include "Scene/Object/IPlayer.h"

namespace kelo::ruv {

namespace {

IGame* currentGame() { return game; }
using OnGame = cmd::Target<&currentGame>;
using S = std::string;

// The local human player and the squad manager, when both exist (never on a server).
world::IPlayer* localPlayer(IGame& g, ISquadManager*& squads) {
    squads = g.getSquadManager();
    world::IPlayer* player = playerManager ? playerManager->getLocalHumanPlayer() : nullptr;
    return squads ? player : nullptr;
}

void joinSquad(ConsoleCall& c, IGame& g) {
    ISquadManager* squads = nullptr;
    if (world::IPlayer* p = localPlayer(g, squads)) squads->addToSquad(p->getTeam(), c.arg<int>(0), p->getId());
}
void leaveSquad(ConsoleCall& c, IGame& g) {
    ISquadManager* squads = nullptr;
    if (world::IPlayer* p = localPlayer(g, squads))
        squads->removeFromSquad(p->getTeam(), c.arg<int>(0), p->getId(), false);
}
void makeMeCommander(ConsoleCall&, IGame& g) {
    ISquadManager* squads = nullptr;
    if (world::IPlayer* p = localPlayer(g, squads)) squads->setCommander(p->getTeam(), p->getId());
}
void popNextCommanderApplicant(ConsoleCall& c, IGame& g) {
    if (ISquadManager* squads = g.getSquadManager()) squads->popNextCommanderApplicant(c.arg<int>(0));
}
// The flag must be given and changes nothing.
void changeSquadName(ConsoleCall& c, IGame& g) {
    ISquadManager* squads = nullptr;
    if (world::IPlayer* p = localPlayer(g, squads))
        squads->setSquadName(p->getTeam(), static_cast<int>(p->getSquadId()), p->getId(), c.arg<S>(0), false);
}
void listSquadsCommand(ConsoleCall& c, IGame& g) { c.ret(listSquads(g, c.arg<int>(0))); }
void listSquadMembersCommand(ConsoleCall& c, IGame&) { c.ret(listSquadMembers(c.arg<int>(0), c.arg<int>(1))); }

constexpr ConsoleDecl squadCommands[] = {
    cmd::group("SquadManager", fullAccess, COCDefault).dynamicNames(),
    OnGame::custom<&joinSquad, void, int>("joinSquad"),
    OnGame::custom<&leaveSquad, void, int>("leaveSquad"),
    OnGame::custom<&makeMeCommander, void>("makeMeCommander"),
    OnGame::custom<&popNextCommanderApplicant, void, int>("popNextCommanderApplicant"),
    OnGame::custom<&changeSquadName, void, S, bool>("changeSquadName"),
    OnGame::custom<&listSquadMembersCommand, S, int, int>("listSquadMembers"),
    OnGame::custom<&listSquadsCommand, S, int>("listSquads"),
};

void appendIdLine(std::string& out, int id, const std::string& text) {
    out += "id:";
    out += std::to_string(id);
    out += ' ';
    out += text;
}

} // namespace

ConsoleTable& squadCommandTable() {
    static ConsoleTable table(squadCommands);
    return table;
}

std::string listSquads(IGame& g, int team) {
    std::string out;
    ISquadManager* squads = g.getSquadManager();
    if (!squads) return out;
    for (int id = 0; id <= 7; ++id) {
        const ISquad* squad = squads->getSquadInfo(team, id);
        if (!squad) continue;
        appendIdLine(out, id, squad->getSquadName());
        out += squad->getIsPrivate() ? " is private.\n" : " is public.\n";
    }
    return out;
}

std::string listSquadMembers(int team, int squadId) {
    std::string out;
    if (!playerManager) return out;
    // A copy: the manager refills its list on the next query.
    const world::PlayerList members = playerManager->getPlayersInSquad(team, squadId);
    for (world::IPlayer* p : members) {
        if (!p) continue;
        appendIdLine(out, p->getId(), p->getName());
        out += '\n';
    }
    return out;
}

} // namespace kelo::ruv
