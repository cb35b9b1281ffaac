#include "Core/Profiler.h"

#include "Core/System.h"

namespace kelo::ruv {

IProfilerClient* profiler = nullptr;
IProfilerClient* profilerClient = nullptr;

Profiler::Profiler(bool enabled) : m_enabled(enabled) {
    if (g_system) g_system->resetExactTime();
}

IBase* Profiler::create(unsigned int iid, IBase* outer) { return createInstanceOf<Profiler>(iid, outer); }

IBase* Profiler::queryInterface(unsigned int iid) {
    if (iid == IID_IBase || iid == IID_IProfilerClient) return this;
    return nullptr;
}

} // namespace kelo::ruv
