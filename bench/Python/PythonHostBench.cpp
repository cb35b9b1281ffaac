// Python host speed: re-wrapping an object that has a handle, a script event to ten
// handlers, a host call with four arguments, a timer pass over timers that are not due,
// an empty administration update, one player attribute read and a restart of the host on
// the bundled mod.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>
#include <unistd.h>

#include "Core/ClassManager.h"
#include "Core/EventManager.h"
#include "Core/SettingsRepostitory.h"
#include "Core/System.h"
#include "Game/GameServer/PlayerManager.h"
#include "Game/Python/HostFunctions.h"
#include "Game/Python/ObjectHandles.h"
#include "Game/Python/PythonHost.h"
#include "IO/Console/OldConsole.h"
#include "Scene/Object/Object.h"
#include "Scene/Object/ObjectManager.h"
#include "Scene/Object/ObjectTypes/Base/ObjectTemplate.h"
#include "Scene/Object/ObjectTypes/Base/ObjectTemplateManager.h"
#include "Scene/Object/SceneClasses.h"
#include "Scene/Object/WorldServices.h"
#include "support/BenchScene.h"
#include "support/FakePlayer.h"

using namespace kelo::ruv;
using namespace kelo::ruv::world;

namespace {

using BenchTemplate = kzrbench::PlainObjectTemplate<990001>;
using Registry = kzrbench::SceneClassServer<BenchTemplate, 990001>;

class Clock : public System {
public:
    double getExactTime() override { return 1.0; }
};

// A scratch directory with the bundled mod's scripts, an event bus, a console, a world
// and a running host.
struct Host {
    Host() {
        char templ[] = "/tmp/kzr_pybench_XXXXXX";
        dir = mkdtemp(templ);
        old = std::filesystem::current_path();
        std::filesystem::create_directories(dir + "/mods/kzr");
        std::filesystem::copy(KZR_MOD_SCRIPTS, dir + "/mods/kzr/python", std::filesystem::copy_options::recursive);
        std::filesystem::create_directories(dir + "/admin");
        std::ofstream(dir + "/admin/bench_admin.py") << "def init(): pass\ndef update(): pass\ndef shutdown(): pass\n";
        std::filesystem::current_path(dir);

        cm = new ClassManager;
        server = new Registry("kelo.ruv.world.BenchTemplate");
        cm->registerServer(server);
        classManager = cm;
        repo = new SettingsRepostitory;
        settings = repo;
        events = new EventManager;
        eventManager = events;
        io::mainConsole = &console;
        g_system = &clock;
        templates = new ObjectTemplateManager;
        objectTemplateManager = templates;
        templates->registerTemplateClass(990001, "BenchObject");
        manager = new ObjectManager;
        objectManager = manager;
        manager->initGrid(Vec2(-1024, -1024), Vec2(1024, 1024), 0, Vec3());
        python::pythonHost()->setQueries({[] { return std::string("gpm_cq"); },
                                          [] { return std::string("bench_admin"); }});
        python::pythonHost()->initialize(false);
    }
    ~Host() {
        python::pythonHost()->shutdown();
        manager->deleteAllRegisteredObjects();
        objectManager = nullptr;
        manager->release();
        objectTemplateManager = nullptr;
        templates->release();
        g_system = nullptr;
        io::mainConsole = nullptr;
        eventManager = nullptr;
        events->release();
        settings = nullptr;
        repo->release();
        cm->unregisterServer(server);
        server->release();
        classManager = nullptr;
        cm->release();
        std::filesystem::current_path(old);
        std::filesystem::remove_all(dir);
    }
    PyObject* globals() { return PyModule_GetDict(PyImport_AddModule("__main__")); }
    void run(const char* code) {
        PyObject* r = PyRun_String(code, Py_file_input, globals(), globals());
        if (!r) PyErr_Print();
        Py_XDECREF(r);
    }

