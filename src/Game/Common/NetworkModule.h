#pragma once
// The network module: the networkable-info registry as the singleton
// "NetworkableInfoManager", and the console objects `Network` and `NetworkableInfo`.
#include <vector>

#include "Core/IClassManager.h"
#include "IO/Network/INetworkable.h"

namespace kelo::ruv {
struct ConsoleType;
}

namespace kelo::ruv::io {

class NetworkModule : public IModule {
    KZR_IMPLEMENT_REFCOUNT
public:
    IBase* queryInterface(unsigned int iid) override;
    void getClassList(std::vector<ClassRegInfo>& classes) override;
    void getSingletonList(std::vector<SingletonRegInfo>& singletons) override;
    bool init() override;
    void close() override;
};

// The active info of the registry, or null without one (or without a registry).
INetworkableInfo* getActiveNetworkableInfo();

extern const ConsoleType predictionModeConsole;

} // namespace kelo::ruv::io
