#pragma once
// What other subsystems read of the game logic: the game status and the round-start
// state, and the reset that starts a new round. Reached through the global `gameLogic`,
// null while no game logic exists (then no round runs).
#include <map>
#include <string>

#include "Math/Vector.h"

namespace kelo::ruv {

namespace world {
class IObject;
class IPlayer;
class IRemoteControlledObject;
struct CollisionFaceInfo;
} // namespace world
// The game logic's remote-controlled objects by object id.
using RemoteControlledObjectMap = std::map<unsigned int, world::IRemoteControlledObject*>;

enum GameStatus : int {
    GSUnknown = 0,
    GSPlaying = 1,
    GSEndGame = 2,
    GSPreGame = 3,
    GSPaused = 4,
    GSRestart = 5,
    GSDisconnected = 6,
};

class IGameLogic {
public:
    virtual int getGameStatus() const = 0;
    // 0 after a reset; the playing update advances it through 1, 2 and 3.
    virtual int getBeginRoundState() const = 0;
    virtual void reset() = 0;
    // What the game server asks of the server's game logic: one tick of the rules, loading
    // a level from its directory and unloading it.
    virtual void update(float) {}
    virtual bool load(const std::string&) { return true; }
    virtual bool unload() { return true; }
    // A client's choices for its player; the rules check the values.
    virtual void selectSpawnGroup(world::IPlayer*, int) {}
    virtual void selectTeam(world::IPlayer*, int) {}
    virtual void selectKitAndUnlockLevel(world::IPlayer*, int, int) {}
    virtual void killPlayer(world::IPlayer*, bool, bool) {}
    // What the commander's view of the world reads: the remote-controlled objects and the
    // radius around an active UAV in which enemies show.
    virtual const RemoteControlledObjectMap& getRemoteControlledObjectMap() const {
        static const RemoteControlledObjectMap none;
        return none;
    }
    virtual float getUAVRadius() const { return 0.0f; }
    // What the status screen and the server browser show of the round: the world tick of
    // the next state change (0: none pending), the index of the current level in the map
    // list, the rounds already played on it, and the display name of team 1 or 2.
    virtual unsigned int getNextStateChangeAtTick() const { return 0; }
    // True for the server's game logic.
    virtual bool isServer() const { return false; }
    virtual int getCurrentLevel() const { return 0; }
    virtual int getRoundsPlayed() const { return 0; }
    virtual std::string getTeamName(int) const { return std::string(); }
    // The rules of a contact between two objects (damage and the like), and of a contact of
    // a projectile with another object (null for the terrain).
    virtual void handleCollision(world::IObject*, world::IObject*, const Vec3&, const Vec3&, const Vec3&, int, int,
                                 world::CollisionFaceInfo*, world::CollisionFaceInfo*) {}
    virtual void handleCollisionForProjectile(world::IObject*, world::IObject*, const Vec3&, const Vec3&,
                                              const Vec3&, int, int, world::CollisionFaceInfo*,
                                              world::CollisionFaceInfo*) {}

protected:
    ~IGameLogic() = default;
};

extern IGameLogic* gameLogic;

// Replaces the global game logic by a new one of the class (121007: the server's); false
// when no such class exists. releaseGameLogic deletes it and clears the global.
bool setGameLogic(unsigned int classId);
void releaseGameLogic();

} // namespace kelo::ruv
