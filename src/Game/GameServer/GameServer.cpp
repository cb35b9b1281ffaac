#include "Game/GameServer/GameServer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include <md5.h>

#include "Core/Debug.h"
#include "Core/EventManager.h"
#include "Core/IClassManager.h"
#include "Core/ISettingsRepostitory.h"
#include "Core/System.h"
#include "Core/WorldPref.h"
#include "Game/Common/DataBlockManager.h"
#include "Game/Common/GameEventManager.h"
#include "Game/Common/GhostManager.h"
#include "Game/Common/NetworkStats.h"
#include "Game/Common/PlayerAction.h"
#include "Game/Common/StringManager.h"
#include "Game/DemoRecorder/DemoRecorder.h"
#include "Game/GameEvents/ConnectionEvents.h"
#include "Game/GameEvents/GameEventRegistration.h"
#include "Game/GameEvents/PostRemoteEvent.h"
#include "Game/GameEvents/RoundPlayerEvents.h"
#include "Game/GameEvents/VoiceVoteEvents.h"
#include "Game/GameLogic/IGameLogic.h"
#include "Game/GameLogic/ISquadManager.h"
#include "Game/GameServer/BanList.h"
#include "Scene/Object/IPlayerManager.h"
#include "Game/GameServer/MapList.h"
#include "Game/GameServer/ServerInfo.h"
#include "Game/GameServer/ServerSettings.h"
#include "Game/Main/KZREngine.h"
#include "Game/Utility/BuildNrUtil.h"
#include "Game/Persistence/HTTPRequest.h"
#include "Game/Persistence/StatsManager.h"
#include "Game/MatchMaking/Server/MatchMakingServer.h"
#include "Game/Python/ClientCommandBridge.h"
#include "Game/Python/PythonHost.h"
#include "Game/Python/ScriptArgs.h"
#include "Scene/Object/Vars.h"
#include "IO/BitStream.h"
#include "IO/Checksum.h"
#include "IO/Console/Console.h"
#include "IO/File/IFileSystem.h"
#include "IO/Network/ProtocolLayer/NetServer.h"
#include "IO/Network/ProtocolLayer/PResult.h"
#include "IO/Input/Input.h"
#include "IO/Network/INetworkable.h"
#include "Game/Common/NetworkManager.h"
#include "Memory/Memory.h"
#include "Physics/IPhysicsNodeManager.h"
#include "Physics/IResponsePhysicsManager.h"
#include "Physics/PhysicsUpdateHooks.h"
#include "Scene/Object/IObject.h"
#include "Scene/Object/IObjectManager.h"
#include "Scene/Object/WorldServices.h"
#include "Scene/Object/IPlayer.h"

