#pragma once
// The game rules as every subsystem reaches them: the global `gameLogic` (null while no
// game logic exists; then no round runs). The operations keep the order of the interface's
// slots. A body here is the interface's own answer (nothing done, false, 0, null); the
// game logic overrides what it offers.
#include <list>
#include <map>
#include <string>
#include <vector>

#include "Core/Base.h"
#include "Core/WeakPtr.h"
#include "Game/GameLogic/TicketHistory.h"
#include "IO/Input/Input.h"
#include "Math/Vector.h"

namespace kelo::ruv {

namespace world {
class IArmorGLComp;
class IObject;
class IObjectTemplate;
class IPlayer;
class IProjectileObject;
class IRemoteControlledObject;
class StrategicObjectHolder;
struct CollisionFaceInfo;
} // namespace world

constexpr unsigned int IID_IGameLogic = 120005;

// The game logic's remote-controlled objects by remote-control id.
using RemoteControlledObjectMap = std::map<unsigned int, world::IRemoteControlledObject*>;
// Object tables of the game logic, keyed by object id (or the table's own id).
using GameObjectMap = std::map<unsigned int, world::IObject*>;
using StrategicObjectMap = std::map<std::string, world::StrategicObjectHolder*>;
// Kit template names by kit key (team << 8) + kit.
using KitMap = std::map<int, std::string>;
// The players that helped a kill, as the damage rules collect them.
using AssistList = std::list<WeakPtr<world::IPlayer>>;

enum GameStatus : int {
    GSUnknown = 0,
    GSPlaying = 1,
    GSEndGame = 2,
    GSPreGame = 3,
    GSPaused = 4,
    GSRestart = 5,
    GSDisconnected = 6,
};

// The begin-round sub-state of the playing status.
enum BeginRoundState : int {
    BRSNotStarted = 0,
    BRSWaitingForPlayers = 1,
    BRSCountDown = 2,
    BRSStarted = 3,
};

// What a guided weapon locks on to.
enum TargetType : int { TTNone = 0, TTLaser = 1, TTHeat = 2, TTUnique = 3 };
// Their owners list the values.
enum SpecialGameEventType : int;
enum MaterialCollisionType : int;

class IGameLogic : public IBase {
public:
    virtual bool init() { return true; }
    // Loading a level from its directory (ending with a slash) and unloading it.
    virtual bool load(const std::string&) { return true; }
    virtual bool unload() { return true; }
    virtual bool close() { return false; }
    // One tick of the rules.
    virtual void update(float) {}
    // A new round on the loaded level.
    virtual bool reset() = 0;
    virtual void restartDemoPlayback() {}
    virtual void runNextLevel() {}
    virtual void setNextLevel(int) {}
    virtual void addPreStoredTemplate(unsigned int /*templateId*/, unsigned int /*count*/, unsigned int /*max*/) {}
    virtual void createPreStoredObjects() {}
    virtual int getStartPreStoredNetID() const { return -1; }
    virtual int getEndPreStoredNetID() const { return -1; }
    virtual void setTeamName(int, const std::string&) {}
    // The display name of team 1 or 2 ("" when it has none).
    virtual const std::string& getTeamName(int) const { return emptyString(); }
    virtual int getTeamFromName(const std::string&) const { return 0; }
    virtual void suicide() {}
    virtual bool killPlayer(world::IPlayer*, bool, bool) { return false; }
    virtual bool reSpawnPlayer(world::IPlayer*) { return false; }
    // A client's choices for its player; the rules check the values.
    virtual bool selectSpawnGroup(world::IPlayer*, int) { return false; }
    virtual bool selectTeam(world::IPlayer*, int) { return false; }
    virtual bool selectKitAndUnlockLevel(world::IPlayer*, int, int) { return false; }
    // Tickets of team 1 or 2.
    virtual void setTicketState(unsigned int, int) {}
    virtual int getTicketState(unsigned int) const { return -1; }
    virtual void setDefaultNumberOfTickets(unsigned int, unsigned int) {}
    virtual unsigned int getDefaultNumberOfTickets(unsigned int) const { return 0; }
    virtual void setDefaultNumberOfTicketsEx(unsigned int /*maxPlayers*/, unsigned int, unsigned int) {}
    virtual unsigned int getDefaultNumberOfTicketsEx(unsigned int /*maxPlayers*/, unsigned int) const { return 0; }
    virtual void setDefaultTimeToNextAIWave(float) {}
    virtual float getDefaultTimeToNextAIWave() const { return 0.0f; }
    virtual void setTicketLossAtEndPerMin(float) {}
    virtual float getTicketLossAtEndPerMin() const { return 0.0f; }
    virtual void setTicketLossPerMin(unsigned int, float) {}
    virtual float getTicketLossPerMin(unsigned int) const { return -1.0f; }
    virtual void setMaximumLevelViewDistance(float) {}
    virtual float getMaximumLevelViewDistance() const { return 0.0f; }
    virtual void setFogStartEndAndBase(const Vec4&) {}
    virtual const Vec4& getFogStartEndAndBase() const {
        static const Vec4 none{};
        return none;
    }
    virtual world::IObject* playEffect(Vec3, const world::IObjectTemplate*, Vec3) { return nullptr; }
    virtual bool giveDamage(world::IObject* /*target*/, float /*damage*/, world::IPlayer* /*attacker*/, AssistList*,
                            world::IObject* /*projectile*/, int /*attackerTeam*/, world::IObject* /*weapon*/,
                            world::IObject* /*vehicle*/, Vec3 /*position*/, Vec3 /*direction*/, int /*material*/,
                            bool /*passThrough*/, bool /*canTeamKill*/, bool /*skipTeamRule*/) {
        return false;
    }
    virtual void handleExplosion(Vec3 /*position*/, float /*radius*/, int /*material*/, float /*damage*/,
                                 world::IPlayer*, world::IArmorGLComp* /*ownArmour*/, int /*team*/,
                                 world::IObject* /*weapon*/, world::IObject* /*vehicle*/, float /*force*/,
                                 world::IObject* /*source*/, world::IObject* /*hitObject*/, float /*verticalScale*/,
                                 bool /*canTeamKill*/, bool /*includeSource*/) {}
    virtual void handlePickup(world::IObject* /*item*/, world::IPlayer*, world::IObject* /*picker*/, bool) {}
    virtual void handleDrop(world::IObject* /*item*/, world::IPlayer*, world::IObject* /*dropper*/, bool) {}
    // The rules of a contact of a projectile with another object (null for the terrain).
    virtual void handleCollisionForProjectile(world::IObject*, world::IObject*, const Vec3& /*velocity*/,
                                              const Vec3& /*normal*/, const Vec3& /*contact*/, int, int,
                                              world::CollisionFaceInfo*, world::CollisionFaceInfo*) {}
    virtual void handleCollisionForReplenisher(bool /*heal*/, world::IObject*, world::IObject*, const Vec3&,
                                               const Vec3&, const Vec3&, int, int) {}
    virtual void handleCollisionForResurrecter(world::IObject*, world::IObject*, float, float, const Vec3&,
                                               const Vec3&, const Vec3&, int, int) {}
    // The rules of a contact between two objects (damage and the like).
    virtual void handleCollision(world::IObject*, world::IObject*, const Vec3& /*velocity*/, const Vec3& /*normal*/,
                                 const Vec3& /*contact*/, int, int, world::CollisionFaceInfo*,
                                 world::CollisionFaceInfo*) {}
    virtual bool heal(world::IObject*, float, world::IPlayer*, int, int, float*, bool /*checkOnly*/,
                      bool /*allowOwnVehicle*/) {
        return false;
    }
    virtual bool replenishAmmo(world::IObject*, float, world::IPlayer*, int, int, float*, bool /*checkOnly*/) {
        return false;
    }
    virtual void doImpact(int, int, MaterialCollisionType, const Vec3&, const Vec3&, const Vec3&, world::IObject*,
                          world::IObject*, world::IProjectileObject*, world::CollisionFaceInfo*, Vec3, bool) {}
    virtual world::IObject* playCollisionEffect(Vec3, const world::IObjectTemplate*, Vec3, Vec3) { return nullptr; }
    virtual const std::vector<world::IObject*>& spawnMultipleObjects(const world::IObjectTemplate*, int) {
        static const std::vector<world::IObject*> none;
        return none;
    }
    virtual world::IObject* spawnObject(const std::string&, Vec3, Vec3, int) { return nullptr; }
    virtual world::IObject* spawnObject(const world::IObjectTemplate*, Vec3, Vec3, int) { return nullptr; }
    virtual void triggerSpecialGameEvent(SpecialGameEventType, void*) {}
    virtual bool remoteCommand(int, int, int, int, int) { return false; }
    virtual void setUseActiveCombatArea(bool) {}
    virtual bool getUseActiveCombatArea() const { return false; }
    virtual void setActiveCombatArea(float, float, float, float) {}
    virtual void getActiveCombatArea(float*, float*, float*, float*) const {}
    virtual float getTimeUntilRestartMap() const { return 0.0f; }
    // True for the server's game logic.
    virtual bool isServer() const { return false; }
    // Kits of a team: template and soldier-skin names by (team, kit slot).
    virtual void setKit(int, int, const std::string&, const std::string&) {}
    virtual const world::IObjectTemplate* getKitTemplate(int, int) { return nullptr; }
    virtual std::string getKitTemplateString(int, int) const { return std::string(); }
    virtual std::string getSoldierSkin(int, int) const { return std::string(); }
    virtual const KitMap& getKits() const {
        static const KitMap none;
        return none;
    }
    virtual void checkPlayerTriggers(world::IPlayer*, world::IObject* /*vehicle*/, io::PlayerInput, bool) {}
    virtual int getGameStatus() const = 0;
    // 0 after a reset; the playing update advances it through 1, 2 and 3.
    virtual int getBeginRoundState() const = 0;
    virtual void setBeginRoundState(int) {}
    // The world tick of the next state change (0: none pending).
    virtual unsigned int getNextStateChangeAtTick() const { return 0; }
    virtual void setNextStateChangeAtTick(unsigned int) {}
    virtual float getTimeToNextStateChange() const { return 0.0f; }
    // The level's game-rule objects, which add and remove themselves.
    virtual void addControlPoint(world::IObject*, int /*group*/) {}
    virtual const GameObjectMap& getControlPointMap() const { return emptyObjects(); }
    virtual world::IObject* getControlPoint(unsigned int) const { return nullptr; }
    virtual void removeControlPoint(world::IObject*) {}
    virtual bool getControlPointsInGroup(std::vector<world::IObject*>&, int) { return false; }
    virtual int getNumberOfControlPointGroups() const { return 0; }
    virtual void addFlag(world::IObject*) {}
    virtual const GameObjectMap& getFlagMap() const { return emptyObjects(); }
    virtual void removeFlag(world::IObject*) {}
    virtual void addPco(world::IObject*) {}
    virtual const GameObjectMap& getPcoMap() const { return emptyObjects(); }
    virtual void removePco(world::IObject*) {}
    virtual void addStrategicObject(world::IObject*) {}
    virtual const StrategicObjectMap& getStrategicObjectMap() const {
        static const StrategicObjectMap none;
        return none;
    }
    virtual void removeStrategicObject(world::IObject*) {}
    virtual void addTargetObject(world::IObject*) {}
    virtual const GameObjectMap& getTargetObjectMap() const { return emptyObjects(); }
    virtual void removeTargetObject(world::IObject*) {}
    virtual world::IObject* getTargetObject(unsigned int) const { return nullptr; }
    virtual world::IObject* findBestTargetObject(const Vec3& /*position*/, const Vec3& /*direction*/, TargetType,
                                                 float /*maxDistance*/, float /*maxAngle*/, world::IObject* /*shooter*/,
                                                 world::IObject* /*weapon*/, float /*angleWeight*/,
                                                 const world::IObject* /*ignore*/, bool, bool, bool) {
        return nullptr;
    }
    // Remote-controlled objects (artillery, satellites, UAVs) that a commander keeps in view.
    virtual void addRemoteControlledObject(world::IRemoteControlledObject*) {}
    virtual const RemoteControlledObjectMap& getRemoteControlledObjectMap() const {
        static const RemoteControlledObjectMap none;
        return none;
    }
    virtual void removeRemoteControlledObject(world::IRemoteControlledObject*) {}
    virtual world::IRemoteControlledObject* getRemoteControlledObject(unsigned int) const { return nullptr; }
    virtual void addProjectile(world::IObject*) {}
    virtual const GameObjectMap& getProjectileMap() const { return emptyObjects(); }
    virtual void removeProjectile(world::IObject*) {}
    virtual void addObjectSpawner(world::IObject*) {}
    virtual const GameObjectMap& getObjectSpawnerMap() const { return emptyObjects(); }
    virtual void removeObjectSpawner(world::IObject*) {}
    virtual world::IObject* getObjectSpawner(unsigned int) const { return nullptr; }
    virtual void addSupplyDepot(world::IObject*) {}
    virtual const GameObjectMap& getSupplyDepotMap() const { return emptyObjects(); }
    virtual void removeSupplyDepot(world::IObject*) {}
    virtual void setTeamLanguage(int, const std::string&) {}
    virtual const std::string& getTeamLanguage(int) const { return emptyString(); }
    virtual void setTeamFlag(int, const std::string&) {}
    virtual const std::string& getTeamFlag(int) const { return emptyString(); }
    virtual void toggleLocalFreeCamera() {}
    virtual Vec3 getBeforeSpawnCameraPosition() const { return Vec3(); }
    virtual Vec3 getBeforeSpawnCameraDirection() const { return Vec3(); }
    virtual void resetPlayerFreeCameraPosition(world::IPlayer*) {}
    virtual void togglePause() {}
    virtual bool isLevelLoaded() const { return false; }
    virtual void setPause(bool) {}
    virtual bool getPause() const { return false; }
    virtual bool isPrecaching() const { return false; }
    virtual bool getEnableVoHelp() const { return false; }
    virtual void stopPlayingVoMessages() {}
    virtual void setSupplyDropHeight(float) {}
    virtual float getSupplyDropHeight() const { return 0.0f; }
    virtual void setSupplyDropNumSecsToLive(float) {}
    virtual float getSupplyDropNumSecsToLive() const { return 0.0f; }
    virtual void storeVoipServerInfo(bool, unsigned long, unsigned short, unsigned short, int) {}
    virtual void getVoipServerInfo(bool&, unsigned int&, unsigned short&, unsigned short&, int&) const {}
    virtual bool startupVoipClient() { return false; }
    virtual bool isVoipClientRunning() const { return false; }
    virtual bool getOutputPlayerStats() const { return false; }
    virtual bool getAirMouseInverted() const { return false; }
    virtual void setAirMouseSensitivity(float) {}
    virtual float getAirMouseSensitivity() const { return 0.0f; }
    virtual bool becomeSquadLeader(bool) { return false; }
    virtual const TicketHistory& getTicketHistory() const {
        static const TicketHistory none;
        return none;
    }
    virtual void setTicketHistory(const TicketHistory&) {}
    virtual void setHitIndicationThreshold(float) {}
    virtual float getHitIndicationThreshold() const { return 0.0f; }
    virtual float getUAVActiveTime() const { return 0.0f; }
    virtual float getSatelliteScanActiveTime() const { return 0.0f; }
    virtual float getUAVReloadTime() const { return 0.0f; }
    // The radius around an active UAV in which enemies show.
    virtual float getUAVRadius() const { return 0.0f; }
    virtual float getSatelliteScanReloadTime() const { return 0.0f; }
    virtual float getSatelliteScanVisibleTime() const { return 0.0f; }
    virtual world::IObject* getGroundDecalObject() const { return nullptr; }
    virtual void setDebugMissiles(int) {}
    virtual int getDebugMissiles() const { return 0; }
    virtual void setDebugReplenish(int) {}
    virtual int getDebugReplenish() const { return 0; }

    // What the status screen and the server browser read of the server's round: the index
    // of the current level in the map list and the rounds already played on it.
    virtual int getCurrentLevel() const { return 0; }
    virtual int getRoundsPlayed() const { return 0; }
    // A revived or dropping soldier's player picks up the closest kit within the radius (the
    // server's rules; elsewhere nothing).
    virtual void pickUpClosestKit(world::IPlayer*, world::IObject*, float) {}

protected:
    static const std::string& emptyString() {
        static const std::string none;
        return none;
    }
    static const GameObjectMap& emptyObjects() {
        static const GameObjectMap none;
        return none;
    }
};

extern IGameLogic* gameLogic;

// Replaces the global game logic by a new instance of the class (121007: the server's)
// made by the class manager; false (and no game logic) when no such class exists.
// releaseGameLogic releases it and clears the global.
bool setGameLogic(unsigned int classId);
void releaseGameLogic();

} // namespace kelo::ruv
