#pragma once
// The dedicated server's game object: the singleton "Game" (class 121002). It owns the UDP
// transport and one connection per client, admits clients (challenge, version, client info),
// walks them through the loading stages into the game, runs each server frame (receive,
// simulate the due ticks, send each client its packet at its own rate) and closes the
// connections booked for closing at the end of each receive pass.
//
// Loading stages of a connection: 0 new, 1 loading, 2 loaded, 3 receiving the world, 4 in
// the game. Connection id 129 is the server's own demo connection.
#include <cstdint>
#include <deque>
#include <list>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Core/IEventManager.h"
#include "Game/Common/NetworkStats.h"
#include "Game/Common/ServerConnection.h"
#include "Game/Game.h"
#include "Game/GameServer/InfoBlocks.h"
#include "Game/IGame.h"

namespace kelo::ruv {

namespace io {
class BitStream;
class NetServer;
class PlayerInput;
} // namespace io
class DemoRecorder;
class GameServerConnection;
class HTTPRequest;
class IStatsManager;
class MatchMakingServer;
class RadioMessageReceivedEvent;
class StringReceivedEvent;

constexpr int DemoConnectionId = 129;

// The class manager's factory of the game server (class 121002).
IBase* createGameServer(unsigned int iid, IBase* outer);

// A booked close: carried out at the end of the next receive pass; a later booking of the
// same connection replaces the reason.
struct DisconnectType {
    int connectionId = 0;
    unsigned int reason = 0;
    std::string message;
};

// Hands the script host what game-mode scripts reach of the game server and the game rules.
void installScriptAccess();
// Gives soldiers and seats the game's rules: the man-down wait ("sv.manDownTime") and medic calls.
void installControllableRules();

class GameServer : public Game, public IGameServer, public IEventListener {
public:
    GameServer();
    ~GameServer() override;
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    // The class manager's factory.
    static IBase* create(unsigned int iid, IBase* outer);

    // Reference counting and identity (shared by both interfaces).
    void addRef() override { ++m_refCount; }
    unsigned int getRef() override { return static_cast<unsigned int>(m_refCount); }
    void release() override;
    IBase* queryInterface(unsigned int iid) override;

    // Life cycle.
    bool init() override;
    void shutdown() override;
    bool loadFingerprints();

    // The frame.
    bool update(int ticks, float dt) override;
    void updateConnections(float dt);
    void processGameStateAndSendPackets(float dt);
    // Collects the frame's changed state masks and hands them to every connection.
    void updateStateMasks();
    bool simulateFrame(float dt);
    void processLocalPlayersInputs(int ticks);
    void clearPlayerActions();
    bool simulatePlayerUpdate(world::IPlayer* player, float dt);
    bool simulatePlayersUpdate(float dt);
    bool simulatePlayersPhysics(float dt);
    void simulatePlayersCollisions(float dt);
    bool simulatePlayerPhysics(world::IPlayer* player, float dt);
    void simulatePlayerCollisions(world::IPlayer* player, float dt);
    // The AI's portals move with the simulation while an initialised AI instance runs.
    void updatePortals(float dt);
    int getCurrentInputIndex() const { return m_currentInputIndex; }
    int getCurrentInputIndex() override { return m_currentInputIndex; }
    // Deferred destruction of players that are no longer alive.
    void destroyPlayers();

    // Starting.
    bool startServer(const std::string& address, int port, int reserved) override;

    // Receiving.
    void processReceivedPackets();
    void handleEvent(EventCategory category, unsigned int id, EventNode* node, void* data) override;
    void handleClientInfo(int connectionId, ClientInfo* info);
    void onContentCheckEvent(int connection, const unsigned char* misc, const unsigned char* archive,
                             const unsigned char* level) override;

    // Levels and loading stages.
    bool loadPath(const std::string& levelName) override;
    bool unload() override;
    bool handleUnloadLevel();
    void waitForClients();
    void clientAckedEndOfRoundGuard(int connectionId);
    void clientSendPlayerDatabase(int id);
    void clientLoadLevel(int id);
    void clientUnloadLevel(int id);
    void clientLoadComplete(int id);
    void clientSendDatabase(int id);
    void clientSendDatabaseComplete(int id);
    void authOk(int id);
    void resetConnections();
    void confirmReset(int id) override;
    // A client confirmed a created object: its ghost updates may flow to that client.
    void confirmGhost(int id, unsigned int networkableId) override;
    int getLevelState() const { return m_levelState; }

    // Replication: descriptors offered to the connections' ghost managers.
    void addStaticGhost(io::NetworkableDescriptor* d) override;
    void addScopableGhost(io::NetworkableDescriptor* d) override;
    void removeGhost(io::NetworkableDescriptor* d) override;
    // Sends the descriptor whole again to the connections receiving the world.
    void resetGhost(io::NetworkableDescriptor* d);
    // Removes the ghosts of the object's tree from every connection.
    void removeGhostRecursive(world::IObject* object);
    // The ghost scope distance: GSViewDistance, at least 500.
    static float viewDistance();