namespace kelo::ruv {

namespace {

// Reasons the server books itself.
constexpr unsigned int ReasonTimedOut = 10;
constexpr unsigned int ReasonDisconnected = 13;
constexpr unsigned int ReasonOlderVersion = 23;
constexpr unsigned int ReasonNewerVersion = 24;
constexpr unsigned int ReasonKicked = 21;
constexpr unsigned int ReasonBannedKey = 22;
constexpr unsigned int ReasonProfileTakenOver = 32;
constexpr unsigned int ReasonModifiedContent = 27;
constexpr unsigned int ReasonSendFailed = 28;
constexpr unsigned int ReasonUnreadable = 29;

// Network events of the loading stages.
constexpr unsigned int NELoadComplete = 2;
constexpr unsigned int NEStartSimulation = 3;
constexpr unsigned int NEDatabaseComplete = 4;
constexpr unsigned int NEReset = 5;

// Game events about players.
constexpr unsigned int GNDestroyPlayer = 2;
constexpr unsigned int GNCreatePlayer = 4;

// Names are cut to this many characters before a suffix makes them unique.
constexpr std::size_t MaxNameLength = 23;

// Bounds the packets one flush of the demo connection writes.
constexpr int MaxDemoFlushPackets = 4096;

// Update rate and packet size of each connection type.
constexpr int TypeUpdateRate[6] = {4, 4, 10, 20, 20, 20};
constexpr int TypePacketSize[6] = {260, 260, 350, 400, 512, 640};

// Fingerprint files are small lists; anything larger is not read.
constexpr unsigned int MaxFingerprintFile = 1u << 20;

// The collision code dumps every test of a tick while this is 1.
int* collDumpAllTests = Vars::getInt("coll-dump-all-tests", 0);

bool settingBool(const char* key, bool def) { return settings ? settings->boolGet(key, def) : def; }
int settingInt(const char* key, int def) { return settings ? settings->intGet(key, def) : def; }
std::string settingString(const char* key, const std::string& def) {
    return settings ? settings->stringGet(key, def) : def;
}

// Without the process's system object (tools, tests) the steady clock keeps the waits bounded.
double wallClock() {
    if (g_system) return g_system->getWallClockTime();
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

int gameStatus() { return gameLogic ? gameLogic->getGameStatus() : 0; }

// Reads a fingerprint file through the file manager; false when it cannot be opened.
bool readSmallFile(const std::string& name, std::string& out) {
    if (!io::fileManager) return false;
    std::vector<char> buffer(MaxFingerprintFile);
    unsigned int read = 0;
    if (!io::fileManager->readFile(name, buffer.data(), MaxFingerprintFile, read)) return false;
    out.assign(buffer.data(), std::min(read, MaxFingerprintFile));
    return true;
}

bool keyBanned(const std::string& key) {
    BanList* bans = BanList::existing();
    return bans && bans->isKeyBanned(key);
}
// What the script host reads of the server when it restarts itself.
std::string currentMapGameMode() {
    MapList* list = MapList::instance();
    const MapListEntry* entry = list ? list->getEntry(std::max(0, list->getCurrentMap())) : nullptr;
    return entry ? entry->gameMode : std::string();
}
std::string adminScriptSetting() {
    const ServerSettings* s = ServerSettings::instance();
    return s ? s->adminScript : std::string();
}

// Hands a script event with its values to the script host (nothing while it has no scripts).
template <class... A>
void raiseScriptEvent(python::ScriptEvent event, const A&... values) {
    python::PyRef args = python::buildArgs(values...);
    if (args) python::pythonHost()->handleEvent(event, args.get());
}

// The script event RemoteCommand with the sender's connection id (-1: the server itself).
void raiseRemoteCommand(int connection, const std::string& text) {
    raiseScriptEvent(python::SERemoteCommand, connection, text);
}

int connectionOfNode(EventNode* node) {
    if (auto* r = dynamic_cast<RemoteEvent*>(node)) return r->getSource();
    if (auto* b = dynamic_cast<DataBlockReadyEvent*>(node)) return b->connectionId;
    return -1;
}

} // namespace

// The game root's constructor has registered the game events and their names.
GameServer::GameServer() {
    registerListener(true);
    m_mapInfo.clear();
}

GameServer::~GameServer() {
    registerListener(false);
    removeAllEnquedRadioMessages();
    for (HTTPRequest* r : m_persistenceRequests) delete r;
    m_persistenceRequests.clear();
    m_finishedRequests.clear();
    for (auto& [id, c] : m_clients) delete c;
    m_clients.clear();
    delete m_receiveStream;
    if (m_netServer) {
        m_netServer->shutDown();
        m_netServer->release();
    }
}

IBase* createGameServer(unsigned int iid, IBase* outer) { return GameServer::create(iid, outer); }

IBase* GameServer::create(unsigned int iid, IBase* outer) {
    if (outer) return nullptr;
    auto* server = new GameServer();
    IBase* answer = server->queryInterface(iid);
    if (!answer) {
        server->release();
        return nullptr;
    }
    return answer;
}

void GameServer::release() {
    if (--m_refCount == 0) delete this;
}

IBase* GameServer::queryInterface(unsigned int iid) {
    if (iid == IID_IBase || iid == IID_IGame) return static_cast<IGame*>(this);
    if (iid == IID_IGameServer) return static_cast<IGameServer*>(this);
    return nullptr;
}

void GameServer::registerListener(bool on) {
    if (!eventManager || on == m_listening) return;
    m_listening = on;
    if (on) {
        for (EventCategory c : {EC_Network, EC_Core, EC_Engine, EC_GameLogic})
            eventManager->registerEventHandler(c, this, 0);
    } else {
        for (EventCategory c : {EC_GameLogic, EC_Network, EC_Core, EC_Engine})
            eventManager->unregisterEventHandler(c, this);
    }
}

// ---------------------------------------------------------------------------------------
// Life cycle

bool GameServer::init() {
    m_playerCount = 0;
    m_initComplete = false;
    m_startWallClock = wallClock();
    installScriptAccess();
    installControllableRules();
    if (ServerSettings* s = ServerSettings::instance()) {
        s->load();
        m_isInternetServer = s->internet;
        m_maxConnectionType = m_isInternetServer ? s->maxConnectionType : CTLanT1;
        if (m_maxConnectionType < CTConnecting || m_maxConnectionType > CTLanT1) m_maxConnectionType = CTLanT1;
    }
    if (MapList* list = MapList::instance()) {
        list->clear(true);
        list->load(true);
        if (list->getMapCount() > 0) list->setCurrentMap(0, true);
    }
    // The server-browser front: when it cannot start, the process ends (a process that
    // survives the fatal message fails the start).
    if (!m_matchMakingServer) m_matchMakingServer = new MatchMakingServer(this);
    if (!startMatchMakingServices(*m_matchMakingServer, m_isInternetServer)) return false;

    // The statistics-snapshot manager; a ranked server connects it at once.
    if (!m_statsManager && classManager)
        m_statsManager = dynamic_cast<IStatsManager*>(
            classManager->createInstance("kelo.ruv.StatsManager", IID_IStatsManager, nullptr));
    if (m_statsManager) {
        ServerSettings* s = ServerSettings::instance();
        if (s && s->getRanked()) m_statsManager->connect();
    }

    // The script host: game modes, the administration script and the clients' script
    // commands. A host that cannot start leaves the server running without scripts.
    python::PythonHost* host = python::pythonHost();
    python::PythonHostQueries queries;
    queries.currentGameMode = &currentMapGameMode;
    queries.adminScript = &adminScriptSetting;
    host->setQueries(queries);
    if (!host->isInitialized() && !host->initialize(false)) KZR_LOG << "failed to initialize python host";
    const std::string admin = adminScriptSetting();
    if (!admin.empty() && host->isInitialized()) host->initializeAdminMod(admin);
    gameEventScriptHost = python::clientCommandBridge();

    m_contentChecking = loadFingerprints();
    if (ServerInfo* info = ServerInfo::instance()) info->block().contentCheck = m_contentChecking;
    m_initComplete = true;
    return true;
}

bool GameServer::loadFingerprints() {
    io::ChecksumContext context;
    context.runChecksum(true);
    m_miscHash = io::hash_to_string(context.getMiscHash());

    std::string text;
    if (!readSmallFile("std_archive.md5", text)) return false;
    {
        std::istringstream in(text);
        int ordinal = 0;
        std::string digest;
        while (in >> ordinal >> digest) m_archiveHashes[ordinal] = digest;
    }
    if (!readSmallFile("levels.md5", text)) return false;
    {
        std::istringstream in(text);
        std::string level, digest;
        int ordinal = 0;
        while (in >> level >> ordinal >> digest) m_levelHashes[level][ordinal] = digest;
    }
    return true;
}

void GameServer::shutdown() {
    if (m_isShutDown) return;
    if (m_levelState != 0) unload();
    // Players of the connections go with their connections.
    for (auto& [id, c] : m_clients)
        if (world::IPlayer* p = c->getPlayer()) destroyPlayer(p);
    while (!m_playersToDestroy.empty()) destroyPlayer(m_playersToDestroy.front());
    // The rest (bots, the local player) and the objects waiting to go.
    destroyAllPlayers();
    unregisterStaticNetworkables();
    removeAllEnquedRadioMessages();
    if (gameEventScriptHost == python::clientCommandBridge()) gameEventScriptHost = nullptr;
    if (python::pythonHost()->isInitialized()) python::pythonHost()->shutdown();
    python::pythonHost()->setQueries(python::PythonHostQueries{});
    delete m_receiveStream;
    m_receiveStream = nullptr;
    if (m_netServer) {
        m_netServer->shutDown();
        m_netServer->release();
        m_netServer = nullptr;
    }
    delete m_matchMakingServer;
    m_matchMakingServer = nullptr;
    if (auto* squads = dynamic_cast<IBase*>(m_squadManager)) squads->release();
    m_squadManager = nullptr;
    if (m_statsManager) m_statsManager->release();
    m_statsManager = nullptr;
    m_isShutDown = true;
    registerListener(false);
}

// ---------------------------------------------------------------------------------------
// Starting

bool GameServer::startServer(const std::string& address, int port, int) {
    if (m_netServer) return false;
    m_netServer = new io::NetServer();
    m_netServer->setVersion(static_cast<unsigned int>(BuildNrUtil::getNetVersionNumber()));
    if (ServerSettings* s = ServerSettings::instance()) {
        m_netServer->setPassword(s->password);
        m_netServer->setMaxNumberOfConnections(static_cast<unsigned int>(std::max(0, s->maxPlayers)));
    }
    if (!m_receiveStream) m_receiveStream = new io::BitStream(nullptr, 0);
    // The ban list is made here, on the main thread, and handed over before the socket opens,
    // so that no connect request is answered without it.
    if (BanList* bans = BanList::getInstance()) m_netServer->setBanList(bans);
    if (m_netServer->init(address, static_cast<unsigned int>(port), true) != io::PROk) {
        m_netServer->release();
        m_netServer = nullptr;
        return false;
    }
    for (auto& [id, c] : m_clients) delete c;
    m_clients.clear();
    m_port = port;
    m_netStartTime = m_netServer->getTime();
    registerStaticNetworkables();

    MapList* list = MapList::instance();
    const std::string level = settingString("GSLoadLevel", "");
    if (list && !level.empty() && !settingBool("GSMenu", false)) {
        const std::string mode = settingString("GSGameMode", "gpm_cq");
        if (list->getMapCount() == 0)
            list->appendEntry(level, mode, 0, false);
        else
            list->insertEntry(0, level, mode, 0, false);
        list->setCurrentMap(0, false);
    }
    if (!list || list->getMapCount() == 0) {
        std::fputs("No maps in maplist. Please add atleast one map, or use +loadLevel command.", stdout);
        std::fflush(stdout);
        KZR_LOG << "No maps in maplist, exiting.";
        if (kzrEngine) kzrEngine->quitNextFrame();
        return false;
    }
    // No current entry (-1) loads nothing, as an entry without a name.
    const MapListEntry* entry = list->getEntry(list->getCurrentMap());
    const std::string name = entry ? entry->mapName : std::string();
    if (!name.empty() && !loadPath(name)) {
        if (kzrEngine) kzrEngine->quitNextFrame();
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------
// The frame

bool GameServer::update(int ticks, float dt) {
    if (dt < 0.0f || std::isnan(dt)) {
        processReceivedPackets();
        updateConnections(1.0f / 30.0f);
        processGameStateAndSendPackets(1.0f / 30.0f);
        return true;
    }
    if (ticks > 10) {
        ticks = 1;
        ++m_numDroppedFrames;
    }
    if (ticks < 0) ticks = 0;
    if (ticks > 1) m_numOvershotFrames += ticks - 1;

    processLocalPlayersInputs(ticks);
    processReceivedPackets();
    if (ticks > 0) processEnqueuedRadioMessages();
    for (int i = 0; i < ticks; ++i) {
        simulateFrame(dt);
        if (isRecordingDemo()) {
            updateStateMasks();
            updateConnections(dt);
            processGameStateAndSendPackets(dt);
        }
    }
    if (!isRecordingDemo()) {
        updateStateMasks();
        updateConnections(dt);
        processGameStateAndSendPackets(dt);
    }
    clearPlayerActions();
    destroyPlayers();
    if (m_matchMakingServer) m_matchMakingServer->update();
    if (m_statsManager) m_statsManager->think();

    m_mapListCounter += ticks;
    if (m_mapListCounter >= m_mapListInterval) {
        m_mapListCounter = 0;
        MapList* list = MapList::instance();
        if (list && list->isDirty()) {
            const int size = list->getDataBlockSize();
            if (size > 0) sendDataBlockToAll(5, list->getDataBlock(), static_cast<unsigned int>(size), false);
            list->setDirty(false);
        }
    }
    m_serverInfoCounter += ticks;
    if (m_serverInfoCounter >= m_serverInfoInterval) {
        m_serverInfoCounter = 0;
        ServerInfo* info = ServerInfo::instance();
        if (info && info->isDirty()) {
            const void* data = nullptr;
            unsigned int size = 0;
            info->getDataBlock(&data, &size, false);
            sendDataBlockToAll(0, data, size, false);
            info->setDirty(false);
        }
    }
    if (BanList* bans = BanList::existing()) bans->update(dt);
    updatePersistenceRequests(ticks);
    if (m_showNetGraph) m_networkStats.update();
    return true;
}

void GameServer::updateConnections(float dt) {
    if (!m_netServer) return;
    m_nextChokeUpdate -= dt;
    if (m_nextChokeUpdate <= 0.0f) {
        m_nextChokeUpdate = 10.0f;
        chokeBandwidth();
    }
    for (auto& [id, c] : m_clients) {
        if (m_levelState == 2 && c->getConnectionState() == 2) clientSendDatabase(id);
        c->m_sendTimer -= dt;
        c->m_scopeTimer -= dt;
        if (id == DemoConnectionId) continue;
        int ms = 0;
        if (m_netServer->getPing(id, &ms)) c->setPing(ms);
        bool delivered = false;
        while (m_netServer->getPacketDeliveryStatus(id, delivered))
            if (!c->handlePacketStatusNotification(delivered)) book(id, ReasonSendFailed);
    }
}

float GameServer::viewDistance() { return std::max(500.0f, static_cast<float>(settingInt("GSViewDistance", 500))); }

void GameServer::updateStateMasks() {
    if (m_clients.empty() || !io::networkManager) return;
    const auto& list = io::networkManager->updateStateMasks();
    for (auto& [id, c] : m_clients) c->getGhostManager()->updateStateMasks(list);
}

void GameServer::processGameStateAndSendPackets(float) {
    if (!m_netServer) return;
    const float range = viewDistance();
    std::vector<GameServerConnection*> order;
    order.reserve(m_clients.size());
    for (auto& [id, c] : m_clients) order.push_back(c);
    std::stable_sort(order.begin(), order.end(),
                     [](const GameServerConnection* a, const GameServerConnection* b) {
                         return a->m_scopeTimer < b->m_scopeTimer;
                     });
    int scopeBudget = 20;
    // The connections whose packets go out this frame, sent together in batches at the end.
    int due[io::NetServer::kMaxConnections];
    unsigned int dueCount = 0;
    for (GameServerConnection* c : order) {
        const int id = c->getConnectionId();
        const bool demo = c->getIsRecordingConnection();
        if (!demo && c->m_sendTimer > 0.0f) continue;
        const int rate = std::max(1, c->getUpdateRate());
        c->m_sendTimer += 1.0f / static_cast<float>(rate);
        if (c->getConnectionState() == 4 && c->getGhosting()) {
            c->updatePlayerControlObject(m_simulationFrame);
            if (demo || (scopeBudget > 0 && c->m_scopeTimer <= 0.0f)) {
                --scopeBudget;
                c->updateGhostManager(range);
                c->m_scopeTimer = 0.1f;
            } else {
                c->m_scopeTimer -= 0.1f;
            }
            c->getGhostManager()->update(WorldPref::getTickCount());
        }
        if (!c->transmitMsgs()) book(id, ReasonSendFailed);
        if (m_showNetGraph) m_networkStats.sampleStreamManagerWriteStats(c, true);
        io::BitStream* out = c->getOutgoingStream();
        const unsigned int bytes = (out->getBitSize() + 7) / 8;
        if (demo) {
            if (bytes > 0) {
                if (isRecordingDemo())
                    m_recordingDemo->writeData(
                        c->getConnectionState() == 4 ? static_cast<int>(WorldPref::getTickCount()) : -1, out);
                bool delivered = true;
                c->handlePacketStatusNotification(delivered);
            }
            continue;
        }
        if (bytes == 0) continue;
        const std::int32_t r = m_netServer->bufferPacket(id, out, 0);
        if (r == io::PROk) {
            c->sendBlocked = false;
        } else if (r == 15) {
            c->sendBlocked = true;
        } else {
            book(id, ReasonSendFailed);
        }
        if (dueCount < io::NetServer::kMaxConnections) due[dueCount++] = id;
    }
    if (dueCount) m_netServer->send(due, dueCount);
    if (m_showNetGraph) m_networkStats.sampleNetworkableWriteStats();
}

bool GameServer::getConnectionStatus(int id, io::ConnectionStatus& status) {
    return m_netServer && m_netServer->getConnectionStatus(id, status);
}

bool GameServer::simulateFrame(float dt) {
    if (gameLogic) gameLogic->update(dt);
    if (eventManager) eventManager->processEvents(dt);
    simulatePlayersUpdate(dt);
    // A paused game keeps its logic, events and inputs (a free camera still flies), while
    // objects, physics, collisions and portals stand still.
    if (gameStatus() != GSPaused) {
        updateTriggerManager(dt);
        if (world::objectManager) world::objectManager->updateObjects(dt, world::UFT_Normal, 3);
        simulatePlayersPhysics(dt);
        if (world::physicsNodeManager) world::physicsNodeManager->update(dt, 0, nullptr);
        if (world::responsePhysicsManager) world::responsePhysicsManager->resetCachedCollisionObjects();
        updateWorldCollision(dt);
        if (world::responsePhysicsManager) world::responsePhysicsManager->resetCachedCollisionObjects();
        simulatePlayersCollisions(dt);
        if (world::physicsNodeManager) world::physicsNodeManager->postFrameUpdate();
        updatePortals(dt);
    }
    ++m_simulationFrame;
    memory::nextPhysicFrame();
    // One request dumps exactly one tick's collision tests.
    if (collDumpAllTests && *collDumpAllTests == 1) {
        Vars::setValue("coll-dump-all-tests", "0");
        world::vtxSum = 0;
    }
    return true;
}

void GameServer::updatePortals(float) {
    // Portals belong to the AI instance; without an initialised one there is nothing to move.
    if (!world::isAIInstanceLoaded || !world::isAIInstanceLoaded()) return;
}

bool GameServer::simulatePlayersUpdate(float dt) {
    if (!playerManager) return true;
    for (world::IPlayer* p : playerManager->getPlayers()) {
        if (!p) continue;
        GameServerConnection* c = getClient(p->getId());
        if (c && c->getConnectionState() != 4) continue; // still loading
        simulatePlayerUpdate(p, dt);
    }
    return true;
}

bool GameServer::simulatePlayersPhysics(float dt) {
    if (!playerManager) return true;
    for (world::IPlayer* p : playerManager->getPlayers())
        if (p) simulatePlayerPhysics(p, dt);
    return true;
}

void GameServer::simulatePlayersCollisions(float dt) {
    if (!playerManager) return;
    for (world::IPlayer* p : playerManager->getPlayers())
        if (p) simulatePlayerCollisions(p, dt);
}

bool GameServer::simulatePlayerPhysics(world::IPlayer* player, float dt) {
    if (!player->getHasSimulatedFrame()) return true;
    world::IObject* vehicle = player->getVehicle();
    if (vehicle && world::performMobilePhysicsUpdate) world::performMobilePhysicsUpdate(dt, vehicle, false);
    return true;
}

void GameServer::simulatePlayerCollisions(world::IPlayer* player, float dt) {
    if (!player->getHasSimulatedFrame()) return;
    player->setHasSimulatedFrame(false);
    world::IObject* vehicle = player->getVehicle();
    if (vehicle && world::performMobileCollisionUpdate) world::performMobileCollisionUpdate(dt, vehicle, false);
}

bool GameServer::simulatePlayerUpdate(world::IPlayer* player, float dt) {
    io::PlayerInput input;
    player->setHasSimulatedFrame(false);
    player->updateGhostFiringState();
    if (player->getIsAIPlayer()) {
        if (io::PlayerInput* ai = player->getAIPlayerInput()) input = *ai;
    } else if (ActionBuffer* buffer = player->getActionBuffer()) {
        if (!buffer->m_actions.empty()) {
            PlayerAction action = buffer->m_actions.front();
            buffer->m_actions.pop_front();
            action.get(input);
            buffer->m_lastConsumedAction = action;
            buffer->m_lastConsumedIndex = action.index;
            buffer->m_idleCount = 0;
            m_currentInputIndex = action.index;
        } else {
            m_currentInputIndex = buffer->m_lastConsumedIndex == -1 ? 0 : buffer->m_lastConsumedIndex + 1;
            if (buffer->m_idleCount < 30) {
                ++buffer->m_idleCount;
                buffer->m_lastConsumedAction.get(input);
            }
        }
    }
    const int status = gameStatus();
    if (status == GSPlaying || (status == GSPreGame && player->getIsAIPlayer())) {
        player->handleInput(input, dt, 0);
        world::IObject* vehicle = player->getVehicle();
        if (vehicle && world::performHandleUpdate) world::performHandleUpdate(dt, vehicle, 0, false);
    } else if (status == GSPaused && player->getFreeCameraEnabled()) {
        if (world::IObject* camera = player->getFreeCamera()) camera->handlePlayerInput(player, input, dt, 0);
    }
    player->setHasSimulatedFrame(true);
    return true;
}

void GameServer::processLocalPlayersInputs(int ticks) {
    world::IPlayer* local = playerManager ? playerManager->getLocalHumanPlayer() : nullptr;
    if (!local || !local->getActionBuffer()) return;
    auto queued = m_localInputs.begin();
    for (int i = 0; i < ticks; ++i) {
        io::PlayerInput input;
        if (queued != m_localInputs.end()) input = *queued++;
        if (i == 0) local->getAutoInput(input, false);
        PlayerAction action;
        action.set(input);
        action.index = static_cast<std::int32_t>(WorldPref::getTickCount());
        local->getActionBuffer()->pushBack(action);
    }
}

void GameServer::clearPlayerActions() {
    for (auto& [id, c] : m_clients) {
        world::IPlayer* p = c->getPlayer();
        ActionBuffer* buffer = p ? p->getActionBuffer() : nullptr;
        if (!buffer) continue;
        bool dropped = false;
        while (buffer->m_actions.size() > 4) {
            buffer->m_lastConsumedAction = buffer->m_actions.front();
            buffer->m_lastConsumedIndex = buffer->m_actions.front().index;
            buffer->m_idleCount = 0;
            buffer->m_actions.pop_front();
            dropped = true;
        }
        if (dropped) p->resetTickCounter();
    }
    m_localInputs.clear();
}

void GameServer::destroyPlayers() {
    for (auto it = m_playersToDestroy.begin(); it != m_playersToDestroy.end();) {
        if ((*it)->getIsAlive()) {
            ++it;
            continue;
        }
        world::IPlayer* p = *it;
        it = m_playersToDestroy.erase(it);
        destroyPlayer(p);
    }
}

// ---------------------------------------------------------------------------------------
// Receiving

void GameServer::book(int id, unsigned int reason) {
    DisconnectType& d = m_pendingDisconnects[id];
    d.connectionId = id;
    d.reason = reason;
    d.message.clear();
}

void GameServer::processReceivedPackets() {
    if (!m_netServer) return;
    m_showNetGraph = settingBool("GSShowNetGraph", false);
    if (isRecordingDemo()) {
        if (GameServerConnection* demo = getClient(DemoConnectionId)) demo->processReceivedPacket(nullptr);
    }
    // Only the records waiting now: a flood that keeps arriving cannot hold the frame.
    const unsigned int limit = 4096;
    for (unsigned int n = 0; n < limit; ++n) {
        int id = -1;
        const std::int32_t r = m_netServer->receive(&id, m_receiveStream);
        if (r == io::PRNoPacket) break;
        if (r == io::PROk) {
            GameServerConnection* c = getClient(id);
            if (c && !c->processReceivedPacket(m_receiveStream)) book(id, ReasonUnreadable);
            if (c && m_showNetGraph) m_networkStats.sampleStreamManagerReadStats(c, true);
        } else if (r == io::PRNewConnection) {
            if (!onNewConnection(id)) book(id, ReasonDisconnected);
        } else if (r == io::PRTimeOut) {
            book(id, ReasonTimedOut);
        } else if (r == io::PRDisconnect) {
            book(id, ReasonDisconnected);
        }
    }
    if (m_showNetGraph) m_networkStats.sampleNetworkableReadStats();
    std::map<int, DisconnectType> pending;
    pending.swap(m_pendingDisconnects);
    for (auto& [id, d] : pending) {
        GameServerConnection* c = getClient(id);
        if (c && c->getPlayer()) destroyPlayer(c->getPlayer());
        closeClientConnection(id, d.reason, d.message);
    }
}

void GameServer::handleEvent(EventCategory category, unsigned int id, EventNode* node, void* data) {
    if (category == EC_Network) {
        handleNetworkEvent(id, node, data);
        return;
    }
    if (category == EC_GameLogic && id == LocalGameEventNode::EventId) {
        // A game event of the server's own players, run as if their connection had sent it.
        if (auto* local = dynamic_cast<LocalGameEventNode*>(node); local && local->event)
            local->event->executeServer(local->sender);
        return;
    }
    if (category == EC_Engine && id == HudEnableCommanderEvent && data) {
        // The scripts' commander switch: clients get the map record again.
        getMapInfo().setCommanderEnabled(*static_cast<const int*>(data) != 0);
        return;
    }
    if (category == EC_Core) {
        if (id == 9 && data) {
            auto* info = static_cast<std::list<std::pair<std::string, std::string>>*>(data);
            info->push_back({"- GameServer -", ""});
            info->push_back({"# Connected Clients", std::to_string(getNumberOfConnectedClients())});
            info->push_back({"# Active Ghosts", std::to_string(getTotalActiveGhosts())});
        } else if (id == 14) {
            m_abortLoadLevel = true;
        }
    }
}

void GameServer::handleNetworkEvent(unsigned int id, EventNode* node, void* data) {
    const int connection = connectionOfNode(node);
    switch (id) {
    case NEDataBlockReady:
        handleDataBlock(node);
        break;
    case NELoadComplete:
        clientLoadComplete(connection);
        break;
    case NEDatabaseComplete:
        clientSendDatabaseComplete(connection);
        break;
    case NEReset:
        confirmReset(connection);
        break;
    case NEEndOfRoundGuard:
        clientAckedEndOfRoundGuard(connection);
        break;
    case NENetworkableDestroyed:
        networkableDestroyed(static_cast<world::IObject*>(data));
        break;
    case NEStringReceived:
        handleStringReceivedEvent(dynamic_cast<StringReceivedEvent*>(node), data);
        break;
    case NERadioMessageReceived:
        handleRadioMessageReceivedEvent(dynamic_cast<RadioMessageReceivedEvent*>(node), data);
        break;
    case NESelectSpawnGroup:
    case NESelectTeam:
    case NESelectKit:
    case NESuicide: {
        // Choices about a player act on the sender's own player only.
        GameServerConnection* c = connection >= 0 ? getClient(connection) : nullptr;
        world::IPlayer* p = c ? c->getPlayer() : nullptr;
        if (!p) break;
        // A suicide is a kill by the player itself, told to the scripts while it lives.
        if (id == NESuicide && p->getIsAlive()) {
            world::IObject* none = nullptr;
            raiseScriptEvent(python::SEPlayerKilled, p, p, none, none, none);
        }
        if (!gameLogic) break;
        std::int32_t value = 0;
        if (data) std::memcpy(&value, data, sizeof value);
        if (id == NESelectSpawnGroup) gameLogic->selectSpawnGroup(p, value);
        else if (id == NESelectTeam) gameLogic->selectTeam(p, value);
        else if (id == NESelectKit) gameLogic->selectKitAndUnlockLevel(p, value & 0xF, (value >> 4) & 0xF);
        else gameLogic->killPlayer(p, true, true);
        break;
    }
    case NERemoteConsoleCommand:
        // A client's command names the client's own connection; one posted on the server
        // has none. A client's text ends at the remote event's data.
        if (data) {
            const char* text = static_cast<const char*>(data);
            raiseRemoteCommand(connection, dynamic_cast<RemoteEvent*>(node)
                                               ? std::string(text, strnlen(text, MaxRemoteEventData))
                                               : std::string(text));
        }
        break;
    case NERemoteConsoleFeedback:
        // The scripts' answer: to the server's console, or to that client as a data block.
        if (const auto* feedback = static_cast<const python::RemoteConsoleFeedback*>(data)) {
            if (feedback->playerId == -1) {
                if (io::mainConsole) io::mainConsole->output(feedback->text + "\n");
            } else {
                sendDataBlock(feedback->playerId, 7, feedback->text.data(),
                              static_cast<unsigned int>(feedback->text.size()), true);
            }
        }
        break;
    default:
        break;
    }
}

void GameServer::handleDataBlock(EventNode* node) {
    auto* block = dynamic_cast<DataBlockReadyEvent*>(node);
    if (!block) return;
    if (block->blockType == 1) {
        ClientInfo info;
        if (!info.setFromDataBlock(block->buffer, block->blockSize)) {
            KZR_LOG << "client info of connection " << block->connectionId << " is unreadable";
            book(block->connectionId, ReasonUnreadable);
            return;
        }
        handleClientInfo(block->connectionId, &info);
    } else if (block->blockType == 6) {
        // A remote console command: its text ends at the first zero byte.
        const char* text = reinterpret_cast<const char*>(block->buffer);
        raiseRemoteCommand(block->connectionId,
                           text ? std::string(text, strnlen(text, block->blockSize)) : std::string());
    }
}

void GameServer::handleClientInfo(int connectionId, ClientInfo* info) {
    GameServerConnection* c = getClient(connectionId);
    // Only an accepted connection without a player counts: a second client info would
    // otherwise start its loading again.
    if (!c || c->acceptCount == 0 || c->getPlayer() || c->getConnectionState() != 0) return;
    // The demo connection never gets a player.
    if (!c->getIsRecordingConnection() && info) {
        ServerSettings* s = ServerSettings::instance();
        if (s && s->getRanked() && info->profileId == 0) {
            book(connectionId, ReasonDisconnected);
            return;
        }
        // A claimed profile takes its player over only from the address that player plays
        // from: a profile id alone proves nothing.
        world::IPlayer* holder =
            info->profileId > 0 && playerManager ? playerManager->getPlayerFromProfileId(info->profileId) : nullptr;
        if (holder) {
            std::string mine, theirs;
            const bool same = getConnectionIpAndPort(connectionId, mine) && getPlayerConnectionIp(holder, theirs) &&
                              !theirs.empty() && mine.substr(0, mine.find(':')) == theirs;
            if (!same) {
                KZR_LOG << "connection " << connectionId << " claims the profile of player " << holder->getId()
                        << " from another address; refused";
                book(connectionId, ReasonDisconnected);
                return;
            }
            kickPlayer(holder->getId(), ReasonProfileTakenOver, "");
        }
        // Without a player class the client goes through its stages without a player.
        if (world::IPlayer* p = createPlayerWithValidName(cleanClientName(info->name), connectionId)) {
            p->setIsRemote(true);
            p->setProfileId(info->profileId);
            p->setVoipEnabled(info->voipEnabled);
            c->setPlayer(p);
            if (eventManager) eventManager->postEvent(EC_Game, GNCreatePlayer, p, 0.0f);
            // Every connected client hears of the player; its own client learns it is its own.
            sendGameEventToAllConnected(new CreatePlayerEvent(p, true));
            sendGameEvent(static_cast<unsigned int>(connectionId), new CreatePlayerEvent(p, false));
            std::string address;
            if (getPlayerConnectionIp(p, address)) p->setPeerAddress(address);
            raiseScriptEvent(python::SEPlayerConnect, p);
            // The voice session id the player has (the voice link gives new ones).
            if (p->getVoipSessionId() != 0)
                sendGameEvent(static_cast<unsigned int>(connectionId), new VoipSessionEvent(p->getVoipSessionId()));
        }
    }
    clientSendPlayerDatabase(connectionId);
    if (m_levelState != 0) clientLoadLevel(connectionId);
}

void GameServer::onContentCheckEvent(int connection, const unsigned char* misc, const unsigned char* archive,
                                     const unsigned char* level) {
    GameServerConnection* c = getClient(connection);
    // Reports of unknown connections are ignored too.
    if (!c || c->getConnectionState() < 2 || !m_contentChecking || !misc || !archive || !level) return;
    const int ordinal = m_mapInfo.getChallengeOrdinal();
    bool valid = false;
    auto archiveEntry = m_archiveHashes.find(ordinal);
    if (archiveEntry != m_archiveHashes.end() && io::hash_to_string(misc) == m_miscHash) {
        valid = true;
        auto levelEntry = m_levelHashes.find(m_mapInfo.getMapName());
        if (levelEntry != m_levelHashes.end()) {
            auto byOrdinal = levelEntry->second.find(ordinal);
            valid = byOrdinal != levelEntry->second.end() && io::hash_to_string(archive) == archiveEntry->second &&
                    io::hash_to_string(level) == byOrdinal->second;
        }
    }
    if (valid) {
        c->setContentValid(true);
        return;
    }
    std::string text = "vyr: kicking client " + std::to_string(connection);
    if (c->getPlayer()) text += " (" + c->getPlayer()->getName() + ")";
    text += " for using modified data";
    if (io::mainConsole) io::mainConsole->output(text);
    KZR_LOG << text;
    book(connection, ReasonModifiedContent);
}

// ---------------------------------------------------------------------------------------
// Levels and loading stages

bool GameServer::loadPath(const std::string& levelName) {
    std::srand(static_cast<unsigned int>(static_cast<long long>(wallClock() * 1000.0)));
    m_mapInfo.setChallengeOrdinal(std::rand() % 10);
    if (m_levelState != 0) unload();
    m_abortLoadLevel = false;
    if (eventManager) {
        eventManager->postEvent(EC_Core, 2u, nullptr, 0.0f);
        eventManager->postEvent(EC_Engine, 3u, nullptr, 0.0f);
    }
    m_levelState = 1;
    if (m_squadManager) {
        m_squadManager->reAddDynamicSpawnGroups();
    } else if (classManager) {
        IBase* made = classManager->createInstance(CID_SquadManager, IID_ISquadManager, nullptr);
        m_squadManager = dynamic_cast<ISquadManager*>(made);
        if (!m_squadManager) {
            if (made) made->release();
            // The level loads without squads.
            KZR_LOG << "Failed to init squadManager";
        }
    }
    if (settingBool("UseAI", false) && kzrEngine) kzrEngine->loadAI();

    MapList* list = MapList::instance();
    const MapListEntry* entry = list ? list->getEntry(std::max(0, list->getCurrentMap())) : nullptr;
    // The level loads on without its game mode when the mode cannot start.
    python::PythonHost* host = python::pythonHost();
    if (host->isInitialized() && !host->initializeGameMode(entry ? entry->gameMode : ""))
        KZR_LOG << "failed to initialize gamemode";
    const int maxPlayers = ServerSettings::instance() ? ServerSettings::instance()->maxPlayers : 16;
    m_mapInfo.setMaxNumberOfPlayers(entry && entry->size != 0 ? entry->size : maxPlayers);
    m_mapInfo.setGameMode(entry ? entry->gameMode : std::string());
    const std::string levelDirectory = settingString("GSLevelDirectory", "");
    m_mapInfo.setLevelPath(levelDirectory);
    m_mapInfo.setMapName(entry ? entry->mapName : levelName);
    if (settings) {
        settings->intSet("GSMaxNrOfPlayers", m_mapInfo.getMaxNumberOfPlayers());
        settings->stringSet("GSGameMode", m_mapInfo.getGameMode());
    }
    const std::string directory = levelDirectory + levelName + "/";

    clientLoadLevel(-1);
    waitForClients();

    const bool loaded = gameLogic ? gameLogic->load(directory) : true;
    if (loaded) {
        if (eventManager) {
            eventManager->postEvent(EC_Core, 3u, nullptr, 0.0f);
            eventManager->postEvent(EC_Core, 7u, nullptr, 0.0f);
            eventManager->postEvent(EC_Engine, 4u, nullptr, 0.0f);
        }
        if (!m_abortLoadLevel) {
            m_levelState = 2;
            return true;
        }
    }
    return handleUnloadLevel();
}

bool GameServer::handleUnloadLevel() {
    unload();
    m_mapInfo.clear();
    return false;
}

bool GameServer::unload() {
    if (eventManager) eventManager->postEvent(EC_Engine, 3u, nullptr, 0.0f);
    const bool unloaded = gameLogic ? gameLogic->unload() : true;
    if (unloaded) m_levelState = 0;
    clientUnloadLevel(-1);
    if (python::pythonHost()->isInitialized()) python::pythonHost()->uninitializeGameMode();
    return unloaded;
}

void GameServer::waitForClients() {
    m_waitingForClients = true;
    m_endOfRoundAcks = 0;
    sendGameEventToAll(new PostRemoteEvent(EC_Network, NEEndOfRoundGuard, false, nullptr, 0, -1.0f));
    const unsigned int expected = static_cast<unsigned int>(m_clients.size());
    const float deadline = static_cast<float>(wallClock() + 10.0);
    while (m_endOfRoundAcks < expected && static_cast<float>(wallClock()) < deadline) {
        update(0, -1.0f);
        if (kzrEngine) kzrEngine->updateStatusMonitor(true);
        if (g_system) g_system->sleep(0);
    }
    m_waitingForClients = false;
}

void GameServer::clientAckedEndOfRoundGuard(int) {
    if (m_waitingForClients) ++m_endOfRoundAcks;
}

void GameServer::authOk(int id) {
    GameServerConnection* c = getClient(id);
    if (!c) return;
    ++c->acceptCount;
    if (ServerInfo* info = ServerInfo::instance()) {
        const void* data = nullptr;
        unsigned int size = 0;
        info->getDataBlock(&data, &size, true);
        sendDataBlock(id, 0, data, size, false);
    }
    if (MapList* list = MapList::instance()) {
        const int size = list->getDataBlockSize();
        if (size > 0) sendDataBlock(id, 5, list->getDataBlock(), static_cast<unsigned int>(size), false);
    }
}

void GameServer::clientSendPlayerDatabase(int id) {
    GameServerConnection* c = getClient(id);
    if (!c) return;
    c->clientSendPlayerDatabase();
    c->setConnectionState(1);
}

void GameServer::clientLoadLevel(int id) {
    const void* data = m_mapInfo.getNetBuffer();
    const unsigned int size = m_mapInfo.getNetBufferSize();
    auto load = [&](GameServerConnection* c) {
        c->getDataBlockManager()->enqueueDataBlock(2, data, size);
        ++c->pendingLoads;
        c->setConnectionState(1);
    };
    if (id == -1) {
        for (auto& [cid, c] : m_clients) load(c);
    } else if (GameServerConnection* c = getClient(id)) {
        load(c);
    }
}

void GameServer::clientUnloadLevel(int id) {
    MapInfo empty;
    empty.clear();
    const void* data = empty.getNetBuffer();
    const unsigned int size = empty.getNetBufferSize();
    if (id == -1) {
        for (auto& [cid, c] : m_clients) {
            c->getDataBlockManager()->enqueueDataBlock(2, data, size);
            c->setConnectionState(1);
            c->setContentValid(false);
        }
    } else if (GameServerConnection* c = getClient(id)) {
        c->getDataBlockManager()->enqueueDataBlock(2, data, size);
        c->setContentValid(false);
    }
}

void GameServer::clientLoadComplete(int id) {
    GameServerConnection* c = getClient(id);
    if (!c) return;
    if (c->pendingLoads == 0) {
        KZR_LOG << "Mismatching load/unload";
        return;
    }
    if (--c->pendingLoads == 0) c->setConnectionState(2);
}

void GameServer::clientSendDatabase(int id) {
    GameServerConnection* c = getClient(id);
    if (!c) return;
    c->clientSendDatabase();
    if (m_squadManager) m_squadManager->sendSquadManagerState(id);
    c->setConnectionState(3);
    c->setGhosting(true);
    if (c->getPlayer()) c->getPlayer()->setIsConnected(true);
}

void GameServer::clientSendDatabaseComplete(int id) {
    GameServerConnection* c = getClient(id);
    // Only a connection that is receiving the world counts.
    if (!c || c->getConnectionState() != 3) return;
    if (id != DemoConnectionId && m_contentChecking && !c->getContentValid()) {
        book(id, ReasonModifiedContent);
        return;
    }
    c->setConnectionState(4);
    sendGameEvent(static_cast<unsigned int>(id), new PostRemoteEvent(EC_Network, NEStartSimulation, false, nullptr, 0, 0.0f));
    const std::int32_t status = gameStatus();
    sendGameEvent(static_cast<unsigned int>(id), new PostRemoteEvent(EC_GameLogic, 1, false, &status, 4, 0.0f));
}

void GameServer::resetConnections() {
    for (auto& [id, c] : m_clients) {
        c->setGhosting(false);
        c->getGhostManager()->reset();
    }
}

void GameServer::confirmReset(int id) {
    if (GameServerConnection* c = getClient(id)) c->setGhosting(true);
}

void GameServer::confirmGhost(int id, unsigned int networkableId) {
    GameServerConnection* c = getClient(id);
    world::IObject* o = io::networkManager && networkableId <= 0xFFFF
                            ? io::networkManager->getObject(static_cast<std::uint16_t>(networkableId))
                            : nullptr;
    if (c && o) c->updateGhostable(o, true);
}

// ---------------------------------------------------------------------------------------
// Replication

void GameServer::addStaticGhost(io::NetworkableDescriptor* d) {
    if (!d) return;
    for (auto& [id, c] : m_clients)
        if (c->getConnectionState() > 2) c->getGhostManager()->ghostObject(d, -1.0f, false);
}

void GameServer::addScopableGhost(io::NetworkableDescriptor* d) {
    if (!d) return;
    for (auto& [id, c] : m_clients)
        if (c->getConnectionState() > 3) c->addScopableGhost(d, 500.0f);
}

void GameServer::removeGhost(io::NetworkableDescriptor* d) {
    if (!d) return;
    for (auto& [id, c] : m_clients) c->getGhostManager()->removeGhostObject(d);
}

void GameServer::resetGhost(io::NetworkableDescriptor* d) {
    io::INetworkable* n = d ? d->getMainNetworkable() : nullptr;
    if (!n) return;
    for (auto& [id, c] : m_clients)
        if (c->getConnectionState() > 2) c->getGhostManager()->resetGhost(d);
    if (n->basePriority < 0.0f)
        addStaticGhost(d);
    else
        addScopableGhost(d);
}

void GameServer::removeGhostRecursive(world::IObject* object) {
    if (!object) return;
    io::INetworkable* n = object->getNetworkable();
    if (n && n->netId != 0 && io::networkManager)
        if (io::NetworkableDescriptor* d = io::networkManager->getDescriptor(n->netId)) removeGhost(d);
    for (world::IObject* c = object->getChild(); c; c = c->getNextSibling()) removeGhostRecursive(c);
}

void GameServer::networkableDestroyed(world::IObject* object) {
    io::INetworkable* n = object ? object->getNetworkable() : nullptr;
    if (!n || n->netId == 0 || !io::networkManager) return;
    const std::uint16_t netId = n->netId;
    for (auto& [id, c] : m_clients) c->updateGhostable(object, false);
    if (io::NetworkableDescriptor* d = io::networkManager->getDescriptor(netId)) removeGhost(d);
    // An object parked in the object cache keeps its registration for its next use.
    if (object->getObjectCacheID() == 0) io::networkManager->removeNetworkable(netId);
}

// ---------------------------------------------------------------------------------------
// Connection administration

IClientConnection* GameServer::getConnection(int id) { return getClient(id); }

GameServerConnection* GameServer::getClient(int id) {
    auto it = m_clients.find(id & 0xFF);
    return it == m_clients.end() ? nullptr : it->second;
}

int GameServer::getConnectionState(int id) {
    GameServerConnection* c = getClient(id);
    return c ? c->getConnectionState() : 0;
}

bool GameServer::isClientReady(int id) { return getConnectionState(id) == 4; }

void GameServer::insertConnection(int id, GameServerConnection* connection) {
    auto it = m_clients.find(id & 0xFF);
    if (it != m_clients.end()) delete it->second;
    connection->setConnectionId(id & 0xFF);
    m_clients[id & 0xFF] = connection;
}

bool GameServer::onNewConnection(int id) {
    auto* c = new GameServerConnection(id == DemoConnectionId ? CDMRecording : CDMLive);
    insertConnection(id, c);
    if (id == DemoConnectionId) {
        c->initChallengeString("DEMORECORD");
        c->setPing(0);
        c->challengeAnswered = true;
        authOk(id);
    } else {
        c->getGameEventManager()->addEvent(new ChallengeEvent(c->initChallengeString(nullptr), ""));
    }
    setConnectionTypeChecked(id, CTConnecting);
    chokeBandwidth();
    return true;
}

void GameServer::challengeResponse(int id, GameEvent* event) {
    auto* response = dynamic_cast<ChallengeResponseEvent*>(event);
    if (!response) return;
    GameServerConnection* c = getClient(id);
    // Only the first answer to a challenge counts.
    if (c) {
        if (c->challengeAnswered) return;
        c->challengeAnswered = true;
    }
    const auto mine = static_cast<std::uint32_t>(BuildNrUtil::getNetVersionNumber());
    const std::uint32_t theirs = response->m_networkVersion;
    if (theirs != mine) {
        book(id & 0xFF, theirs < mine ? ReasonOlderVersion : ReasonNewerVersion);
        return;
    }
    if (!c) return;
    c->playerKey = playerKeyOf(response->m_response, sizeof response->m_response);
    if (keyBanned(c->playerKey)) {
        book(id & 0xFF, ReasonBannedKey);
        return;
    }
    authOk(id);
}

std::string GameServer::playerKeyOf(const char* response, unsigned int size) {
    MD5_CTX md5;
    MD5Init(&md5);
    MD5Update(&md5, reinterpret_cast<const unsigned char*>(response), size);
    unsigned char digest[16];
    MD5Final(digest, &md5);
    return io::hash_to_string(digest);
}

std::string GameServer::getPlayerKey(int id) {
    GameServerConnection* c = getClient(id);
    return c ? c->playerKey : std::string();
}

void GameServer::kickPlayer(int id, unsigned int reason, const std::string& message) {
    if (BanList* bans = BanList::existing()) bans->alertOnKicked(id);
    if (!getClient(id)) return;
    DisconnectType& d = m_pendingDisconnects[id & 0xFF];
    d.connectionId = id & 0xFF;
    d.reason = reason;
    d.message = message;
}

std::string GameServer::consoleKickPlayer(const std::string& idString) {
    world::IPlayer* p = playerManager ? playerManager->getPlayerFromIdString(idString) : nullptr;
    if (!p) return "Player not found.";
    kickPlayer(p->getId(), ReasonKicked, "");
    return "";
}

void GameServer::closeClientConnection(int id, unsigned int reason, const std::string& message) {
    auto it = m_clients.find(id & 0xFF);
    if (it == m_clients.end()) return;
    delete it->second;
    m_clients.erase(it);
    if (m_netServer && (id & 0xFF) != DemoConnectionId) m_netServer->closeConnection(id & 0xFF, reason, message);
}

void GameServer::setConnectionType(int connection, ConnectionType type) {
    setConnectionTypeChecked(connection, static_cast<int>(type));
}

bool GameServer::setConnectionTypeChecked(int id, int type) {
    GameServerConnection* c = getClient(id);
    // Types 6 and above, and negative ones, name no transfer settings.
    if (!c || type < 0 || type >= CTNumTypes) return false;
    if (type > m_maxConnectionType) type = m_maxConnectionType;
    c->setConnectionType(static_cast<ConnectionType>(type));
    if ((id & 0xFF) != DemoConnectionId) {
        c->setUpdateRate(TypeUpdateRate[type]);
        c->setPacketSize(TypePacketSize[type]);
    }
    chokeBandwidth();
    return true;
}

void GameServer::chokeBandwidth() {
    // No bandwidth limit is ever set on this server.
    if (m_bandwidthLimit == 0) return;
}

bool GameServer::changePlayerName(int id, const std::string& requested) {
    world::IPlayer* p = playerManager ? playerManager->getPlayerFromId(id) : nullptr;
    // A client's name is cleaned like the name it joined with (player lists are run again).
    const std::string name = cleanClientName(requested);
    if (!p || p->getName() == name) return false;
    // Renaming through the player manager keeps its name table right and refuses a name
    // that another player has.
    const std::string cut = name.substr(0, MaxNameLength);
    bool renamed = playerManager->renamePlayer(p, cut);
    if (!renamed && playerManager->getPlayerFromName(cut) == p) {
        // Its own name in other capitals.
        p->setName(cut);
        renamed = true;
    }
    const int tries = playerManager->getNumberOfPlayers() + 1;
    for (int n = 0; !renamed && n < tries; ++n) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "_%d", n);
        renamed = playerManager->renamePlayer(p, cut + suffix);
    }
    sendGameEventToAllConnected(new ChangePlayerNameEvent(p));
    return true;
}

std::string GameServer::listPlayers() {
    std::string out;
    if (!playerManager) return out;
    for (world::IPlayer* p : playerManager->getPlayers()) {
        if (!p) continue;
        char head[32];
        std::snprintf(head, sizeof head, "Id:%3d - ", p->getId());
        out += head + p->getName();
        if (p->getIsRemote()) {
            out += " is remote ";
            std::string ip;
            if (getConnectionIpAndPort(p->getId(), ip)) out += "ip: " + ip;
        } else {
            out += " is local.";
        }
        if (p->getIsAIPlayer()) out += " is an AI bot.";
        out += "\n";
    }
    return out;
}

// ---------------------------------------------------------------------------------------
// Sending

bool GameServer::heldBackInPreGame(GameEvent* event) const {
    const unsigned int type = event->getType();
    return gameStatus() == GSPreGame && (type == 7 || type == 9 || type == 10);
}

void GameServer::sendToAll(GameEvent* event, bool onlyConnected, bool onlyPlaying) {
    if (!event) return;
    if (!heldBackInPreGame(event)) {
        for (auto& [id, c] : m_clients) {
            const int stage = c->getConnectionState();
            if (onlyPlaying ? stage <= 2 : (onlyConnected && stage <= 0)) continue;
            event->addRef();
            c->getGameEventManager()->addEvent(event);
        }
    }
    event->release();
}

void GameServer::sendTo(unsigned int id, GameEvent* event, bool onlyConnected, bool onlyPlaying) {
    if (!event) return;
    GameServerConnection* c = getClient(static_cast<int>(id));
    if (c && !heldBackInPreGame(event)) {
        const int stage = c->getConnectionState();
        if (!(onlyPlaying ? stage <= 2 : (onlyConnected && stage <= 0))) {
            event->addRef();
            c->getGameEventManager()->addEvent(event);
        }
    }
    event->release();
}

bool GameServer::sendDataBlock(int id, unsigned int type, const void* data, unsigned int size, bool onlyConnected) {
    GameServerConnection* c = getClient(id);
    if (!c || (onlyConnected && c->getConnectionState() == 0)) return false;
    return c->getDataBlockManager()->enqueueDataBlock(type, data, size);
}

void GameServer::sendDataBlockToAll(unsigned int type, const void* data, unsigned int size, bool onlyConnected) {
    for (auto& [id, c] : m_clients) {
        if (onlyConnected && c->getConnectionState() == 0) continue;
        c->getDataBlockManager()->enqueueDataBlock(type, data, size);
    }
}


// ---------------------------------------------------------------------------------------
// Recording and hooks

void GameServer::recordDemo(DemoRecorder* recorder) {
    if (!recorder) return;
    if (io::mainConsole) io::mainConsole->output("recording demo...\n");
    m_recordingDemo = recorder;
    // A close booked by an earlier stop would end this new recording's connection.
    m_pendingDisconnects.erase(DemoConnectionId);
    onNewConnection(DemoConnectionId);
    GameServerConnection* c = getClient(DemoConnectionId);
    if (!c) return;
    handleClientInfo(DemoConnectionId, nullptr);
    flushDemoPackets(c, -1);
    clientLoadComplete(DemoConnectionId);
    flushDemoPackets(c, -1);
    clientSendDatabase(DemoConnectionId);
    flushDemoPackets(c, static_cast<int>(WorldPref::getTickCount()));
    clientSendDatabaseComplete(DemoConnectionId);
    flushDemoPackets(c, static_cast<int>(WorldPref::getTickCount()));
    recorder->writeSpecialPacket(DRSPStartOfGame);
    bool delivered = true;
    while (c->handlePacketStatusNotification(delivered)) delivered = true;
}

void GameServer::flushDemoPackets(GameServerConnection* connection, int tick) {
    if (!connection || !m_recordingDemo) return;
    for (int n = 0; n < MaxDemoFlushPackets; ++n) {
        if (!connection->transmitMsgs()) return;
        io::BitStream* out = connection->getOutgoingStream();
        if ((out->getBitSize() + 7) / 8 == 0) return;
        m_recordingDemo->writeFakePacketData(out, tick);
        bool delivered = true;
        while (connection->handlePacketStatusNotification(delivered)) delivered = true;
    }
}

void GameServer::stopRecording() {
    if (io::mainConsole) io::mainConsole->output("stopping recording");
    DisconnectType& d = m_pendingDisconnects[DemoConnectionId];
    d.connectionId = DemoConnectionId;
    d.reason = ReasonDisconnected;
    d.message.clear();
    m_recordingDemo = nullptr;
}

bool GameServer::isRecordingDemo() const { return m_recordingDemo && m_recordingDemo->isOpenForRecord(); }

int GameServer::getTotalActiveGhosts() {
    int n = 0;
    for (auto& [id, c] : m_clients) n += c->debugGetNumActiveGhosts();
    return n;
}

bool GameServer::addPersistenceConnection(HTTPRequest* request) {
    if (!request) return false;
    if (m_persistenceRequests.count(request)) return true;
    if (m_persistenceRequests.size() >= MaxPersistenceRequests) {
        KZR_LOG << "kwu: Too many http connections (only " << MaxPersistenceRequests << " allowed).";
        return false;
    }
    m_persistenceRequests.insert(request);
    return true;
}

bool GameServer::removePersistenceConnection(HTTPRequest* request) {
    // The current object is held by its query interface, a different base of the same
    // object: compare whole objects, so the retired query is never left current.
    if (m_currentPersistenceObject && request &&
        dynamic_cast<void*>(m_currentPersistenceObject) == dynamic_cast<void*>(request))
        m_currentPersistenceObject = nullptr;
    if (!m_persistenceRequests.count(request)) return false;
    m_finishedRequests.push_back(request);
    return true;
}

void GameServer::deleteFinishedRequests() {
    // A request queued twice is destroyed once: only while it is still in the set.
    for (HTTPRequest* r : m_finishedRequests) {
        if (m_persistenceRequests.erase(r) == 1) delete r;
    }
    m_finishedRequests.clear();
}

void GameServer::updatePersistenceRequests(int ticks) {
    m_requestCounter += ticks;
    if (m_requestCounter < m_requestInterval) return;
    m_requestCounter = 0;
    deleteFinishedRequests();
    // A request's update may add or remove requests: walk a copy.
    const std::vector<HTTPRequest*> active(m_persistenceRequests.begin(), m_persistenceRequests.end());
    for (HTTPRequest* r : active) {
        if (!m_persistenceRequests.count(r)) continue;
        r->update();
        if (!r->isUpdating()) removePersistenceConnection(r);
    }
}

// ---------------------------------------------------------------------------------------
// Players

std::string GameServer::cleanClientName(const std::string& name) {
    std::string out;
    for (char ch : name) {
        const auto byte = static_cast<unsigned char>(ch);
        if (byte == 0) break;
        if (byte < 0x20 || byte == 0x7F) continue;
        out += ch;
    }
    return out.empty() ? std::string("Player") : out;
}

world::IPlayer* GameServer::createPlayerWithValidName(const std::string& name, int id) {
    if (!playerManager) return nullptr;
    if (m_playerCount >= settingInt("GSMaxNrOfPlayers", 64)) return nullptr;
    // An id in use, or no player class, fails whatever the name: don't try names.
    if (playerManager->getPlayerFromId(id)) return nullptr;
    const std::string base = name.substr(0, MaxNameLength);
    auto suffixed = [&](int n) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "_%d", n);
        return base + suffix;
    };
    world::IPlayer* p = playerManager->createPlayer(world::CID_Player, base, id);
    if (!p) p = playerManager->createPlayer(world::CID_Player, suffixed(id), id);
    // Each failure means another player holds the name, so the players bound the tries.
    const int tries = playerManager->getNumberOfPlayers() + 1;
    for (int n = 0; !p && n < tries; ++n) p = playerManager->createPlayer(world::CID_Player, suffixed(n), id);
    if (!p) return nullptr;
    ++m_playerCount;
    if (io::networkManager && p->getNetworkable())
        io::networkManager->addNetworkable(p->getNetworkable(), static_cast<std::uint16_t>(id + 1));
    return p;
}

