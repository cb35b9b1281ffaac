#include "Game/Objects/Game/GameRuleSupport.h"

#include "Game/GameEvents/PostRemoteEvent.h"
#include "Game/GameLogic/IGameLogic.h"
#include "Game/IGame.h"
#include "Game/Objects/Game/IGameRuleLogic.h"
#include "Scene/Object/IObject.h"
#include "Scene/Object/IPlayer.h"
#include "Scene/Object/IPlayerControlObject.h"
#include "Scene/Object/IPlayerManager.h"

namespace kelo::ruv::world {

IGameRuleLogic* gameRuleLogic = nullptr;

namespace rules {

bool isServer() { return game && game->queryInterface(IID_IGameServer) != nullptr; }

int gameStatus() { return gameLogic ? gameLogic->getGameStatus() : 0; }

bool logicIsServer() { return gameLogic && gameLogic->isServer(); }

void sendNotice(IPlayer* player, unsigned int eventId, const void* data, unsigned int length, bool ifPlaying) {
    if (!player || !game) return;
    IPlayer* local = playerManager ? playerManager->getLocalHumanPlayer() : nullptr;
    auto* event = new PostRemoteEvent(EC_Engine, eventId, player == local, data, length, 0.0f);
    const auto id = static_cast<unsigned int>(player->getId());
    if (ifPlaying)
        game->sendGameEventIfPlaying(id, event);
    else
        game->sendGameEventIfConnected(id, event);
}

bool destroyOnAll(IObject* object) { return object && game && game->destroyObject(object); }

int pcoTeam(IObject* object) {
    auto* pco = object ? static_cast<IPlayerControlObject*>(object->queryInterface(IID_IPlayerControlObject)) : nullptr;
    return pco ? pco->getTeam() : 0;
}

void* playerControlOf(IObject* object) {
    for (IObject* o = object; o; o = o->getParent())
        if (IBase* pco = o->queryInterface(IID_IPlayerControlObject)) return pco;
    return nullptr;
}

} // namespace rules
} // namespace kelo::ruv::world
