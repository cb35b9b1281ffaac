#pragma once
// The player as the rest of the game sees it: one per connected human or bot. The game's
// player class implements it; the network layer, the server and the object model reach
// players only through it. The operations keep the order of the interface's slots. A body
// here is the answer of a player that keeps no such state (nothing stored, a zero value);
// the game's player class answers every one of them.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Core/Base.h"
#include "Core/WeakPtr.h"
#include "Math/Vector.h"
#include "Scene/Object/Flag32Bits.h"

namespace kelo::ruv {
class ActionBuffer;
namespace io {
class BitStream;
class INetworkable;
class PlayerInput;
} // namespace io
} // namespace kelo::ruv

namespace kelo::ruv::world {

class IObject;
class IObjectTemplate;
class PlayerScoreData;

constexpr unsigned int IID_IPlayer = 50150;

class IPlayer : public IPersistant {
public:
    // One map of unlock levels per team (team 1 and team 2), from kit unlock key to level.
    using UnlockMaps = std::map<int, int>;

    ~IPlayer() override = default;

    // Weak references go void when the player is deleted.
    virtual WeakPtr<IPlayer> getWeakPtr() { return m_weak.get(this); }

    // Identity and player flags (PFIsAi, ...): setFlags sets the first mask and clears the
    // second; testFlags is true when all bits of the first are set and all of the second clear.
    virtual void setName(const std::string& name) = 0;
    virtual const std::string& getName() const = 0;
    virtual void setFlags(std::uint32_t set, std::uint32_t clear) = 0;
    virtual bool testFlags(std::uint32_t set, std::uint32_t clear) const = 0;

    // Update: the per-tick hook (unused), the main loop's per-frame update of every
    // registered player (frame time in seconds), the update frequency class, the input of
    // the tick and the correction of an input record before it is applied.
    virtual void handleUpdate(float) {}
    virtual void handleFrameUpdate(float) {}
    virtual int getUpdateFrequencyType() const { return 0; }
    virtual void setUpdateFrequencyType(int) {}
    virtual void handleInput(io::PlayerInput& input, float dt, unsigned int tick) = 0;
    virtual void getAutoInput(io::PlayerInput& input, bool force) = 0;

    // The object the player currently controls and the seat (input id) it sits in.
    virtual IObject* getVehicle() = 0;
    virtual bool setVehicle(IObject* vehicle, int inputId) = 0;
    virtual int getInputId() const = 0;
    // The player id; for a client it equals the connection id.
    virtual int getId() const = 0;

    // Kind. Remote: a player of a remote client.
    virtual void setIsRemote(bool) {}
    virtual bool getIsRemote() const { return false; }
    virtual void setIsAIPlayer(bool) {}
    virtual bool getIsAIPlayer() const { return false; }
    virtual void setIsAlive(bool) {}
    virtual bool getIsAlive() const = 0;
    virtual void setSuicide(bool) {}
    virtual bool getSuicide() const { return false; }
    virtual bool getIsConnected() const = 0;
    virtual void setIsConnected(bool connected) = 0;

    // View.
    virtual float getCrossHairFadeValue() const { return 0.0f; }
    virtual void setViewDistance(float) {}
    virtual float getViewDistance() const { return 0.0f; }
    // Moves the field of view to fov within time seconds (0: at once).
    virtual void setFov(float, float) {}
    virtual float getFov() const = 0;
    virtual float getEndFov() const { return 0.0f; }

    // Buffered actions of a human player's connection (never null for a human player).
    virtual ActionBuffer* getActionBuffer() = 0;
    virtual io::PlayerInput* getAIPlayerInput() = 0;
    virtual void setDefaultVehicle(IObject* soldier) = 0;
    // The player's soldier.
    virtual IObject* getDefaultVehicle() = 0;

    // Cameras.
    virtual IObject* getFreeCamera() = 0;
    virtual void setFreeCameraEnabled(bool) {}
    virtual bool getFreeCameraEnabled() const = 0;
    virtual void toggleFreeCameraEnabled() {}
    virtual void setOverheadCameraEnabled(bool) {}
    virtual bool getOverheadCameraEnabled() const { return false; }
    virtual void setOverheadCameraTopDownView(bool) {}
    virtual bool getOverheadCameraTopDownView() const = 0;

    // Ticks, and the seconds spent outside the combat area.
    virtual int getTickCount() const { return 0; }
    virtual void addTick() {}
    virtual void subTick() {}
    virtual void resetTickCounter() = 0;
    virtual float getTimeOutSideWorld() const { return 0.0f; }

