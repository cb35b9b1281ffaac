#include "Game/Game.h"

#include "Core/IEventManager.h"
#include "Core/StringUtil.h"
#include "Core/System.h"
#include "Game/GameEvents/GameEventRegistration.h"
#include "Game/GameServer/IPlayerManager.h"
#include "Game/Utility/BuildNrUtil.h"
#include "IO/Network/INetworkable.h"
#include "Scene/Object/IObject.h"
#include "Scene/Object/IObjectManager.h"

namespace kelo::ruv {

const std::string& IGame::getCurrentMapName() const { return getEmptyString(); }
const std::string& IGame::getCurrentMapGameMode() const { return getEmptyString(); }

namespace {

Game::StaticNetworkables g_static;
bool g_gameEventsRegistered = false;

double wallClock() { return g_system ? g_system->getWallClockTime() : 0.0; }

const char* const networkEventNames[] = {
    "ECNetworkNEDataBlockReady",       "ECNetworkNELoadComplete",        "ECNetworkNEStartSimulation",
    "ECNetworkNEDatabaseComplete",     "ECNetworkNEReset",               "ECNetworkNESelectSpawnGroup",
    "ECNetworkNESelectTeam",           "ECNetworkNESelectKit",           "ECNetworkNEPlayerSpawned",
    "ECNetworkNEPlayerDead",           "ECNetworkNEStringReceived",      "ECNetworkNESuicide",
    "ECNetworkNERadioMessageReceived", "ECNetworkNETraceComplete",       "ECNetworkNETraceFailed",
    "ECNetworkNETraceResourceConnect", "ECNetworkNENetworkableDestroyed", "ECNetworkNERemoteConsoleCommand",
    "ECNetworkNERemoteConsoleFeedback", "ECNetworkNEEndOfRoundGuard"};

const char* const gameEventNames[] = {"ECGameGNDestroyObject",  "ECGameGNDestroyPlayer",        "ECGameGNCreateObject",
                                      "ECGameGNCreatePlayer",   "ECGameGNImmediateCreatePlayer", "ECGameGNPlayerSpawned",
                                      "ECGameGNSelectSpawnGroup", "ECGameGNPlayerDead",          "ECGameGNEnterVehicle",
                                      "ECGameGNFreeCameraFire", "ECGameGNExitVehicle"};

} // namespace

void Game::setStaticNetworkables(const StaticNetworkables& hooks) { g_static = hooks; }

Game::Game() : m_lastFrameTime(wallClock()) { registerGameEvents(); }

Game::~Game() = default;

bool Game::registerGameEvents() {
    if (g_gameEventsRegistered) return true;
    g_gameEventsRegistered = true;
    // The event classes that exist register their makers; later families join the same table.
    kelo::ruv::registerGameEvents();
    if (eventManager) {
        unsigned int id = 1;
        for (const char* name : networkEventNames) eventManager->registerEvent(EventCategory(6), id++, name);
        id = 1;
        for (const char* name : gameEventNames) eventManager->registerEvent(EventCategory(1), id++, name);
    }
    return true;
}

float Game::getDeltaTime() {
    const double now = wallClock();
    const double delta = now - m_lastFrameTime;
    m_lastFrameTime = now;
    return static_cast<float>(delta);
}

void Game::updateWorldCollision(float) {
    // The response physics joins this step with its subsystem.
    if (world::objectManager) world::objectManager->updateObjectsInGrid();
}

void Game::registerStaticNetworkables() {
    io::INetworkable* n = g_static.scoreManagerNetworkable ? g_static.scoreManagerNetworkable() : nullptr;
    if (!n || !g_static.add) return;
    n->init(nullptr);
    n->basePriority = -1.0f; // filed among the static networkables
    g_static.add(n, StaticScoreNetworkableId);
}

void Game::unregisterStaticNetworkables() {
    io::INetworkable* n = g_static.scoreManagerNetworkable ? g_static.scoreManagerNetworkable() : nullptr;
    if (!n || !g_static.remove) return;
    g_static.remove(n->netId);
    n->netId = 0;
}

void Game::destroyAllPlayers() {
    if (playerManager) {
        world::PlayerList& players = playerManager->getPlayers();
        while (!players.empty()) {
            const std::size_t before = players.size();
            destroyPlayer(players.front());
            // A player that destroyPlayer left registered is taken out here, so the loop ends.
            if (players.size() == before) playerManager->removePlayer(players.front());
        }
    }
    if (world::objectManager) world::objectManager->destroyObjects();
}

void Game::createAndDestroyObject(const world::IObjectTemplate* objectTemplate) {
    if (!objectTemplate || !world::objectManager) return;
    world::IObject* object = world::objectManager->createObject(objectTemplate, 0, nullptr);
    if (!object) return;
    // Registering its networkable joins here with the network manager.
    destroyObject(object);
}

bool Game::destroyObject(world::IObject* object) {
    if (!object) return false;
    if (world::objectManager) world::objectManager->destroyObject(object);
    return true;
}

std::string getKZRVersion() { return formatString("KZR build %s", BuildNrUtil::getBuildNrString()); }

} // namespace kelo::ruv
