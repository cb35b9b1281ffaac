#pragma once
// The core module: offers the core classes (memory pool, event manager, profiler, debug
// counter manager) and publishes the core singletons ("System", "MainConsoleObjects", the
// four Debug tables, "EventManager", "FrameEventManager", "Profiler",
// "DebugCounterManager", "LoadStat"). Its init registers the core events.
#include "Core/IClassManager.h"

namespace kelo::ruv {

class Module : public IModule {
    KZR_IMPLEMENT_REFCOUNT
public:
    Module() = default;
    ~Module() override = default;

    // A new core module with one reference (the engine set-up's module factory).
    static IModule* create();

    IBase* queryInterface(unsigned int iid) override;
    void getClassList(std::vector<ClassRegInfo>& classes) override;
    void getSingletonList(std::vector<SingletonRegInfo>& singletons) override;
    // Copies the profiler into profilerClient and registers the core events (category 5).
    bool init() override;
    void close() override {}
};

} // namespace kelo::ruv