    // Connection administration.
    IClientConnection* getConnection(int id) override;
    GameServerConnection* getClient(int id);
    int getConnectionState(int id);
    bool isClientReady(int id);
    bool onNewConnection(int id);
    void challengeResponse(int connection, GameEvent* event) override;
    void kickPlayer(int id, unsigned int reason, const std::string& message);
    std::string consoleKickPlayer(const std::string& idString);
    void closeClientConnection(int id, unsigned int reason, const std::string& message);
    void setConnectionType(int connection, ConnectionType type) override;
    bool setConnectionTypeChecked(int connection, int type);
    void chokeBandwidth() override;
    bool changePlayerName(int id, const std::string& name) override;
    bool getConnectionStatus(int id, io::ConnectionStatus& status) override;
    io::BasicNetworkStats* getNetworkStats() const override { return const_cast<io::BasicNetworkStats*>(&m_networkStats); }
    std::string listPlayers() override;
    const std::map<int, DisconnectType>& getPendingDisconnects() const { return m_pendingDisconnects; }
    // The key a connection proved with its challenge answer (empty before it answered).
    std::string getPlayerKey(int id);
    // Lower-case hex MD5 of the 73 bytes of a challenge answer.
    static std::string playerKeyOf(const char* response, unsigned int size);

    // Players. A client's player is made from its client info: the name ends at its first
    // zero byte and loses control characters ("Player" when nothing is left), is cut to 23
    // characters and, when taken, gets "_<id>" or "_0", "_1", ... appended.
    world::IPlayer* createPlayerWithValidName(const std::string& name, int id);
    bool destroyPlayer(world::IPlayer* player) override;
    // (GameServerPlayers.cpp) A player for a bot (isAI: ids count down from 255 less the
    // players; none without the AI) or the local player (255); -1 on failure.
    int createPlayer(const std::string& name, bool isAI);
    // A bot on the team's first group that is active for bots; -1 when none is.
    int createAndSpawnAIPlayer(const std::string& name, int team, int kit);
    // Seats the player (always true); entering one's soldier raises PlayerSpawn, another
    // vehicle EnterVehicle; a free camera sends nothing.
    bool enterVehicle(world::IPlayer* player, world::IObject* object, bool setAsDefault) override;
    // Takes the player out of its vehicle (always true); leaving a free camera or a ladder
    // sends nothing.
    bool exitVehicle(world::IPlayer* player, bool sendEvent, bool notifyScripts) override;
    world::IObject* createObjectOnAllClients(const world::IObjectTemplate* objectTemplate, Vec3 position,
                                             Vec3 rotation, bool toPlayingOnly, int reserved, int team) override;
    using Game::destroyObject;
    bool destroyObject(int networkableId);
    world::IPlayer* getPlayer(int id);
    static std::string cleanClientName(const std::string& name);

    // Sending.
    void sendGameEventToAll(GameEvent* event) override { sendToAll(event, false, false); }
    void sendGameEventToAllConnected(GameEvent* event) override { sendToAll(event, true, false); }
    void sendGameEventToAllPlaying(GameEvent* event) override { sendToAll(event, false, true); }
    void sendGameEvent(unsigned int id, GameEvent* event) override { sendTo(id, event, false, false); }
    void sendGameEventIfConnected(unsigned int id, GameEvent* event) override { sendTo(id, event, true, false); }
    void sendGameEventIfPlaying(unsigned int id, GameEvent* event) override { sendTo(id, event, false, true); }
    bool sendDataBlock(int id, unsigned int type, const void* data, unsigned int size, bool onlyConnected);
    void sendDataBlockToAll(unsigned int type, const void* data, unsigned int size, bool onlyConnected);

    // Chat and radio (GameServerChat.cpp). A chat line or radio message is addressed to a
    // channel; the routing hands it to every connection whose player passes the channel's
    // rule (filterMessage), to the local player, and radio also to the bots.
    // The routing's view of one received message; it never owns the event.
    class IEventWrapper {
    public:
        virtual ~IEventWrapper() = default;
        virtual int getSenderId() const = 0;
        virtual TargetChannel getChannel() const = 0;
        virtual unsigned int getFlags() const = 0;
        // Delivers to that connection (null: to the server's own player).
        virtual void sendMessage(ServerConnection* connection) = 0;
    };
    // Received radio messages waiting for a played round; a flood loses its oldest.
    // The HUD category's event of the scripts' commander switch (data: an int, 0 off).
    static constexpr unsigned int HudEnableCommanderEvent = 63;
    static constexpr std::size_t MaxRadioQueue = 64;
    // Squared distances: 100 m, 15 m, and the air and land vehicle ranges.
    static constexpr float LocalRange = 10000.0f, NearRange = 225.0f, AirRange = 10000.0f, LandRange = 10000.0f;
    // Whether a kit grants healing (the ability component answers it); none: nobody heals.
    using HealingCheck = bool (*)(world::IObject* kit);
    static void setHealingCheck(HealingCheck check);

