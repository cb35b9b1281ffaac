#include "IO/Network/NetworkLayer/Socket/SocketManager.h"

#include <cerrno>
#include <cmath>
#include <poll.h>
#include <unistd.h>

#include "IO/Network/NetworkLayer/Socket/UDPSocket.h"

namespace kelo::ruv::io {

ISocketManager* socketManager = nullptr;

ISocketManager* setSocketManager() {
    if (!socketManager) socketManager = new SocketManager();
    return socketManager;
}

void shutdownSocketManager() {
    if (!socketManager) return;
    socketManager->close();
    delete socketManager;
    socketManager = nullptr;
}

std::string SocketManager::getHostName() {
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0) errno = 0;
    return name;
}

ISocket* SocketManager::listen(const std::string& address, bool blocking) {
    UDPSocket* s = new UDPSocket();
    if (!s->listen(address, blocking)) {
        delete s;
        return nullptr;
    }
    return s;
}

ISocket* SocketManager::connect(const std::string& address, bool blocking) {
    UDPSocket* s = new UDPSocket();
    ISocket::Address peer;
    if (!address.empty() && UDPSocket::nameToAddress(address, &peer) == 0 && s->connect(peer, blocking)) return s;
    delete s;
    return nullptr;
}

ISocket* SocketManager::createSocket() {
    UDPSocket* s = new UDPSocket();
    if (!s->create(false)) {
        delete s;
        return nullptr;
    }
    return s;
}

int SocketManager::sleep(std::vector<ISocket*>& sockets, float seconds) {
    // poll() waits like select() on the sockets' descriptors, without select's limit on
    // descriptor numbers.
    constexpr std::size_t kMax = 16;
    pollfd fds[kMax];
    nfds_t n = 0;
    for (ISocket* s : sockets) {
        if (!s || s->getDescriptor() < 0 || n == kMax) continue;
        fds[n].fd = s->getDescriptor();
        fds[n].events = POLLIN;
        fds[n].revents = 0;
        ++n;
    }
    if (!(seconds > 0.0f)) seconds = 0.0f;
    const double whole = std::floor(static_cast<double>(seconds));
    const long long ms = static_cast<long long>(whole) * 1000 +
                         static_cast<long long>((static_cast<double>(seconds) - whole) * 1000000.0) / 1000;
    const int r = ::poll(fds, n, static_cast<int>(ms > 2000000000 ? 2000000000 : ms));
    if (r < 0) errno = 0;
    return r;
}

} // namespace kelo::ruv::io
