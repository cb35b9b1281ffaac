#pragma once
// The figures the server's status screen shows about its traffic: how the bits of the
// payloads divide between the three stream managers of the connections, how many bits each
// kind of networkable wrote and read in the last frame, and the transfer rates of all
// remote players together. The game server owns one and feeds it once a frame while
// "GSShowNetGraph" is on. Main thread only.
#include <vector>

#include "IO/Network/ProtocolLayer/SWConnection.h"

namespace kelo::ruv {

class IClientConnection;

namespace io {

class BasicNetworkStats {
public:
    static constexpr int StreamManagers = 3; // player actions, game events, ghosts

    virtual ~BasicNetworkStats() = default;

    // Takes each statistics entry's written (read) bits, in the entries' order, and sets the
    // entry's counter to 0.
    void sampleNetworkableWriteStats();
    void sampleNetworkableReadStats();
    // Adds the bits each stream manager wrote (read) in its last turn to its sum (starting
    // again from 0 unless accumulating) and sets the manager's count to 0.
    void sampleStreamManagerWriteStats(IClientConnection* connection, bool accumulate);
    void sampleStreamManagerReadStats(IClientConnection* connection, bool accumulate);
    // Sums the remote players' rates and turns the stream sums into shares (a share keeps
    // its value while its total is 0); the sums start again from 0.
    virtual void update();

    const std::vector<float>& getReadSamples() const { return m_readSamples; }
    const std::vector<float>& getWriteSamples() const { return m_writeSamples; }
    const float* getReadSums() const { return m_readSums; }
    const float* getWriteSums() const { return m_writeSums; }
    const float* getReadShares() const { return m_readShares; }
    const float* getWriteShares() const { return m_writeShares; }
    const ConnectionStatus& getTotals() const { return m_totals; }

protected:
    // What a client adds; the server has no client interface.
    virtual void updateClient() {}
    void updateServer();

private:
    std::vector<float> m_readSamples;
    std::vector<float> m_writeSamples;
    float m_readSums[StreamManagers] = {};
    float m_writeSums[StreamManagers] = {};
    float m_readShares[StreamManagers] = {};
    float m_writeShares[StreamManagers] = {};
    ConnectionStatus m_totals;
};

// The number of statistics entries.
unsigned int getStatsSize();
// Each entry's colour in the entries' order as 0xFF000000 | r << 16 | g << 8 | b, the
// components truncated to integers and cut to 8 bits; the caller gives a word per entry.
bool getNetworkableColors(unsigned int* colours);

} // namespace io
} // namespace kelo::ruv
