// Operations of the game logic that scripts and the console call for the local human player
// (a dedicated server has none): taking or handing on squad leadership, and a script command
// sent to the other side.
#include "Game/GameEvents/PythonCommandEvent.h"
#include "Game/GameLogic/GameLogic.h"
#include "Game/GameLogic/ISquadManager.h"
#include "Game/IGame.h"
#include "Scene/Object/IPlayer.h"
#include "Scene/Object/IPlayerManager.h"

namespace kelo::ruv {

bool GameLogic::becomeSquadLeader(bool take) {
    world::IPlayer* local = playerManager ? playerManager->getLocalHumanPlayer() : nullptr;
    ISquadManager* squads = game ? game->getSquadManager() : nullptr;
    if (!local || !squads) return false;
    const int team = local->getTeam();
    const int squad = static_cast<int>(local->getSquadId());
    if (take) {
        // Only a computer-controlled leader gives way.
        if (local->getIsSquadLeader()) return false;
        world::IPlayer* leader = playerManager->getPlayerFromId(squads->getSquadLeader(team, squad));
        if (!leader || !leader->getIsAIPlayer()) return false;
        return squads->setSquadLeader(team, squad, local->getId(), false);
    }
    if (!local->getIsSquadLeader()) return false;
    return squads->findNewSquadLeader(team, squad, local->getId());
}

bool GameLogic::remoteCommand(int command, int a, int b, int c, int d) {
    world::IPlayer* local = playerManager ? playerManager->getLocalHumanPlayer() : nullptr;
    auto* event = new PythonCommandEvent(command, local ? local->getId() : 255, true, false, a, b, c, d);
    // Receiver -1: every side. A server has no connection under that id, so the event goes
    // nowhere there; a client hands it to the server.
    if (game) game->sendGameEvent(0xFFFFFFFFu, event);
    else event->release();
    return true;
}

} // namespace kelo::ruv
