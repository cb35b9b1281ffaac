#pragma once
// The game interface through which the engine, the console bindings, the Python host, the
// AI and the game rules reach the running game (the global `game`, the class manager's
// singleton "Game"). The engine creates the game by class id; on the dedicated server that
// is the game server, which derives from the game root (Game). The operations stand in the
// interface's slot order. A body here is the answer of a game that does not offer the
// operation (nothing done, a failure value); the game root and the server override them.
#include <string>

#include "Core/Base.h"
#include "Game/TargetChannel.h"
#include "Math/Vector.h"

namespace kelo::ruv {

class DemoRecorder;
class EventNode;
class GameEvent;
class IClientConnection;
class ISquadManager;
class StatsMonitor;
enum ConnectionType : int;
// The kind of a chat or radio message; callers give the values, the game passes them on.
using ChannelMessageType = int;
// The vehicle kind of a spotted object and the HUD messages a request shows; their owners
// list the values.
enum VehicleType : int;
enum HudNodeTypes : int;
namespace io {
struct NetworkableDescriptor;
class BasicNetworkStats;
struct ConnectionStatus;
class PlayerInput;
}
namespace world {
class IObject;
class IObjectTemplate;
class IPlayer;
struct MissileLockMessage;
}

constexpr unsigned int IID_IGame = 120000;
constexpr unsigned int IID_IGameServer = 120001;
constexpr unsigned int IID_IGameClient = 120002;
constexpr unsigned int CID_Game = 121001;
constexpr unsigned int CID_GameServer = 121002;
constexpr unsigned int CID_GameClient = 121003;
constexpr unsigned int CID_ClientGameLogic = 121006;
constexpr unsigned int CID_ServerGameLogic = 121007;

class IGame : public IBase {
public:
    virtual bool init() = 0;
    virtual void shutdown() = 0;
    virtual bool load() { return false; }
    virtual bool loadPath(const std::string&) { return false; }
    virtual bool unload() = 0;
    virtual StatsMonitor* getStatsMonitor() const { return nullptr; }
    // Runs the given number of fixed simulation ticks; false ends the game.
    virtual bool update(int ticks, float tickLength) = 0;
    // Chat on the current channel with the current type and flags.
    virtual bool say(const std::string&) { return false; }
    virtual TargetChannel getCurrentChannel() { return TCGlobal; }
    virtual void setCurrentChannel(TargetChannel) {}
    virtual int getCurrentFlags() { return 0; }
    virtual void setCurrentFlags(int) {}
    virtual int getCurrentType() { return 1; }
    virtual void setCurrentType(int) {}
    virtual void radioMessage(TargetChannel channel, const std::string& message, world::IPlayer* player,
                              unsigned int id, bool a, bool b) = 0;
    virtual bool radioMessageFromPlayer(TargetChannel, const std::string&, unsigned int /*playerId*/,
                                        unsigned int /*flags*/, bool, bool /*ignoreSpam*/) {
        return false;
    }
    // Shows a message to the local player only.
    virtual bool localRadioMessage(TargetChannel, const std::string&) { return false; }
    virtual bool gameInfoMessage(TargetChannel, const std::string&, unsigned int /*playerId*/,
                                 unsigned int /*value*/, bool) {
        return false;
    }
    virtual bool localGameInfoMessage(TargetChannel, const std::string&) { return false; }
    // Queues a local player's input for the next simulation frame.
    virtual void addPlayerInput(const io::PlayerInput&) {}
    virtual int getCurrentInputIndex() { return 0; }
    // A client confirmed the event that created the object: its ghost may be updated there.
    virtual void confirmGhost(int /*connectionId*/, unsigned int /*networkableId*/) {}
    // A client confirmed a reset of its ghosts: ghost state flows to it again.
    virtual void confirmReset(int /*connectionId*/) {}
    // Creates an object and tells every (playing) client; null on failure.
    virtual world::IObject* createObjectOnAllClients(const world::IObjectTemplate*, Vec3 /*position*/,
                                                     Vec3 /*rotation*/, bool /*toPlayingOnly*/, int /*reserved*/,
                                                     int /*team*/) {
        return nullptr;
    }
    // The object registered under a networkable id, or null.
    virtual world::IObject* getObjectFromNetworkableId(const unsigned short&) const { return nullptr; }
    virtual void createAndDestroyObject(const world::IObjectTemplate*) {}
    // The send family: each takes over the caller's reference to the event (a game that
    // sends nothing releases it).
    virtual void sendGameEventToAllPlaying(GameEvent* event);
    virtual void sendGameEventIfPlaying(unsigned int connectionId, GameEvent* event);
    virtual void sendGameEventToAll(GameEvent* event);
    virtual void sendGameEvent(unsigned int connectionId, GameEvent* event);
    virtual void sendGameEventToAllConnected(GameEvent* event);
    virtual void sendGameEventIfConnected(unsigned int connectionId, GameEvent* event);
    virtual void sendMissileMessageToOccupyingPlayers(world::IObject*, const world::MissileLockMessage&) {}
    virtual bool destroyObject(world::IObject*) { return false; }
    virtual bool enterVehicle(world::IPlayer*, world::IObject*, bool /*setAsDefault*/) { return false; }
    virtual bool exitVehicle(world::IPlayer*, bool /*sendEvent*/, bool /*notifyScripts*/) { return false; }
    virtual std::string listPlayers() { return std::string(); }
    // Squads: requests of the local human player, and listings that work on the server.
    virtual void joinSquad(int /*squadId*/) {}
    virtual void leaveSquad(int /*squadId*/) {}
    virtual std::string listSquadMembers(int /*team*/, int /*squadId*/) { return std::string(); }
    virtual std::string listSquads(int /*team*/) { return std::string(); }
    virtual void changeSquadName(const std::string&, bool) {}
    virtual void makeMeCommander() {}
    virtual void popNextCommanderApplicant(int /*team*/) {}
    // Spotting and calls for a specialist (medic, ammunition, repair, revive).
    virtual std::string getSpottedMessage(unsigned short /*networkableId*/);
    virtual void sendSpottedMessage(world::IPlayer*, unsigned short /*spotted*/, Vec2 /*position*/, VehicleType) {}
    virtual void callForSpecialist(world::IPlayer*, HudNodeTypes) {}
    virtual void recordDemo(DemoRecorder* recorder) = 0;
    virtual void stopRecording() = 0;
    virtual bool isPlayingDemo() = 0;
    virtual void setSimulationRate(int rate) = 0;
    virtual int getSimulationRate() = 0;
    virtual void debugShowActiveGhosts(int /*connectionId*/) {}
    virtual const std::string& getCurrentMapName() const;
    virtual const std::string& getCurrentMapGameMode() const;
    virtual int getCurrentMapMaxPlayers() const { return 0; }
    virtual unsigned int getCurrentMapSize() const { return 0; }
    virtual void setCurrentMapSize(unsigned int) {}
    virtual io::BasicNetworkStats* getNetworkStats() const { return nullptr; }
    // One raw datagram to a host and port.
    virtual void sendUDPPacket(const char* /*host*/, unsigned short /*port*/, void* /*data*/, int /*size*/) {}
    virtual void addTextToChatWindow(const char*) {}
    virtual void failedExitVehicle(int) {}
    // True when a level load was aborted; the engine then shuts the game down.
    virtual bool getAbortLoadLevel() const = 0;
    // The squad manager of the loaded level; null before a level is loaded.
    virtual ISquadManager* getSquadManager() { return nullptr; }
};

// The server side of the game.
class IGameServer : public IBase {
public:
    // True once the game server has finished its init; the guarded settings refuse then.
    virtual bool getInitComplete() const { return false; }

