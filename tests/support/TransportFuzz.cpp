#include "TransportFuzz.h"

#include <arpa/inet.h>
#include <vector>

#include "IO/BitStream.h"
#include "IO/Network/NetworkLayer/Socket/SocketManager.h"
#include "IO/Network/NetworkLayer/Socket/UDPSocket.h"
#include "IO/Network/ProtocolLayer/NetServer.h"
#include "IO/Network/ProtocolLayer/PResult.h"
#include "NetTestClient.h"

namespace kzrtest {

using namespace kelo::ruv;

namespace {

constexpr std::uint32_t kVersion = 269061644;

io::NetServer* fuzzServer() {
    // The server lives for the whole process, so it has a socket manager of its own rather
    // than the process-wide one, which tests create and destroy.
    static io::NetServer* server = [] {
        io::NetServer* s = new io::NetServer();
        s->setSocketManager(new io::SocketManager()); // kept to the end of the process
        s->setVersion(kVersion);
        s->setReceiveWaitTime(0.01f);
        if (s->init("127.0.0.1", 0, true) != io::PROk) {
            s->release();
            return static_cast<io::NetServer*>(nullptr);
        }
        return s;
    }();
    return server;
}

// Fake peers on loopback ports where nobody listens: replies to them are lost.
io::ISocket::Address peer(unsigned int k) { return io::UDPSocket::makeAddress(0x7F000001u, static_cast<unsigned short>(k + 1)); }

void feed(io::NetServer* s, const std::vector<std::uint8_t>& d, unsigned int from) {
    s->processDatagram(d.data(), static_cast<unsigned int>(d.size()), peer(from));
}

void drain(io::NetServer* s) {
    int id;
    unsigned char buf[1472];
    unsigned int len;
    for (int i = 0; i < 2000 && s->receive(&id, buf, &len) != io::PRNoPacket; ++i) {
    }
}

} // namespace

unsigned short fuzzTransportServerPort() {
    io::NetServer* s = fuzzServer();
    return s ? ntohs(s->getListenAddress().port) : 0;
}

int fuzzTransportDatagrams(const std::uint8_t* data, std::size_t size) {
    io::NetServer* s = fuzzServer();
    if (!s) return 0;
    // A known starting point: no connections, then peer 0 connected as id 0.
    for (int id = 0; id < 64; ++id) s->closeConnection(id, io::PRDisconnect, "");
    int last;
    s->update(&last);
    drain(s);
    feed(s, NetTestClient::connectRequest(NetTestClient::kProtocol, kVersion, ""), 0);
    feed(s, NetTestClient::basic(0, NetTestClient::AcceptAck), 0);

    std::size_t pos = 0;
    unsigned int step = 0;
    while (pos + 3 <= size) {
        const unsigned int from = data[pos] & 3;
        const unsigned int action = data[pos] >> 2;
        std::size_t len = static_cast<std::size_t>(data[pos + 1]) | (static_cast<std::size_t>(data[pos + 2]) << 8);
        len %= 1600;
        pos += 3;
        if (len > size - pos) len = size - pos;
        s->processDatagram(data + pos, static_cast<unsigned int>(len), peer(from));
        pos += len;
        // Main-thread work now and then, chosen by the input.
        switch ((action + step++) % 8) {
        case 0: drain(s); break;
        case 1: {
            unsigned char payload[64] = {};
            s->bufferPacket(static_cast<int>(action % 4), payload, action % 64, 0);
            s->send();
            break;
        }
        case 2: {
            bool delivered;
            for (int id = 0; id < 4; ++id)
                while (s->getPacketDeliveryStatus(id, delivered)) {
                }
            break;
        }
        case 3:
            if (action == 63) s->closeConnection(static_cast<int>(from), io::PRDisconnect, "fuzz");
            break;
        default: break;
        }
    }
    drain(s);
    return 0;
}

} // namespace kzrtest
