#pragma once
// The game root: what every kind of game shares (the current map's description, the chat
// channel, message type and flags, the local inputs, the frame clock and the abort-load
// flag), the once-per-process registration of the game events and engine event names, and
// small helpers on objects and players. The dedicated game server derives from it.
#include <list>
#include <string>

#include "Game/GameServer/InfoBlocks.h"
#include "Game/IGame.h"

namespace kelo::ruv {

namespace io {
class INetworkable;
}

constexpr unsigned int StaticScoreNetworkableId = 513;

class Game : public IGame {
public:
    // The score manager's replicated state and the network manager's table, until those
    // subsystems join: the root registers the networkable under 513 when both are there.
    struct StaticNetworkables {
        io::INetworkable* (*scoreManagerNetworkable)() = nullptr;
        void (*add)(io::INetworkable*, unsigned int id) = nullptr;
        void (*remove)(unsigned int id) = nullptr;
    };
    static void setStaticNetworkables(const StaticNetworkables& hooks);

    Game();
    ~Game() override;

    // Registers the game event makers and the game and network event names, once per
    // process; always true.
    static bool registerGameEvents();
    // Seconds of wall clock since the previous call (since construction for the first).
    float getDeltaTime();
    void updateWorldCollision(float dt);
    void registerStaticNetworkables();
    void unregisterStaticNetworkables();
    // Destroys every player through the server's destroyPlayer, then the pending objects.
    void destroyAllPlayers();
    virtual void destroyPlayer(world::IPlayer*) {}

    bool load() override { return false; }
    bool loadPath(const std::string&) override { return false; }
    TargetChannel getCurrentChannel() override { return m_currentChannel; }
    void setCurrentChannel(TargetChannel channel) override { m_currentChannel = channel; }
    int getCurrentFlags() override { return m_currentFlags; }
    void setCurrentFlags(int flags) override { m_currentFlags = flags; }
    int getCurrentType() override { return m_currentType; }
    void setCurrentType(int type) override { m_currentType = type; }
    int getCurrentInputIndex() override { return 0; }
    void createAndDestroyObject(const world::IObjectTemplate* objectTemplate) override;
    bool destroyObject(world::IObject* object) override;
    const std::string& getCurrentMapName() const override { return m_mapInfo.getMapName(); }
    const std::string& getCurrentMapGameMode() const override { return m_mapInfo.getGameMode(); }
    int getCurrentMapMaxPlayers() const override { return m_mapInfo.getMaxNumberOfPlayers(); }
    unsigned int getCurrentMapSize() const override { return m_currentMapSize; }
    void setCurrentMapSize(unsigned int size) override { m_currentMapSize = size; }
    void failedExitVehicle(int) override {}
    bool getAbortLoadLevel() const override { return m_abortLoadLevel; }

    MapInfo& getMapInfo() { return m_mapInfo; }

protected:
    MapInfo m_mapInfo;
    unsigned int m_currentMapSize = 0;
    double m_lastFrameTime = 0.0;
    TargetChannel m_currentChannel = TCGlobal;
    int m_currentType = 1;
    int m_currentFlags = 0;
    bool m_abortLoadLevel = false;
};

// "KZR build " and the build number.
std::string getKZRVersion();

} // namespace kelo::ruv
