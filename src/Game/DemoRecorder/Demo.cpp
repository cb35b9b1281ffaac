#include "Game/DemoRecorder/Demo.h"

#include "Game/Main/KZRConsole.h"

namespace kelo::ruv {

namespace {
bool g_enableTimeDemoStats = false;
}

bool Demo::timeDemoStatsEnabled() { return g_enableTimeDemoStats; }

void Demo::recordDemo(IGame* game, const std::string& name, KZRConsole* console) {
    if (m_recorder) {
        if (console) console->outputToConsole("already recording\n");
        return;
    }
    // No demo recorder exists in this build: the recording cannot start.
}

void Demo::stop(IGame* game) {
    if (!m_recorder) return;
    killDemoRecorder();
}

bool Demo::endMainLoop(KZRRender*, bool quit) {
    if (!m_recorder) return false;
    if (quit) killDemoRecorder();
    return quit;
}

void Demo::killDemoRecorder() {
    m_recorder = nullptr;
    m_playing = false;
}

void Demo::handleEvent(EventCategory category, unsigned int eventId, EventNode*, void*) {
    if (category == EC_Engine && eventId == 8) g_enableTimeDemoStats = true;
}

} // namespace kelo::ruv
