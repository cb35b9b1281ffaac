#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "Game/Python/PythonHost.h"

#include <algorithm>
#include <cctype>
#include <sys/stat.h>

#include "Core/Debug.h"
#include "Core/ISettingsRepostitory.h"
#include "Game/GameLogic/IGameLogic.h"
#include "Game/Python/PyArgs.h"
#include "Game/Python/PythonHostData.h"
#include "Scene/Object/IPlayer.h"

namespace kelo::ruv::python {

namespace {

PythonHostData* hostData = nullptr;

enum DeferredAction : int { DeferShutdown, DeferReinitialize, DeferInitGameMode, DeferUninitGameMode };

const char* const DefaultGameMode = "gpm_cq";
const char* const DefaultModDirectory = "mods/kzr";

bool fileExists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The text of a failed interpreter start.
std::string statusText(const PyStatus& status) {
    std::string text = status.err_msg ? status.err_msg : "unknown error";
    if (status.func) text = std::string(status.func) + ": " + text;
    return text;
}

// Starts the interpreter isolated: no site import, no environment, no signal handlers,
// no locale change; text is UTF-8. It writes no bytecode caches: the server's writes stay
// in its working directory, never in the mod's script directories.
bool startInterpreter() {
    PyPreConfig pre;
    PyPreConfig_InitIsolatedConfig(&pre);
    pre.utf8_mode = 1;
    pre.configure_locale = 0;
    PyStatus status = Py_PreInitialize(&pre);
    if (PyStatus_Exception(status)) {
        hostLog("python interpreter failed to start: " + statusText(status));
        return false;
    }
    PyConfig config;
    PyConfig_InitIsolatedConfig(&config);
    config.site_import = 0;
    config.install_signal_handlers = 0;
    config.use_environment = 0;
    config.user_site_directory = 0;
    config.parse_argv = 0;
    config.write_bytecode = 0;
    status = Py_InitializeFromConfig(&config);
    PyConfig_Clear(&config);
    if (PyStatus_Exception(status)) {
        hostLog("python interpreter failed to start: " + statusText(status));
        return false;
    }
    return true;
}

} // namespace

PythonHost PythonHost::instance;

PythonHost* pythonHost() { return &PythonHost::instance; }
PythonHostData* pyHostData() { return hostData; }

bool onMainThread() { return hostData && std::this_thread::get_id() == hostData->mainThread; }

void hostLog(const std::string& text) { KZR_LOG << text; }

bool scriptFrameRunning() { return interpreterRunning() && Py_IsInitialized() && PyEval_GetFrame() != nullptr; }

PyObject* callScript(PyObject* callable, PyObject* args) {
    ++hostData->scriptDepth;
    PyObject* result = args ? PyObject_Call(callable, args, nullptr) : PyObject_CallNoArgs(callable);
    --hostData->scriptDepth;
    return result;
}

PythonHost::PythonHost() : m_data(new PythonHostData()) { hostData = m_data; }

PythonHost::~PythonHost() {
    // The process ends: references are dropped without touching an interpreter that may
    // already be gone, which is never finalised here.
    endInterpreterGeneration();
    delete m_data;
    hostData = nullptr;
}

bool PythonHost::isInitialized() const { return m_data->initialized; }
bool PythonHost::isBusy() const { return m_data->busyDepth > 0; }
void PythonHost::setQueries(const PythonHostQueries& queries) { m_data->queries = queries; }
void PythonHost::setThreadWaitSeconds(double seconds) { m_data->threadWaitSeconds = seconds < 0 ? 0 : seconds; }

bool PythonHost::roundRuns() const {
    return gameLogic && gameLogic->getGameStatus() == GSPlaying && gameLogic->getBeginRoundState() == 3;
}

void PythonHost::defer(int action, const std::string& argument) { m_data->deferred.emplace_back(action, argument); }

void PythonHost::runDeferred() {
    // Under a script that the host did not start, the work waits for a later operation.
    if (m_data->runningDeferred || scriptFrameRunning()) return;
    m_data->runningDeferred = true;
    while (!m_data->deferred.empty()) {
        const auto [action, argument] = m_data->deferred.front();
        m_data->deferred.pop_front();
        switch (action) {
        case DeferShutdown: shutdown(); break;
        case DeferReinitialize:
            if (!reinitialize()) hostLog("python host: reinitialize failed");
            break;
        case DeferInitGameMode:
            if (!initializeGameMode(argument)) hostLog("failed to initialize gamemode");
            break;
        case DeferUninitGameMode: uninitializeGameMode(); break;
        default: break;
        }
    }
    m_data->runningDeferred = false;
}

bool PythonHost::initialize(bool adminOnly) {
    Entry entry(*this);
    return doInitialize(adminOnly);
}

bool PythonHost::doInitialize(bool adminOnly) {
    PythonHostData& d = *m_data;
    if (d.initialized) return false;
    d.adminOnly = adminOnly;
    if (!Py_IsInitialized()) {
        if (!startInterpreter()) return false;
        beginInterpreterGeneration();
    }
    d.mainThread = std::this_thread::get_id();

    setModulePath();
    createHostModule();

    if (!adminOnly) {
        // The handle class: a plain class "Object" of the module `host`.
        PyObject* dict = Py_BuildValue("{s:s}", "__module__", "host");
        PyObject* cls = dict ? PyObject_CallFunction(reinterpret_cast<PyObject*>(&PyType_Type), "s()O", "Object", dict)
                             : nullptr;
        Py_XDECREF(dict);
        if (!cls) {
            PyErr_Clear();
            hostLog("failed to create host.Object class type");
            return false;
        }
        d.objectClass = PyRef::adopt(cls);
        // Scripts reach the class as host.Object.
        if (d.hostModule.isCurrent() && PyObject_SetAttrString(d.hostModule.get(), "Object", cls) != 0) PyErr_Clear();

        ++d.scriptDepth;
        PyObject* module = PyImport_ImportModule("kzr");
        --d.scriptDepth;
        if (!module) {
            hostLog("couldn't import the kzr module: " + getExceptionText());
            return false;
        }
        d.scriptModule = PyRef::adopt(module);
        d.eventHandlers.assign(ScriptEventCount, {});

        PyObject* moduleDict = PyModule_GetDict(module); // borrowed
        PyObject* conv = PyDict_GetItemString(moduleDict, "playerConvFunc");
        if (conv && PyCallable_Check(conv)) {
            d.playerConvFunc = PyRef::borrow(conv);
        } else {
            hostLog("IPlayer_to_python not callable");
            d.playerConvFunc.reset();
        }
        PyObject* initModule = PyDict_GetItemString(moduleDict, "init_module");
        if (initModule && PyCallable_Check(initModule)) {
            PyRef keep = PyRef::borrow(initModule);
            PyObject* r = callScript(keep.get());
            if (r) Py_DECREF(r);
            else hostLog("kzr init_module failed: " + getExceptionText());
        }
        if (eventManager) eventManager->registerEventHandler(EC_GameLogic, this, 0);
    }
    d.initialized = true;
    return true;
}

bool PythonHost::setModulePath() {
    PythonHostData& d = *m_data;
    std::string mod = settings ? settings->stringGet("GSModDirectory", std::string()) : std::string();
    std::replace(mod.begin(), mod.end(), '\\', '/');

    d.scriptRoots.clear();
    d.scriptRoots.push_back("python");
    if (!mod.empty() && mod != DefaultModDirectory) d.scriptRoots.push_back(mod + "/python");
    d.scriptRoots.push_back(std::string(DefaultModDirectory) + "/python");

    // The interpreter's own library entries first, then the script directories and
    // "admin"; set as a list, so no path text is ever run as source.
    PyObject* current = PySys_GetObject("path"); // borrowed
    PyObject* path = current && PyList_Check(current) ? PyList_GetSlice(current, 0, PyList_GET_SIZE(current))
                                                      : PyList_New(0);
    if (!path) {
        PyErr_Clear();
        return false;
    }
    std::vector<std::string> entries = d.scriptRoots;
    entries.push_back("admin");
    for (const std::string& e : entries) {
        PyObject* s = newString(e);
        if (!s || PyList_Append(path, s) != 0) PyErr_Clear();
        Py_XDECREF(s);
    }
    const bool ok = PySys_SetObject("path", path) == 0;
    Py_DECREF(path);
    if (!ok) PyErr_Clear();
    return ok;
}

bool PythonHost::initializeAdminMod(const std::string& name) {
    Entry entry(*this);
    return doInitializeAdminMod(name);
}

bool PythonHost::doInitializeAdminMod(const std::string& name) {
    PythonHostData& d = *m_data;
    if (!interpreterRunning()) return false;
    ++d.scriptDepth;
    PyObject* module = PyImport_ImportModule(name.c_str());
    --d.scriptDepth;
    if (!module) {
        hostLog("admin: failed to import " + name + ": " + getExceptionText());
        return false;
    }
    PyRef mod = PyRef::adopt(module);
    PyObject* dict = PyModule_Check(module) ? PyModule_GetDict(module) : nullptr;
    PyObject* init = dict ? PyDict_GetItemString(dict, "init") : nullptr;
    PyObject* shut = dict ? PyDict_GetItemString(dict, "shutdown") : nullptr;
    PyObject* upd = dict ? PyDict_GetItemString(dict, "update") : nullptr;
    if (!init || !shut || !upd || !PyCallable_Check(init) || !PyCallable_Check(shut) || !PyCallable_Check(upd)) {
        hostLog("admin: " + name + ": you must provide the functions init, shutdown and update -- can't enable admin");
        return false;
    }
    PyRef initRef = PyRef::borrow(init), shutRef = PyRef::borrow(shut), updRef = PyRef::borrow(upd);
    PyObject* r = callScript(initRef.get());
    if (!r) {
        hostLog("admin: " + name + ": init function failed: " + getExceptionText());
        return false;
    }
    Py_DECREF(r);
    d.adminUpdate = updRef;
    d.adminShutdown = shutRef;
    return true;
}

bool PythonHost::initializeGameMode(const std::string& name) {
    Entry entry(*this);
    if (entry.underScript()) {
        // A level change made from a script: the new mode starts once the script returns.
        defer(DeferInitGameMode, name);
        return true;
    }
    return doInitializeGameMode(name);
}

bool PythonHost::doInitializeGameMode(const std::string& name) {
    PythonHostData& d = *m_data;
    if (name.empty() || !interpreterRunning()) return false;
    std::string mode = name;
    for (char& c : mode) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (char c : mode)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;

    // The file is looked for where the import looks: in the script directories.
    bool found = false;
    for (const std::string& root : d.scriptRoots)
        if (fileExists(root + "/game/gamemodes/" + mode + ".py")) found = true;
    if (!found) mode = DefaultGameMode;

    ++d.scriptDepth;
    PyObject* module = PyImport_ImportModule(("game.gamemodes." + mode).c_str());
    --d.scriptDepth;
    if (!module) {
        hostLog("couldn't import game mode " + mode + ": " + getExceptionText());
        return false;
    }
    PyRef mod = PyRef::adopt(module);
    PyObject* dict = PyModule_Check(module) ? PyModule_GetDict(module) : nullptr;
    PyObject* init = dict ? PyDict_GetItemString(dict, "init") : nullptr;
    if (!init) {
        hostLog("python game mode " + mode + " doesn't have an init function");
        return false;
    }
    PyRef initRef = PyRef::borrow(init);
    PyObject* r = callScript(initRef.get());
    if (!r) {
        hostLog("python game mode " + mode + " failed to initialize: " + getExceptionText());
        return false;
    }
    Py_DECREF(r);
    PyObject* deinit = PyDict_GetItemString(dict, "deinit");
    d.gameModeDeinit = deinit ? PyRef::borrow(deinit) : PyRef();
    return true;
}

void PythonHost::uninitializeGameMode() {
    Entry entry(*this);
    if (entry.underScript()) {
        // The running game mode is not ended under its own script.
        defer(DeferUninitGameMode);
        return;
    }
    doUninitializeGameMode();
}

void PythonHost::doUninitializeGameMode() {
    PythonHostData& d = *m_data;
    if (!d.gameModeDeinit.isCurrent()) {
        d.gameModeDeinit.reset();
        return;
    }
    PyRef deinit = d.gameModeDeinit;
    PyObject* r = callScript(deinit.get());
    if (r) {
        Py_DECREF(r);
        if (d.gameModeDeinit == deinit) d.gameModeDeinit.reset();
    } else {
        hostLog("python game mode failed to deinitialize: " + getExceptionText());
    }
}

bool PythonHost::reinitialize() {
    Entry entry(*this);
    if (entry.underScript()) {
        defer(DeferReinitialize);
        return true;
    }
    const bool ok = doReinitialize();
    if (!ok) hostLog("python host: reinitialize failed");
    return ok;
}

bool PythonHost::doReinitialize() {
    PythonHostData& d = *m_data;
    if (gameLogic) gameLogic->reset();
    doShutdown();
    if (!doInitialize(d.adminOnly)) return false;
    const std::string mode = d.queries.currentGameMode ? d.queries.currentGameMode() : std::string();
    if (!doInitializeGameMode(mode)) return false;
    const std::string admin = d.queries.adminScript ? d.queries.adminScript() : std::string();
    return doInitializeAdminMod(admin);
}

bool PythonHost::shutdown() {
    Entry entry(*this);
    if (entry.underScript()) {
        defer(DeferShutdown);
        return true;
    }
    doShutdown();
    return true;
}

void PythonHost::doShutdown() {
    PythonHostData& d = *m_data;
    if (d.adminShutdown.isCurrent()) {
        PyRef shut = d.adminShutdown;
        PyObject* r = callScript(shut.get());
        if (r) Py_DECREF(r);
        else hostLog("failed to shut down admin module: " + getExceptionText());
    }
    d.timers.clear();
    d.timersToRemove.clear();
    d.triggers.clear();
    d.triggerCursor = d.triggers.end();
    d.eventHandlers.clear();
    d.gameStatusHandlers.clear();
    d.scriptModule.reset();
    d.hostModule.reset();
    d.playerConvFunc.reset();
    d.objectClass.reset();
    d.gameModeDeinit.reset();
    d.initialized = false;
    d.adminUpdate.reset();
    d.adminShutdown.reset();
    if (eventManager) eventManager->unregisterEventHandler(EC_GameLogic, this);

    if (Py_IsInitialized()) {
        waitForScriptThreads();
        // References still held elsewhere (handles cached on world objects) belong to
        // this generation and are dropped untouched from now on.
        endInterpreterGeneration();
        if (Py_FinalizeEx() != 0) hostLog("python interpreter: finalising reported an error");
    }
}

void PythonHost::waitForScriptThreads() {
    // Only threads made through the threading module are joined when finalising.
    PyObject* name = PyUnicode_FromString("threading");
    PyObject* threading = name ? PyImport_GetModule(name) : nullptr;
    Py_XDECREF(name);
    if (!threading) {
        PyErr_Clear();
        return;
    }
    static const char* const helpers =
        "import time\n"
        "def pending(threading):\n"
        "    main = threading.main_thread()\n"
        "    return [t for t in threading.enumerate() if t is not main and not t.daemon and t.is_alive()]\n"
        "def join(threads, seconds):\n"
        "    end = time.monotonic() + seconds\n"
        "    for t in threads:\n"
        "        t.join(max(0.0, end - time.monotonic()))\n"
        "    return [t for t in threads if t.is_alive()]\n"
        "def noop():\n"
        "    pass\n";
    PyObject* globals = PyDict_New();
    PyObject* ran = globals ? PyRun_String(helpers, Py_file_input, globals, globals) : nullptr;
    PyObject* pending = ran ? PyDict_GetItemString(globals, "pending") : nullptr;
    PyObject* join = ran ? PyDict_GetItemString(globals, "join") : nullptr;
    PyObject* noop = ran ? PyDict_GetItemString(globals, "noop") : nullptr;
    PyObject* threads = pending ? PyObject_CallOneArg(pending, threading) : nullptr;
    if (threads && PyList_Check(threads) && PyList_GET_SIZE(threads) > 0) {
        const Py_ssize_t count = PyList_GET_SIZE(threads);
        hostLog("python: waiting up to " + std::to_string(m_data->threadWaitSeconds) + " s for " +
                std::to_string(count) + " script thread(s) before finalising");
        PyObject* left = PyObject_CallFunction(join, "Od", threads, m_data->threadWaitSeconds);
        if (left && PyList_Check(left) && PyList_GET_SIZE(left) > 0) {
            hostLog("python: " + std::to_string(PyList_GET_SIZE(left)) +
                    " script thread(s) still running; finalising without them");
            // Ask them to end, give them a moment, and keep finalising from waiting.
            for (Py_ssize_t i = 0; i < PyList_GET_SIZE(left); ++i) {
                PyObject* ident = PyObject_GetAttrString(PyList_GET_ITEM(left, i), "ident");
                if (ident && PyLong_Check(ident)) {
                    const unsigned long id = PyLong_AsUnsignedLong(ident);
                    if (!PyErr_Occurred()) PyThreadState_SetAsyncExc(id, PyExc_SystemExit);
                }
                Py_XDECREF(ident);
                PyErr_Clear();
            }
            PyObject* rest = PyObject_CallFunction(join, "Od", left, 2.0);
            Py_XDECREF(rest);
            PyErr_Clear();
            if (noop) PyObject_SetAttrString(threading, "_shutdown", noop);
        }
        Py_XDECREF(left);
    }
    PyErr_Clear();
    Py_XDECREF(threads);
    Py_XDECREF(ran);
    Py_XDECREF(globals);
    Py_DECREF(threading);
}

void PythonHost::update() {
    Entry entry(*this);
    PythonHostData& d = *m_data;
    if (!d.initialized) return;
    if (d.adminUpdate.isCurrent()) {
        PyRef upd = d.adminUpdate;
        PyObject* r = callScript(upd.get());
        if (r) {
            Py_DECREF(r);
        } else {
            hostLog("error: admin update failed: " + getExceptionText());
            if (d.adminUpdate == upd) d.adminUpdate.reset();
        }
    }
    if (d.initialized && !d.paused) updateTimers();
    if (d.initialized && !d.paused) updateTriggers();
}

void PythonHost::removePlayer(world::IPlayer* player) {
    if (player) removePlayer(player->getId());
}

PyObject* to_py(world::IPlayer* player) {
    if (!player) return interpreterRunning() ? newNone() : nullptr;
    return pythonHost()->playerToPy(player->getId());
}

void PythonHost::removePlayer(int playerId) {
    Entry entry(*this);
    PythonHostData& d = *m_data;
    if (!d.playerConvFunc.isCurrent()) return;
    PyRef conv = d.playerConvFunc;
    PyObject* args = Py_BuildValue("(i)", playerId);
    PyObject* r = args ? callScript(conv.get(), args) : nullptr;
    Py_XDECREF(args);
    if (r) Py_DECREF(r);
    else hostLog("failed to update removed player: " + getExceptionText());
}

PyObject* PythonHost::playerToPy(int playerId) {
    Entry entry(*this);
    PythonHostData& d = *m_data;
    if (!d.playerConvFunc.isCurrent()) return interpreterRunning() ? newNone() : nullptr;
    PyRef conv = d.playerConvFunc;
    PyObject* args = Py_BuildValue("(i)", playerId);
    PyObject* r = args ? callScript(conv.get(), args) : nullptr;
    Py_XDECREF(args);
    if (!r) hostLog("failed to convert IPlayer* to a python Player object: " + getExceptionText());
    return r;
}

std::string PythonHost::getExceptionText() const {
    if (!interpreterRunning() || !PyErr_Occurred()) return std::string();
    std::ostringstream text;
    std::ostringstream* previous = m_data->logStream;
    m_data->logStream = &text;
    PyObject *type = nullptr, *value = nullptr, *traceback = nullptr;
    PyErr_Fetch(&type, &value, &traceback);
    PyErr_NormalizeException(&type, &value, &traceback);
    if (value && traceback) PyException_SetTraceback(value, traceback);
    // Shown like any error: a SystemExit raised by a script never ends the process.
    ++m_data->scriptDepth;
    if (type) PyErr_Display(type, value, traceback);
    --m_data->scriptDepth;
    Py_XDECREF(type);
    Py_XDECREF(value);
    Py_XDECREF(traceback);
    PyErr_Clear();
    m_data->logStream = previous;
    std::string out = text.str();
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

bool PythonHost::exceptionOccured() const { return interpreterRunning() && PyErr_Occurred() != nullptr; }

void PythonHost::clearExceptions() {
    if (interpreterRunning()) PyErr_Clear();
}

std::string PythonHost::execute(const std::string&) { return "zv: This was only a debug feature!"; }

} // namespace kelo::ruv::python
