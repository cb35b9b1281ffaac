#pragma once
// The embedded Python 3 host. It starts the interpreter, offers the native module `host`
// to scripts, imports the script package `kzr`, runs the administration script (init,
// update on each pass, shutdown) and the current map's game mode (init, deinit), delivers
// script events and game-status changes to the handlers that scripts register, and fires
// script timers. Everything runs on the main thread.
//
// A restart or shutdown asked for while a script call is running (a script that reloads
// the host through the console) waits until the outermost host operation returns, so the
// interpreter is never finalised under a running script.
#include <string>

#include "Core/IEventManager.h"
#include "Game/Python/PyRef.h"
#include "Game/Python/ScriptEvent.h"

namespace kelo::ruv::world {
class IObject;
class IPlayer;
} // namespace kelo::ruv::world

namespace kelo::ruv::python {

struct PythonHostData;

// The record of the Network event "ECNetworkNERemoteConsoleFeedback" (category 6, id 19)
// that `host.rcon_feedback` posts: the player id (-1 for the server console) and the text.
struct RemoteConsoleFeedback {
    std::int32_t playerId;
    std::string text;
};
constexpr unsigned int RemoteConsoleFeedbackEvent = 19;
constexpr unsigned int GameLogicGameStatusEvent = 1;

// What the host reads of the running game when it restarts itself: the game mode of the
// map list's current entry and the administration script setting. Both answer "" until
// the game server provides them.
struct PythonHostQueries {
    std::string (*currentGameMode)() = nullptr;
    std::string (*adminScript)() = nullptr;
};

class PythonHost : public IEventListener {
public:
    static PythonHost instance;

    PythonHost();
    ~PythonHost() override;
    PythonHost(const PythonHost&) = delete;
    PythonHost& operator=(const PythonHost&) = delete;

    bool initialize(bool adminOnly);
    bool initializeAdminMod(const std::string& name);
    bool initializeGameMode(const std::string& name);
    void uninitializeGameMode();
    bool reinitialize();
    bool shutdown();
    bool isInitialized() const;
    // The per-pass work: administration update, then timers (unless paused).
    void update();
    // Tells the script package that a player was removed.
    void removePlayer(world::IPlayer* player);
    void removePlayer(int playerId);

    // Calls the handlers of a script event with the caller's tuple (the caller keeps it).
    void handleEvent(ScriptEvent event, PyObject* args);
    // The game-status bridge (category GameLogic, id 1, data: pointer to the status).
    void handleEvent(EventCategory category, unsigned int eventId, EventNode* node, void* data) override;
    // Raises ConsoleSendCommand with (command, tuple of the counted arguments).
    bool consoleSendCommand(std::string command, std::string a1, std::string a2, std::string a3, std::string a4,
                            std::string a5, std::string a6, std::string a7, std::string a8);

    void updateTimers();
    void insertTimer(PyObject* timer);
    void removeTimer(PyObject* timer);

    // Radius triggers: the per-frame pass (at most 5 evaluations, round-robin), and one
    // object brought up to date in every trigger (after a player left a vehicle).
    enum TriggerMode { TMEntered = 0, TMLeft = 1 };
    void updateTriggers();
    void updateTriggersFromObject(world::IObject* object);

    // Prints the pending interpreter error (clearing it) and returns what the scripts
    // routed to `host.log` meanwhile. A SystemExit is shown like any error; it never ends
    // the process.
    std::string getExceptionText() const;
    bool exceptionOccured() const;
    void clearExceptions();
    std::string execute(const std::string& text);

    // A script player object: playerConvFunc(id), or None without a function; null (with
    // a Log line) when the function raises.
    PyObject* playerToPy(int playerId);

    void setQueries(const PythonHostQueries& queries);
    // How long the host waits for script threads before it finalises without them.
    void setThreadWaitSeconds(double seconds);
    // True while an operation of the host is running (scripts may be on the stack).
    bool isBusy() const;

private:
    class Entry;
    friend class Entry;
    friend PythonHostData* pyHostData();

    bool doInitialize(bool adminOnly);
    bool doInitializeAdminMod(const std::string& name);
    bool doInitializeGameMode(const std::string& name);
    void doUninitializeGameMode();
    bool doReinitialize();
    void doShutdown();
    void defer(int action, const std::string& argument = std::string());
    void runDeferred();
    bool setModulePath();
    void waitForScriptThreads();
    bool roundRuns() const;

    PythonHostData* m_data;
};

PythonHost* pythonHost();
PythonHostData* pyHostData();
// Creates the module `host` and adds it to sys.modules.
void createHostModule();
// A player as a script object (None for no player); null when the conversion fails.
PyObject* to_py(world::IPlayer* player);

} // namespace kelo::ruv::python
