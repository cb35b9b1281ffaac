#pragma once
// Creates the engine's modules in a fixed order, registers them with the class manager,
// initialises them, and tears them down in the reverse order. Each library makes its
// module known by name (setModuleFactory); a module whose library is not part of the
// program is absent and the set-up goes on without it.
#include <string>
#include <vector>

#include "Core/IClassManager.h"

namespace kelo::ruv {

class KZREngine;

using ModuleFactory = IModule* (*)();

// Creation and destruction of the network manager, set by the replication layer; while
// it is not part of the program the network start needs only the socket manager.
struct NetworkManagerHooks {
    bool (*create)() = nullptr;
    void (*destroy)() = nullptr;
};

class KZREngineSetup {
public:
    // The 25 core modules, in creation order.
    static const std::vector<std::string>& coreModuleNames();
    // Makes the module of that name creatable; false for a name not in the list.
    static bool setModuleFactory(const std::string& name, ModuleFactory factory);
    static ModuleFactory getModuleFactory(const std::string& name);
    // The AI interface module, created on demand by initAI.
    static void setAIModuleFactory(ModuleFactory factory);
    static void setNetworkManagerHooks(const NetworkManagerHooks& hooks);

    explicit KZREngineSetup(KZREngine* engine);
    ~KZREngineSetup();
    KZREngineSetup(const KZREngineSetup&) = delete;
    KZREngineSetup& operator=(const KZREngineSetup&) = delete;

    bool initModules();
    bool initLateModules();
    bool shutdownModules();
    bool initFileSystem();
    bool initRenderer();
    bool initConsole() { return true; }
    bool initSwiff() { return true; }
    void shutdownSwiff() {}
    bool initNetwork();
    void shutdownNetwork();
    bool initAI();
    void shutdownAI();
    bool isAIInitialised() const { return m_aiInitialised; }

    // The modules created so far, in creation order.
    static const std::vector<IModule*>& getModules();
    static IModule* getAIModule();

private:
    KZREngine* m_engine;
    bool m_aiInitialised = false;
};

} // namespace kelo::ruv
