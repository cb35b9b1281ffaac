#pragma once
// The game's participant record: one per connected client and per bot. It holds the
// player's identity, team, squad and kit, spawn group and spawn and man-down times, the
// objects it controls (weak: a destroyed object reads as absent), camera state, support
// and radio-spam counters, voice and vote state, unlock levels and its score record. The
// player manager creates players through the maker this class installs.
#include <memory>
#include <string>
#include <vector>

#include "Core/WeakPtr.h"
#include "Game/GameLogic/PlayerScoreData.h"
#include "IO/IConsoleSaveable.h"
#include "IO/Network/INetworkable.h"
#include "Scene/Object/IPlayer.h"

namespace kelo::ruv {

class ActionBuffer;

namespace world {

struct PlayerNetData;
struct CommanderAssetStatus;

class Player : public IPlayer, public io::IConsoleSaveable, public io::NetworkableBase {
public:
    explicit Player(int id);
    ~Player() override;
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // Installs the player maker of the player manager.
    static void install();
    static IPlayer* make(int id);

    void addRef() override { ++m_refCount; }
    unsigned int getRef() override { return m_refCount; }
    void release() override {
        if (--m_refCount == 0) delete this;
    }
    IBase* queryInterface(unsigned int iid) override;
    unsigned int getClassID() override;

    void setName(const std::string& name) override;
    const std::string& getName() const override { return m_name; }
    void setFlags(std::uint32_t set, std::uint32_t clear) override { m_flags = (m_flags | set) & ~clear; }
    bool testFlags(std::uint32_t set, std::uint32_t clear) const override {
        return (m_flags & set) == set && (m_flags & clear) == 0;
    }

    void handleFrameUpdate(float dt) override;
    int getUpdateFrequencyType() const override { return m_updateFrequencyType; }
    void setUpdateFrequencyType(int type) override { m_updateFrequencyType = type; }
    void handleInput(io::PlayerInput& input, float dt, unsigned int tick) override;
    void getAutoInput(io::PlayerInput&, bool) override {}

    IObject* getVehicle() override;
    bool setVehicle(IObject* vehicle, int inputId) override;
    int getInputId() const override { return m_inputId; }
    int getId() const override { return m_id; }

    void setIsRemote(bool on) override { m_isRemote = on; }
    bool getIsRemote() const override { return m_isRemote; }
    void setIsAIPlayer(bool on) override;
    bool getIsAIPlayer() const override { return m_isAI; }
    void setIsAlive(bool alive) override;
    bool getIsAlive() const override { return m_isAlive; }
    void setSuicide(bool on) override { m_suicide = on; }
    bool getSuicide() const override { return m_suicide; }
    bool getIsConnected() const override { return m_isConnected; }
    void setIsConnected(bool on) override;

    float getCrossHairFadeValue() const override { return m_crossHairFade; }
    void setViewDistance(float) override;
    float getViewDistance() const override;
    void setFov(float fov, float time) override;
    float getFov() const override { return m_fov; }
    float getEndFov() const override { return m_endFov; }

    ActionBuffer* getActionBuffer() override { return m_actionBuffer.get(); }
    io::PlayerInput* getAIPlayerInput() override { return m_aiInput.get(); }
    void setDefaultVehicle(IObject* soldier) override;
    IObject* getDefaultVehicle() override;

    IObject* getFreeCamera() override { return m_freeCamera.get(); }
    void setFreeCameraEnabled(bool on) override;
    bool getFreeCameraEnabled() const override { return m_freeCameraEnabled; }
    void toggleFreeCameraEnabled() override { setFreeCameraEnabled(!m_freeCameraEnabled); }
    void setOverheadCameraEnabled(bool on) override;
    bool getOverheadCameraEnabled() const override { return m_overheadCameraEnabled; }
    void setOverheadCameraTopDownView(bool on) override { m_topDownView = on; }
    bool getOverheadCameraTopDownView() const override {
        return m_isCommander && m_overheadCameraEnabled && m_topDownView;
    }

    int getTickCount() const override { return m_tickCounter; }
    void addTick() override { ++m_tickCounter; }
    void subTick() override { --m_tickCounter; }
    void resetTickCounter() override { m_tickCounter = 0; }
    float getTimeOutSideWorld() const override { return m_timeOutsideWorld; }
    void setTimeOutSideWorld(float t) { m_timeOutsideWorld = t; }

