#include "Game/KZR.h"

#include "Core/ISettingsRepostitory.h"
#include "Game/Main/KZREngine.h"
#include "Game/ModuleKZR.h"

namespace kelo::ruv {

bool KZR::init(const std::string& commandLine) {
    m_engine = new KZREngine(this);
    kzrEngine = m_engine;
    if (!m_engine->init(commandLine)) return false;

    const bool levelNamed = !settings->stringGet("GSLoadLevel", "").empty();
    const bool addressNamed = !settings->stringGet("GSJoinAddress", "").empty();
    const bool playNow = settings->intGet("playNow", 0) == 1;
    const bool dedicated = settings->boolGet("GSDedicated", false);
    // A game that fails to start leaves the process running its main loop without one.
    if (levelNamed || addressNamed || playNow || dedicated) {
        // The game's start-up scripts cannot start or end it again under this call; a game
        // that "Init.con" started is shut down first.
        GameLifecycleScope scope;
        startGameReplacing(*m_engine, false, true);
    }
    return true;
}

bool KZR::run() {
    handleInGameWinMessages();
    return m_engine && runEngineFrame(*m_engine);
}

void KZR::shutdown() {
    if (!m_engine) return;
    dropKeptGameRequests();
    m_engine->shutdown();
    delete m_engine;
    m_engine = nullptr;
}

bool KZR::startDemo(const std::string& configFile) {
    return m_engine ? m_engine->playDemo(true, configFile) : false;
}

std::string joinCommandLine(int argc, const char* const* argv) {
    std::string line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) line += ' ';
        if (argv[i]) line += argv[i];
    }
    return line;
}

} // namespace kelo::ruv
