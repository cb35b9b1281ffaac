#pragma once
// The engine object of the server process: one instance, created by the root object and
// reachable through the global `kzrEngine`. It creates the class manager, the log, the
// settings, the modules, the console front, the file system and the network in a fixed
// order, runs the 30 Hz main loop, starts and stops the game and runs the watchdog.
#include <atomic>
#include <list>
#include <string>
#include <utility>
#include <vector>

#include "Core/IEventManager.h"
#include "Core/Mutex.h"
#include "IO/Input/IInputFilter.h"

namespace kelo::ruv {

class KZR;
class KZREngineSetup;
class KZRConsole;
class KZRRender;
class StatusMonitor;
class KZRLog;
class TickCalculator;
class Demo;
class CheckServerAliveThread;
class IGameServer;

// The data of the core event "collect system information": (title, text) pairs.
using SystemInfoList = std::list<std::pair<std::string, std::string>>;

// The whole server-settings text as the settings file holds it; false while the server
// settings do not exist. Set by the game server's side.
using ServerSettingsTextFunction = bool (*)(std::string& text);
extern ServerSettingsTextFunction serverSettingsText;

// The texts with the values of password settings and password options replaced by
// "****": "sv.password" and "sv.voipSharedPassword" lines, "+password" and
// "+playerPassword" options.
std::string maskSettingsPasswords(const std::string& settingsText);
std::string maskCommandLinePasswords(const std::string& commandLine);

class KZREngine : public io::IInputFilter, public IEventListener {
public:
    explicit KZREngine(KZR* root);
    ~KZREngine() override;
    KZREngine(const KZREngine&) = delete;
    KZREngine& operator=(const KZREngine&) = delete;

    // Start-up.
    bool init(const std::string& commandLine);
    bool initEngine();
    bool initLocalization() { return true; }
    void closeLog();
    void initDefaultSettings();
    // Applies the command line to the settings; false only when help was asked for.
    bool parseParameters(const std::string& commandLine);

    // Main loop.
    bool mainLoop();
    float getAverageFPS() const;
    void updateStatusMonitor(bool force);

    // Hosting a game and shutting down.
    bool startGame(bool noConnect, bool unused);
    void shutdownGame(bool unused);
    bool hostServer(const std::string& level, const std::string& unused);
    bool startMission(const std::string& unused, const std::string& level);
    bool playDemo(bool fromConfigFile, const std::string& name);
    void shutdownDemo();
    void recordDemo(const std::string& name);
    void stopRecording();
    bool loadAI();
    void shutdownAI();
    void quitNextFrame() { m_quit = true; }
    bool getQuit() const { return m_quit; }
    bool joinServer(const std::string&, int) { return false; }
    bool shutdown();
    bool shutdownEngine();
    void activateMenu(unsigned int) {}
    void deactivateMenu() {}
    void playMovie(const std::string&, int) {}
    void checkMovie() {}
    void renderMenu(int, float, double, bool) {}
    void playSound(const std::string&) {}
    bool restartMenu() { return true; }
    bool restartKZR() { return true; }
    bool browseModHomepage(const std::string&) { return true; }
    bool activateMod(const std::string&) { return true; }

    void setLockFPS(int fps) {
        if (fps > 0) m_lockFps = fps;
    }
    int getLockFPS() const { return m_lockFps; }
    void setMenuActive(bool active) { m_menuActive = active; }
    bool getMenuActive() const { return false; }
    bool getAllowToggleFullscreen() const { return m_allowToggleFullscreen; }
    void setAllowToggleFullscreen(bool allow) { m_allowToggleFullscreen = allow; }
    KZRRender* getRenderer() const { return m_renderer; }
    static void kzrExitCallback(void* engine);

    // Events of the core category.
    void handleEvent(EventCategory category, unsigned int eventId, EventNode* node, void* data) override;

    // Input filters: the console keys and the quit key of a machine with a keyboard.
    bool filterGameInput(io::GameInput& input) override;
    bool filterPlayerInput(io::PlayerInput& input) override;
    bool filterMenuInput(io::GameInput&) { return false; }
    void updateInput(int, float) {}
    void updateMenuInput(int ticks, float tickLength);
    bool getFullscreenToggleLatch() const { return m_fullscreenToggleLatch; }
    StatusMonitor* getStatusMonitor() const { return m_statusMonitor; }

    // Liveness for the watchdog.
    void markAsStillRunning();
    // The liveness counter, bumped while no round is played; the caller holds the lock.
    int getTouchedServerCount();
    // Takes the liveness lock around getTouchedServerCount (watchdog thread).
    int readTouchedServerCount();
    bool isWatchdogStopRequested();
    // Raises or clears the flag that ends the watchdog thread (under its lock).
    void setWatchdogStop(bool stop);
    bool hasWatchdog() const { return m_watchdog != nullptr; }
    // The game status last announced by the game logic; -1 while no game logic exists.
    int getRoundState() const { return m_gameStatus.load(std::memory_order_relaxed); }

    // Accessors.
    const std::string& getCommandLine() const { return m_commandLine; }
    const std::string& getPlayerName() const { return m_playerName; }
    const std::string& getServerSettingsFile() const { return m_serverSettingsFile; }
    void setServerSettingsFile(const std::string& path) { m_serverSettingsFile = path; }
    const std::string& getMapListFile() const { return m_mapListFile; }
    void setMapListFile(const std::string& path) { m_mapListFile = path; }
    float getFrameTime() const { return m_frameTime; }
    KZRConsole* getConsole() const { return m_console; }
    KZRLog* getLog() const { return m_log; }
    KZREngineSetup* getEngineSetup() const { return m_engineSetup; }
    Demo* getDemo() const { return m_demo; }
    TickCalculator* getTickCalculator() const { return m_tickCalculator; }
    bool isApplicationActive() const { return m_applicationActive; }
    const std::vector<float>& getFrameTimeRing() const { return m_frameTimes; }

private:
    bool startServerGame(IGameServer* server);
    void stopWatchdog();
    void sleepRestOfFrame(double frameStart);

    KZR* m_root;
    KZREngineSetup* m_engineSetup = nullptr;
    KZRConsole* m_console = nullptr;
    KZRRender* m_renderer = nullptr;
    StatusMonitor* m_statusMonitor = nullptr;
    float m_frameTime = 0.0f;
    std::vector<float> m_frameTimes;
    int m_ringIndex = 0;
    bool m_quit = false;
    std::string m_commandLine;
    bool m_applicationActive = true;
    bool m_fullscreenToggleLatch = true;
    KZRLog* m_log = nullptr;
    int m_lockFps = 100;
    bool m_allowToggleFullscreen = false;
    bool m_menuActive = false;
    TickCalculator* m_tickCalculator = nullptr;
    Demo* m_demo = nullptr;
    Mutex* m_watchdogStopLock = nullptr;
    Mutex* m_livenessLock = nullptr;
    CheckServerAliveThread* m_watchdog = nullptr;
    bool m_watchdogStop = false;
    int m_livenessCounter = 0;
    std::atomic<int> m_gameStatus{-1};
    bool m_serverGameLogic = false; // the server's game logic runs the game
    double m_previousWallClock = 0.0;
    double m_wakeLatency = 0.0; // seconds a sleep is seen to end late, learnt per pass
    std::string m_playerName;
    std::string m_serverSettingsFile;
    std::string m_mapListFile;
};

// The one engine object (null before the root object creates it).
extern KZREngine* kzrEngine;

// Load-progress hook: keeps the liveness counter moving during long loads.
void atIncLoadCallback();

} // namespace kelo::ruv