    void setTeam(int team) override;
    int getTeam() const override { return m_team; }
    unsigned int getSpawnAtTick() const override { return m_spawnAtTick; }
    void setSpawnAtTick(unsigned int tick) override { m_spawnAtTick = tick; }
    float getTimeToSpawn() const override;
    float getManDownTimeLeft() const override { return m_isManDown ? getTimeToSpawn() : 0.0f; }
    void setIsManDown(bool down) override;
    bool getIsManDown() const override { return m_isManDown; }
    unsigned int getManDownAtTick() const override { return m_isManDown ? m_manDownAtTick : 0; }

    void setSquadId(unsigned int id) override { m_squadId = static_cast<int>(id & 0xFFFFu); }
    unsigned int getSquadId() const override { return static_cast<unsigned int>(m_squadId); }
    void setIsCommander(bool on) override;
    bool getIsCommander() const override { return m_isCommander; }
    void setUAVIsReady(bool on) override { m_uavReady = on; }
    bool getUAVIsReady() const override { return m_isCommander && m_uavReady; }
    void setSatelliteIsReady(bool on) override { m_satelliteReady = on; }
    bool getSatelliteIsReady() const override { return m_isCommander && m_satelliteReady; }
    void setLastTimeCommander(double t) override { m_lastTimeCommander = t; }
    double getLastTimeCommander() const override { return m_lastTimeCommander; }
    void setCommanderReapplyWaitTime(double t) override { m_commanderReapplyWait = t; }
    double getCommanderReapplyWaitTime() const override { return m_commanderReapplyWait; }
    void setIsSquadLeader(bool on) override { m_isSquadLeader = on; }
    bool getIsSquadLeader() const override { return m_isSquadLeader; }
    void setIsInsideCP(bool on) override { m_isInsideCP = on; }
    bool getIsInsideCP() const override { return m_isInsideCP; }

    void setHasSimulatedFrame(bool on) override { m_hasSimulatedFrame = on; }
    bool getHasSimulatedFrame() const override { return m_hasSimulatedFrame; }
    void setSpawnGroup(int group) override { m_spawnGroup = group; }
    int getSpawnGroup() const override { return m_spawnGroup; }
    void setInterpolationTime(unsigned int ms) override { m_interpolationTime = ms > 512 ? 512 : ms; }
    unsigned int getInterpolationTime() const override { return m_interpolationTime; }
    void setPing(unsigned int ms) override { m_ping = ms > 1023 ? 1023 : ms; }
    unsigned int getPing() const override { return m_ping; }
    void setKit(int kit) override { m_kit = kit; }
    int getKit() const override { return m_kit; }
    PlayerScoreData* getScoreData() override { return &m_score; }
    void setFlagHolder(bool on) override { m_flagHolder = on; }
    bool getFlagHolder() const override { return m_flagHolder; }

    IObject* getCamera() override { return m_camera; }
    void setCamera(IObject* camera) override { m_camera = camera; }
    double getTimeConnected() const override { return m_timeConnected; }
    io::INetworkable* getNetworkable() override { return this; }
    // The owner's private state sync (PlayerStateSync.cpp).
    bool getStateSync(io::BitStream* stream, IObject* controlObject) override;
    bool setStateSync(io::BitStream* stream, IObject* controlObject, double time) override;
    void reset() override;

    void setFiringState(bool on) override;
    bool getFiringState() const override;
    void setAltFiringState(bool on) override { m_altFiring = on; }
    bool getAltFiringState() const override { return m_altFiring; }
    void setFlareFiringState(bool on) override { m_flareFiring = on; }
    bool getFlareFiringState() const override { return m_flareFiring; }
    void setSprintState(bool on) override { m_sprint = on; }
    bool getSprintState() const override { return m_sprint; }
    void setSprintStateLastTick(bool on) override { m_sprintLastTick = on; }
    bool getSprintStateLastTick() const override { return m_sprintLastTick; }
    void setReloadState() override { m_reload = true; }
    bool getAndResetReloadState() override;
    void updateFiringState(unsigned int slotMask, IObject* object) override;
    void updateGhostFiringState() override;

    void setHitIndicator(bool on) override;
    bool getHitIndicator() override;
    void updateHitFromDirection(const Vec3& direction) override;
    float getHitFromDirection() const override { return m_hitFromDirection; }
    void updateCameraShake(float value) override {
        m_cameraShake = value;
        m_cameraShakeCounter = 2;
    }
    float getCameraShake() const override { return m_cameraShake; }

    unsigned int getSquadInviteMask() const override { return m_inviteMask; }
    void setSquadInviteMask(unsigned int mask) override { m_inviteMask = mask; }
    bool getIsInvitedToSquad(unsigned int squad) const override { return squad < 32 && ((m_inviteMask >> squad) & 1u); }

