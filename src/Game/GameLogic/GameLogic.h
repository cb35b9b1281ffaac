#pragma once
// The part of the game rules that every game logic shares: the tables of the level's
// game-rule objects (which fill and empty themselves), team names, languages and flags,
// the kit table, level-wide settings, the round state fields that the server drives, the
// level load, unload and reset, and the kill every kill goes through. Abstract: the
// server's game logic derives from it.
#include <map>
#include <set>
#include <string>

#include "Core/IEventManager.h"
#include "Core/StringUtil.h"
#include "Game/GameLogic/IGameLogic.h"

namespace kelo::ruv {

namespace world {
class TriggerManager;
class AmbientEffectAreaManager;
class ArtilleryManager;
} // namespace world

class GameLogic : public IGameLogic, public IEventListener {
public:
    GameLogic();
    ~GameLogic() override;
    GameLogic(const GameLogic&) = delete;
    GameLogic& operator=(const GameLogic&) = delete;

    void addRef() override { ++m_refCount; }
    unsigned int getRef() override { return m_refCount; }
    void release() override {
        if (--m_refCount == 0) delete this;
    }
    IBase* queryInterface(unsigned int iid) override;

    bool init() override;
    bool load(const std::string& levelPath) override;
    bool unload() override;
    bool reset() override;
    void setTeamName(int team, const std::string& name) override;
    const std::string& getTeamName(int team) const override;
    int getTeamFromName(const std::string& name) const override;
    bool killPlayer(world::IPlayer* player, bool flagA, bool flagB) override;
    // The checks of healing and resupplying (GameLogicSupport.cpp).
    bool heal(world::IObject* target, float amount, world::IPlayer* healer, int materialA, int materialB,
              float* points, bool checkOnly, bool allowOwnVehicle) override;
    bool replenishAmmo(world::IObject* target, float amount, world::IPlayer* giver, int materialA, int materialB,
                       float* points, bool checkOnly) override;
    // The best active target of the type for a guided weapon, or null (GameLogicWeapons.cpp).
    world::IObject* findBestTargetObject(const Vec3& position, const Vec3& direction, TargetType type,
                                         float maxDistance, float maxAngle, world::IObject* shooter,
                                         world::IObject* weapon, float angleWeight, const world::IObject* ignore,
                                         bool checkTerrain, bool checkObjects, bool skipSameTeam) override;
    // The weapon a player's inputs choose in the vehicle it controls, and the sprint request.
    void selectWeapon(world::IPlayer* player, world::IObject* vehicle, const io::PlayerInput& input, bool flag);
    static bool getIsSprintRequested(const io::PlayerInput& input);
    void addPreStoredTemplate(unsigned int templateId, unsigned int count, unsigned int maxCount) override;
    void createPreStoredObjects() override;
    int getStartPreStoredNetID() const override { return m_startPreStoredNetId; }
    int getEndPreStoredNetID() const override { return m_endPreStoredNetId; }
    void setMaximumLevelViewDistance(float distance) override;
    float getMaximumLevelViewDistance() const override;
    void setFogStartEndAndBase(const Vec4& fog) override;
    const Vec4& getFogStartEndAndBase() const override;
    void setUseActiveCombatArea(bool on) override { m_useActiveCombatArea = on; }
    bool getUseActiveCombatArea() const override { return m_useActiveCombatArea; }
    void setActiveCombatArea(float a, float b, float c, float d) override;
    void getActiveCombatArea(float* a, float* b, float* c, float* d) const override;
    bool isServer() const override { return m_isServer; }
    void setKit(int team, int kit, const std::string& kitTemplate, const std::string& soldierSkin) override;
    bool becomeSquadLeader(bool take) override;
    bool remoteCommand(int command, int a, int b, int c, int d) override;
    const world::IObjectTemplate* getKitTemplate(int team, int kit) override;
    std::string getKitTemplateString(int team, int kit) const override;
    std::string getSoldierSkin(int team, int kit) const override;
    const KitMap& getKits() const override { return m_kitTemplates; }
    int getGameStatus() const override { return m_gameStatus; }
    int getBeginRoundState() const override { return m_beginRoundState; }
    void setBeginRoundState(int state) override { m_beginRoundState = state; }
    unsigned int getNextStateChangeAtTick() const override { return m_nextStateChangeAtTick; }
    void setNextStateChangeAtTick(unsigned int tick) override { m_nextStateChangeAtTick = tick; }
    float getTimeToNextStateChange() const override;
    void addControlPoint(world::IObject* controlPoint, int group) override;
    const GameObjectMap& getControlPointMap() const override { return m_controlPoints; }
    world::IObject* getControlPoint(unsigned int id) const override { return find(m_controlPoints, id); }
    void removeControlPoint(world::IObject* controlPoint) override;
    bool getControlPointsInGroup(std::vector<world::IObject*>& out, int group) override;
    int getNumberOfControlPointGroups() const override { return static_cast<int>(m_controlPointGroups.size()); }
    void addFlag(world::IObject* o) override;
    const GameObjectMap& getFlagMap() const override { return m_flags; }
    void removeFlag(world::IObject* o) override;
    void addPco(world::IObject* o) override;
    const GameObjectMap& getPcoMap() const override { return m_pcos; }
    void removePco(world::IObject* o) override;
    void addTargetObject(world::IObject* o) override;
    const GameObjectMap& getTargetObjectMap() const override { return m_targets; }
    void removeTargetObject(world::IObject* o) override;
    world::IObject* getTargetObject(unsigned int id) const override { return find(m_targets, id); }
    void addRemoteControlledObject(world::IRemoteControlledObject* o) override;
    const RemoteControlledObjectMap& getRemoteControlledObjectMap() const override { return m_remoteControlled; }
    void removeRemoteControlledObject(world::IRemoteControlledObject* o) override;
    world::IRemoteControlledObject* getRemoteControlledObject(unsigned int id) const override;
    void addProjectile(world::IObject* o) override;
    const GameObjectMap& getProjectileMap() const override { return m_projectiles; }
    void removeProjectile(world::IObject* o) override;
    void addObjectSpawner(world::IObject* o) override;
    const GameObjectMap& getObjectSpawnerMap() const override { return m_objectSpawners; }
    void removeObjectSpawner(world::IObject* o) override;
    world::IObject* getObjectSpawner(unsigned int id) const override { return find(m_objectSpawners, id); }
    void addSupplyDepot(world::IObject* o) override;
    const GameObjectMap& getSupplyDepotMap() const override { return m_supplyDepots; }
    void removeSupplyDepot(world::IObject* o) override;
    void setTeamLanguage(int team, const std::string& language) override;
    const std::string& getTeamLanguage(int team) const override;
    void setTeamFlag(int team, const std::string& flag) override;
    const std::string& getTeamFlag(int team) const override;
    Vec3 getBeforeSpawnCameraPosition() const override { return m_beforeSpawnCameraPosition; }
    Vec3 getBeforeSpawnCameraDirection() const override { return m_beforeSpawnCameraDirection; }
    void resetPlayerFreeCameraPosition(world::IPlayer* player) override;
    bool isLevelLoaded() const override { return m_levelLoaded; }
    bool isPrecaching() const override { return m_precaching; }
    bool getEnableVoHelp() const override { return m_voHelp; }
    void setSupplyDropHeight(float h) override { m_supplyDropHeight = h; }
    float getSupplyDropHeight() const override { return m_supplyDropHeight; }
    void setSupplyDropNumSecsToLive(float s) override { m_supplyDropSecondsToLive = s; }
    float getSupplyDropNumSecsToLive() const override { return m_supplyDropSecondsToLive; }
    void storeVoipServerInfo(bool enabled, unsigned long address, unsigned short relayPort, unsigned short clientPort,
                             int quality) override;
    void getVoipServerInfo(bool& enabled, unsigned int& address, unsigned short& relayPort,
                           unsigned short& clientPort, int& quality) const override;
    bool isVoipClientRunning() const override { return false; }
    bool getAirMouseInverted() const override { return m_airMouseInverted; }
    void setAirMouseSensitivity(float s) override { m_airMouseSensitivity = s; }
    float getAirMouseSensitivity() const override { return m_airMouseSensitivity; }
    float getUAVActiveTime() const override { return 30.0f; }
    float getSatelliteScanActiveTime() const override { return 11.0f; }
    float getUAVReloadTime() const override { return 5.0f; }
    float getUAVRadius() const override { return 100.0f; }
    float getSatelliteScanReloadTime() const override { return 16.0f; }
    float getSatelliteScanVisibleTime() const override { return 7.0f; }
    void setDebugMissiles(int v) override;
    int getDebugMissiles() const override;
    void setDebugReplenish(int v) override;
    int getDebugReplenish() const override;

