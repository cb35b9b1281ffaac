#pragma once
// The reference counting and interface query of a game logic for tests: test game logics
// live on the stack or in fixtures, so counting does nothing.
#include "Game/GameLogic/IGameLogic.h"

namespace kzrtest {

class FakeGameLogicBase : public kelo::ruv::IGameLogic {
public:
    void addRef() override {}
    unsigned int getRef() override { return 1; }
    void release() override {}
    kelo::ruv::IBase* queryInterface(unsigned int iid) override {
        return iid == kelo::ruv::IID_IBase || iid == kelo::ruv::IID_IGameLogic ? this : nullptr;
    }
};

} // namespace kzrtest
