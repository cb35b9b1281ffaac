#pragma once
// The network receive thread: waits on the server's socket without holding a lock, then
// runs one upkeep pass and the waiting datagrams under the server mutex, until stopped.
#include "Core/Thread.h"

namespace kelo::ruv::io {

class NetServer;

class NetServerThread : public Thread {
public:
    explicit NetServerThread(NetServer* server) : m_server(server) {}

protected:
    void run() override;

private:
    NetServer* m_server;
};

} // namespace kelo::ruv::io
