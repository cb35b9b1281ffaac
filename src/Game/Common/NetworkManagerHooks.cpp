// The engine's network start creates the process's network manager and its shutdown
// destroys it.
#include "Game/Main/KZREngineSetup.h"
#include "Game/Common/NetworkManager.h"

namespace kelo::ruv {
namespace {

bool createNetworkManager() {
    if (!io::networkManager) io::networkManager = new io::NetworkManager;
    return true;
}

void destroyNetworkManager() {
    delete io::networkManager;
    io::networkManager = nullptr;
}

const bool hooksRegistered = [] {
    KZREngineSetup::setNetworkManagerHooks({&createNetworkManager, &destroyNetworkManager});
    return true;
}();

} // namespace
} // namespace kelo::ruv
