#include "IO/Network/ProtocolLayer/NetServerThread.h"

#include "IO/Network/ProtocolLayer/NetServer.h"

namespace kelo::ruv::io {

void NetServerThread::run() {
    while (!m_server->shouldStop()) {
        if (!m_server->runReceiveStep()) break;
    }
}

} // namespace kelo::ruv::io