    void setKitTimeStamp(double t) override { m_kitTimeStamp = t; }
    double getKitTimeStamp() const override { return m_kitTimeStamp; }
    void setCurrentFiringButton(int button) override { m_firingButton = button; }
    int getCurrentFiringButton() const override { return m_firingButton; }
    void setPersonalDecalTemplate(IObjectTemplate* t) override { m_decal = t; }
    IObjectTemplate* getPersonalDecalTemplate() const override { return m_decal; }

    void doAddTouchItem(IPlayer* player) override;
    void setHealRepairedAtTick(unsigned int tick, bool giving, bool repairing) override {
        m_healRepairedAtTick = tick;
        m_isGivingAbility = giving;
        m_isRepairing = repairing;
    }
    unsigned int getHealRepairedAtTick() const override { return m_healRepairedAtTick; }
    void setGaveAmmoAtTick(unsigned int tick, bool giving) override {
        m_gaveAmmoAtTick = tick;
        m_isGivingReplenish = giving;
    }
    unsigned int getGaveAmmoAtTick() const override { return m_gaveAmmoAtTick; }
    void setFailedExitAtTick(unsigned int tick) override { m_failedExitAtTick = tick; }
    unsigned int getFailedExitAtTick() const override { return m_failedExitAtTick; }
    bool getIsGivingAbility() const override { return m_isGivingAbility; }
    bool getIsRepairing() const override { return m_isRepairing; }
    bool getIsGivingReplenish() const override { return m_isGivingReplenish; }

    int getChosenUnlockLevel(int kit, int team) const override;
    void setChosenUnlockLevel(int kit, int team, int level) override;
    bool isUnlocked(int kit, int team, int level) const override;
    int getUnlockLevel(int kit, int team) const override;
    void setUnlocks(UnlockMaps* levels) override;
    UnlockMaps* getUnlocks() override { return m_unlocks; }

    void setPeerAddress(const std::string& address) override { m_peerAddress = address; }
    const std::string& getPeerAddress() const override { return m_peerAddress; }
    bool getVoipEnabled() const override { return m_voipEnabled; }
    unsigned short getVoipSessionId() const override { return m_voipSessionId; }
    void setVoipSessionId(unsigned short id) override { m_voipSessionId = id; }
    bool getIsMuted() const override { return m_isMuted; }
    bool getIsTalking() const override;
    double getLastTalkTime() const override { return m_lastTalkTime; }
    double getStopTalkingThreshold() const override { return m_stopTalkingThreshold; }
    void setIsMuted(bool muted) override;
    void setIsTalking(bool on) override;
    void setVoipEnabled(bool on) override { m_voipEnabled = on; }

    void setVotingStatus(int status) override { m_votingStatus = status; }
    int getVotingStatus() const override { return m_votingStatus; }
    void setParticipateInVoting(bool on) override { m_participateInVoting = on; }
    bool getParticipateInVoting() const override { return m_participateInVoting; }
    void setTargetOfVote(bool on) override { m_targetOfVote = on; }
    bool getTargetOfVote() const override { return m_targetOfVote; }
    int getProfileId() const override { return m_profileId; }
    void setProfileId(int id) override { m_profileId = id; }
    void setTracePlayerId(int id) override { m_tracePlayerId = id; }
    int getTracePlayerId() const override { return m_tracePlayerId; }

    void allocateFreeCamera() override;
    bool getIsThisASpam() const override;
    void setRadioSpamFlagCount(int count) override { m_spamCount = m_isCommander ? 0 : count; }
    int getRadioSpamFlagCount() const override { return m_spamCount; }
    void setRadioSpamBlockedFlagCount(int count) override { m_spamBlockedCount = count; }
    int getRadioSpamBlockedFlagCount() const override { return m_spamBlockedCount; }
    void setRadioSpamFilterFlagTimer(float seconds) override { m_spamTimer = seconds; }
    float getRadioSpamFilterFlagTimer() const override { return m_spamTimer; }
    void resetSpamFilter() override {
        m_spamCount = m_spamBlockedCount = 0;
        m_spamTimer = -1.0f;
    }

    bool getAutoReload() const override { return m_autoReload; }
    void setAutoReload(bool on) override { m_autoReload = on; }
    void updateClientSettings() override {}

    // The saved form: "Player.create <class> <name>" and the AI and network flags. The
    // name is written quoted, without control characters or double quotes.
    bool makeScript(io::IStream* stream) override;

