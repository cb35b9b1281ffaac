#pragma once
// The game root: what every kind of game shares (the current map's description, the chat
// channel, message type and flags, the local inputs, the frame clock and the abort-load
// flag), the once-per-process registration of the game events and engine event names, and
// small helpers on objects and players. The dedicated game server derives from it.
#include <list>
#include <string>

#include "Core/IEventManager.h"
#include "Game/GameServer/InfoBlocks.h"
#include "Game/IGame.h"
#include "IO/Input/Input.h"

namespace kelo::ruv {

namespace io {
class INetworkable;
}

constexpr unsigned int StaticScoreNetworkableId = 513;

class GameEvent;

// A game event that the server runs as if a player's connection had sent it, at the next
// update (game-logic category, id 15); owns its reference to the event.
class LocalGameEventNode : public EventNode {
public:
    static constexpr int EventId = 15;
    LocalGameEventNode(GameEvent* event, int sender) : event(event), sender(sender) {}
    ~LocalGameEventNode() override;
    int getType() const override { return EventId; }

    GameEvent* event;
    int sender;
};

class Game : public IGame {
public:
    // The score manager's replicated state, until the score manager joins; add and remove
    // replace the network manager's table (tests). With no add or remove the network
    // manager's own registration is used.
    struct StaticNetworkables {
        io::INetworkable* (*scoreManagerNetworkable)() = nullptr;
        void (*add)(io::INetworkable*, unsigned int id) = nullptr;
        void (*remove)(unsigned int id) = nullptr;
    };
    static void setStaticNetworkables(const StaticNetworkables& hooks);

    // The zero vector that callers pass for "no position".
    static const Vec3 zeroVec;

    Game();
    ~Game() override;
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // Registers the game event makers and the game and network event names, once per
    // process; always true.
    static bool registerGameEvents();
    // Seconds of wall clock since the previous call (since construction for the first).
    float getDeltaTime();
    // Re-sorts the objects into the grid, then runs one frame of collision responses.
    void updateWorldCollision(float dt);
    // One update of the trigger manager's triggers, when one exists.
    void updateTriggerManager(float dt);
    void registerStaticNetworkables();
    void unregisterStaticNetworkables();
    // Destroys every player through the server's destroyPlayer, then the pending objects.
    void destroyAllPlayers();
    // Removes a player from the game; the server's form, false here.
    virtual bool destroyPlayer(world::IPlayer*) { return false; }
    // Makes the player-controlled object that the object sits in (for a soldier: the one
    // it uses) let go of it: exit() releases the seat, exitPlayer() only the player.
    void internal_exitPco(world::IObject* object);
    void internal_exitPlayerPco(world::IObject* object);
    // True when the player's vehicle is (inside) a player-controlled object whose own
    // template is an aircraft's.
    bool playerControlsLaserGuidedWeapon(world::IPlayer* player);

    bool load() override { return false; }
    bool loadPath(const std::string&) override { return false; }
    TargetChannel getCurrentChannel() override { return m_currentChannel; }
    void setCurrentChannel(TargetChannel channel) override { m_currentChannel = channel; }
    int getCurrentFlags() override { return m_currentFlags; }
    void setCurrentFlags(int flags) override { m_currentFlags = flags; }
    int getCurrentType() override { return m_currentType; }
    void setCurrentType(int type) override { m_currentType = type; }
    // A dedicated server has no local player to show a message to: true, nothing shown.
    bool localRadioMessage(TargetChannel, const std::string&) override { return true; }
    bool localGameInfoMessage(TargetChannel, const std::string&) override { return true; }
    void addPlayerInput(const io::PlayerInput& input) override;
    int getCurrentInputIndex() override { return 0; }
    world::IObject* getObjectFromNetworkableId(const unsigned short& id) const override;
    void createAndDestroyObject(const world::IObjectTemplate* objectTemplate) override;
    bool destroyObject(world::IObject* object) override;
    void joinSquad(int squadId) override;
    void leaveSquad(int squadId) override;
    std::string listSquadMembers(int team, int squadId) override;
    std::string listSquads(int team) override;
    void changeSquadName(const std::string& name, bool) override;
    void makeMeCommander() override;
    void popNextCommanderApplicant(int team) override;
    void callForSpecialist(world::IPlayer* player, HudNodeTypes request) override;
    // A spotting report from the player: on the server it runs as a received event at the
    // next update; nothing for a reporter whom the radio spam filter blocks.
    void sendSpottedMessage(world::IPlayer* reporter, unsigned short spotted, Vec2 position,
                            VehicleType type) override;
    // Plays a radio voice message for the local listener through the level's voice table and
    // echoes its speech to the chat.
    virtual void playbackRadioMessage(TargetChannel channel, ChannelMessageType type, int team, int speakerId,
                                      int messageId);
    // A chat line for the local chat window: the server's channels always, others only when
    // a local human player exists; channels past the last show nothing.
    void outputChatString(TargetChannel channel, ChannelMessageType type, int playerId, int extra,
                          const std::string& text);
    void outputChatString(TargetChannel channel, ChannelMessageType type, int playerId, int extra,
                          const std::wstring& text);
    // The chat window itself: a dedicated server has none.
    virtual void chatSink(ChannelMessageType, const std::wstring&, world::IPlayer*, int) {}
    const std::string& getCurrentMapName() const override { return m_mapInfo.getMapName(); }
    const std::string& getCurrentMapGameMode() const override { return m_mapInfo.getGameMode(); }
    int getCurrentMapMaxPlayers() const override { return m_mapInfo.getMaxNumberOfPlayers(); }
    unsigned int getCurrentMapSize() const override { return m_currentMapSize; }
    void setCurrentMapSize(unsigned int size) override { m_currentMapSize = size; }
    void failedExitVehicle(int) override {}
    bool getAbortLoadLevel() const override { return m_abortLoadLevel; }

    MapInfo& getMapInfo() { return m_mapInfo; }
    // The local inputs in arrival order; the server's frame consumes and clears them.
    const std::list<io::PlayerInput>& getLocalInputs() const { return m_localInputs; }
    void clearLocalInputs();

protected:
    MapInfo m_mapInfo;
    std::list<io::PlayerInput> m_localInputs;
    unsigned int m_currentMapSize = 0;
    double m_lastFrameTime = 0.0;
    TargetChannel m_currentChannel = TCGlobal;
    int m_currentType = 1;
    int m_currentFlags = 0;
    bool m_abortLoadLevel = false;

private:
    void exitPco(world::IObject* object, bool playerOnly);
};

// "KZR build " and the build number.
std::string getKZRVersion();

// The notices that the libraries the program carries ask their users to show.
const char* openAlCreditNotice();
const char* oggVorbisCreditNotice();
const char* pcreCreditNotice();
const char* pmeCreditNotice();
const char* zlibCreditNotice();

} // namespace kelo::ruv
