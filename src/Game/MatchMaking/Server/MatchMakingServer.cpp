#include "Game/MatchMaking/Server/MatchMakingServer.h"

#include "Core/Debug.h"
#include "Game/MatchMaking/Server/GameSpyBackend.h"
#include "Game/MatchMaking/Server/IServerQueryCache.h"

namespace kelo::ruv {

MatchMakingServer::MatchMakingServer(GameServer* server) : m_impl(new MatchMakingServerImpl()) {
    m_impl->gameServer = server;
}

MatchMakingServer::~MatchMakingServer() {
    shutdownServices();
    delete m_impl;
}

bool MatchMakingServer::initializeServices(bool internet) {
    if (!m_impl->backends.empty()) return false;
    m_impl->internet = internet;
    addBackend(new GameSpyBackend(m_impl), m_impl);
    return !m_impl->backends.empty();
}

void MatchMakingServer::update() {
    if (++m_impl->frameCounter >= m_impl->refreshInterval) {
        m_impl->frameCounter = 0;
        serverQueryCache->update();
    }
    for (MMBackend* b : m_impl->backends) b->update();
}

bool MatchMakingServer::shutdownServices() {
    for (MMBackend* b : m_impl->backends) delete b;
    m_impl->backends.clear();
    return true;
}

void addBackend(MMBackend* backend, MatchMakingServerImpl* impl) {
    if (!backend) return;
    if (impl && backend->isInitialized()) impl->backends.push_back(backend);
    else delete backend;
}

bool startMatchMakingServices(MatchMakingServer& server, bool internet) {
    if (server.initializeServices(internet)) return true;
    const char* text = "FATAL ERROR: Your server cannot communicate with the required internet backends.\n"
                       "Please read the documentation for the dedicated server to find out what ports you\n"
                       "need to open in your firewall and/or NAT products. Terminating the process.\n";
    KZR_LOG << text;
    KZR_ERROR << text;
    return false;
}

} // namespace kelo::ruv