    // The replicated part of the player (PlayerNetState.cpp).
    void init(void*) override;
    void updateStateMask(unsigned int* mask) override;
    bool getNetUpdate(io::BitStream& stream, io::BaseLineData*, unsigned int mask, int precision) override;
    bool setNetUpdate(io::BitStream& stream, float time, bool reset, io::BaseLineData*, int precision) override;
    int getMinimumBitSize() const override { return 48; }
    PlayerNetData& getNetData();
    void setCommanderAssetStatus(const CommanderAssetStatus& status);
    // The weapons' state on the receiving side: a remote player's ghost values, or the
    // owner's exact values.
    void forceSetRemoteClientAmmo(unsigned int slotMask);
    void forceSetClientAmmo(unsigned int slotMask);
    void updateWeaponLimits(IObject* object);
    // The nearest player-control object with a weapon on the vehicle's, else the default
    // vehicle's, parent chain.
    IObject* getWeaponVehicle();
    void predict(float) override {}

    // The per-tick rules of a playing round (the round cycle calls it for every player).
    void update(float dt);
    void resetStats();
    double getLastEntryToggleTime() const { return m_lastEntryToggleTime; }
    void setLastEntryToggleTime(double t) { m_lastEntryToggleTime = t; }
    int getKitAndUnlockLevelNetworkValue() const;
    unsigned int getFireCounter() const { return m_fireCounter; }

private:
    unsigned int m_refCount = 1;
    int m_id;
    int m_inputId = -1;
    std::string m_name;
    std::uint32_t m_flags = 0;
    int m_kit = 0;
    double m_kitTimeStamp = 0.0;
    int m_team = -1;
    int m_spawnGroup = 0;
    unsigned int m_spawnAtTick = 0;
    bool m_isManDown = false;
    unsigned int m_manDownAtTick = 0;
    bool m_isAlive = false;
    bool m_suicide = false;
    bool m_isAI = false;
    bool m_isRemote = false;
    bool m_isConnected = false;
    double m_timeConnected = -1.0;
    int m_updateFrequencyType = 0;
    float m_fov = 0.0f, m_endFov = 0.0f, m_fovSpeed = 0.0f;
    bool m_freeCameraEnabled = true;
    bool m_overheadCameraEnabled = false;
    bool m_topDownView = false;
    IObject* m_camera = nullptr;
    WeakPtr<IObject> m_vehicle;
    WeakPtr<IObject> m_defaultVehicle;
    WeakPtr<IObject> m_freeCamera;
    int m_squadId = 0;
    bool m_isSquadLeader = false;
    bool m_isCommander = false;
    unsigned int m_inviteMask = 0;
    bool m_uavReady = false;
    bool m_satelliteReady = false;
    double m_lastTimeCommander = -99999.0;
    double m_commanderReapplyWait = 0.0;
    bool m_isInsideCP = false;
    bool m_flagHolder = false;
    unsigned int m_healRepairedAtTick = 0, m_gaveAmmoAtTick = 0, m_failedExitAtTick = 0;
    bool m_isGivingAbility = false, m_isRepairing = false, m_isGivingReplenish = false;
    double m_lastEntryToggleTime = -99999.0;
    unsigned int m_ping = 0;
    unsigned int m_interpolationTime = 0;
    PlayerScoreData m_score;
    std::unique_ptr<ActionBuffer> m_actionBuffer;
    std::unique_ptr<io::PlayerInput> m_aiInput;
    bool m_firing = false, m_altFiring = false, m_flareFiring = false, m_sprint = false, m_sprintLastTick = false;
    unsigned int m_fireCounter = 0;
    int m_firingButton = 64;
    IObjectTemplate* m_decal = nullptr;
    bool m_reload = false;
    bool m_hitIndicator = false;
    float m_crossHairFade = 0.0f;
    float m_hitFromDirection = 0.0f;
    int m_hitFromDirectionCounter = 0;
    float m_cameraShake = 0.0f;
    int m_cameraShakeCounter = 0;
    int m_tickCounter = 0;
    float m_timeOutsideWorld = 0.0f;
    int m_spamCount = 0, m_spamBlockedCount = 0;
    float m_spamTimer = -1.0f;
    UnlockMaps m_unlocks[2];
    UnlockMaps m_chosenUnlocks[2];
    std::string m_peerAddress = "N/A";
    bool m_voipEnabled = false, m_isMuted = false;
    unsigned short m_voipSessionId = 0;
    double m_lastTalkTime = 0.0, m_stopTalkingThreshold = 0.5;
    int m_votingStatus = 0;
    bool m_participateInVoting = true, m_targetOfVote = false;
    int m_profileId = 0;
    int m_tracePlayerId = -1;
    bool m_autoReload = false;
    bool m_renaming = false;
    bool m_hasSimulatedFrame = false;
    std::unique_ptr<PlayerNetData> m_net;
};

} // namespace world
} // namespace kelo::ruv
