#pragma once
// The state of the Python host, shared by the files of the host.
#include <cstdint>
#include <deque>
#include <list>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Core/WeakPtr.h"
#include "Game/Python/PyRef.h"
#include "Game/Python/PythonHost.h"

namespace kelo::ruv::world {
class IObject;
class IObjectTemplate;
} // namespace kelo::ruv::world

namespace kelo::ruv::python {

// One member of a trigger's set: the object's address when it was found (a sort key,
// never followed) and a weak pointer to it. A member whose weak pointer no longer reads
// that address (the object went or was renumbered) is a different member from any object
// found now at the same address.
using TriggerMember = std::pair<const world::IObject*, WeakPtr<world::IObject>>;

// A script radius trigger.
struct RadiusTrigger {
    std::int32_t id = 0;
    bool isPco = false;
    world::IObjectTemplate* objectTemplate = nullptr;
    WeakPtr<world::IObject> source;
    float radius = 0.0f;
    PyRef callback;
    PyRef userData;
    std::vector<TriggerMember> inside; // sorted by address, each object once
    std::int32_t hemisphere = 0;
    std::int32_t ignoreRoundState = 0;
};

struct PythonHostData {
    bool initialized = false;
    bool adminOnly = false;
    PyRef scriptModule;
    PyRef hostModule;
    PyRef playerConvFunc;
    PyRef objectClass;
    std::vector<PyRef> gameStatusHandlers; // newest first
    std::set<PyRef> timers;
    std::vector<PyRef> timersToRemove;
    std::vector<std::vector<std::pair<PyRef, bool>>> eventHandlers; // (handler, alwaysCall)
    std::ostringstream* logStream = nullptr;
    PyRef adminUpdate;
    PyRef adminShutdown;
    PyRef gameModeDeinit;
    bool paused = false;
    std::list<RadiusTrigger> triggers; // creation order
    std::list<RadiusTrigger>::iterator triggerCursor = triggers.end();

    // Beyond the script-visible state: the thread that started the interpreter, the
    // depth of host operations in progress, the work they put off, the queries of the
    // game server and the nesting of rcon_invoke.
    std::thread::id mainThread;
    int busyDepth = 0;
    bool runningDeferred = false;
    std::deque<std::pair<int, std::string>> deferred;
    PythonHostQueries queries;
    double threadWaitSeconds = 3.0;
    int rconDepth = 0;
    int scriptDepth = 0;                 // script calls in progress
    std::vector<std::string> scriptRoots; // the module path's script directories
};

// True on the thread that started the interpreter.
bool onMainThread();
// Calls a script object (args a tuple or null for none); a new reference or null with the
// interpreter's error set. Counts as a script call for the host's restart rule.
PyObject* callScript(PyObject* callable, PyObject* args = nullptr);
// Writes a report of the host to the log (type Log).
void hostLog(const std::string& text);
// True while Python code runs on this thread's stack.
bool scriptFrameRunning();

// One operation of the host in progress. Work that must not run under a script (a
// restart, the end of the game mode) is put off until the outermost operation returns.
class PythonHost::Entry {
public:
    explicit Entry(PythonHost& host) : m_host(host) { ++host.m_data->busyDepth; }
    ~Entry() {
        if (--m_host.m_data->busyDepth == 0) m_host.runDeferred();
    }
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;
    // True while a script is on the stack (also one that the host did not call itself).
    bool underScript() const { return m_host.m_data->scriptDepth > 0 || scriptFrameRunning(); }

private:
    PythonHost& m_host;
};

} // namespace kelo::ruv::python
