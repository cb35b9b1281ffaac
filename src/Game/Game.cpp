#include "Game/Game.h"

#include "Core/IEventManager.h"
#include "Core/StringUtil.h"
#include "Core/System.h"
#include "Game/Common/GameEvent.h"
#include "Game/GameEvents/GameEventRegistration.h"
#include "Game/GameEvents/CommanderEvents.h"
#include "Game/GameLogic/IGameLogic.h"
#include "Game/GameLogic/ISquadManager.h"
#include "Game/GameLogic/IVoiceMessages.h"
#include "Scene/Object/IPlayerManager.h"
#include "Game/Objects/Game/ITriggerManager.h"
#include "Game/SquadCommands.h"
#include "Game/Utility/BuildNrUtil.h"
#include "IO/Network/INetworkable.h"
#include "Game/Common/NetworkManager.h"
#include "Physics/IResponsePhysicsManager.h"
#include "Scene/Object/IObject.h"
#include "Scene/Object/IObjectManager.h"
#include "Scene/Object/IObjectTemplate.h"
#include "Scene/Object/IPlayer.h"
#include "Scene/Object/IPlayerControlObject.h"
#include "Scene/Object/IPlayerControlObjectTemplate.h"
#include "Scene/Object/ObjectPredicators.h"
#include "Scene/Object/ISoldier.h"
#include "Scene/Object/WorldServices.h"

namespace kelo::ruv {

namespace world {
ITriggerManager* triggerManager = nullptr;
}

// The answers of a game that does not offer an operation.
const std::string& IGame::getCurrentMapName() const { return getEmptyString(); }
const std::string& IGame::getCurrentMapGameMode() const { return getEmptyString(); }
std::string IGame::getSpottedMessage(unsigned short) { return "spotted"; }
// A game that sends nothing still takes over the caller's reference.
void IGame::sendGameEventToAllPlaying(GameEvent* event) {
    if (event) event->release();
}
void IGame::sendGameEventIfPlaying(unsigned int, GameEvent* event) {
    if (event) event->release();
}
void IGame::sendGameEventToAll(GameEvent* event) {
    if (event) event->release();
}
void IGame::sendGameEvent(unsigned int, GameEvent* event) {
    if (event) event->release();
}
void IGame::sendGameEventToAllConnected(GameEvent* event) {
    if (event) event->release();
}
void IGame::sendGameEventIfConnected(unsigned int, GameEvent* event) {
    if (event) event->release();
}
void IGameServer::enqueueRadioMessage(EventNode* node) {
    if (node) node->release();
}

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

template <class T>
T* as(IBase* b, unsigned int iid) {
    return b ? static_cast<T*>(b->queryInterface(iid)) : nullptr;
}

// The first player-controlled object from the object up its parent chain (itself first).
world::IPlayerControlObject* nearestPco(world::IObject* object, world::IObject** found = nullptr) {
    for (world::IObject* o = object; o; o = o->getParent()) {
        if (auto* pco = as<world::IPlayerControlObject>(o, world::IID_IPlayerControlObject)) {
            if (found) *found = o;
            return pco;
        }
    }
    return nullptr;
}

// The local human player when a squad manager exists too; on a server never.
world::IPlayer* localSquadPlayer(IGame& g, ISquadManager*& squads) {
    squads = g.getSquadManager();
    world::IPlayer* player = playerManager ? playerManager->getLocalHumanPlayer() : nullptr;
    return squads ? player : nullptr;
}

} // namespace

const Vec3 Game::zeroVec(0.0f, 0.0f, 0.0f);

LocalGameEventNode::~LocalGameEventNode() {
    if (event) event->release();
}

void Game::setStaticNetworkables(const StaticNetworkables& hooks) { g_static = hooks; }

Game::Game() : m_lastFrameTime(wallClock()) { registerGameEvents(); }

Game::~Game() { m_localInputs.clear(); }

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

void Game::updateWorldCollision(float dt) {
    if (world::objectManager) world::objectManager->updateObjectsInGrid();
    if (world::responsePhysicsManager) {
        world::responsePhysicsManager->reset();
        world::responsePhysicsManager->update(dt, nullptr);
    }
}

void Game::updateTriggerManager(float dt) {
    if (world::triggerManager) world::triggerManager->handleUpdate(dt, 0);
}

void Game::registerStaticNetworkables() {
    io::INetworkable* n = g_static.scoreManagerNetworkable ? g_static.scoreManagerNetworkable() : nullptr;
    if (!n) return;
    if (!g_static.add && !io::networkManager) return;
    n->init(nullptr);
    n->basePriority = -1.0f; // filed among the static networkables
    if (g_static.add) g_static.add(n, StaticScoreNetworkableId);
    else io::networkManager->addNetworkable(n, static_cast<std::uint16_t>(StaticScoreNetworkableId));
}

