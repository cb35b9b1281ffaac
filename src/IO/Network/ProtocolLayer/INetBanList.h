#pragma once
// The ban-list query that the network server asks for every connect request. The game
// server's ban list implements it.
//
// It is called on the network receive thread while the server mutex is held: an
// implementation answers from a table guarded by its own lock (or an immutable copy) and
// never resolves names or runs scripts in this call.
#include "IO/Network/NetworkLayer/Socket/ISocket.h"

namespace kelo::ruv::io {

class INetBanList {
public:
    // True when the IPv4 address (the port is not compared) is banned.
    virtual bool isAddressBanned(const ISocket::Address* address) = 0;

protected:
    ~INetBanList() = default;
};

} // namespace kelo::ruv::io
