#include "Game/Main/KZREngine.h"

#include <cerrno>
#include <ctime>
#include <unistd.h>

#include "Core/ClassManager.h"
#include "Core/DebugCounterManager.h"
#include "Core/Debug.h"
#include "Core/LoadStat.h"
#include "Core/ISettingsRepostitory.h"
#include "Core/System.h"
#include "Game/DemoRecorder/Demo.h"
#include "Game/GameLogic/IGameLogic.h"
#include "Scene/Object/IPlayerManager.h"
#include "Game/GameServer/ServerSettings.h"
#include "Game/IGame.h"
#include "Game/KZR.h"
#include "Game/Python/PythonHost.h"
#include "Game/Main/CheckServerAliveThread.h"
#include "Game/Main/KZRConsole.h"
#include "Game/Main/KZREngineSetup.h"
#include "Game/Main/KZRLog.h"
#include "Game/Main/SingletonServer.h"
#include "Game/Main/StatusMonitor.h"
#include "Game/Utility/TickCalculator.h"
#include "Scene/Object/Vars.h"
#include "IO/Console/Console.h"
#include "IO/File/IFileChangeManager.h"
#include "IO/File/IFileSystem.h"
#include "IO/Input/IInputManager.h"
#include "IO/Input/Input.h"
#include "IO/SettingsManager.h"
#include "Scene/Object/IPlayer.h"
#include "Scene/Object/WorldServices.h"