world::IPlayer* GameServer::getPlayer(int id) { return playerManager ? playerManager->getPlayerFromId(id) : nullptr; }

void GameServer::forgetPlayer(world::IPlayer* player) {
    for (auto& [id, c] : m_clients)
        if (c->getPlayer() == player) c->setPlayer(nullptr);
    m_playersToDestroy.remove(player);
}

bool GameServer::destroyPlayer(world::IPlayer* player) {
    if (!player) return false;
    // A player in a vehicle dies first, so the kill and its scoring happen while it exists;
    // a dead player sitting in its free camera is not killed again. The vehicle is asked
    // afresh after each step: the kill may have taken the player out or the vehicle away.
    world::IObject* vehicle = player->getVehicle();
    if (vehicle && vehicle->isObjectDestroyed()) vehicle = nullptr;
    if (vehicle && gameLogic && !(vehicle == player->getFreeCamera() && !player->getIsAlive()))
        gameLogic->killPlayer(player, true, false);
    vehicle = player->getVehicle();
    if (vehicle && !vehicle->isObjectDestroyed()) {
        // After the kill only its free camera holds it; that goes with the player.
        exitVehicle(player, true, true);
        if (vehicle == player->getFreeCamera()) Game::destroyObject(vehicle);
    }
    if (ISquadManager* squads = m_squadManager) {
        const int team = player->getTeam();
        if (player->getSquadId() != 0)
            squads->removeFromSquad(team, static_cast<int>(player->getSquadId()), player->getId(), false);
        if (player->getIsCommander()) squads->resignCommander(team);
    }
    raiseScriptEvent(python::SEPlayerDisconnect, player);
    if (world::IObject* camera = player->getFreeCamera(); camera && camera != vehicle && !camera->isObjectDestroyed())
        Game::destroyObject(camera);
    if (eventManager) eventManager->postEvent(EC_Game, GNDestroyPlayer, player, 0.0f);
    sendGameEventToAllConnected(new DestroyPlayerEvent(player->getId()));
    if (m_playerCount > 0) --m_playerCount;
    if (io::networkManager && player->getNetworkable())
        io::networkManager->removeNetworkable(static_cast<std::uint16_t>(player->getId() + 1));
    forgetPlayer(player);
    if (playerManager) playerManager->removePlayer(player);
    player->release();
    return true;
}