    // Teams 1 and 2 are the two sides; spawn and man-down times are world ticks.
    virtual void setTeam(int team) = 0;
    virtual int getTeam() const = 0;
    virtual unsigned int getSpawnAtTick() const { return 0; }
    virtual void setSpawnAtTick(unsigned int) {}
    // Seconds until the spawn tick, never below 0.
    virtual float getTimeToSpawn() const { return 0.0f; }
    virtual float getManDownTimeLeft() const { return 0.0f; }
    virtual void setIsManDown(bool) {}
    virtual bool getIsManDown() const = 0;
    virtual unsigned int getManDownAtTick() const { return 0; }

    // Squad 0 is no squad.
    virtual void setSquadId(unsigned int) {}
    virtual unsigned int getSquadId() const = 0;
    virtual void setIsCommander(bool) {}
    virtual bool getIsCommander() const = 0;
    virtual void setUAVIsReady(bool) {}
    virtual bool getUAVIsReady() const { return false; }
    virtual void setSatelliteIsReady(bool) {}
    virtual bool getSatelliteIsReady() const { return false; }
    virtual void setLastTimeCommander(double) {}
    virtual double getLastTimeCommander() const { return 0.0; }
    virtual void setCommanderReapplyWaitTime(double) {}
    virtual double getCommanderReapplyWaitTime() const { return 0.0; }
    virtual void setIsSquadLeader(bool) {}
    virtual bool getIsSquadLeader() const = 0;
    virtual void setIsInsideCP(bool) {}
    virtual bool getIsInsideCP() const { return false; }

    virtual void setHasSimulatedFrame(bool simulated) = 0;
    virtual bool getHasSimulatedFrame() const = 0;
    virtual void setSpawnGroup(int group) = 0;
    // The spawn group the player chose (0 until it chooses).
    virtual int getSpawnGroup() const { return 0; }
    // Milliseconds; stored clamped to at most 512.
    virtual void setInterpolationTime(unsigned int ms) = 0;
    // Milliseconds; what the player's client last reported (0 until it does).
    virtual unsigned int getInterpolationTime() const { return 0; }
    // Milliseconds; stored clamped to at most 1023.
    virtual void setPing(unsigned int ms) = 0;
    virtual unsigned int getPing() const = 0;
    virtual void setKit(int kit) = 0;
    virtual int getKit() const { return 0; }
    virtual PlayerScoreData* getScoreData() = 0;
    virtual void setFlagHolder(bool) {}
    virtual bool getFlagHolder() const { return false; }

    // The player's camera object, or null.
    virtual IObject* getCamera() = 0;
    virtual void setCamera(IObject*) {}
    virtual bool hasFirstPersonView() { return false; }
    // The time at which the player was last marked connected, in seconds.
    virtual double getTimeConnected() const = 0;
    virtual io::INetworkable* getNetworkable() = 0;
    // The synchronisation data of the player's own client for the given control object;
    // setStateSync reads what getStateSync wrote, with the sender's time in milliseconds.
    virtual bool getStateSync(io::BitStream* stream, IObject* object) = 0;
    virtual bool setStateSync(io::BitStream* stream, IObject* object, double senderTimeMs) = 0;
    // Back to the state of a new round (no vehicle, no group, statistics cleared).
    virtual void reset() {}

    // Input state.
    virtual void setFiringState(bool) {}
    virtual bool getFiringState() const { return false; }
    virtual void setAltFiringState(bool) {}
    virtual bool getAltFiringState() const { return false; }
    virtual void setFlareFiringState(bool) {}
    virtual bool getFlareFiringState() const { return false; }
    virtual void setSprintState(bool) {}
    virtual bool getSprintState() const { return false; }
    virtual void setSprintStateLastTick(bool) {}
    virtual bool getSprintStateLastTick() const { return false; }
    virtual void setReloadState() {}
    virtual bool getAndResetReloadState() { return false; }
    virtual void updateFiringState(unsigned int /*fireMask*/, IObject*) {}
    virtual void updateGhostFiringState() = 0;

    // Hit feedback.
    virtual void setHitIndicator(bool) {}
    virtual bool getHitIndicator() { return false; }
    virtual void updateHitFromDirection(const Vec3&) {}
    virtual float getHitFromDirection() const { return 0.0f; }
    virtual void updateCameraShake(float) {}
    virtual float getCameraShake() const { return 0.0f; }

    // Squad invitations: bit n set is an invitation to squad n.
    virtual unsigned int getSquadInviteMask() const { return 0; }
    virtual void setSquadInviteMask(unsigned int) {}
    virtual bool getIsInvitedToSquad(unsigned int squad) const = 0;

    // Kit time stamp (world seconds), firing button, personal decal.
    virtual void setKitTimeStamp(double) {}
    virtual double getKitTimeStamp() const { return 0.0; }
    virtual void setCurrentFiringButton(int) {}
    virtual int getCurrentFiringButton() const { return 64; }
    virtual void setPersonalDecalTemplate(IObjectTemplate*) {}
    virtual IObjectTemplate* getPersonalDecalTemplate() const { return nullptr; }

