#include "Game/GameLogic/ModuleGameLogic.h"

#include "Game/Game.h"
#include "Game/GameLogic/AdminCommands.h"
#include "Game/GameLogic/GameRuleCommands.h"
#include "Game/GameLogic/Player.h"
#include "Game/GameLogic/ScoreSystem/IScoreManager.h"
#include "Game/GameLogic/ServerGameLogic.h"
#include "Game/GameLogic/SpawnSystem/SpawnPoint.h"
#include "Game/GameServer/PlayerManager.h"
#include "Game/IGame.h"
#include "IO/Console/ConsoleBinding.h"

namespace kelo::ruv {

IGameLogic* gameLogic = nullptr;

namespace {

io::INetworkable* scoreNetworkable() {
    return world::scoreManager ? static_cast<io::INetworkable*>(world::scoreManager->queryInterface(io::IID_INetworkable))
                               : nullptr;
}

} // namespace

bool setGameLogic(unsigned int classId) {
    releaseGameLogic();
    IBase* made = createInstanceByClassId(classId, IID_IGameLogic);
    gameLogic = made ? static_cast<IGameLogic*>(made) : nullptr;
    return gameLogic != nullptr;
}

void releaseGameLogic() {
    IGameLogic* old = gameLogic;
    gameLogic = nullptr;
    if (old) old->release();
}

IBase* ModuleGameLogic::queryInterface(unsigned int iid) {
    return iid == IID_IBase || iid == IID_IModule || iid == IID_IClassServer ? this : nullptr;
}

void ModuleGameLogic::getClassList(std::vector<ClassRegInfo>& classes) {
    classes.push_back({CID_ServerGameLogic, "kelo.zq.serverGameLogic", &ServerGameLogic::create});
}

bool ModuleGameLogic::init() {
    adminCommandTable().registerObjects();
    Game::StaticNetworkables hooks;
    hooks.scoreManagerNetworkable = &scoreNetworkable;
    Game::setStaticNetworkables(hooks);
    world::Player::install();
    (void)spawnPointTunables(); // the spawn points' tunables exist from start-up
    gameLogicCommandTable().registerObjects();
    return true;
}

void ModuleGameLogic::close() {
    adminCommandTable().unregisterObjects();
    gameLogicCommandTable().unregisterObjects();
    releaseGameLogic();
    if (world::PlayerManager::getPlayerMaker() == &world::Player::make) world::PlayerManager::setPlayerMaker(nullptr);
    Game::setStaticNetworkables(Game::StaticNetworkables{});
}

} // namespace kelo::ruv