int GameServer::getSimulationRate() { return g_system ? g_system->getSimulationRate() : 100; }

int GameServer::getNumberOfConnectedClients() {
    int n = 0;
    for (auto& [id, c] : m_clients)
        if (!c->getIsRecordingConnection() && c->getConnectionState() == 4) ++n;
    return n;
}

int GameServer::getNumberOfConnectingClients() {
    int n = 0;
    for (auto& [id, c] : m_clients)
        if (!c->getIsRecordingConnection() && c->getConnectionState() < 4) ++n;
    return n;
}

bool GameServer::getConnectionIpAndPort(int id, std::string& out) {
    out.clear();
    return m_netServer && m_netServer->getConnectionIp(id & 0xFF, out);
}

bool GameServer::getPlayerConnectionIp(world::IPlayer* player, std::string& out) {
    if (!player || !getConnectionIpAndPort(player->getId(), out)) return false;
    out = out.substr(0, out.find(':'));
    return true;
}

bool GameServer::getPlayerConnectionIpAndPort(world::IPlayer* player, std::string& out) {
    return player && getConnectionIpAndPort(player->getId(), out);
}

std::string GameServer::demoAddress(const std::string& pattern, const std::string& fileName) {
    std::string url = pattern;
    const std::size_t at = url.find("{file}");
    if (at == std::string::npos) return url + fileName;
    return url.replace(at, 6, fileName);
}

void GameServer::onAutoRecordingAvailable(const std::string& fileName, const std::string& mapName) {
    ServerSettings* s = ServerSettings::instance();
    DemoAvailableInfo info;
    info.setUrl(demoAddress(s ? s->demoDownloadURL : std::string(), fileName));
    info.setMapName(mapName);
    sendDataBlockToAll(9, info.getNetBuffer(), info.getNetBufferSize(), true);
}

std::string GameServer::getServerAddress() { return m_netServer ? m_netServer->getServerAddress() : std::string(); }

std::string GameServer::getName() { return m_netServer ? m_netServer->getName() : std::string(); }

} // namespace kelo::ruv