namespace kelo::ruv {

KZREngine* kzrEngine = nullptr;
IGame* game = nullptr;
ServerSettingsTextFunction serverSettingsText = nullptr;

namespace {

// The object model's tools destroy objects through the running game, which tells clients.
bool destroyThroughGame(world::IObject* object) { return game && game->destroyObject(object); }
struct GameDestroyHook {
    GameDestroyHook() { world::gameDestroyObject = &destroyThroughGame; }
} gameDestroyHook;

// Categories the engine listens to: core events, and the load-progress categories that
// only a client acts on.
constexpr EventCategory EngineCategories[] = {EC_Core, EC_LoadProgress, EC_Category11};
constexpr unsigned int CoreShutdownGame = 6;
constexpr unsigned int CoreCollectSystemInfo = 9;
constexpr unsigned int CoreActivateApp = 15;
constexpr unsigned int CorePeakWinMessages = 16;
constexpr unsigned int GameLogicGameStatus = 1;

// Seconds the main loop leaves for the system when it sleeps away the rest of a frame.
float* sleepOverhead = Vars::getFloat("server-sleep-overhead-time", 0.005f);

const float MinFrameTime = 0.00001f;
const float MaxFrameTime = 0.06666667f;
const float FixedTickLength = 0.033333335f;

bool settingBool(const char* key, bool def) { return settings ? settings->boolGet(key, def) : def; }

} // namespace

KZREngine::KZREngine(KZR* root) : m_root(root) {
    m_tickCalculator = new TickCalculator(10, 30.0f);
    m_demo = new Demo();
    m_watchdogStopLock = new Mutex();
    m_livenessLock = new Mutex();
    classManager = new ClassManager();
    kzrEngine = this;
    m_frameTimes.assign(100, 0.0f);
}

KZREngine::~KZREngine() {
    stopWatchdog();
    closeLog();
    if (classManager) {
        classManager->release();
        classManager = nullptr;
    }
    delete m_watchdogStopLock;
    delete m_livenessLock;
    delete m_demo;
    delete m_tickCalculator;
    delete m_console;
    delete m_engineSetup;
    delete m_statusMonitor;
    if (kzrEngine == this) kzrEngine = nullptr;
}

void KZREngine::closeLog() {
    delete m_log;
    m_log = nullptr;
}

void KZREngine::kzrExitCallback(void* engine) {
    if (engine) static_cast<KZREngine*>(engine)->quitNextFrame();
}

bool KZREngine::init(const std::string& commandLine) {
    m_log = new KZRLog();
    ISettingsRepostitory::createSingleton();
    initDefaultSettings();
    if (!parseParameters(commandLine)) return false;

    if (!m_engineSetup) m_engineSetup = new KZREngineSetup(this);
    if (!m_console) m_console = new KZRConsole();
    m_lockFps = 60;

    if (!m_engineSetup->initModules()) {
        m_engineSetup->shutdownModules();
        return false;
    }
    initSettingsRepostitory();

    if (eventManager) {
        for (EventCategory c : EngineCategories) eventManager->registerEventHandler(c, this, 0);
        // The game status, so that the watchdog can tell a running round without
        // touching the game logic object from its thread.
        eventManager->registerEventHandler(EC_GameLogic, this, 0);
    }
    if (frameEventManager) frameEventManager->registerEventHandler(EC_LoadProgress, this, 0);
    if (!m_demo || !eventManager || !eventManager->registerEventHandler(EC_Engine, m_demo, 100))
        KZR_ERROR << "Failed to register Demo as event handler for ECHud.";

    if (!m_engineSetup->initLateModules()) {
        m_engineSetup->shutdownModules();
        return false;
    }
    if (!initEngine()) {
        shutdownEngine();
        return false;
    }

    if (io::mainConsole) io::mainConsole->setExitCallBack(&KZREngine::kzrExitCallback, this);
    if (settingBool("GSFileChangeMonitor", false) && io::fileChangeManager) io::fileChangeManager->setEnable(true);
    if (io::mainConsole) {
        io::mainConsole->loadCommandHistory("Logs/ZqCommandHistory.con");
        io::mainConsole->runFullAccess("Init.con", "", "", "", "", "", "", "", "", io::Console::ignoredString_);
    }

    if (!m_watchdog) {
        m_watchdog = new CheckServerAliveThread(this);
        m_watchdog->start("CheckServerAliveThread", Thread::PriorityNormal);
        if (loadStat) loadStat->registerAtIncLoadCallback(&atIncLoadCallback);
    }
    return true;
}

bool KZREngine::initEngine() {
    if (!m_log->initDebugCallback()) return false;
    if (io::mainConsole) io::mainConsole->setUseRelativePaths(true);
    if (!m_engineSetup->initFileSystem()) return false;
    if (io::fileManager && settings) io::fileManager->addPath(settings->stringGet("GSModDirectory", ""));
    if (!m_log->initLogFiles("")) return false;

    // Content archives can be mounted only while this script runs.
    if (io::fileManager) io::fileManager->permitMountArchives(true);
    if (io::mainConsole)
        io::mainConsole->runFullAccess("ServerArchives.con", "", "", "", "", "", "", "", "",
                                       io::Console::ignoredString_);
    if (io::fileManager) io::fileManager->permitMountArchives(false);

    if (!initLocalization()) return false;
    if (io::settingsManager) io::settingsManager->load("Settings/Usersettings.con");

    if (!m_statusMonitor && settingBool("GSStatusMonitor", true)) m_statusMonitor = new StatusMonitor();

    if (m_engineSetup->initRenderer()) {
        if (!m_engineSetup->initConsole()) return false;
    }
    if (!m_engineSetup->initNetwork()) return false;
    SingletonServer::init();
    return true;
}

void KZREngine::updateStatusMonitor(bool force) {
    if (m_statusMonitor) m_statusMonitor->update(force);
}

// ---------------------------------------------------------------------------------------
// Main loop

bool KZREngine::mainLoop() {
    if (m_quit) return false;
    if (!m_applicationActive) usleep(100000);
    if (game && game->getAbortLoadLevel()) shutdownGame(true);

    m_demo->beginMainLoop(m_renderer, m_console);
    double preferred = m_lockFps != 0 ? 1.0 / m_lockFps : 0.0;
    preferred = m_demo->overridePreferredFrameTime(preferred);

    const double frameStart = g_system->getWallClockTime();
    double now = frameStart;
    if (m_demo->allowLockFps() && *sleepOverhead > 1.0f) {
        while (now < m_previousWallClock + preferred) now = g_system->getWallClockTime();
    }
    m_previousWallClock = now;

    const double e0 = g_system->getExactTime();
    if (!m_demo->overrideAdvanceTime()) g_system->advanceExactTime();
    const double e1 = g_system->getExactTime();

    const float dt = static_cast<float>(e1) - static_cast<float>(e0);
    m_ringIndex = (m_ringIndex + 1) % static_cast<int>(m_frameTimes.size());
    m_frameTimes[static_cast<std::size_t>(m_ringIndex)] = dt;
    m_frameTime = dt < MinFrameTime ? MinFrameTime : (dt > MaxFrameTime ? MaxFrameTime : dt);
    if (!(m_frameTime == m_frameTime)) m_frameTime = MinFrameTime; // NaN guard

    const bool paused = g_system->getSimulationRate() == 0;
    int gameTicks = m_tickCalculator->compute(e1);
    int scriptTicks = gameTicks;
    float tickLength = m_tickCalculator->getTickLength();
    if (game) {
        m_demo->updateTicks(&m_frameTime, &gameTicks, &scriptTicks, &tickLength, m_tickCalculator);
        m_demo->handlePlayerInput(game->getSimulationRate());
    }
    if (gameTicks > 0 && game && !paused) {
        if (!game->update(gameTicks, FixedTickLength)) shutdownGame(true);
    }
    // The Python host runs its administration update and timers on passes with a tick.
    if (scriptTicks > 0 && python::pythonHost()->isInitialized()) python::pythonHost()->update();
    // The object manager, rag dolls are updated here as their subsystems join the
    // program.
    if (frameEventManager) frameEventManager->processEvents(m_frameTime);
    if (game && !paused && playerManager) {
        // By index over the live list: a player's update may add or remove players, and
        // a removed player is never reached again.
        world::PlayerList& players = playerManager->getPlayers();
        for (std::size_t i = 0; i < players.size(); ++i) players[i]->handleFrameUpdate(m_frameTime);
    }
    if (m_console) m_console->updateConsole();
    if (m_log) m_log->flushPendingConsoleOutput();
    if (settingBool("GSFileChangeMonitor", false)) {
        if (io::fileManager) io::fileManager->update();
        if (io::fileChangeManager) io::fileChangeManager->update();
    }
    if (debugCounterManager) debugCounterManager->update();
    updateStatusMonitor(false);

    sleepRestOfFrame(frameStart);

    if (m_demo->endMainLoop(m_renderer, m_quit)) m_quit = true;
    markAsStillRunning();
    return !m_quit;
}

void KZREngine::sleepRestOfFrame(double frameStart) {
    constexpr double FrameLength = 0.03333333333333333;
    // A negative overhead from a script must not lengthen the sleep.
    double overhead = *sleepOverhead;
    if (!(overhead > 0.0)) overhead = 0.0;
    // The overhead is the allowance for a coarse system timer: a pass whose work leaves
    // less than that of its frame does not sleep, and an overhead longer than the frame
    // switches sleeping off. Sleeping is precise here, so a pass that sleeps sleeps once,
    // to the end of its 1/30 s: the loop keeps its 30 Hz at the cost of one system call.
    const double used = g_system->getWallClockTime() - frameStart;
    if (!(FrameLength - used - overhead > 0.0)) return;
    // The wake-up comes a little late; the sleep is shortened by the lateness learnt from
    // the passes before, so that the passes keep their rate on average.
    const double rest = FrameLength - used - m_wakeLatency;
    if (rest > 0.0) {
        timespec ts{0, static_cast<long>(rest * 1e9)};
        timespec left{};
        while (nanosleep(&ts, &left) != 0 && errno == EINTR) ts = left;
    }
    const double late = (g_system->getWallClockTime() - frameStart) - FrameLength;
    m_wakeLatency += 0.1 * late;
    if (m_wakeLatency < 0.0) m_wakeLatency = 0.0;
    if (m_wakeLatency > 0.002) m_wakeLatency = 0.002;
}

float KZREngine::getAverageFPS() const {
    float sum = 0.0f;
    for (float f : m_frameTimes) sum += f;
    float mean = sum / static_cast<float>(m_frameTimes.size());
    if (mean <= 1.1920929e-7f) mean = 1.0f;
    return static_cast<float>(static_cast<int>(1.0f / mean + 0.5f));
}

// ---------------------------------------------------------------------------------------
// Hosting a game

bool KZREngine::startGame(bool, bool) {
    if (!settingBool("GSIsServer", false)) {
        // This program holds no game client.
        KZR_LOG << "Cannot start a game client: this program is a dedicated server only";
        return false;
    }
    if (!classManager) return false;
    classManager->registerSingleton(
        SingletonRegInfo{"Game", reinterpret_cast<void**>(&game), IID_IGame, CID_GameServer, SF_CreateNow});
    if (!game) {
        KZR_LOG << "Cannot start the game: the game server (class " << CID_GameServer << ") is missing";
        classManager->unregisterSingleton("Game");
        game = nullptr;
        return false;
    }
    if (!game->init()) return false;
    if (m_log) m_log->renameAndReOpenPureLog("", "server");
    IGameServer* server = static_cast<IGameServer*>(game->queryInterface(IID_IGameServer));
    if (!server) return true;
    return startServerGame(server);
}

bool KZREngine::startServerGame(IGameServer* server) {
    if (!setGameLogic(CID_ServerGameLogic)) return false;
    m_serverGameLogic = true;
    // The command line's port wins over the settings file, unless it is the default.
    const ServerSettings* s = ServerSettings::instance();
    int port = s ? s->serverPort : 16567;
    const int commandLinePort = settings ? settings->intGet("GSPort", 16567) : 16567;
    if (commandLinePort != 16567) {
        if (commandLinePort < 0 || commandLinePort > 65535) {
            KZR_LOG << "illegal port value";
            shutdownGame(false);
            return false;
        }
        port = commandLinePort;
    }
    if (port < 0 || port > 65535) {
        KZR_LOG << "illegal port value";
        shutdownGame(false);
        return false;
    }
    if (!server->startServer(s ? s->serverIP : std::string(), port, 0)) {
        shutdownGame(false);
        return false;
    }
    return true;
}

void KZREngine::shutdownGame(bool) {
    if (!game) return;
    g_system->setSimulationRate(100);
    m_demo->stop(game);
    if (eventManager) eventManager->postEvent(EC_Core, CoreShutdownGame, nullptr, 0.0f);
    game->shutdown();
    if (classManager) classManager->unregisterSingleton("Game");
    game = nullptr;
    releaseGameLogic();
    m_serverGameLogic = false;
    m_gameStatus.store(-1, std::memory_order_relaxed);
    if (classManager) {
        for (const char* name : {"Terrain", "HeightMap"})
            if (classManager->getSingleton(name)) classManager->unregisterSingleton(name);
    }
}

bool KZREngine::hostServer(const std::string& level, const std::string&) {
    if (level.empty()) return false;
    shutdownGame(true);
    if (settings) {
        settings->boolSet("GSIsServer", true);
        settings->stringSet("GSLoadLevel", level);
    }
    return startGame(false, false);
}

bool KZREngine::startMission(const std::string&, const std::string& level) {
    shutdownGame(true);
    if (settings) {
        settings->boolSet("GSIsServer", true);
        settings->stringSet("GSLoadLevel", level);
    }
    return startGame(false, false);
}

bool KZREngine::playDemo(bool, const std::string&) {
    shutdownGame(true);
    if (settings) settings->boolSet("GSIsServer", false);
    startGame(true, false);
    // Playback needs a game client, which this program does not hold: refused.
    return false;
}

void KZREngine::shutdownDemo() {
    if (game && game->isPlayingDemo()) shutdownGame(true);
}

void KZREngine::recordDemo(const std::string& name) {
    if (game && m_serverGameLogic) {
        m_demo->recordDemo(game, name, m_console);
        if (!m_demo->hasRecorder() && io::mainConsole)
            io::mainConsole->output("Failed to record demo. Maybe the demo '" + name + "' already exists.");
        return;
    }
    if (io::mainConsole) io::mainConsole->output("can't record demos as a client\n");
}

void KZREngine::stopRecording() {
    if (game && m_serverGameLogic) m_demo->stop(game);
}

bool KZREngine::loadAI() {
    if (!settingBool("UseAI", false)) return false;
    return m_engineSetup && m_engineSetup->initAI();
}

void KZREngine::shutdownAI() {
    if (m_engineSetup) m_engineSetup->shutdownAI();
}

bool KZREngine::shutdown() {
    stopWatchdog();
    if (eventManager && m_demo) {
        if (!eventManager->unregisterEventHandler(EC_Engine, m_demo))
            KZR_ERROR << "Failed to unregister Demo as event handler for ECHud.";
    } else {
        KZR_ERROR << "Failed to unregister Demo as event handler for ECHud.";
    }
    if (io::mainConsole) io::mainConsole->saveCommandHistory("Logs/ZqCommandHistory.con");
    if (io::settingsManager) io::settingsManager->save("Settings/Usersettings.con", io::VariableSet(0));
    if (eventManager) {
        for (EventCategory c : EngineCategories) eventManager->unregisterEventHandler(c, this);
        eventManager->unregisterEventHandler(EC_GameLogic, this);
    }
    if (frameEventManager) frameEventManager->unregisterEventHandler(EC_LoadProgress, this);
    shutdownGame(true);
    shutdownSettingsRepostitory();
    shutdownEngine();
    return true;
}

bool KZREngine::shutdownEngine() {
    delete m_demo;
    m_demo = nullptr;
    delete m_console;
    m_console = nullptr;
    delete m_tickCalculator;
    m_tickCalculator = nullptr;
    if (m_engineSetup) m_engineSetup->shutdownModules();
    delete m_engineSetup;
    m_engineSetup = nullptr;
    return true;
}

// ---------------------------------------------------------------------------------------
// Events and liveness

void KZREngine::handleEvent(EventCategory category, unsigned int eventId, EventNode*, void* data) {
    if (category == EC_Core) {
        if (eventId == CoreCollectSystemInfo && data) {
            auto& info = *static_cast<SystemInfoList*>(data);
            info.emplace_back("- KZREngine -", "");
            info.emplace_back("Command line", maskCommandLinePasswords(m_commandLine));
            std::string text;
            if (m_serverGameLogic && serverSettingsText && serverSettingsText(text))
                info.emplace_back("Server settings", maskSettingsPasswords(text));
        } else if (eventId == CoreActivateApp && data) m_applicationActive = *static_cast<bool*>(data);
        else if (eventId == CorePeakWinMessages && m_root)
            m_root->handleInGameWinMessages(); // the server has no window: nothing to do
    } else if (category == EC_GameLogic && eventId == GameLogicGameStatus && data) {
        m_gameStatus.store(*static_cast<const std::int32_t*>(data), std::memory_order_relaxed);
    }
}

bool KZREngine::filterGameInput(io::GameInput& input) {
    if (io::mainConsole) io::mainConsole->updateKeyMacros(input);
    if (input.getInputIsSet(io::GIToggleConsole) && m_console) {
        m_console->setConsoleActive(!m_console->isConsoleActive());
        consoleKeyBuffer.clear();
    }
    if (m_console && m_console->isConsoleActive()) {
        if (io::mainConsole) io::mainConsole->updateGameInput(input);
        return false;
    }
    if (input.getInputIsSet(io::GIAltEnter)) {
        // One toggle per key press: the latch opens again when the key is let go.
        if (m_fullscreenToggleLatch && m_allowToggleFullscreen) {
            m_fullscreenToggleLatch = false;
            // Only a renderer can toggle full screen; the server has none.
        }
        return false;
    }
    m_fullscreenToggleLatch = true;
    if (input.getInputIsSet(io::GIQuit)) quitNextFrame();
    return false;
}

bool KZREngine::filterPlayerInput(io::PlayerInput& input) {
    if (m_console && m_console->isConsoleActive()) {
        for (float& v : input.inputs) v = 0.0f;
        return false;
    }
    return true;
}

void KZREngine::updateMenuInput(int ticks, float tickLength) {
    if (ticks <= 0 || !io::inputManager) return;
    io::inputManager->update(ticks, tickLength);
    for (int n = io::inputManager->getNumEntries(); n > 0; --n) {
        io::inputManager->getNewGameInputSample();
        io::inputManager->getNewPlayerInputSample();
        io::inputManager->advanceNextUnread();
    }
}

namespace {

// Replaces the value after `key` up to the end of its word (or its quoted text).
std::string maskAfter(const std::string& text, const std::string& key, bool lineStart) {
    std::string out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t hit = text.find(key, pos);
        if (hit == std::string::npos) break;
        const std::size_t valueStart = hit + key.size();
        const bool atStart = hit == 0 || (lineStart ? text[hit - 1] == '\n' : text[hit - 1] == ' ');
        const bool wordEnd = valueStart < text.size() && (text[valueStart] == ' ' || text[valueStart] == '\t');
        if (!atStart || !wordEnd) {
            out.append(text, pos, valueStart - pos);
            pos = valueStart;
            continue;
        }
        std::size_t v = valueStart;
        while (v < text.size() && (text[v] == ' ' || text[v] == '\t')) ++v;
        std::size_t end = v;
        if (lineStart) {
            end = text.find('\n', v);
            if (end == std::string::npos) end = text.size();
            if (end > v && text[end - 1] == '\r') --end;
        } else if (v < text.size() && text[v] == '"') {
            end = text.find('"', v + 1);
            end = end == std::string::npos ? text.size() : end + 1;
        } else {
            while (end < text.size() && text[end] != ' ') ++end;
        }
        out.append(text, pos, v - pos);
        if (end > v) out += "****";
        pos = end;
    }
    out.append(text, pos, std::string::npos);
    return out;
}

} // namespace

