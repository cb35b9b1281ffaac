#pragma once
// A game object that answers the game-server interface, installed as `game` while it
// lives, with a switch for its finished initialisation.
#include "Game/Common/ConnectionType.h"
#include "Game/IGame.h"

namespace kzrtest {

class FakeGameServer : public kelo::ruv::IGame, public kelo::ruv::IGameServer {
public:
    FakeGameServer() : m_previous(kelo::ruv::game) { kelo::ruv::game = this; }
    ~FakeGameServer() override { kelo::ruv::game = m_previous; }

    void addRef() override {}
    unsigned int getRef() override { return 1; }
    void release() override {}
    kelo::ruv::IBase* queryInterface(unsigned int iid) override {
        if (iid == kelo::ruv::IID_IGame) return static_cast<kelo::ruv::IGame*>(this);
        if (iid == kelo::ruv::IID_IGameServer) return static_cast<kelo::ruv::IGameServer*>(this);
        return nullptr;
    }
    bool init() override { return true; }
    void shutdown() override {}
    bool unload() override { return true; }
    bool update(int, float) override { return true; }
    void radioMessage(kelo::ruv::TargetChannel, const std::string&, kelo::ruv::world::IPlayer*, unsigned int, bool,
                      bool) override {}
    void recordDemo(kelo::ruv::DemoRecorder*) override {}
    void stopRecording() override {}
    bool isPlayingDemo() override { return false; }
    void setSimulationRate(int) override {}
    int getSimulationRate() override { return 100; }
    bool getAbortLoadLevel() const override { return false; }

    bool getInitComplete() const override { return initComplete; }
    bool startServer(const std::string&, int, int) override { return true; }
    void sayAll(const std::string&) override {}
    void sayTeam(int, const std::string&) override {}
    kelo::ruv::IClientConnection* getConnection(int) override { return nullptr; }
    void challengeResponse(int, kelo::ruv::GameEvent*) override {}
    void setConnectionType(int, kelo::ruv::ConnectionType) override {}
    void chokeBandwidth() override {}
    void onContentCheckEvent(int, const unsigned char*, const unsigned char*, const unsigned char*) override {}

    bool initComplete = false;

private:
    kelo::ruv::IGame* m_previous;
};

} // namespace kzrtest
