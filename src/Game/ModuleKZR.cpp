#include "Game/ModuleKZR.h"

#include <string>
#include <utility>

#include "Core/Debug.h"
#include "Game/GameServer/GameServer.h"
#include "Game/GameServer/PlayerManager.h"
#include "Game/IGame.h"
#include "Game/Objects/Base/StandIn/SoundTemplateStandInClass.h"
#include "Game/Main/KZREngine.h"
#include "Game/Main/KZRRender.h"
#include "Game/StandIn/SquadManagerStandIn.h"
#include "Game/TargetChannel.h"
#include "Scene/Object/Vars.h"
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

// ---- the game's life cycle: carried out at once, or kept until the frame ends ----

enum class GameRequestKind { Start, Shutdown, Host };
struct GameRequest {
    GameRequestKind kind;
    std::string level;
    std::string mode;
};

// A script in a loop cannot grow the list without bound; more requests than this within
// one frame are dropped with an Info line.
constexpr std::size_t MaxKeptRequests = 16;
int g_scopeDepth = 0;
std::vector<GameRequest> g_kept;

void carryOut(KZREngine& e, const GameRequest& r) {
    GameLifecycleScope scope;
    switch (r.kind) {
    case GameRequestKind::Start: startGameReplacing(e, false, false); break;
    case GameRequestKind::Shutdown: e.shutdownGame(true); break;
    case GameRequestKind::Host: e.hostServer(r.level, r.mode); break;
    }
}

void request(KZREngine& e, GameRequest r) {
    if (g_scopeDepth == 0) {
        carryOut(e, r);
        return;
    }
    if (g_kept.size() >= MaxKeptRequests) {
        KZR_INFO << "kzrEngine: too many game start and shutdown requests in one frame, request dropped";
        return;
    }
    g_kept.push_back(std::move(r));
}

void startGame(ConsoleCall&, KZREngine& e) { request(e, {GameRequestKind::Start, {}, {}}); }
void shutdownGame(ConsoleCall&, KZREngine& e) { request(e, {GameRequestKind::Shutdown, {}, {}}); }
void hostServer(ConsoleCall& c, KZREngine& e) {
    request(e, {GameRequestKind::Host, c.arg<std::string>(0),
                c.count() > 1 ? c.arg<std::string>(1) : std::string("conquest")});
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

GameLifecycleScope::GameLifecycleScope() { ++g_scopeDepth; }
GameLifecycleScope::~GameLifecycleScope() { --g_scopeDepth; }

bool startGameReplacing(KZREngine& engine, bool noConnect, bool unused) {
    if (game) engine.shutdownGame(true);
    return engine.startGame(noConnect, unused);
}

bool runEngineFrame(KZREngine& engine) {
    bool running;
    {
        GameLifecycleScope scope;
        running = engine.mainLoop();
    }
    if (!running) {
        dropKeptGameRequests();
        return false;
    }
    carryOutKeptGameRequests(engine);
    return !engine.getQuit();
}

void carryOutKeptGameRequests(KZREngine& engine) {
    std::vector<GameRequest> requests;
    requests.swap(g_kept);
    for (const GameRequest& r : requests) carryOut(engine, r);
}

void dropKeptGameRequests() { g_kept.clear(); }

std::size_t keptGameRequestCount() { return g_kept.size(); }

IBase* ModuleKZR::queryInterface(unsigned int iid) {
    return iid == IID_IBase || iid == IID_IModule || iid == IID_IClassServer ? this : nullptr;
}

void ModuleKZR::getClassList(std::vector<ClassRegInfo>& classes) {
    classes.push_back({CID_GameServer, "kelo.zq.gameServer", &createGameServer});
    classes.push_back({world::CID_PlayerManager, world::PlayerManagerClassName, &world::PlayerManager::create});
    // The squad manager's stand-in, until the game rules bring the squads.
    getSquadManagerClass(classes);
    // The sound object template's stand-in, until the sound module brings the class.
    world::getSoundTemplateStandInClass(classes);
}

void ModuleKZR::getSingletonList(std::vector<SingletonRegInfo>&) {
    // The player manager's singleton is published by the world module.
}

bool ModuleKZR::init() {
    kzrTable().registerObjects();
    return true;
}

void ModuleKZR::close() { kzrTable().unregisterObjects(); }

} // namespace kelo::ruv