void Game::unregisterStaticNetworkables() {
    io::INetworkable* n = g_static.scoreManagerNetworkable ? g_static.scoreManagerNetworkable() : nullptr;
    if (!n) return;
    if (g_static.remove) g_static.remove(n->netId);
    else if (io::networkManager) io::networkManager->removeNetworkable(n->netId);
    else return;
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

void Game::internal_exitPco(world::IObject* object) { exitPco(object, false); }
void Game::internal_exitPlayerPco(world::IObject* object) { exitPco(object, true); }

void Game::exitPco(world::IObject* object, bool playerOnly) {
    if (!object) return;
    world::IPlayerControlObject* pco = nullptr;
    if (auto* soldier = as<world::ISoldier>(object, world::IID_ISoldier)) pco = nearestPco(soldier->getUsedVehicle());
    if (!pco) pco = nearestPco(object);
    if (!pco) return;
    if (world::IPlayerControlObject* occupant = nearestPco(pco->getOccupingObject())) occupant->onExit();
    if (playerOnly) pco->exitPlayer();
    else pco->exit();
}

bool Game::playerControlsLaserGuidedWeapon(world::IPlayer* player) {
    if (!player) return false;
    world::IObject* vehicle = player->getVehicle();
    if (!vehicle || !nearestPco(vehicle)) return false;
    auto* pcoTemplate = as<world::IPlayerControlObjectTemplate>(vehicle->getTemplate(),
                                                                world::IID_IPlayerControlObjectTemplate);
    return pcoTemplate && pcoTemplate->getVehicleCategory() == world::VCAir;
}

void Game::addPlayerInput(const io::PlayerInput& input) { m_localInputs.push_back(input); }

void Game::clearLocalInputs() { m_localInputs.clear(); }

world::IObject* Game::getObjectFromNetworkableId(const unsigned short& id) const {
    return io::networkManager ? io::networkManager->getObject(id) : nullptr;
}

void Game::createAndDestroyObject(const world::IObjectTemplate* objectTemplate) {
    if (!objectTemplate || !world::objectManager) return;
    world::IObject* object = world::objectManager->createObject(objectTemplate, 0, nullptr);
    if (!object) return;
    if (io::INetworkable* n = object->getNetworkable(); n && io::networkManager) {
        // Created here: on the server it counts as the server's object.
        if (world::gameLogicState) n->implementationFlag = world::gameLogicState->isServer();
        io::networkManager->addNetworkable(n);
    }
    destroyObject(object);
}

bool Game::destroyObject(world::IObject* object) {
    if (!object) return false;
    if (world::objectManager) world::objectManager->destroyObject(object);
    return true;
}

// Squads: the requests act for the local human player, which a dedicated server lacks.

void Game::joinSquad(int squadId) {
    ISquadManager* squads = nullptr;
    if (world::IPlayer* p = localSquadPlayer(*this, squads)) squads->addToSquad(p->getTeam(), squadId, p->getId());
}

void Game::leaveSquad(int squadId) {
    ISquadManager* squads = nullptr;
    if (world::IPlayer* p = localSquadPlayer(*this, squads))
        squads->removeFromSquad(p->getTeam(), squadId, p->getId(), false);
}

void Game::makeMeCommander() {
    ISquadManager* squads = nullptr;
    if (world::IPlayer* p = localSquadPlayer(*this, squads)) squads->setCommander(p->getTeam(), p->getId());
}

void Game::changeSquadName(const std::string& name, bool) {
    ISquadManager* squads = nullptr;
    world::IPlayer* p = localSquadPlayer(*this, squads);
    if (!p) return;
    if (!squads->setSquadName(p->getTeam(), static_cast<int>(p->getSquadId()), p->getId(), name, false) &&
        eventManager)
        eventManager->postEvent(EventCategory(2), 15, nullptr, 0); // the HUD's "not renamed"
}

void Game::popNextCommanderApplicant(int team) {
    if (ISquadManager* squads = getSquadManager()) squads->popNextCommanderApplicant(team);
}

std::string Game::listSquads(int team) { return kelo::ruv::listSquads(*this, team); }

std::string Game::listSquadMembers(int team, int squadId) { return kelo::ruv::listSquadMembers(team, squadId); }

// The radio call that goes with each specialist request, as coming from the player.
void Game::callForSpecialist(world::IPlayer* player, HudNodeTypes request) {
    if (!player) return;
    world::IObject* soldier = player->getDefaultVehicle();
    if (!soldier || !soldier->getNetworkable()) return;
    // The request shows on the team's HUDs as a spotting report of nothing at no place.
    auto* shown = new SpottedEvent(static_cast<unsigned short>(soldier->getNetworkable()->netId), 0,
                                   player->getTeam(), 0.0f, 0.0f, 0, static_cast<int>(request));
    if (gameLogic && gameLogic->isServer()) {
        shown->executeServer(player->getId());
        shown->release();
    } else {
        sendGameEvent(static_cast<unsigned int>(-1), shown);
    }
    struct Call {
        int request;
        TargetChannel channel;
        const char* text;
        bool flag;
    };
    static const Call calls[] = {{46, TCLocalTeamMedic, "medic", false},
                                 {47, TCTeamAndLocalEnemies, "need_ammo", false},
                                 {48, TCTeamAndLocalEnemies, "need_repair", false},
                                 {49, TCLocalRevive, "revive", false},
                                 {50, TCAutoLocalRevive, "revive", true}};
    for (const Call& c : calls) {
        if (c.request != static_cast<int>(request)) continue;
        radioMessageFromPlayer(c.channel, c.text, static_cast<unsigned int>(player->getId()), 0,
                               !player->getIsAIPlayer(), c.flag);
        return;
    }
}

void Game::sendSpottedMessage(world::IPlayer* reporter, unsigned short spotted, Vec2 position, VehicleType type) {
    if (!reporter || reporter->getIsThisASpam()) return;
    world::IObject* soldier = reporter->getDefaultVehicle();
    io::INetworkable* n = soldier ? soldier->getNetworkable() : nullptr;
    const unsigned short spotter = n ? static_cast<unsigned short>(n->netId) : 0;
    auto* event = new SpottedEvent(spotter, spotted, reporter->getTeam(), position.x, position.y,
                                   static_cast<int>(type), SpottedEvent::SpottedHudId);
    if (eventManager && gameLogic && gameLogic->isServer()) {
        eventManager->postEventNextUpdate(EC_GameLogic, new LocalGameEventNode(event, reporter->getId()));
        return;
    }
    sendGameEvent(static_cast<unsigned int>(-1), event);
}

void Game::playbackRadioMessage(TargetChannel channel, ChannelMessageType type, int team, int speakerId,
                                int messageId) {
    if (!voiceMessages) return;
    world::IPlayer* speaker = playerManager ? playerManager->getPlayerFromId(speakerId) : nullptr;
    world::IPlayer* local = playerManager ? playerManager->getLocalHumanPlayer() : nullptr;
    std::string voiceName = "commander", filterName = "commander";
    bool defaultFilter = false;
    if (speaker) {
        world::IObject* object = speaker->getVehicle();
        world::IObjectTemplate* t = object ? object->getTemplate() : nullptr;
        // A soldier talks in person, through the default filter.
        filterName.clear();
        defaultFilter = t && t->getClassID() == world::CID_SoldierTemplate;
        if (speaker->getIsCommander()) voiceName = filterName = "commander";
        else voiceName = speaker->getIsSquadLeader() ? "squadleader" : "grunt";
        if (speaker == local) {
            filterName.clear();
            defaultFilter = false;
        }
    }
    int voice = 0, filter = 0;
    if (!voiceMessages->namesToIds(nullptr, &voice, &filter, "", voiceName, filterName)) return;
    const int index =
        voiceMessages->playRadioMessage(team, messageId, voice, defaultFilter ? voiceMessages->getDefaultFilter() : filter);
    if (index < 0) return;
    if (!speaker || (local && local->getTeam() == speaker->getTeam()))
        outputChatString(channel, type, speakerId, -3, makeWide(voiceMessages->getSpeech(index)));
}

void Game::outputChatString(TargetChannel channel, ChannelMessageType type, int playerId, int extra,
                            const std::string& text) {
    outputChatString(channel, type, playerId, extra, makeWide(text));
}

void Game::outputChatString(TargetChannel channel, ChannelMessageType type, int playerId, int,
                            const std::wstring& text) {
    world::IPlayer* player = playerManager ? playerManager->getPlayerFromId(playerId) : nullptr;
    const int team = player ? player->getTeam() : 0;
    if (static_cast<int>(channel) < 0 || static_cast<int>(channel) > TCSquadAndLocalEnemies) return;
    if (channel == TCServerMessage || channel == TCServerTeamMessage) {
        chatSink(type, text, player, 0);
        return;
    }
    if (playerManager && playerManager->getLocalHumanPlayer()) chatSink(type, text, player, team);
}

std::string getKZRVersion() { return formatString("KZR build %s", BuildNrUtil::getBuildNrString()); }

const char* openAlCreditNotice() {
    return "Sound output uses the OpenAL audio library, free software under the GNU Library General Public "
           "License; its source is available from its authors.";
}

const char* oggVorbisCreditNotice() {
    return "Ogg Vorbis audio decoding is copyright its contributors and used under its BSD-style licence: the "
           "copyright notice, the conditions and the disclaimer are retained; the software is provided \"as is\" "
           "without any express or implied warranty.";
}

const char* pcreCreditNotice() {
    return "Regular expression support is provided by the PCRE library package, which is open source software "
           "distributed under the BSD licence.";
}

const char* pmeCreditNotice() {
    return "The PME regular expression wrapper is distributed under the BSD licence; it is provided \"as is\" "
           "without any express or implied warranty.";
}

const char* zlibCreditNotice() {
    return "Data compression uses the zlib general purpose compression library, provided 'as-is' without any "
           "express or implied warranty under the zlib licence.";
}

} // namespace kelo::ruv