    // Voice help (nothing on the server).
    virtual void enableVOHelp(bool) {}
    virtual void enableVOHelpMessage(int) {}
    virtual void disableVOHelpMessage(int) {}
    virtual bool getVOHelpMessagePlayed(int) const { return true; }

    // Name-tag refresh and the ticks of the last support given.
    virtual void doAddTouchItem(IPlayer*) {}
    virtual void setHealRepairedAtTick(unsigned int, bool /*isGivingAbility*/, bool /*isRepairing*/) {}
    virtual unsigned int getHealRepairedAtTick() const { return 0; }
    virtual void setGaveAmmoAtTick(unsigned int, bool /*isGivingReplenish*/) {}
    virtual unsigned int getGaveAmmoAtTick() const { return 0; }
    virtual void setFailedExitAtTick(unsigned int) {}
    virtual unsigned int getFailedExitAtTick() const { return 0; }
    virtual bool getIsGivingAbility() const { return false; }
    virtual bool getIsRepairing() const { return false; }
    virtual bool getIsGivingReplenish() const { return false; }

    // Unlocks; teams are 1 and 2.
    virtual int getChosenUnlockLevel(int /*kit*/, int /*team*/) const { return 0; }
    virtual void setChosenUnlockLevel(int /*kit*/, int /*team*/, int /*level*/) {}
    virtual bool isUnlocked(int /*kit*/, int /*team*/, int /*level*/) const { return false; }
    virtual int getUnlockLevel(int /*kit*/, int /*team*/) const { return 0; }
    // Two maps, team 1 then team 2.
    virtual void setUnlocks(UnlockMaps* levels) = 0;
    virtual UnlockMaps* getUnlocks() = 0;

    virtual void setPeerAddress(const std::string& address) = 0;
    virtual const std::string& getPeerAddress() const {
        static const std::string none = "N/A";
        return none;
    }
    virtual bool getVoipEnabled() const = 0;
    virtual unsigned short getVoipSessionId() const = 0;
    virtual void setVoipSessionId(unsigned short id) = 0;
    virtual bool getIsMuted() const { return false; }
    virtual bool getIsTalking() const { return false; }
    virtual double getLastTalkTime() const { return 0.0; }
    virtual double getStopTalkingThreshold() const { return 0.5; }
    virtual void setIsMuted(bool muted) = 0;
    virtual void setIsTalking(bool) {}
    virtual void setVoipEnabled(bool enabled) = 0;

    // Votes and profile.
    virtual void setVotingStatus(int) {}
    virtual int getVotingStatus() const { return 0; }
    virtual void setParticipateInVoting(bool) {}
    virtual bool getParticipateInVoting() const { return true; }
    virtual void setTargetOfVote(bool) {}
    virtual bool getTargetOfVote() const { return false; }
    virtual int getProfileId() const = 0;
    virtual void setProfileId(int id) = 0;
    virtual void setTracePlayerId(int) {}
    virtual int getTracePlayerId() const { return -1; }

    // The free camera, made once when its template exists.
    virtual void allocateFreeCamera() {}
    // Radio spam accounting.
    virtual bool getIsThisASpam() const = 0;
    virtual void setRadioSpamFlagCount(int count) = 0;
    virtual int getRadioSpamFlagCount() const = 0;
    virtual void setRadioSpamBlockedFlagCount(int count) = 0;
    virtual int getRadioSpamBlockedFlagCount() const = 0;
    virtual void setRadioSpamFilterFlagTimer(float seconds) = 0;
    virtual float getRadioSpamFilterFlagTimer() const = 0;
    virtual void resetSpamFilter() {}

    // Mines near the player's vehicle, automatic reload, client settings.
    virtual void getCloseMines(std::vector<IObject*>& out) { out.clear(); }
    virtual bool getAutoReload() const { return false; }
    virtual void setAutoReload(bool) {}
    virtual void updateClientSettings() = 0;

protected:
    // Invalidates the weak pointers handed out so far (the destructor does it too).
    void detachWeakPtr() { m_weak.detach(); }

private:
    WeakPtrAnchor<IPlayer> m_weak;
};

// The player flags, claimed in this order at start-up.
extern const Flag32Bits<IPlayer> PFIsAi;            // bit 0
extern const Flag32Bits<IPlayer> PFIsNetwork;       // bit 1
extern const Flag32Bits<IPlayer> PFHasUpdate;       // bit 2
extern const Flag32Bits<IPlayer> PFIsBackstepping;  // bit 3

} // namespace kelo::ruv::world
