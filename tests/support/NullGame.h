#pragma once
// The game's own slots answered with nothing, over the game interface or the game root:
// test games derive from it and override only what they record or answer.
#include <string>

#include "Game/IGame.h"

namespace kelo::ruv::test {

template <class Base>
class NullGameSlots : public Base {
public:
    void addRef() override {}
    unsigned int getRef() override { return 1; }
    void release() override {}
    IBase* queryInterface(unsigned int iid) override {
        return iid == IID_IGame || iid == IID_IBase ? static_cast<IGame*>(this) : nullptr;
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
};

class NullGame : public NullGameSlots<IGame> {
public:
    bool getAbortLoadLevel() const override { return false; }
};

} // namespace kelo::ruv::test
