#pragma once
// The player as the rest of the game sees it: one per connected human or bot. The game's
// player class implements it; the network layer, the server and the object model reach
// players only through it. The operations keep the order of the interface's slots; only
// those that callers use so far are declared, the rest join in that order with the
// player class.
#include <cstdint>
#include <map>
#include <string>

#include "Core/Base.h"
#include "Core/WeakPtr.h"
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

    // Input of the tick (what the player does with it, and the record of a bot's own input).
    virtual void handleInput(io::PlayerInput& input, float dt, unsigned int tick) = 0;
    virtual void getAutoInput(io::PlayerInput& input, bool force) = 0;

    // The object the player currently controls and the seat (input id) it sits in.
    virtual IObject* getVehicle() = 0;
    virtual void setVehicle(IObject* vehicle, int inputId) = 0;
    virtual int getInputId() const = 0;
    // The player id; for a client it equals the connection id.
    virtual int getId() const = 0;

    // Kind. Remote: a player of a remote client.
    virtual void setIsRemote(bool) {}
    virtual bool getIsRemote() const { return false; }
    virtual void setIsAIPlayer(bool) {}
    virtual bool getIsAIPlayer() const { return false; }
    virtual bool getIsAlive() const = 0;
    virtual bool getIsConnected() const = 0;
    virtual void setIsConnected(bool connected) = 0;

    virtual float getFov() const = 0;

    // Buffered actions of a human player's connection (never null for a human player).
    virtual ActionBuffer* getActionBuffer() = 0;
    virtual io::PlayerInput* getAIPlayerInput() = 0;
    virtual void setDefaultVehicle(IObject* soldier) = 0;
    // The player's soldier.
    virtual IObject* getDefaultVehicle() = 0;

    virtual IObject* getFreeCamera() = 0;
    virtual bool getFreeCameraEnabled() const = 0;
    virtual bool getOverheadCameraTopDownView() const = 0;

    virtual void resetTickCounter() = 0;

    // Teams 1 and 2 are the two sides.
    virtual void setTeam(int team) = 0;
    virtual int getTeam() const = 0;
    virtual bool getIsManDown() const = 0;

    // Squad 0 is no squad.
    virtual unsigned int getSquadId() const = 0;
    virtual bool getIsCommander() const = 0;
    virtual bool getIsSquadLeader() const = 0;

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
    virtual PlayerScoreData* getScoreData() = 0;

    // The player's camera object, or null.
    virtual IObject* getCamera() = 0;
    // The time at which the player was last marked connected, in seconds.
    virtual double getTimeConnected() const = 0;
    virtual io::INetworkable* getNetworkable() = 0;
    // The synchronisation data of the player's own client for the given control object;
    // setStateSync reads what getStateSync wrote, with the sender's time in milliseconds.
    virtual bool getStateSync(io::BitStream* stream, IObject* object) = 0;
    virtual bool setStateSync(io::BitStream* stream, IObject* object, double senderTimeMs) = 0;

    virtual void updateGhostFiringState() = 0;

    virtual bool getIsInvitedToSquad(unsigned int squad) const = 0;

    // Two maps, team 1 then team 2.
    virtual void setUnlocks(UnlockMaps* levels) = 0;
    virtual UnlockMaps* getUnlocks() = 0;

    virtual void setPeerAddress(const std::string& address) = 0;
    virtual bool getVoipEnabled() const = 0;
    virtual unsigned short getVoipSessionId() const = 0;
    virtual void setVoipSessionId(unsigned short id) = 0;
    virtual void setIsMuted(bool muted) = 0;
    virtual void setVoipEnabled(bool enabled) = 0;

    virtual int getProfileId() const = 0;
    virtual void setProfileId(int id) = 0;

    // Radio spam accounting.
    virtual bool getIsThisASpam() const = 0;
    virtual void setRadioSpamFlagCount(int count) = 0;
    virtual int getRadioSpamFlagCount() const = 0;
    virtual void setRadioSpamBlockedFlagCount(int count) = 0;
    virtual int getRadioSpamBlockedFlagCount() const = 0;
    virtual void setRadioSpamFilterFlagTimer(float seconds) = 0;
    virtual float getRadioSpamFilterFlagTimer() const = 0;

    virtual void updateClientSettings() = 0;

    // The main loop's per-frame update of every registered player (frame time in seconds).
    virtual void handleFrameUpdate(float) {}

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
