#include "Game/Main/KZREngineSetup.h"

#include <map>

#include "Game/GameLogic/ISpawnManager.h"
#include "Game/GameLogic/MaterialSystem/ModuleMaterialSystem.h"
#include "Game/GameLogic/ScoreSystem/IScoreManager.h"
#include "Game/Main/KZREngine.h"
#include "Scene/Object/IMaterialManager.h"
#include "IO/File/IFileSystem.h"
#include "IO/Network/NetworkLayer/Socket/ISocketManager.h"

namespace kelo::ruv {

namespace {

struct SetupState {
    std::vector<std::string> names = {
        "Module",
        "ModuleKZR",
        "ModuleGame",
        "ModuleGameLogic",
        "MathModule",
        "io::ModuleIO",
        "io::FileModule",
        "world::Module",
        "world::ObjectModule",
        "world::ObjTemplPortalModule",
        "ModuleNetworkables",
        "world::ObjTemplBaseModule",
        "tool::ModuleToolObject",
        "world::PhysicsModule",
        "animationTools::AnimModule",
        "io::NetworkModule",
        "ZqSoundModule",
        "world::ZQMaterialSystemModule",
        "world::ScoreSystemModule",
        "world::GameLogicObjTemplBaseModule",
        "world::GameLogicObjTemplFxModule",
        "world::GameLogicObjTemplVehicleModule",
        "world::GameLogicObjTemplZQModule",
        "world::GameLogicCompModule",
        "SpawnSystemModule",
    };
    std::map<std::string, ModuleFactory> factories;
    ModuleFactory aiFactory = nullptr;
    NetworkManagerHooks networkHooks;
    std::vector<IModule*> modules;
    // Late modules: none in this system.
    std::vector<IModule*> lateModules;
    IModule* aiModule = nullptr;
};

// Built on first use: libraries make their modules known during static initialisation.
SetupState& state() {
    static SetupState* s = new SetupState();
    return *s;
}

void dropModule(IModule* m) {
    m->close();
    m->release();
    if (classManager) classManager->unregisterServer(m);
}

// Initialises the modules in order; one whose init fails is dropped from the list.
template <class T>
void releaseGlobal(T*& manager) {
    T* old = manager;
    manager = nullptr;
    if (old) old->release();
}

void releaseGameRuleManagers() {
    releaseGlobal(world::scoreManager);
    releaseGlobal(world::materialManager);
    releaseGlobal(spawnManager);
}

void initOrDrop(std::vector<IModule*>& modules) {
    for (auto it = modules.begin(); it != modules.end();) {
        if ((*it)->init()) {
            ++it;
            continue;
        }
        dropModule(*it);
        it = modules.erase(it);
    }
}

} // namespace

const std::vector<std::string>& KZREngineSetup::coreModuleNames() { return state().names; }

bool KZREngineSetup::setModuleFactory(const std::string& name, ModuleFactory factory) {
    for (const std::string& n : state().names) {
        if (n == name) {
            state().factories[name] = factory;
            return true;
        }
    }
    return false;
}

ModuleFactory KZREngineSetup::getModuleFactory(const std::string& name) {
    auto it = state().factories.find(name);
    return it == state().factories.end() ? nullptr : it->second;
}

void KZREngineSetup::setAIModuleFactory(ModuleFactory factory) { state().aiFactory = factory; }

void KZREngineSetup::setNetworkManagerHooks(const NetworkManagerHooks& hooks) { state().networkHooks = hooks; }

const std::vector<IModule*>& KZREngineSetup::getModules() { return state().modules; }

IModule* KZREngineSetup::getAIModule() { return state().aiModule; }

KZREngineSetup::KZREngineSetup(KZREngine* engine) : m_engine(engine) {}

KZREngineSetup::~KZREngineSetup() { shutdownNetwork(); }

bool KZREngineSetup::initModules() {
    SetupState& s = state();
    for (const std::string& name : s.names) {
        ModuleFactory f = getModuleFactory(name);
        if (!f) continue; // its library is not part of this program
        if (IModule* m = f()) s.modules.push_back(m);
    }
    if (classManager) {
        for (IModule* m : s.modules) classManager->registerServer(m);
        classManager->setDefaultClass(IID_IMemoryPool, CID_MemoryPool);
        classManager->initSingletons();
    }
    initOrDrop(s.modules);
    // The game rules' managers, by class id, once every module is initialised (null where
    // a class is not part of the program).
    setSpawnManager(CID_SpawnManager);
    world::setMaterialManager(world::CID_MaterialManager);
    world::setScoreManager(world::CID_ScoreManager);
    return true;
}

bool KZREngineSetup::initLateModules() {
    SetupState& s = state();
    if (classManager)
        for (IModule* m : s.lateModules) classManager->registerServer(m);
    initOrDrop(s.lateModules);
    return true;
}

bool KZREngineSetup::shutdownModules() {
    SetupState& s = state();
    shutdownNetwork();
    if (m_engine) m_engine->closeLog();
    if (s.aiModule) {
        dropModule(s.aiModule);
        s.aiModule = nullptr;
        m_aiInitialised = false;
    }
    for (auto it = s.lateModules.rbegin(); it != s.lateModules.rend(); ++it) dropModule(*it);
    s.lateModules.clear();
    releaseGameRuleManagers();
    for (auto it = s.modules.rbegin(); it != s.modules.rend(); ++it) dropModule(*it);
    s.modules.clear();
    return true;
}

bool KZREngineSetup::initFileSystem() {
    if (!classManager) return true;
    IBase* fs = classManager->createInstance(io::CID_UnixFileSystem, io::IID_IFileSystem, nullptr);
    if (fs && io::fileManager) io::fileManager->setBaseSystem(static_cast<io::IFileSystem*>(fs));
    if (fs) fs->release();
    IBase* zip = classManager->createInstance(io::CID_ZipArchiveHandler, io::IID_IArchiveHandler, nullptr);
    if (zip && io::fileManager) io::fileManager->addArchiveHandler(static_cast<io::IArchiveHandler*>(zip));
    if (zip) zip->release();
    return true;
}

bool KZREngineSetup::initRenderer() { return false; }

bool KZREngineSetup::initNetwork() {
    SetupState& s = state();
    // The network manager joins when the replication layer is part of the program.
    const bool managerOk = !s.networkHooks.create || s.networkHooks.create();
    io::setSocketManager();
    return managerOk && io::socketManager != nullptr;
}

void KZREngineSetup::shutdownNetwork() {
    io::shutdownSocketManager();
    if (state().networkHooks.destroy) state().networkHooks.destroy();
}

bool KZREngineSetup::initAI() {
    SetupState& s = state();
    if (!s.aiModule) {
        if (!s.aiFactory) return false;
        s.aiModule = s.aiFactory();
        if (!s.aiModule) return false;
        if (classManager) classManager->registerServer(s.aiModule);
    }
    if (s.aiModule->init()) {
        m_aiInitialised = true;
        return true;
    }
    s.aiModule->close();
    if (classManager) classManager->unregisterServer(s.aiModule);
    s.aiModule->release();
    s.aiModule = nullptr;
    m_aiInitialised = false;
    return false;
}

void KZREngineSetup::shutdownAI() {
    // The AI module's reset joins with the AI interface.
    m_aiInitialised = false;
}

} // namespace kelo::ruv
