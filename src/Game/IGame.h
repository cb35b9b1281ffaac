#pragma once
// The game interface through which the engine drives the running game (the global
// `game`, the class manager's singleton "Game"). The engine creates the game by class id;
// on the dedicated server that is the game server. Only the operations that the engine
// shell calls are declared so far; the game server adds the rest of its interface.
#include <string>

#include "Core/Base.h"
#include "Game/TargetChannel.h"

namespace kelo::ruv {

class DemoRecorder;
class GameEvent;
class IClientConnection;
class ISquadManager;
enum ConnectionType : int;
namespace io {
struct NetworkableDescriptor;
}
namespace world {
class IObject;
class IObjectTemplate;
class IPlayer;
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
    // The operations in the order of the interface's slots. Those with a body are the
    // game root's (Game); the server overrides the rest as it grows.
    virtual bool init() = 0;
    virtual void shutdown() = 0;
    virtual bool load() { return false; }
    virtual bool loadPath(const std::string&) { return false; }
    virtual bool unload() = 0;
    // Runs the given number of fixed simulation ticks; false ends the game.
    virtual bool update(int ticks, float tickLength) = 0;
    virtual TargetChannel getCurrentChannel() { return TCGlobal; }
    virtual void setCurrentChannel(TargetChannel) {}
    virtual int getCurrentFlags() { return 0; }
    virtual void setCurrentFlags(int) {}
    virtual int getCurrentType() { return 1; }
    virtual void setCurrentType(int) {}
    virtual void radioMessage(TargetChannel channel, const std::string& message, world::IPlayer* player,
                              unsigned int id, bool a, bool b) = 0;
    virtual int getCurrentInputIndex() { return 0; }
    virtual void createAndDestroyObject(const world::IObjectTemplate*) {}
    virtual bool destroyObject(world::IObject*) { return false; }
    virtual void recordDemo(DemoRecorder* recorder) = 0;
    virtual void stopRecording() = 0;
    virtual bool isPlayingDemo() = 0;
    virtual void setSimulationRate(int rate) = 0;
    virtual int getSimulationRate() = 0;
    virtual const std::string& getCurrentMapName() const;
    virtual const std::string& getCurrentMapGameMode() const;
    virtual int getCurrentMapMaxPlayers() const { return 0; }
    virtual unsigned int getCurrentMapSize() const { return 0; }
    virtual void setCurrentMapSize(unsigned int) {}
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
