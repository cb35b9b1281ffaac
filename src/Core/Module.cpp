#include "Core/Module.h"

#include "Core/Debug.h"
#include "Core/DebugCounterManager.h"
#include "Core/EventManager.h"
#include "Core/LoadStat.h"
#include "Core/Profiler.h"
#include "Core/System.h"
#include "Memory/MemoryPool.h"

namespace kelo::ruv {

// The console registry lives in the console library. Referenced weakly so that the core
// library stands alone: where the console is linked in, this is its registry pointer;
// elsewhere the address is null and the singleton "MainConsoleObjects" stays empty.
class ConsoleObjects;
extern ConsoleObjects* mainConsoleObjects __attribute__((weak));

namespace {
template <class T>
void** slotOf(T* const* p) {
    return reinterpret_cast<void**>(const_cast<T**>(p));
}

struct CoreEvent {
    unsigned int id;
    const char* name;
};
// Core events (category 5) in registration order. Id 1 belongs to the settings
// repository, id 5 to the debug counter manager.
constexpr CoreEvent kCoreEvents[] = {
    {2, "ECCoreCEPreLoad"},
    {3, "ECCoreCEPostLoad"},
    {4, "ECCoreCEUpdateLoadStats"},
    {6, "ECCoreCEShutdownGame"},
    {7, "ECCoreCEResourcesLoaded"},
    {8, "ECCoreCEDebugTextHook"},
    {9, "ECCoreCECollectSystemInfo"},
    {13, "ECCoreCEUnloadLevel"},
    {14, "ECCoreCEAbortLoadLevel"},
    {15, "ECCoreCEActivateApp"},
    {16, "ECCoreCEPeakWinMessages"},
    {10, "ECCoreCEStartPerformanceTest"},
    {11, "ECCoreCEStopPerformanceTest"},
    {12, "ECCoreCEReportPerformanceInfo"},
};
} // namespace

IModule* Module::create() { return new Module(); }

IBase* Module::queryInterface(unsigned int iid) {
    if (iid == IID_IBase || iid == IID_IModule || iid == IID_IClassServer) return this;
    return nullptr;
}

void Module::getClassList(std::vector<ClassRegInfo>& classes) {
    classes.push_back({CID_MemoryPool, "kelo.ruv.MemoryPool.Standard", &MemoryPool::create});
    classes.push_back({CID_EventManager, "kelo.ruv.EventManager", &EventManager::create});
    classes.push_back({CID_Profiler, "kelo.ruv.Profiler", &Profiler::create});
    classes.push_back({CID_DebugCounterManager, "kelo.ruv.DebugCounterManager", &DebugCounterManager::create});
}

void Module::getSingletonList(std::vector<SingletonRegInfo>& singletons) {
    void** consoleSlot = &mainConsoleObjects ? slotOf(&mainConsoleObjects) : nullptr;
    singletons.push_back({"System", slotOf(&g_system), IID_IBase, CID_System, SF_ExistingObject});
    singletons.push_back({"MainConsoleObjects", consoleSlot, 0, 0, SF_ExistingObject});
    singletons.push_back({"ZqGlobal_callback", slotOf(&zqGlobal_callback), 0, 0, SF_ExistingObject});
    singletons.push_back({"ZqGlobal_callbackData", slotOf(&zqGlobal_callbackData), 0, 0, SF_ExistingObject});
    singletons.push_back({"DebugOn", slotOf(&debugOn), 0, 0, SF_ExistingObject});
    singletons.push_back({"DebugModules", slotOf(&debugModules), 0, 0, SF_ExistingObject});
    singletons.push_back({"EventManager", slotOf(&eventManager), IID_IBase, CID_EventManager, SF_CreateNow});
    singletons.push_back(
        {"FrameEventManager", slotOf(&frameEventManager), IID_IBase, CID_EventManager, SF_CreateNow});
    singletons.push_back({"Profiler", slotOf(&profiler), IID_IProfilerClient, CID_Profiler, SF_CreateNow});
    singletons.push_back({"DebugCounterManager", slotOf(&debugCounterManager), IID_IDebugCounterManager,
                          CID_DebugCounterManager, SF_CreateOnInit});
    singletons.push_back({"LoadStat", slotOf(&loadStat), 0, 0, SF_ExistingObject});
}

bool Module::init() {
    // The core module has no console commands to register.
    profilerClient = profiler;
    if (eventManager)
        for (const CoreEvent& e : kCoreEvents) eventManager->registerEvent(EC_Core, e.id, e.name);
    return true;
}

} // namespace kelo::ruv
