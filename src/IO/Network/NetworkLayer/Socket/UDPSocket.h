#pragma once
// ISocket over a BSD UDP socket, IPv4 only. System-call failures never raise: send
// reports success regardless, the receive calls return 0, the opening calls close what
// they opened and return false.
#include <cstdint>
#include <string>
#include <vector>

#include "IO/Network/NetworkLayer/Socket/ISocket.h"

struct sockaddr_in;

namespace kelo::ruv::io {

class UDPSocket : public ISocket {
public:
    UDPSocket();
    ~UDPSocket() override;

    void close() override;
    bool send(const unsigned char* data, int len) override;
    int receiveFrom(unsigned char* buf, int size) override;
    int receive(unsigned char* buf, int size) override;
    bool setBroadcast(unsigned short port) override;
    void setPeerAddress(const Address& address) override;
    const Address& getPeerAddress() const override { return m_peer; }
    std::uint32_t getChallengeIp(const Address& address) const override { return address.ip; }
    bool addressToString(const Address& address, std::string* out) const override;
    bool getPacketInfo(PacketInfo* info) const override;
    bool getBlockingMode() const override { return m_blocking; }
    bool setBlockingMode(bool blocking) override;
    int receiveBatch(Datagram* datagrams, int count) override;
    bool sendTo(const unsigned char* data, int len, const Address& to) override;
    // Up to 64 datagrams per system call (sendmmsg); a partial batch goes on from the first
    // datagram not sent; a datagram the system refuses (a full send buffer, EAGAIN) is
    // dropped and counted, as a single send drops it. Where the call is unavailable the
    // socket sends one datagram at a time from then on. Always returns count.
    int sendBatch(const OutDatagram* datagrams, int count) override;
    int getDescriptor() const override { return m_fd; }
    Address getLocalAddress() const override;

    // Opens a socket bound to any local address and a port of the system's choice.
    bool create(bool blocking);
    // create(false) (always non-blocking), then `peer` becomes the peer address.
    bool connect(const Address& peer, bool blocking);
    // Opens a socket bound to `address` ("dotted-ip:port"; empty ip for any address).
    bool listen(const std::string& address, bool blocking);
    // Stored and reported only: nothing drops datagrams on its account.
    void setPacketDropRatio(float ratio);
    float getPassPercentage() const { return m_passPercentage; }
    unsigned int getSentCount() const { return m_sent; }
    // Datagrams the system refused to send (each also counted as sent).
    unsigned int getSendFailureCount() const { return m_sendFailures; }
    // Not supported on this platform: logs and adds nothing.
    bool getNonLocalInterfaceList(std::vector<Address>& list);

    // "name:port" split at the last ':'; port 0 without one. Always true.
    static bool stringToNameAndPort(const std::string& text, std::string& name, unsigned short& port);
    // Dotted-decimal reading of the name (no look-up; empty name = any address). Always true.
    static bool stringToAddress(const std::string& text, sockaddr_in* out);
    // 0 on success; 1 when the name cannot be resolved (out zeroed); 2 for a dotted name of
    // 16 or more characters. Host names are looked up: never call it on the receive thread.
    static int nameToAddress(const std::string& text, Address* out);
    static bool equalAddressAndPort(const Address& a, const Address& b);
    static bool equalAddress(const Address& a, const Address& b);
    // "a.b.c.d:port" with the address bytes in stored order and the port in host order.
    static bool UDPaddressToString(const Address& address, std::string* out);
    // An Address from an IPv4 address and a port, both in host byte order.
    static Address makeAddress(std::uint32_t hostOrderIp, unsigned short hostOrderPort);

protected:
    // The batched send system call (sendmmsg with MSG_NOSIGNAL on `messages`, an array of
    // mmsghdr); tests replace it to play partial batches and refusals. Returns what the
    // call returns; errno tells why it failed.
    virtual int sendBatchCall(void* messages, unsigned int count);

private:
    bool openDescriptor();

    int m_fd = -1;
    Address m_broadcastAddress;
    bool m_broadcast = false;
    Address m_peer;
    bool m_blocking = false;
    float m_passPercentage = 100.0f;
    unsigned int m_sent = 0;
    unsigned int m_sendFailures = 0;
    bool m_noBatchSend = false; // the system has no sendmmsg
};

} // namespace kelo::ruv::io
