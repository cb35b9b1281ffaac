#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "HostFixture.h"

#include <filesystem>
#include <fstream>

#include "Core/Debug.h"
#include "Core/EventManager.h"
#include "Core/SettingsRepostitory.h"
#include "Game/GameLogic/IGameLogic.h"
#include "IO/Console/ConsoleBinding.h"
#include "IO/Console/OldConsole.h"

using namespace kelo::ruv;

namespace pytest {

Probe probe;

namespace {

HostTest* current = nullptr;

void collectLog(DebugType, const std::string&, const std::string&, int, const std::string&,
                const std::string& message, const std::string&, void* data) {
    static_cast<std::vector<std::string>*>(data)->push_back(message);
}

bool reinitialize() {
    const bool ok = python::pythonHost()->reinitialize();
    if (ok) ++probe.reinitResults;
    return ok;
}
void changeLevel() {
    python::pythonHost()->uninitializeGameMode();
    python::pythonHost()->initializeGameMode(probe.nextMode);
}
bool send(std::string c, std::string a1, std::string a2, std::string a3, std::string a4, std::string a5,
          std::string a6, std::string a7, std::string a8) {
    return python::pythonHost()->consoleSendCommand(c, a1, a2, a3, a4, a5, a6, a7, a8);
}
std::string echo(std::string text) { return text; }
void nothing() {}
std::string templateValue() { return probe.templateValue; }

constexpr ConsoleDecl probeCommands[] = {
    cmd::group("probe", fullAccess, COCDefault),
    cmd::Global::method<&reinitialize>("reinitialize"),
    cmd::Global::method<&changeLevel>("changeLevel"),
    cmd::Global::method<&send>("send", 1),
    cmd::Global::method<&echo>("echo"),
    cmd::Global::method<&nothing>("nothing"),
    cmd::group("ObjectTemplate", fullAccess, COCDefault),
    cmd::Global::getter<&templateValue>("probeValue"),
};

ConsoleTable& probeTable() {
    static ConsoleTable table(probeCommands);
    return table;
}

std::string fetchError() {
    PyObject *type = nullptr, *value = nullptr, *tb = nullptr;
    PyErr_Fetch(&type, &value, &tb);
    PyErr_NormalizeException(&type, &value, &tb);
    std::string text = type ? reinterpret_cast<PyTypeObject*>(type)->tp_name : "?";
    if (value) {
        if (PyObject* s = PyObject_Str(value)) {
            if (const char* c = PyUnicode_AsUTF8(s)) text += std::string(": ") + c;
            Py_DECREF(s);
        }
    }
    Py_XDECREF(type);
    Py_XDECREF(value);
    Py_XDECREF(tb);
    PyErr_Clear();
    return text;
}

} // namespace

// Collects the remote-console feedback that scripts post.
class HostTest::Listener : public IEventListener {
public:
    void handleEvent(EventCategory, unsigned int id, EventNode*, void* data) override {
        if (id == 18 && data) probe.remoteCommands.push_back(static_cast<const char*>(data));
        if (id != python::RemoteConsoleFeedbackEvent || !data) return;
        auto* record = static_cast<python::RemoteConsoleFeedback*>(data);
        probe.feedback.push_back(record->text);
        probe.feedbackIds.push_back(record->playerId);
    }
};

HostTest::HostTest() = default;
HostTest::~HostTest() = default;

void HostTest::SetUp() {
    current = this;
    probe = Probe();
    m_dir = std::make_unique<kzrtest::ScratchDir>();
    namespace fs = std::filesystem;
    fs::copy(KZR_TEST_SCRIPTS, ".", fs::copy_options::recursive);
    fs::create_directories("mods/kzr");
    fs::copy(KZR_MOD_SCRIPTS, "mods/kzr/python", fs::copy_options::recursive);

    m_settings = new SettingsRepostitory();
    settings = m_settings;
    m_events = new EventManager();
    eventManager = m_events;
    m_listener = std::make_unique<Listener>();
    m_events->registerEventHandler(EC_Network, m_listener.get(), 0);
    m_console = std::make_unique<io::OldConsole>();
    io::mainConsole = m_console.get();
    io::activeMethodConsole = m_console.get();
    probeTable().registerObjects();
    g_system = &clock;
    gameLogic = &logic;
    setDebugCallback(DT_Log, collectLog, &logs);
    host().setThreadWaitSeconds(3.0);
    host().setQueries({});
}

void HostTest::TearDown() {
    host().shutdown();
    kelo::ruv::gameLogic = nullptr;
    EXPECT_FALSE(Py_IsInitialized());
    setDebugCallback(DT_Log, nullptr, nullptr);
    g_system = nullptr;
    probeTable().unregisterObjects();
    io::mainConsole = nullptr;
    io::activeMethodConsole = nullptr;
    m_console.reset();
    m_events->unregisterEventHandler(EC_Network, m_listener.get());
    eventManager = nullptr;
    m_events->release();
    settings = nullptr;
    m_settings->release();
    m_dir.reset();
    current = nullptr;
}

void HostTest::start() { ASSERT_TRUE(host().initialize(false)) << logText(); }

std::string HostTest::eval(const std::string& expression) {
    if (!Py_IsInitialized()) return "<no interpreter>";
    PyObject* globals = PyModule_GetDict(PyImport_AddModule("__main__"));
    PyObject* r = PyRun_String(expression.c_str(), Py_eval_input, globals, globals);
    if (!r) return fetchError();
    PyObject* s = PyObject_Str(r);
    Py_DECREF(r);
    if (!s) return fetchError();
    const char* c = PyUnicode_AsUTF8(s);
    std::string text = c ? c : fetchError();
    Py_DECREF(s);
    return text;
}

std::string HostTest::exec(const std::string& code) {
    if (!Py_IsInitialized()) return "<no interpreter>";
    PyObject* globals = PyModule_GetDict(PyImport_AddModule("__main__"));
    PyObject* r = PyRun_String(code.c_str(), Py_file_input, globals, globals);
    if (!r) return fetchError();
    Py_DECREF(r);
    return std::string();
}

void HostTest::write(const std::string& relative, const std::string& text) {
    const std::filesystem::path p(relative);
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
    std::ofstream(relative, std::ios::binary) << text;
}

bool HostTest::logged(const std::string& text) const {
    for (const std::string& l : logs)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

std::string HostTest::logText() const {
    std::string all;
    for (const std::string& l : logs) all += l + "\n";
    return all;
}

void HostTest::setSetting(const std::string& key, const std::string& value) { m_settings->stringSet(key, value); }

} // namespace pytest
