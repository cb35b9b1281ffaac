// A tiny engine library for the loader tests. Built three times: one that accepts the
// registry (counting the calls in the simple singleton "TestDllInitCalls"), one whose
// initDll refuses, and one without an initDll export.
#include "Core/IClassManager.h"

#define KZR_EXPORT extern "C" __attribute__((visibility("default")))

#if defined(KZR_TESTDLL_NO_INIT)
KZR_EXPORT int kzrTestDllMarker() { return 1; }
#elif defined(KZR_TESTDLL_REFUSE)
KZR_EXPORT bool initDll(kelo::ruv::IClassManager*) { return false; }
#else
KZR_EXPORT bool initDll(kelo::ruv::IClassManager* cm) {
    if (!cm) return false;
    int* calls = static_cast<int*>(cm->getSimpleSingleton("TestDllInitCalls"));
    if (!calls) return false;
    ++*calls;
    return true;
}
KZR_EXPORT void deinitDll() {}
#endif