std::string maskSettingsPasswords(const std::string& settingsText) {
    return maskAfter(maskAfter(settingsText, "sv.password", true), "sv.voipSharedPassword", true);
}

std::string maskCommandLinePasswords(const std::string& commandLine) {
    return maskAfter(maskAfter(commandLine, "+password", false), "+playerPassword", false);
}

void KZREngine::markAsStillRunning() {
    MutexLock lock(*m_livenessLock);
    ++m_livenessCounter;
}

int KZREngine::getTouchedServerCount() {
    const int status = m_gameStatus.load(std::memory_order_relaxed);
    // Outside a round the counter moves by itself: only stalls during a round count.
    if (status != -1 && status != 1) ++m_livenessCounter;
    return m_livenessCounter;
}

int KZREngine::readTouchedServerCount() {
    MutexLock lock(*m_livenessLock);
    return getTouchedServerCount();
}

bool KZREngine::isWatchdogStopRequested() {
    MutexLock lock(*m_watchdogStopLock);
    return m_watchdogStop;
}

void KZREngine::setWatchdogStop(bool stop) {
    MutexLock lock(*m_watchdogStopLock);
    m_watchdogStop = stop;
}

void KZREngine::stopWatchdog() {
    if (!m_watchdog) return;
    setWatchdogStop(true);
    m_watchdog->stop();
    delete m_watchdog;
    m_watchdog = nullptr;
    setWatchdogStop(false);
}

void atIncLoadCallback() {
    if (kzrEngine) kzrEngine->markAsStillRunning();
}

} // namespace kelo::ruv
