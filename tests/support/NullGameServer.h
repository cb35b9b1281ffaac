#pragma once
// A game that answers the game and game-server interfaces and does nothing: tests derive
// their fakes from it and override only what they record or answer.
#include <string>

#include "Game/IGame.h"
#include "support/NullGame.h"

namespace kelo::ruv::test {

class NullGameServer : public NullGameSlots<IGame>, public IGameServer {
public:
    // Both interfaces carry the reference count and the look-up.
    void addRef() override {}
    unsigned int getRef() override { return 1; }
    void release() override {}
    IBase* queryInterface(unsigned int iid) override {
        if (iid == IID_IGameServer) return static_cast<IGameServer*>(this);
        if (iid == IID_IGame || iid == IID_IBase) return static_cast<IGame*>(this);
        return nullptr;
    }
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
