#pragma once
// ISocketManager over UDPSocket: makes sockets and waits on a set of them.
#include "IO/Network/NetworkLayer/Socket/ISocketManager.h"

namespace kelo::ruv::io {

class SocketManager : public ISocketManager {
public:
    bool init() override { return true; }
    void close() override {}
    std::string getHostName() override;
    ISocket* connect(const std::string& address, bool blocking) override;
    ISocket* listen(const std::string& address, bool blocking) override;
    ISocket* createSocket() override;
    bool isInitialized() override { return true; }
    bool isLinkActive() override { return true; }
    int sleep(std::vector<ISocket*>& sockets, float seconds) override;
};

} // namespace kelo::ruv::io
