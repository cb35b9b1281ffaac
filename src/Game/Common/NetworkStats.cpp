#include "Game/Common/NetworkStats.h"

#include "Game/Common/ClientConnection.h"
#include "Game/Common/IStreamManager.h"
#include "Game/IGame.h"
#include "IO/Network/RegistredNetworkStats.h"
#include "Scene/Object/IPlayer.h"
#include "Scene/Object/IPlayerManager.h"

namespace kelo::ruv::io {

namespace {

template <class Counter>
void sampleEntries(std::vector<float>& out, Counter counter) {
    out.clear();
    for (auto& [name, entry] : RegistredNetworkStats::getNetworkStatsMap()) {
        std::uint32_t& bits = counter(*entry);
        out.push_back(static_cast<float>(bits));
        bits = 0;
    }
}

void sampleManagers(IClientConnection* c, float (&sums)[BasicNetworkStats::StreamManagers], bool accumulate,
                    bool written) {
    if (!c) return;
    for (int i = 0; i < BasicNetworkStats::StreamManagers; ++i) {
        if (!accumulate) sums[i] = 0.0f;
        IStreamManager* m = c->getStreamManager(i);
        if (!m) continue;
        std::uint32_t& bits = written ? m->m_bitsWritten : m->m_bitsRead;
        sums[i] += static_cast<float>(bits);
        bits = 0;
    }
}

void toShares(float (&sums)[BasicNetworkStats::StreamManagers], float (&shares)[BasicNetworkStats::StreamManagers]) {
    float total = 0.0f;
    for (float v : sums) total += v;
    if (total > 0.0f)
        for (int i = 0; i < BasicNetworkStats::StreamManagers; ++i) shares[i] = sums[i] * 100.0f / total;
    for (float& v : sums) v = 0.0f;
}

} // namespace

void BasicNetworkStats::sampleNetworkableWriteStats() {
    sampleEntries(m_writeSamples, [](RegistredNetworkStats& e) -> std::uint32_t& { return e.bitsWritten; });
}

void BasicNetworkStats::sampleNetworkableReadStats() {
    sampleEntries(m_readSamples, [](RegistredNetworkStats& e) -> std::uint32_t& { return e.bitsRead; });
}

void BasicNetworkStats::sampleStreamManagerWriteStats(IClientConnection* c, bool accumulate) {
    sampleManagers(c, m_writeSums, accumulate, true);
}

void BasicNetworkStats::sampleStreamManagerReadStats(IClientConnection* c, bool accumulate) {
    sampleManagers(c, m_readSums, accumulate, false);
}

void BasicNetworkStats::update() {
    updateClient();
    updateServer();
}

void BasicNetworkStats::updateServer() {
    IGameServer* server = game ? static_cast<IGameServer*>(game->queryInterface(IID_IGameServer)) : nullptr;
    if (!server) return;
    m_totals = ConnectionStatus();
    if (playerManager) {
        for (world::IPlayer* p : playerManager->getPlayers()) {
            if (!p || !p->getIsRemote()) continue;
            ConnectionStatus s;
            if (!server->getConnectionStatus(p->getId(), s)) continue;
            m_totals.bytesSent += s.bytesSent;
            m_totals.bytesReceived += s.bytesReceived;
            m_totals.packetsSent += s.packetsSent;
            m_totals.packetsReceived += s.packetsReceived;
        }
    }
    toShares(m_readSums, m_readShares);
    toShares(m_writeSums, m_writeShares);
}

unsigned int getStatsSize() { return static_cast<unsigned int>(RegistredNetworkStats::getNetworkStatsMap().size()); }

bool getNetworkableColors(unsigned int* colours) {
    if (!colours) return false;
    auto channel = [](float v) { return static_cast<unsigned int>(static_cast<int>(v)) & 0xFFu; };
    for (auto& [name, entry] : RegistredNetworkStats::getNetworkStatsMap())
        *colours++ = 0xFF000000u | channel(entry->colour.x) << 16 | channel(entry->colour.y) << 8 | channel(entry->colour.z);
    return true;
}

} // namespace kelo::ruv::io