    bool say(const std::string& text) override;
    bool say(const std::string& text, TargetChannel channel, ChannelMessageType type, unsigned int extra,
             unsigned int flags);
    void sayAll(const std::string& text) override;
    void sayTeam(int team, const std::string& text) override;
    void radioMessage(TargetChannel channel, const std::string& message, world::IPlayer* player, unsigned int flags,
                      bool a, bool ignoreSpam) override;
    bool radioMessageFromPlayer(TargetChannel channel, const std::string& message, unsigned int playerId,
                                unsigned int flags, bool, bool ignoreSpam) override;
    bool gameInfoMessage(TargetChannel channel, const std::string& message, unsigned int playerId,
                         unsigned int value, bool) override;
    void enqueueRadioMessage(EventNode* node) override;
    void processEnqueuedRadioMessages();
    void removeAllEnquedRadioMessages();
    std::size_t getRadioQueueSize() const { return m_radioQueue.size(); }
    void handleRadioMessageReceivedEvent(RadioMessageReceivedEvent* event, void*);
    void handleStringReceivedEvent(StringReceivedEvent* event, void*);
    void playerMessageEvent(IEventWrapper& message);
    void serverPlayerMessageEvent(IEventWrapper& message);
    bool filterMessage(IEventWrapper& message, world::IPlayer* sender, world::IPlayer* receiver);
    void sendRadioMessageToAI(IEventWrapper& message, int messageId);
    // The script name of a channel ("LocalRevive" for 15 and 16, "Invalid" for 19,
    // "(unknown)" beyond).
    static const char* channelScriptName(int channel);

    // Recording and hooks.
    // Plays the join stages of a client into the recorder through the demo connection;
    // from then on every frame writes that connection's packets into it.
    void recordDemo(DemoRecorder* recorder) override;
    void stopRecording() override;
    bool isRecordingDemo() const;
    void flushDemoPackets(GameServerConnection* connection, int tick);
    int getTotalActiveGhosts();
    // Player back-end requests: at most 256 at once; removed ones are destroyed at the next
    // request pass of the frame.
    static constexpr std::size_t MaxPersistenceRequests = 256;
    bool addPersistenceConnection(HTTPRequest* request);
    bool removePersistenceConnection(HTTPRequest* request);
    void setCurrentPersistenceObject(IBase* object) { m_currentPersistenceObject = object; }
    IBase* getCurrentPersistenceObject() { return m_currentPersistenceObject; }
    // The statistics-snapshot manager, made at init (no reference added).
    IStatsManager* getStatsManager() { return m_statsManager; }
    const std::set<HTTPRequest*>& getPersistenceRequests() const { return m_persistenceRequests; }
    bool isPlayingDemo() override { return false; }
    // A connection's active ghosts on the debug output; -1 shows nothing.
    void debugShowActiveGhosts(int id) override;
    // One raw datagram through the network server's socket; nothing before the start.
    void sendUDPPacket(const char* host, unsigned short port, void* data, int size) override;
    // A line on the main console.
    void addTextToChatWindow(const char* text) override;
    void setSimulationRate(int) override {}
    int getSimulationRate() override;
    int getNumberOfConnectedClients();
    int getNumberOfConnectingClients();
    // The address of a connection with its port, and of a player's connection without.
    virtual bool getConnectionIpAndPort(int id, std::string& out);
    bool getPlayerConnectionIp(world::IPlayer* player, std::string& out);
    bool getPlayerConnectionIpAndPort(world::IPlayer* player, std::string& out);
    // Tells the connected clients where an automatic recording can be fetched: "{file}" in
    // sv.demoDownloadURL stands for the file name, else the name is appended.
    void onAutoRecordingAvailable(const std::string& fileName, const std::string& mapName);
    static std::string demoAddress(const std::string& pattern, const std::string& fileName);
    std::string getServerAddress();
    std::string getName();

