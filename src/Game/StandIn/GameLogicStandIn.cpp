// No game rules exist yet. The server's game logic (class 121007) is a stand-in that loads
// any level at once, unloads at once and stays in pre-game (status 3), which it posts as
// game-logic event 1 when it is made; no round ever runs, so the script host calls only
// the handlers and timers that ask to run always.
#include <cstdint>

#include "Core/IEventManager.h"
#include "Game/GameLogic/IGameLogic.h"
#include "Game/IGame.h"

namespace kelo::ruv {

IGameLogic* gameLogic = nullptr;

namespace {

class ServerGameLogicStandIn final : public IGameLogic {
    KZR_IMPLEMENT_REFCOUNT

public:
    IBase* queryInterface(unsigned int iid) override {
        return iid == IID_IBase || iid == IID_IGameLogic ? this : nullptr;
    }
    ServerGameLogicStandIn() {
        if (eventManager) {
            static std::int32_t status = GSPreGame;
            eventManager->postEvent(EC_GameLogic, 1u, &status, 0.0f);
        }
    }
    ~ServerGameLogicStandIn() override = default;
    int getGameStatus() const override { return GSPreGame; }
    int getBeginRoundState() const override { return 0; }
    bool reset() override { return true; }
    bool isServer() const override { return true; }
};

ServerGameLogicStandIn* standIn = nullptr;

} // namespace

bool setGameLogic(unsigned int classId) {
    releaseGameLogic();
    if (classId != CID_ServerGameLogic) return false;
    standIn = new ServerGameLogicStandIn();
    gameLogic = standIn;
    return true;
}

void releaseGameLogic() {
    if (standIn && gameLogic == standIn) gameLogic = nullptr;
    delete standIn;
    standIn = nullptr;
}

} // namespace kelo::ruv