    void handleEvent(EventCategory category, unsigned int id, EventNode* node, void* data) override;

    virtual void killAllPlayers();
    virtual bool preCacheSpawnedTemplates();
    virtual void clearConsole();
    virtual bool loadUpdateComponents() { return !m_loadAborted; }
    virtual bool loadInitFile(const std::string& levelPath);
    virtual bool loadAllConFiles(const std::string& directory);
    virtual void loadVoiceMessages();
    virtual bool setCreatedOnLoadFlag() { return !m_loadAborted; }
    virtual void createSunTemplate();
    virtual void resetAllPlayers();
    virtual void resetAllObjects();

    void setEnableVoHelp(bool on) { m_voHelp = on; }
    void setAirMouseInverted(bool on) { m_airMouseInverted = on; }
    void setBeforeSpawnCamera(const Vec3& position, const Vec3& direction);
    void destroyAllControlPoints();
    // The game-rule managers this logic owns (GameLogicRules.cpp): made with the logic,
    // linked at the end of a level load, emptied at unload; the rule objects' round reset.
    void createGameRuleManagers();
    void createArtilleryManager();
    void deleteGameRuleManagers();
    // The artillery's and the supply drops' per-frame work, and the artillery's round reset.
    void updateGameRuleManagers(float dt);
    void resetArtillery();
    void linkGameRuleManagers();
    void removeAllGameRuleManagers();
    void resetGameRuleObjects();
    // Artillery pieces come and go with the remote-controlled table.
    static void refreshArtillery(world::IRemoteControlledObject* o);
    bool getLoadAborted() const { return m_loadAborted; }
    const std::string& getLevelDirectory() const { return m_levelDirectory; }
    // The map size the last load chose (a player count).
    int getMapSize() const { return m_mapSize; }

