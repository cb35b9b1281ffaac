#include "Game/ModuleKZR.h"

#include "Game/GameServer/GameServer.h"
#include "Game/GameServer/PlayerManager.h"
#include "Game/IGame.h"
#include "Game/Main/KZREngine.h"
#include "Game/Main/KZRRender.h"
#include "Game/TargetChannel.h"
#include "Game/Utility/Vars.h"
#include "IO/Console/ConsoleBinding.h"

namespace kelo::ruv {

namespace {

KZREngine* engineTarget() { return kzrEngine; }
IGame* gameTarget() { return game ? static_cast<IGame*>(game->queryInterface(IID_IGame)) : nullptr; }
IGameServer* gameServerTarget() {
    return game ? static_cast<IGameServer*>(game->queryInterface(IID_IGameServer)) : nullptr;
}
IGameClient* gameClientTarget() {
    return game ? static_cast<IGameClient*>(game->queryInterface(IID_IGameClient)) : nullptr;
}
KZRRender* rendererTarget() { return kzrEngine ? kzrEngine->getRenderer() : nullptr; }

using Engine = cmd::Target<&engineTarget>;
using Game = cmd::Target<&gameTarget>;
using GameServer = cmd::Target<&gameServerTarget>;
using GameClient = cmd::Target<&gameClientTarget>;
using Renderer = cmd::Target<&rendererTarget>;

void radioMessage(ConsoleCall& c) {
    // No local player exists on a dedicated server.
    if (IGame* g = gameTarget())
        g->radioMessage(c.arg<TargetChannel>(0), c.arg<std::string>(1), nullptr, 0, true, false);
}

void startGame(ConsoleCall&, KZREngine& e) { e.startGame(false, false); }
void shutdownGame(ConsoleCall&, KZREngine& e) { e.shutdownGame(true); }
void hostServer(ConsoleCall& c, KZREngine& e) {
    e.hostServer(c.arg<std::string>(0), c.count() > 1 ? c.arg<std::string>(1) : std::string("conquest"));
}
void togglePlayerDemo(ConsoleCall& c, IGameClient& client) { client.togglePlayerDemo(c.arg<bool>(0)); }

constexpr ConsoleDecl kzrCommands[] = {
    cmd::group("Game", fullAccess, COCDefault).dynamicNames(),
    Game::method<&IGame::unload>("unload"),
    cmd::Global::custom<&radioMessage, void, TargetChannel, std::string>("radioMessage").staticName(),
    Game::prop<&IGame::getSimulationRate, &IGame::setSimulationRate>("simulationRate"),
    cmd::group("Game", endUserAccess, COCDefault).dynamicNames(),
    GameServer::method<&IGameServer::sayAll>("sayAll"),
    GameServer::method<&IGameServer::sayTeam>("sayTeam"),
    Engine::prop<&KZREngine::getLockFPS, &KZREngine::setLockFPS>("lockFps"),
    Engine::prop<&KZREngine::getAllowToggleFullscreen, &KZREngine::setAllowToggleFullscreen>(
        "allowToggleFullscreen"),
    Renderer::method<&KZRRender::toggleFullscreen>("toggleFullscreen"),
    cmd::group("Vars", fullAccess, COCDefault),
    cmd::Global::method<&Vars::set>("set"),
    cmd::group("demo", endUserAccess, COCDefault).dynamicNames(),
    Engine::method<&KZREngine::recordDemo>("recordDemo"),
    Engine::method<&KZREngine::stopRecording>("stopRecording"),
    Engine::method<&KZREngine::shutdownDemo>("shutdownDemo"),
    cmd::group("demo", fullAccess, COCDefault).dynamicNames(),
    GameClient::method<&IGameClient::restartDemo>("restartDemo"),
    GameClient::custom<&togglePlayerDemo, void, bool>("togglePlayerDemo"),
    GameClient::method<&IGameClient::toggleCameraDemo>("toggleCameraDemo"),
    GameClient::method<&IGameClient::toggleDemoPauseOrPlay>("toggleDemoPauseOrPlay"),
    cmd::group("kzrEngine", fullAccess, COCDefault).dynamicNames(),
    Engine::custom<&startGame, void>("startGame"),
    Engine::custom<&shutdownGame, void>("shutdownGame"),
    // Declared as answering a bool; it reports nothing, so it is no dynamic command.
    Engine::custom<&hostServer, bool, std::string, std::string>("hostServer", 1).hideResult(),
};

ConsoleTable& kzrTable() {
    static ConsoleTable table(kzrCommands);
    return table;
}

} // namespace

IBase* ModuleKZR::queryInterface(unsigned int iid) {
    return iid == IID_IBase || iid == IID_IModule || iid == IID_IClassServer ? this : nullptr;
}

void ModuleKZR::getClassList(std::vector<ClassRegInfo>& classes) {
    classes.push_back({CID_GameServer, "kelo.zq.gameServer", &createGameServer});
    classes.push_back({world::CID_PlayerManager, world::PlayerManagerClassName, &world::PlayerManager::create});
}

void ModuleKZR::getSingletonList(std::vector<SingletonRegInfo>& singletons) {
    // The player manager's singleton belongs to the world module, which is not built yet;
    // it is published here until then.
    singletons.push_back({"PlayerManager", reinterpret_cast<void**>(&playerManager), world::IID_IPlayerManager,
                          world::CID_PlayerManager, SF_CreateNow});
}

bool ModuleKZR::init() {
    kzrTable().registerObjects();
    return true;
}

void ModuleKZR::close() { kzrTable().unregisterObjects(); }

} // namespace kelo::ruv
