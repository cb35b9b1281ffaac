#pragma once
// The server's game logic (class 121007): the round cycle (pre-game, playing with its
// begin-round states, end of round), the game-status broadcast, the time limit and the
// not-enough-players rule, map rotation, tickets with their bleed and limits, the
// players' choices, and spawning players at their spawn groups. It publishes the
// game-rule objects' view of its tables (IGameRuleLogic) while it lives.
#include <cstdint>
#include <map>
#include <memory>
#include <utility>

#include "Game/GameLogic/GameLogic.h"
#include "Game/GameLogic/TicketHistory.h"
#include "Game/Objects/Game/IGameRuleLogic.h"

namespace kelo::ruv {

namespace world {
class TeamScore;
}

class ServerGameLogic : public GameLogic {
public:
    static IBase* create(unsigned int iid, IBase* outer);

    ServerGameLogic();
    ~ServerGameLogic() override;

    bool init() override;
    bool unload() override;
    bool close() override { return false; }
    void update(float dt) override;
    bool reset() override;
    void runNextLevel() override;
    void setNextLevel(int index) override { m_nextLevel = index; }
    // Player actions and the damage entries (ServerGameLogicActions.cpp, ServerGameLogicDamage.cpp).
    bool killPlayer(world::IPlayer* player, bool flagA, bool flagB) override;
    bool reSpawnPlayer(world::IPlayer* player) override;
    void suicide() override;
    void handlePickup(world::IObject* item, world::IPlayer* player, world::IObject* container, bool) override;
    void handleDrop(world::IObject* item, world::IPlayer* player, world::IObject* container, bool) override;
    world::IObject* spawnObject(const world::IObjectTemplate* tmpl, Vec3 position, Vec3 rotation, int value) override;
    using GameLogic::spawnObject;
    const std::vector<world::IObject*>& spawnMultipleObjects(const world::IObjectTemplate* tmpl, int count) override;
    void triggerSpecialGameEvent(SpecialGameEventType type, void* data) override;
    bool giveDamage(world::IObject* victim, float damage, world::IPlayer* attacker, AssistList* assists,
                    world::IObject* projectile, int attackerTeam, world::IObject* weapon, world::IObject* vehicle,
                    Vec3 hitPosition, Vec3 hitDirection, int hitMaterial, bool passThrough, bool canTeamKill,
                    bool skipTeamRule) override;
    bool heal(world::IObject* target, float amount, world::IPlayer* healer, int materialA, int materialB,
              float* points, bool checkOnly, bool allowOwnVehicle) override;
    bool replenishAmmo(world::IObject* target, float amount, world::IPlayer* giver, int materialA, int materialB,
                       float* points, bool checkOnly) override;
    bool resurrect(world::IProjectileObject* projectile, world::IObject* target, float amount, float reviveFactor,
                   float minimumHitPoints, world::IPlayer* reviver, int materialA, int materialB);
    void pickUpClosestKit(world::IPlayer* player, world::IObject* object, float radius) override;
    void toggleEntryPoint(world::IPlayer* player, bool useKey);
    // The closest kit lying in the world within the radius, or null.
    static world::IObject* findKitObject(const Vec3& position, float radius);
    bool selectSpawnGroup(world::IPlayer* player, int group) override;
    bool selectTeam(world::IPlayer* player, int team) override;
    bool selectKitAndUnlockLevel(world::IPlayer* player, int kit, int unlockLevel) override;
    void setTicketState(unsigned int team, int state) override;
    int getTicketState(unsigned int team) const override;
    void setDefaultNumberOfTickets(unsigned int team, unsigned int tickets) override;
    unsigned int getDefaultNumberOfTickets(unsigned int team) const override;
    void setDefaultNumberOfTicketsEx(unsigned int maxPlayers, unsigned int team, unsigned int tickets) override;
    unsigned int getDefaultNumberOfTicketsEx(unsigned int maxPlayers, unsigned int team) const override;
    void setDefaultTimeToNextAIWave(float seconds) override { m_defaultTimeToNextAIWave = seconds; }
    float getDefaultTimeToNextAIWave() const override { return m_defaultTimeToNextAIWave; }
    void setTicketLossAtEndPerMin(float v) override { m_ticketLossAtEndPerMin = v; }
    float getTicketLossAtEndPerMin() const override { return m_ticketLossAtEndPerMin; }
    void setTicketLossPerMin(unsigned int team, float v) override;
    float getTicketLossPerMin(unsigned int team) const override;
    const TicketHistory& getTicketHistory() const override { return m_ticketHistory; }
    void setTicketHistory(const TicketHistory& history) override { m_ticketHistory = history; }
    void setHitIndicationThreshold(float v) override { m_hitIndicationThreshold = v; }
    float getHitIndicationThreshold() const override { return m_hitIndicationThreshold; }
    bool getOutputPlayerStats() const override { return m_outputPlayerStats; }
    int getCurrentLevel() const override { return m_currentLevel; }
    int getRoundsPlayed() const override { return m_roundsPlayed; }
    void handleEvent(EventCategory category, unsigned int id, EventNode* node, void* data) override;

