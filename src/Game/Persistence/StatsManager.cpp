#include "Game/Persistence/StatsManager.h"

namespace kelo::ruv {

namespace {

// The statistics client's connection attempt: 0 when connected. None is linked, so it
// cannot connect.
int connectToStatsService() { return 3; }

} // namespace

IBase* StatsManager::create(unsigned int iid, IBase* outer) { return createInstanceOf<StatsManager>(iid, outer); }

IBase* StatsManager::queryInterface(unsigned int iid) {
    return iid == IID_IBase || iid == IID_IStatsManager ? this : nullptr;
}

bool StatsManager::connect() { return connectToStatsService() == 0; }

void StatsManager::disconnect() {
    if (getGame() && isConnected()) m_game = nullptr;
}

bool StatsManager::newGame() {
    if (!isConnected()) return false;
    return false;
}

bool StatsManager::endGame() {
    if (!isConnected()) return false;
    m_game = nullptr;
    m_challenge.clear();
    return true;
}

bool StatsManager::send(const std::string&, bool) {
    // A snapshot while not connected makes one connection attempt first; it fails here, so
    // the snapshot is dropped without a message.
    if (!isConnected() && connectToStatsService() != 0) return false;
    return false;
}

std::string StatsManager::getErrorString(int code) const {
    switch (code) {
    case 1: return "unable to create data socket";
    case 2: return "unable to resolve DNS";
    case 3: return "unable to connect to stats server";
    case 5: return "unable to recieve challenge from stats server, or bad challenge";
    default: return "unknown error";
    }
}

} // namespace kelo::ruv
