#pragma once
// The game server's front for the server browser: owns the back ends, drives them every
// server frame and refreshes the query cache every 30 frames, before the back ends answer
// the queries of that frame.
#include <list>

namespace kelo::ruv {

class GameServer;
class MMBackend;

struct MatchMakingServerImpl {
    GameServer* gameServer = nullptr;
    std::list<MMBackend*> backends; // owned
    bool internet = false;
    int refreshInterval = 30;
    int frameCounter = 0;
};

class MatchMakingServer {
public:
    explicit MatchMakingServer(GameServer* server);
    ~MatchMakingServer();
    MatchMakingServer(const MatchMakingServer&) = delete;
    MatchMakingServer& operator=(const MatchMakingServer&) = delete;

    // Starts the back end once; false when one already runs or none came up.
    bool initializeServices(bool internet);
    void update();
    bool shutdownServices();

    const MatchMakingServerImpl& impl() const { return *m_impl; }

private:
    MatchMakingServerImpl* m_impl;
};

// Keeps a back end that came up (appended to the list); deletes one that did not.
void addBackend(MMBackend* backend, MatchMakingServerImpl* impl);

// The game server's start of the server-browser services: when they do not come up, the
// fatal text is logged and raised as an Error, which ends the process; false when the
// process survives it (the tunable "hack-ignore-asserts").
bool startMatchMakingServices(MatchMakingServer& server, bool internet);

} // namespace kelo::ruv
