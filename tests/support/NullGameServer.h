#pragma once
// A game that answers the game and game-server interfaces and does nothing: tests derive
// their fakes from it and override only what they record or answer.
#include <string>

#include "Game/IGame.h"

namespace kelo::ruv::test {

class NullGameServer : public IGame, public IGameServer {
public:
    void addRef() override {}
    unsigned int getRef() override { return 1; }
    void release() override {}
    IBase* queryInterface(unsigned int iid) override {
        if (iid == IID_IGameServer) return static_cast<IGameServer*>(this);
        if (iid == IID_IGame || iid == IID_IBase) return static_cast<IGame*>(this);
        return nullptr;
    }
    bool init() override { return true; }
    void shutdown() override {}
    bool unload() override { return true; }
    bool update(int, float) override { return true; }
    void radioMessage(TargetChannel, const std::string&, world::IPlayer*, unsigned int, bool, bool) override {}
    void recordDemo(DemoRecorder*) override {}
    void stopRecording() override {}
    bool isPlayingDemo() override { return false; }
    void setSimulationRate(int) override {}
    int getSimulationRate() override { return 30; }
    bool getAbortLoadLevel() const override { return false; }

    bool startServer(const std::string&, int, int) override { return true; }
    void sayAll(const std::string&) override {}
    void sayTeam(int, const std::string&) override {}
    IClientConnection* getConnection(int) override { return nullptr; }
    void challengeResponse(int, GameEvent*) override {}
    void setConnectionType(int, ConnectionType) override {}
    void chokeBandwidth() override {}
    void onContentCheckEvent(int, const unsigned char*, const unsigned char*, const unsigned char*) override {}
};

} // namespace kelo::ruv::test
