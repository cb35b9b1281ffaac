#pragma once
// A game object that answers the game-server interface, installed as `game` while it
// lives, with a switch for its finished initialisation.
#include "Game/Common/ConnectionType.h"
#include "Game/IGame.h"
#include "support/NullGameServer.h"

namespace kzrtest {

class FakeGameServer : public kelo::ruv::test::NullGameServer {
public:
    FakeGameServer() : m_previous(kelo::ruv::game) { kelo::ruv::game = this; }
    ~FakeGameServer() override { kelo::ruv::game = m_previous; }

    int getSimulationRate() override { return 100; }

    bool getInitComplete() const override { return initComplete; }

    bool initComplete = false;

private:
    kelo::ruv::IGame* m_previous;
};

} // namespace kzrtest