    virtual bool startServer(const std::string& address, int port, int flags) = 0;
    virtual void sayAll(const std::string& text) = 0;
    virtual void sayTeam(int team, const std::string& text) = 0;

    // Operations that the received game events call.
    // The connection of a connection id, or null.
    virtual IClientConnection* getConnection(int id) = 0;
    // Compares the network version that the client answered the challenge with (an
    // event of type 2) with the server's: refuses an older client with 23, a newer one
    // with 24, lets an equal one on.
    virtual void challengeResponse(int connection, GameEvent* event) = 0;
    // Gives the connection the transfer settings of its class (types 0 to 5).
    virtual void setConnectionType(int connection, ConnectionType type) = 0;
    // Redistributes the server's bandwidth among the connections.
    virtual void chokeBandwidth() = 0;
    // Compares a client's three 16-byte content digests with the server's fingerprints.
    virtual void onContentCheckEvent(int connection, const unsigned char* misc, const unsigned char* archive,
                                     const unsigned char* level) = 0;

    // Players: renames a player (the first 23 characters, made unique) and tells every
    // connected client; false for an unknown player or an unchanged name.
    virtual bool changePlayerName(int /*playerId*/, const std::string&) { return false; }
    virtual void toggleFreeCamera(world::IPlayer*) {}
    // Sets the player's voice state and tells every connected client.
    virtual void updatePlayersVoipStatusOnAllClients(int /*playerId*/, bool /*enabled*/) {}
    // The transfer rates of a connection, from the transport; false without one.
    virtual bool getConnectionStatus(int /*connectionId*/, io::ConnectionStatus&) { return false; }
    // Takes over a received radio message node; the server relays it in the next frame.
    virtual void enqueueRadioMessage(EventNode* node);

    // Replication: the network manager hands each registered descriptor to the game
    // server, which offers it to the ghost manager of every connection.
    virtual void addStaticGhost(io::NetworkableDescriptor*) {}
    virtual void addScopableGhost(io::NetworkableDescriptor*) {}
    virtual void removeGhost(io::NetworkableDescriptor*) {}
};

// The client side of a game (demo playback controls); no class of this program offers it.
class IGameClient : public IBase {
public:
    virtual void restartDemo() = 0;
    virtual void togglePlayerDemo(bool on) = 0;
    virtual void toggleCameraDemo() = 0;
    virtual void toggleDemoPauseOrPlay() = 0;
};

// The running game (null while no game exists). Filled by the class manager when the
// engine registers the singleton "Game".
extern IGame* game;

} // namespace kelo::ruv
