#pragma once
// A player for tests: every operation of world::IPlayer stores or returns a plain field.
// Tests set the public fields directly and override what they need to observe.
#include <string>

#include "Scene/Object/IPlayer.h"

namespace kzrtest {

class FakePlayer : public kelo::ruv::world::IPlayer {
    KZR_IMPLEMENT_REFCOUNT
public:
    using IObject = kelo::ruv::world::IObject;

    explicit FakePlayer(int id = 0, std::string name = {}) : id(id), name(std::move(name)) {}

    kelo::ruv::IBase* queryInterface(unsigned int iid) override {
        return (iid == kelo::ruv::IID_IBase || iid == kelo::ruv::IID_IPersistant ||
                iid == kelo::ruv::world::IID_IPlayer)
                   ? this
                   : nullptr;
    }
    unsigned int getClassID() override { return 0; }

    void setName(const std::string& n) override { name = n; }
    const std::string& getName() const override { return name; }
    void setFlags(std::uint32_t set, std::uint32_t clear) override { flags = (flags | set) & ~clear; }
    bool testFlags(std::uint32_t set, std::uint32_t clear) const override {
        return (flags & set) == set && (flags & clear) == 0;
    }
    void handleInput(kelo::ruv::io::PlayerInput&, float, unsigned int) override {}
    void getAutoInput(kelo::ruv::io::PlayerInput&, bool) override {}
    IObject* getVehicle() override { return vehicle; }
    bool setVehicle(IObject* v, int input) override {
        vehicle = v;
        inputId = input;
        return true;
    }
    int getInputId() const override { return inputId; }
    int getId() const override { return id; }
    void setIsRemote(bool v) override { remote = v; }
    bool getIsRemote() const override { return remote; }
    void setIsAIPlayer(bool v) override { ai = v; }
    bool getIsAIPlayer() const override { return ai; }
    bool getIsAlive() const override { return alive; }
    bool getIsConnected() const override { return connected; }
    void setIsConnected(bool v) override { connected = v; }
    float getFov() const override { return fov; }
    kelo::ruv::ActionBuffer* getActionBuffer() override { return actionBuffer; }
    kelo::ruv::io::PlayerInput* getAIPlayerInput() override { return aiInput; }
    void setDefaultVehicle(IObject* v) override { defaultVehicle = v; }
    IObject* getDefaultVehicle() override { return defaultVehicle; }
    IObject* getFreeCamera() override { return freeCamera; }
    bool getFreeCameraEnabled() const override { return freeCameraEnabled; }
    bool getOverheadCameraTopDownView() const override { return topDownView; }
    void resetTickCounter() override {}
    void setTeam(int t) override { team = t; }
    int getTeam() const override { return team; }
    bool getIsManDown() const override { return manDown; }
    unsigned int getSquadId() const override { return squadId; }
    bool getIsCommander() const override { return commander; }
    bool getIsSquadLeader() const override { return squadLeader; }
    void setHasSimulatedFrame(bool v) override { simulatedFrame = v; }
    bool getHasSimulatedFrame() const override { return simulatedFrame; }
    void setSpawnGroup(int g) override { spawnGroup = g; }
    int getSpawnGroup() const override { return spawnGroup; }
    void setInterpolationTime(unsigned int ms) override { interpolationTime = ms > 512 ? 512 : ms; }
    unsigned int getInterpolationTime() const override { return interpolationTime; }
    void setPing(unsigned int ms) override { ping = ms > 1023 ? 1023 : ms; }
    unsigned int getPing() const override { return ping; }
    void setKit(int k) override { kit = k; }
    kelo::ruv::world::PlayerScoreData* getScoreData() override { return scoreData; }
    IObject* getCamera() override { return camera; }
    double getTimeConnected() const override { return timeConnected; }
    kelo::ruv::io::INetworkable* getNetworkable() override { return networkable; }
    bool getStateSync(kelo::ruv::io::BitStream*, IObject*) override { return true; }
    bool setStateSync(kelo::ruv::io::BitStream*, IObject*, double) override { return true; }
    void updateGhostFiringState() override {}
    bool getIsInvitedToSquad(unsigned int squad) const override { return squad < 32 && (inviteMask >> squad) & 1; }
    void setUnlocks(UnlockMaps* levels) override {
        if (levels) { unlocks[0] = levels[0]; unlocks[1] = levels[1]; }
    }
    UnlockMaps* getUnlocks() override { return unlocks; }
    void setPeerAddress(const std::string& a) override { peerAddress = a; }
    bool getVoipEnabled() const override { return voipEnabled; }
    unsigned short getVoipSessionId() const override { return voipSessionId; }
    void setVoipSessionId(unsigned short v) override { voipSessionId = v; }
    void setIsMuted(bool v) override { muted = v; }
    void setVoipEnabled(bool v) override { voipEnabled = v; }
    int getProfileId() const override { return profileId; }
    void setProfileId(int v) override { profileId = v; }
    bool getIsThisASpam() const override { return false; }
    void setRadioSpamFlagCount(int v) override { spamCount = v; }
    int getRadioSpamFlagCount() const override { return spamCount; }
    void setRadioSpamBlockedFlagCount(int v) override { spamBlockedCount = v; }
    int getRadioSpamBlockedFlagCount() const override { return spamBlockedCount; }
    void setRadioSpamFilterFlagTimer(float v) override { spamTimer = v; }
    float getRadioSpamFilterFlagTimer() const override { return spamTimer; }
    void updateClientSettings() override { ++clientSettingsUpdates; }
    void handleFrameUpdate(float dt) override {
        ++frameUpdates;
        frameTime += dt;
    }

    int id;
    std::string name;
    std::uint32_t flags = 0;
    IObject* vehicle = nullptr;
    IObject* defaultVehicle = nullptr;
    IObject* freeCamera = nullptr;
    IObject* camera = nullptr;
    int inputId = -1;
    bool remote = false, ai = false, alive = false, connected = false;
    bool freeCameraEnabled = false, topDownView = false, manDown = false;
    bool commander = false, squadLeader = false, simulatedFrame = false;
    bool voipEnabled = false, muted = false;
    float fov = 1.0f;
    kelo::ruv::ActionBuffer* actionBuffer = nullptr;
    kelo::ruv::io::PlayerInput* aiInput = nullptr;
    kelo::ruv::world::PlayerScoreData* scoreData = nullptr;
    kelo::ruv::io::INetworkable* networkable = nullptr;
    int team = 0, spawnGroup = 0, kit = 0, profileId = 0;
    unsigned int squadId = 0, inviteMask = 0, interpolationTime = 0, ping = 0;
    double timeConnected = 0.0;
    UnlockMaps unlocks[2];
    std::string peerAddress = "N/A";
    unsigned short voipSessionId = 0;
    int spamCount = 0, spamBlockedCount = 0;
    float spamTimer = -1.0f;
    int clientSettingsUpdates = 0, frameUpdates = 0;
    float frameTime = 0.0f;
};

} // namespace kzrtest
