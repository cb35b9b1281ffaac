#pragma once
// The interface of the per-connection stream managers (player actions id 0, game events
// id 1, ghosts id 2) and the record of one sent payload.
//
// Every manager writes one section into each outgoing payload, starting with a 1-bit
// present flag (a section with nothing to say is that single 0 bit), and reads its section
// of each received payload. The transport's delivered/lost reports come back in send order
// and reach only the managers that wrote into that payload.
#include <cstdint>

#include "Core/Base.h"

namespace kelo::ruv {

namespace io {
class BitStream;
}

constexpr unsigned int IID_IStreamManager = 120004;

// One sent payload, kept in send order until the transport reports on it.
struct PacketStatus {
    std::uint32_t packetNumber = 0;
    double sendTime = 0.0;          // seconds of the system's exact time
    std::uint32_t eventCount = 0;   // written by the game event manager
    std::uint32_t blockIndex = 0;   // written by the game event manager
    std::uint32_t ghostCount = 0;   // written by the ghost manager
    std::uint32_t managerMask = 0;  // bit k: the manager with id k wrote a section with content
    std::uint32_t packetNumber2 = 0;
};

// Per-manager traffic counters of a connection.
struct StreamManagerStats {
    std::uint32_t lastPacketBytes = 0;
    std::uint32_t totalBytes = 0;
    std::uint32_t reserved0 = 0;
    std::uint32_t reserved1 = 0;
};

class IStreamManager : public IBase {
public:
    enum Error : std::int32_t {
        SMENone = 0,
        SMEWriteFailed = 1, // a write that had to succeed did not fit
        SMEMalformed = 2,   // a received section was malformed
    };

    virtual int getStreamManagerId() = 0;
    // Takes the id only while it is still -1.
    virtual void setStreamManagerId(int id) = 0;
    // Reads this manager's section; false when it is malformed.
    virtual bool processReceivedPacket(io::BitStream* stream) = 0;
    // The transport's verdict on a payload into which this manager wrote.
    virtual void handlePacketStatus(PacketStatus& status, bool& delivered) = 0;
    // Writes this manager's section within `budget` bits (0: no budget); returns the bits
    // written; a manager that wrote content sets its bit in the status's manager mask.
    virtual unsigned int transmit(io::BitStream* stream, PacketStatus& status, unsigned int budget) = 0;
    virtual void setConnectionId(int id) = 0;
    virtual int getConnectionId() = 0;
    virtual int getError() = 0;

    // Statistics sampled by the network statistics: bits of the last read and write.
    std::uint32_t m_bitsRead = 0;
    std::uint32_t m_bitsWritten = 0;
};

} // namespace kelo::ruv
