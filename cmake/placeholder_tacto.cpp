// Stand-in AI library entry points used until the AI runtime exists.
namespace kelo::ruv { class IClassManager; }
extern "C" __attribute__((visibility("default"))) bool initDll(kelo::ruv::IClassManager*) { return false; }
extern "C" __attribute__((visibility("default"))) void deinitDll() {}