    virtual void setOutputPlayerStats(bool on) { m_outputPlayerStats = on; }

    // The round cycle.
    void setGameStatus(int status, bool flag, float delay);
    void endGame(unsigned int winner, int victoryType);
    void restartMap();
    int calcNextMapIndex() const;
    void loadNextLevel();
    int getNextLevel() const { return calcNextMapIndex(); }
    bool getSpawningAllowed() const { return m_spawningAllowed; }
    // Values the console reads and writes in place.
    void setSpawningAllowed(bool on) { m_spawningAllowed = on; }
    void setRoundsPlayed(int n) { m_roundsPlayed = n; }
    float getTimeToNextAIWave() const { return m_timeToNextAIWave; }
    void setTimeToNextAIWave(float s) { m_timeToNextAIWave = s; }
    bool getSpawnAtCameraPosition() const { return m_spawnAtCamera; }
    void setSpawnAtCameraPosition(bool on) { m_spawnAtCamera = on; }
    float getSpawnObjectSpeed() const { return m_spawnedObjectSpeed; }
    void setSpawnObjectSpeed(float speed) { m_spawnedObjectSpeed = speed; }
    bool getFirstSpawnDone() const { return m_firstSpawnDone; }
    unsigned int getRoundStartTick() const { return m_roundStartTick; }
    float getEndOfRoundLeft() const { return m_endOfRoundLeft; }

    // Script, console and camera helpers (no local human player on a dedicated server).
    void setUnlocks(world::IPlayer* player, std::map<int, int>* unlockMaps);
    void togglePause() override;
    void setPause(bool paused) override;
    bool getPause() const override;
    void createObject(const std::string& templateName);
    void toggleLocalFreeCamera() override;
    void do_toggleFreeCamera(world::IPlayer* player);
    void moveLocalHumanPlayerToCamera();
    void moveLocalHumanPlayerToPoint(const Vec3& point);
    void moveLocalHumanCameraToPoint(const Vec3& point);

    // Spawning a dead player at its spawn group (or at the given position and rotation).
    bool spawnPlayer(world::IPlayer* player, std::pair<Vec3, Vec3>* at);

    // Tickets.
    void setTicketChangePerSecond(unsigned int team, float change);
    float getTicketChangePerSecond(unsigned int team) const;
    void setNumberOfTickets(unsigned int team, unsigned int tickets);
    int getNumberOfTickets(unsigned int team) const;
    void setTicketLimit(unsigned int team, int id, int tickets);
    int getTicketLimit(unsigned int team, int id) const;
    int getTicketLimitReachedId(unsigned int index, int tickets) const;
    void uPlayingTicketSystem(float dt);

    bool _createPlayer(world::IPlayer* player);
    bool _destroyPlayer(world::IPlayer* player);

    // The game-rule objects' view of the rules.
    world::IGameRuleLogic* getGameRuleView();

    // Where the script events of the rules go (the script host unless a test records
    // them): the event id and up to two integer arguments.
    static void (*scriptEventSink)(int event, int argCount, int a, int b);

    // The start-ticket table by map size, process-wide.
    static std::map<unsigned int, unsigned int> m_startTicketsPerSetup[2];

private:
    void uPreGame(float dt);
    void uFirstPreGame();
    void uPlaying(float dt);
    void uPlayingSpawning(float dt);
    void uPlayingInsideGameArea(float dt);
    void uEndGame(float dt);
    void uFirstEndGame();
    void _destroyObject(world::IObject* object);
    static world::TeamScore* teamScore(unsigned int team);

    bool m_firstPreGame = true;
    bool m_firstPlaying = true;
    bool m_firstEndGame = true;
    unsigned int m_roundStartTick = 0xFFFFFFFFu;
    unsigned int m_notEnoughPlayersSince = 0;
    int m_statusBeforePause = 0;
    float m_startDelayLeft = 0.0f;
    float m_endOfRoundLeft = 0.0f;
    float m_defaultTimeToNextAIWave = 8.0f;
    int m_roundsPlayed = 0;
    bool m_spawningAllowed = false;
    float m_ticketAccumulator[2] = {0.0f, 0.0f};
    float m_ticketChangePerSecond[2] = {0.0f, 0.0f};
    float m_ticketLossPerMin[2] = {10.0f, 10.0f};
    float m_ticketLossAtEndPerMin = 1000.0f;
    unsigned int m_defaultTickets[2] = {50, 50};
    std::map<int, int> m_ticketLimits[2];
    int m_previousTickets[2] = {50, 50};
    float m_hitIndicationThreshold = 0.02f;
    bool m_outputPlayerStats = false;
    int m_currentLevel = 0;
    int m_nextLevel = -1;
    TicketHistory m_ticketHistory;
    bool m_firstSpawnDone = false;
    int m_spawnDelay = 2;
    // The spawn time (ticks) after a kill, and the game-mode's time to next AI wave.
    float m_timeToNextAIWave = 0.0f;
    bool m_spawnAtCamera = false;
    float m_spawnedObjectSpeed = 0.0f;
    std::unique_ptr<world::IGameRuleLogic> m_ruleView;
};

} // namespace kelo::ruv
