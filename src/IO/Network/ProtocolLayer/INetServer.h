#pragma once
// The UDP game server endpoint, as the game server sees it.
#include <cstdint>
#include <string>

#include "Core/Base.h"
#include "IO/Network/ProtocolLayer/PResult.h"

namespace kelo::ruv::io {

class BitStream;
struct ConnectionStatus;

constexpr unsigned int IID_INetServer = 0x2b9243ffu;

class INetServer : public IBase {
public:
    // Binds "address:port" and starts the receive thread: 0, 6 without a socket manager or
    // when the socket cannot be opened, 7 out of memory, 9 when the thread does not start.
    virtual std::int32_t init(const std::string& address, unsigned int port, bool unused) = 0;
    // Tells every peer (three disconnects with reason 13), stops the thread, frees all.
    virtual void shutDown() = 0;
    // Queue a payload as the connection's next data packet: 0; 5 unknown id; 15 buffer
    // full; 16 payload over 1458 bytes.
    virtual std::int32_t bufferPacket(int id, const unsigned char* data, unsigned int len, unsigned int unused) = 0;
    virtual std::int32_t bufferPacket(int id, BitStream* stream, unsigned int unused) = 0;
    // Sends what the window allows for every connection / for one.
    virtual std::int32_t send() = 0;
    virtual std::int32_t send(int id) = 0;
    // Takes the next record of some connection, visiting them in id order: its result (0 a
    // payload, copied into dst with room for 1472 bytes), or 8 when none is waiting.
    virtual std::int32_t receive(int* id, unsigned char* dst, unsigned int* len) = 0;
    // One upkeep and one datagram pass on the calling thread; 8.
    virtual std::int32_t update(int* id) = 0;
    virtual void setConnectionTimeOut(unsigned int ms) = 0;
    virtual unsigned int getConnectionTimeOut() = 0;
    virtual void setVersion(unsigned int version) = 0;
    virtual unsigned int getVersion() = 0;
    virtual bool setPassword(const std::string& password) = 0;
    virtual bool setReconnectPassword(const std::string& password, int slots) = 0;
    virtual bool setReservedPassword(const std::string& password, int slots) = 0;
    virtual std::string getPassword() = 0;
    // Any value from 0 to 64; larger values are refused (false) and change nothing.
    virtual bool setMaxNumberOfConnections(unsigned int n) = 0;
    virtual unsigned int getMaxNumberOfConnections() = 0;
    // The next delivered (true) / lost (false) report of a connection, in send order.
    virtual bool getPacketDeliveryStatus(int id, bool& delivered) = 0;
    virtual std::int32_t closeConnection(int id, unsigned int reason, const std::string& text) = 0;
    virtual unsigned int getNumberOfConnections() = 0;
    // Milliseconds since init.
    virtual unsigned int getTime() = 0;
    virtual unsigned int getMaxPacketSize() = 0;
    virtual float getPacketDropRatio() = 0;
    virtual void setPacketDropRatio(float ratio) = 0;
    virtual bool setStatsGatheringEnabled(int id, bool on) = 0;
    virtual bool getStatsGatheringEnabled(int id) = 0;
    virtual bool getConnectionStatus(int id, ConnectionStatus& status) = 0;
    virtual bool getPing(int id, int* ms) = 0;
    virtual bool getConnectionIp(int id, std::string& out) = 0;
    virtual std::uint32_t getChallengeIp(int id) = 0;
    virtual std::string getServerAddress() = 0;
};

} // namespace kelo::ruv::io
