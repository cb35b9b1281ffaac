#pragma once
// A datagram endpoint. A socket keeps a current peer address: send() goes to it and
// receiveFrom() replaces it with the sender of the datagram just read, which is how a
// server learns who sent what and addresses its replies.
#include <cstdint>
#include <string>

namespace kelo::ruv::io {

// Three numbers a socket reports about its packets; nothing in the system reads them.
struct PacketInfo {
    std::uint32_t a = 0;
    std::uint32_t b = 0;
    std::uint32_t c = 0;
};

class ISocket {
public:
    // An IPv4 socket address with the layout of the system's sockaddr_in (16 bytes:
    // family 2, port and address in network byte order, 8 zero bytes) and its length.
    struct Address {
        std::uint16_t family = 2;
        std::uint16_t port = 0;       // network byte order
        std::uint32_t ip = 0;         // network byte order
        std::uint8_t zero[8] = {};
        std::uint8_t length = 16;
    };

    // One datagram of a batched receive.
    struct Datagram {
        unsigned char* data = nullptr; // caller's buffer
        unsigned int capacity = 0;     // its size in bytes
        unsigned int length = 0;       // bytes received
        bool truncated = false;        // the datagram was larger than the buffer
        Address from;
    };

    // One datagram of a batched send.
    struct OutDatagram {
        const unsigned char* data = nullptr;
        unsigned int length = 0;
        Address to;
    };

    virtual ~ISocket() = default;
    virtual void close() = 0;
    virtual bool send(const unsigned char* data, int len) = 0;
    virtual int receiveFrom(unsigned char* buf, int size) = 0;
    virtual int receive(unsigned char* buf, int size) = 0;
    virtual bool setBroadcast(unsigned short port) = 0;
    virtual void setPeerAddress(const Address& address) = 0;
    virtual const Address& getPeerAddress() const = 0;
    virtual std::uint32_t getChallengeIp(const Address& address) const = 0;
    virtual bool addressToString(const Address& address, std::string* out) const = 0;
    virtual bool getPacketInfo(PacketInfo* info) const = 0;
    virtual bool getBlockingMode() const = 0;
    virtual bool setBlockingMode(bool blocking) = 0;

    // Reads up to `count` waiting datagrams without blocking, in one system call where
    // the system offers it; returns how many were read (0 when none is waiting). The peer
    // address is left alone: each datagram carries its sender.
    virtual int receiveBatch(Datagram* datagrams, int count) = 0;
    // Sends to an explicit address without changing the peer address.
    virtual bool sendTo(const unsigned char* data, int len, const Address& to) = 0;
    // Sends datagrams in order, each once. Returns how many were handed over: sent, or
    // dropped by the system as a single send drops them (the socket counts those). A
    // result below `count` means the socket failed at that datagram; the rest were not
    // tried. This form sends them one at a time; sockets that can batch do so.
    virtual int sendBatch(const OutDatagram* datagrams, int count) {
        int i = 0;
        while (i < count && sendTo(datagrams[i].data, static_cast<int>(datagrams[i].length), datagrams[i].to)) ++i;
        return i;
    }
    // The descriptor that the socket manager waits on; -1 when closed.
    virtual int getDescriptor() const = 0;
    // The local address the socket is bound to (zero when closed).
    virtual Address getLocalAddress() const = 0;
};

} // namespace kelo::ruv::io