    // Fields read by the engine and the tests.
    bool getInitComplete() const override { return m_initComplete; }
    bool getIsInternetServer() const { return m_isInternetServer; }
    int getNumDroppedFrames() const { return m_numDroppedFrames; }
    int getNumOvershotFrames() const { return m_numOvershotFrames; }
    bool useContentChecking() const { return m_contentChecking; }
    io::NetServer* getNetServer() { return m_netServer; }
    // The server-browser front, created by init (null before and after shutdown).
    MatchMakingServer* getMatchMakingServer() { return m_matchMakingServer; }
    // The squad manager, made by the first level load and kept until shutdown.
    ISquadManager* getSquadManager() override { return m_squadManager; }
    // The UDP port the server opened (0 before startServer).
    int getPort() const { return m_netServer ? m_port : 0; }
    int getSimulationFrame() const { return m_simulationFrame; }
    ConnectionType getMaxConnectionType() const { return m_maxConnectionType; }
    const std::map<int, GameServerConnection*>& getClients() const { return m_clients; }
    // Adds a connection made elsewhere (tests; the demo connection); the server owns it.
    void insertConnection(int id, GameServerConnection* connection);
    const std::string& getMiscHash() const { return m_miscHash; }
    void setMiscHash(const std::string& hash) { m_miscHash = hash; }
    void enableContentChecking(bool on) { m_contentChecking = on; }
    const std::map<int, std::string>& getArchiveHashes() const { return m_archiveHashes; }
    const std::map<std::string, std::map<int, std::string>>& getLevelHashes() const { return m_levelHashes; }

private:
    void book(int id, unsigned int reason);
    void sendToAll(GameEvent* event, bool onlyConnected, bool onlyPlaying);
    void sendTo(unsigned int id, GameEvent* event, bool onlyConnected, bool onlyPlaying);
    bool heldBackInPreGame(GameEvent* event) const;
    void handleNetworkEvent(unsigned int id, EventNode* node, void* data);
    void handleDataBlock(EventNode* node);
    // A networked object was destroyed: no connection ghosts it any more.
    void networkableDestroyed(world::IObject* object);
    void registerListener(bool on);
    void updatePersistenceRequests(int ticks);
    void deleteFinishedRequests();
    void forgetPlayer(world::IPlayer* player);

    // Posts a radio message built by the server (sender 255, or a bot's id).
    void postRadioMessage(int sender, int messageId, world::IPlayer* player, int team, unsigned int flags,
                          TargetChannel channel, ChannelMessageType type);
    bool sentByClient(int sender);

    int m_refCount = 1;
    std::deque<RadioMessageReceivedEvent*> m_radioQueue;
    int m_radioMessagesPerUpdate = 2;
    std::list<world::IPlayer*> m_playersToDestroy;
    int m_simulationFrame = 0;
    io::NetServer* m_netServer = nullptr;
    std::map<int, DisconnectType> m_pendingDisconnects;
    std::map<int, GameServerConnection*> m_clients;
    int m_playerCount = 0;
    ConnectionType m_maxConnectionType = CTLanT1;
    int m_bandwidthLimit = 0;
    int m_currentInputIndex = 0;
    unsigned int m_netStartTime = 0;
    int m_port = 0;
    double m_startWallClock = 0.0;
    int m_levelState = 0;
    io::BitStream* m_receiveStream = nullptr;
    bool m_showNetGraph = false;
    io::BasicNetworkStats m_networkStats;
    int m_mapListInterval = 900;
    int m_mapListCounter = 0;
    int m_serverInfoInterval = 30;
    int m_serverInfoCounter = 0;
    DemoRecorder* m_recordingDemo = nullptr;
    bool m_isShutDown = false;
    int m_numDroppedFrames = 0;
    int m_numOvershotFrames = 0;
    bool m_isInternetServer = false;
    bool m_initComplete = false;
    std::string m_miscHash;
    std::map<int, std::string> m_archiveHashes;
    std::map<std::string, std::map<int, std::string>> m_levelHashes;
    bool m_contentChecking = false;
    bool m_waitingForClients = false;
    unsigned int m_endOfRoundAcks = 0;
    bool m_listening = false;
    float m_nextChokeUpdate = 0.0f;
    std::set<HTTPRequest*> m_persistenceRequests;
    std::list<HTTPRequest*> m_finishedRequests;
    IBase* m_currentPersistenceObject = nullptr;
    int m_requestCounter = 0;
    int m_requestInterval = 30;
    MatchMakingServer* m_matchMakingServer = nullptr;
    ISquadManager* m_squadManager = nullptr;
    IStatsManager* m_statsManager = nullptr;
};

// A server connection with what the game server keeps per client: the pending map loads
// and whether its challenge was answered.
class GameServerConnection : public ServerConnection {
public:
    explicit GameServerConnection(ConnectionDemoMode mode = CDMLive, int demoQuality = 1)
        : ServerConnection(mode, demoQuality) {}

    int pendingLoads = 0;
    int acceptCount = 0;
    bool challengeAnswered = false;
    bool sendBlocked = false;
    std::string playerKey;
};

} // namespace kelo::ruv
