#pragma once
// Makes sockets and waits on a set of them. One process-wide manager exists between
// engine set-up and shutdown, reached through the global socketManager.
#include <string>
#include <vector>

namespace kelo::ruv::io {

class ISocket;

class ISocketManager {
public:
    virtual bool init() = 0;
    virtual void close() = 0;
    virtual std::string getHostName() = 0;
    // A socket whose peer is `address` ("name:port"), or null.
    virtual ISocket* connect(const std::string& address, bool blocking) = 0;
    // A socket bound to `address` ("dotted-ip:port", empty ip for any), or null.
    virtual ISocket* listen(const std::string& address, bool blocking) = 0;
    virtual ISocket* createSocket() = 0;
    virtual bool isInitialized() = 0;
    virtual bool isLinkActive() = 0;
    // Waits until one of the sockets is readable or `seconds` have passed; the number of
    // readable sockets, 0 on time-out, negative on failure.
    virtual int sleep(std::vector<ISocket*>& sockets, float seconds) = 0;
    virtual ~ISocketManager() = default;
};

// The process-wide socket manager; null before set-up.
extern ISocketManager* socketManager;
// Creates the process-wide manager (when none exists) and returns it.
ISocketManager* setSocketManager();
// Closes and deletes the process-wide manager.
void shutdownSocketManager();

} // namespace kelo::ruv::io