    std::string dir;
    std::filesystem::path old;
    ClassManager* cm;
    Registry* server;
    SettingsRepostitory* repo;
    EventManager* events;
    io::OldConsole console;
    Clock clock;
    ObjectTemplateManager* templates;
    ObjectManager* manager;
};

void BM_RewrapObjectWithHandle(benchmark::State& state) {
    Host h;
    IObject* o = h.manager->createObject(h.templates->createTemplate(990001u, "crate"), 0, nullptr);
    Py_XDECREF(python::to_py(o));
    for (auto _ : state) {
        PyObject* handle = python::to_py(o);
        benchmark::DoNotOptimize(handle);
        Py_DECREF(handle);
    }
}
BENCHMARK(BM_RewrapObjectWithHandle);

void BM_EventToTenHandlers(benchmark::State& state) {
    Host h;
    h.run("import host\n"
          "def make():\n"
          "    return lambda v, a, w, s, vh: None\n"
          "for i in range(10): host.registerHandler('PlayerKilled', make(), 1)\n");
    PyObject* args = Py_BuildValue("(iiOOO)", 1, 2, Py_None, Py_None, Py_None);
    for (auto _ : state) python::pythonHost()->handleEvent(python::SEPlayerKilled, args);
    Py_DECREF(args);
}
BENCHMARK(BM_EventToTenHandlers);

void BM_HostCallWithFourArguments(benchmark::State& state) {
    Host h;
    // registerHandler reads three arguments; an already registered handler does no work.
    h.run("import host\nf = lambda *a: None\nhost.registerHandler('Reset', f, 1)\n");
    PyObject* call = PyRun_String("host.registerHandler", Py_eval_input, h.globals(), h.globals());
    PyObject* f = PyDict_GetItemString(h.globals(), "f");
    PyObject* args = Py_BuildValue("(sOii)", "Reset", f, 1, 0);
    for (auto _ : state) {
        PyObject* r = PyObject_Call(call, args, nullptr);
        benchmark::DoNotOptimize(r);
        Py_DECREF(r);
    }
    Py_DECREF(args);
    Py_DECREF(call);
}
BENCHMARK(BM_HostCallWithFourArguments);

void BM_TimerPassNothingDue(benchmark::State& state) {
    Host h;
    h.run("import host\n"
          "class T:\n"
          "    time = 1e9\n"
          "    interval = 1.0\n"
          "    def onTrigger(self): pass\n"
          "timers = [T() for i in range(1000)]\n"
          "for t in timers: host.timer_created(t)\n");
    for (auto _ : state) python::pythonHost()->updateTimers();
}
BENCHMARK(BM_TimerPassNothingDue)->Unit(benchmark::kMicrosecond);

void BM_EmptyAdminUpdate(benchmark::State& state) {
    Host h;
    python::pythonHost()->initializeAdminMod("bench_admin");
    // Paused: the pass runs only the administration update.
    int paused = 4;
    python::pythonHost()->handleEvent(EC_GameLogic, 1, nullptr, &paused);
    for (auto _ : state) python::pythonHost()->update();
    int playing = 1;
    python::pythonHost()->handleEvent(EC_GameLogic, 1, nullptr, &playing);
}
BENCHMARK(BM_EmptyAdminUpdate);

// Five trigger evaluations over 50 objects that stay inside (no callbacks), grid queries
// included.
void BM_TriggerPassUnchanged(benchmark::State& state) {
    Host h;
    IObjectTemplate* post = h.templates->createTemplate(990001u, "post");
    IObjectTemplate* crate = h.templates->createTemplate(990001u, "crate");
    IObject* source = h.manager->createObject(post, 0, nullptr);
    source->setAbsolutePosition(Vec3(0, 1, 0));
    for (int i = 0; i < 50; ++i) {
        IObject* o = h.manager->createObject(crate, 0, nullptr);
        o->setAbsolutePosition(Vec3(static_cast<float>(i % 10), 1, static_cast<float>(i / 10)));
        o->updateFlags(OFCollision, 0);
    }
    h.manager->updateObjectsInGrid();
    PyObject* handle = python::to_py(source);
    PyDict_SetItemString(h.globals(), "src", handle);
    Py_DECREF(handle);
    h.run("import host\nids = [host.trig_create(src, lambda *a: None, 'crate', 30.0, 0, None, 1) for i in range(5)]\n");
    python::pythonHost()->updateTriggers(); // everything enters once
    python::pythonHost()->updateTriggers();
    for (auto _ : state) python::pythonHost()->updateTriggers();
    h.run("try:\n    n = len(host.trig_getObjects(ids[0]))\nexcept Exception as e:\n    n = -1\n    import sys; sys.__stderr__.write(repr(e) + '\\n')\n");
    PyObject* n = PyDict_GetItemString(h.globals(), "n");
    state.counters["inside"] = n ? static_cast<double>(PyLong_AsLong(n)) : -1.0;
}
BENCHMARK(BM_TriggerPassUnchanged)->Unit(benchmark::kMicrosecond);

// One pmgr_p_get as the host module calls it (argument reading, the player lookup among 64
// players and the attribute's answer): "team" is the seventh name compared, "isInsideCP"
// the last.
void BM_PlayerGetAttribute(benchmark::State& state, const char* attribute) {
    Host h;
    PlayerManager players;
    std::vector<std::unique_ptr<kzrtest::FakePlayer>> held;
    for (int id = 0; id < 64; ++id) {
        std::string name = "p";
        name += std::to_string(id);
        held.push_back(std::make_unique<kzrtest::FakePlayer>(id, name));
        players.addPlayer(held.back().get());
    }
    IPlayerManager* previous = playerManager;
    playerManager = &players;
    PyObject* args = Py_BuildValue("(si)", attribute, 40);
    PyObject* first = python::pmgr_p_get(nullptr, args);
    if (!first) {
        PyErr_Clear();
        state.SkipWithError("pmgr_p_get refused the call");
    }
    Py_XDECREF(first);
    for (auto _ : state) {
        PyObject* r = python::pmgr_p_get(nullptr, args);
        benchmark::DoNotOptimize(r);
        Py_XDECREF(r);
    }
    Py_DECREF(args);
    playerManager = previous;
    for (auto& p : held) players.removePlayer(p.get());
}
BENCHMARK_CAPTURE(BM_PlayerGetAttribute, team, "team");
BENCHMARK_CAPTURE(BM_PlayerGetAttribute, isInsideCP, "isInsideCP");

void BM_ReinitializeBundledMod(benchmark::State& state) {
    Host h;
    for (auto _ : state) python::pythonHost()->reinitialize();
}
BENCHMARK(BM_ReinitializeBundledMod)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
