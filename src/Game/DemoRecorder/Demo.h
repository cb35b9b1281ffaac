#pragma once
// The engine's demo driver. It owns the recording of a demo and bends the main loop's
// frame timing while a demo is rendered or timed. This build holds no demo recorder, so
// the driver stays idle: every timing hook passes its inputs through, and starting a
// recording yields no recorder (the engine then reports the failure).
#include <string>

#include "Core/IEventManager.h"

namespace kelo::ruv {

class IGame;
class KZRConsole;
class KZRRender;
class TickCalculator;
class DemoRecorder;

class Demo : public IEventListener {
public:
    Demo() = default;
    ~Demo() override { killDemoRecorder(); }

    void recordDemo(IGame* game, const std::string& name, KZRConsole* console);
    void stop(IGame* game);
    bool hasRecorder() const { return m_recorder != nullptr; }
    bool isPlaying() const { return m_playing; }

    void beginMainLoop(KZRRender* render, KZRConsole* console) {}
    bool endMainLoop(KZRRender* render, bool quit);
    double overridePreferredFrameTime(double frameTime) { return frameTime; }
    bool allowLockFps() const { return true; }
    bool overrideAdvanceTime() { return false; }
    void updateTicks(float* frameTime, int* ticks, int* inputTicks, float* inputTickLength,
                     const TickCalculator* engineCalculator) {}
    void handlePlayerInput(int simulationRate) {}
    void killDemoRecorder();

    void handleEvent(EventCategory category, unsigned int eventId, EventNode* node, void* data) override;

    // Raised when a level has finished loading (HUD event 8); frames are timed from then on.
    static bool timeDemoStatsEnabled();

private:
    DemoRecorder* m_recorder = nullptr;
    bool m_playing = false;
};

} // namespace kelo::ruv
