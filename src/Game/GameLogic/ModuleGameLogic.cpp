#include "Game/GameLogic/ModuleGameLogic.h"

#include "Game/Game.h"
#include "Game/GameLogic/Player.h"
#include "Game/GameLogic/ScoreSystem/ScoreManager.h"
#include "Game/GameLogic/ServerGameLogic.h"
#include "Game/GameLogic/SpawnSystem/SpawnManager.h"
#include "Game/GameLogic/SpawnSystem/SpawnPoint.h"
#include "Game/GameServer/PlayerManager.h"
#include "Game/IGame.h"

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
    classes.push_back({world::CID_ScoreManager, "kelo.ruv.world.ScoreManager", &world::ScoreManager::create});
    classes.push_back({CID_SpawnManager, "kelo.zq.SpawnManager", &SpawnManager::create});
}

bool ModuleGameLogic::init() {
    setSpawnManager(CID_SpawnManager);
    world::setScoreManager(world::CID_ScoreManager);
    Game::StaticNetworkables hooks;
    hooks.scoreManagerNetworkable = &scoreNetworkable;
    Game::setStaticNetworkables(hooks);
    world::Player::install();
    (void)spawnPointTunables(); // the spawn points' tunables exist from start-up
    return true;
}

void ModuleGameLogic::close() {
    releaseGameLogic();
    if (world::PlayerManager::getPlayerMaker() == &world::Player::make) world::PlayerManager::setPlayerMaker(nullptr);
    Game::setStaticNetworkables(Game::StaticNetworkables{});
    if (world::scoreManager) {
        world::scoreManager->release();
        world::scoreManager = nullptr;
    }
    if (spawnManager) {
        spawnManager->release();
        spawnManager = nullptr;
    }
}

} // namespace kelo::ruv