    // The process-wide registration of the game-logic events (done by the first instance).
    static bool m_eventsRegistered;
    // Kit key of a team's kit slot.
    static int kitKey(int team, int kit) {
        return static_cast<int>((static_cast<unsigned int>(team) << 8) + static_cast<unsigned int>(kit));
    }
    // The scripts of "Objects/" in the order they run: common directories before their
    // siblings; names need ".con" (or ".ai" with the AI); 0-byte files are left out.
    static std::vector<std::string> orderConFiles(const std::string& directory, const std::vector<std::string>& names,
                                                  const std::vector<unsigned int>& sizes, bool aiActive);
    // The map size of a load: the largest listed size at or below the maximum players
    // when the maximum is at least the largest, else the first size at least the maximum;
    // the maximum itself when no size was found.
    static int chooseMapSize(int maxPlayers, const std::vector<int>& found);

protected:
    static world::IObject* find(const GameObjectMap& table, unsigned int id) {
        auto it = table.find(id);
        return it == table.end() ? nullptr : it->second;
    }

    unsigned int m_refCount = 1;
    KitMap m_soldierSkins;
    KitMap m_kitTemplates;
    std::map<int, const world::IObjectTemplate*> m_kitTemplateCache;
    int m_gameStatus = 0;
    bool m_levelLoaded = false;
    bool m_isServer = false;
    std::map<std::string, int, NoCaseStringCompare> m_teamByName;
    std::map<int, std::string> m_teamNames;
    GameObjectMap m_controlPoints;
    std::map<int, std::set<int>> m_controlPointGroups;
    GameObjectMap m_flags;
    GameObjectMap m_objectSpawners;
    GameObjectMap m_supplyDepots;
    GameObjectMap m_pcos;
    GameObjectMap m_projectiles;
    GameObjectMap m_targets;
    RemoteControlledObjectMap m_remoteControlled;
    int m_startPreStoredNetId = -1;
    int m_endPreStoredNetId = -1;
    std::string m_teamLanguages[2] = {"English", "English"};
    std::string m_teamFlags[3] = {"flag_neutral", "flag_ch", "flag_us"};
    bool m_precaching = false;
    bool m_voHelp = false;
    float m_supplyDropHeight = 50.0f;
    float m_supplyDropSecondsToLive = 300.0f;
    std::map<unsigned int, unsigned int> m_preStored;
    bool m_voipEnabled = false;
    unsigned int m_voipAddress = 0;
    unsigned short m_voipRelayPort = 0, m_voipClientPort = 0;
    int m_voipQuality = 0;
    std::string m_levelDirectory;
    bool m_airMouseInverted = false;
    float m_airMouseSensitivity = 1.0f;
    int m_beginRoundState = 0;
    unsigned int m_nextStateChangeAtTick = 0;
    Vec3 m_beforeSpawnCameraPosition{0.0f, 150.0f, 0.0f};
    Vec3 m_beforeSpawnCameraDirection{0.0f, 0.0f, 0.0f};
    bool m_loadAborted = false;
    bool m_useActiveCombatArea = false;
    float m_activeCombatArea[4] = {0.0f, 0.0f, 512.0f, 512.0f};
    int m_mapSize = 0;
    Vec4 m_fog{};
    world::TriggerManager* m_triggerManager = nullptr;
    world::AmbientEffectAreaManager* m_ambientEffectAreaManager = nullptr;
    world::ArtilleryManager* m_artilleryManager = nullptr; // made by the server's logic
};

} // namespace kelo::ruv
