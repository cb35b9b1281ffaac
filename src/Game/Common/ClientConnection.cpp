#include "Game/Common/ClientConnection.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "Core/Debug.h"
#include "Core/System.h"
#include "Game/Common/DataBlockManager.h"
#include "Game/Common/GameEventManager.h"
#include "Game/Common/PlayerActionManager.h"
#include "Game/Common/GhostManager.h"
#include "Game/Common/PlayerAction.h"
#include "Game/Common/StringManager.h"
#include "IO/BitStream.h"
#include "Game/Common/NetworkManager.h"
#include "Scene/Object/IPlayer.h"
#include "Scene/Object/WorldServices.h"

namespace kelo::ruv {

bool ClientConnection::m_useAutoPingAdjust = true;

namespace {
double exactTime() { return g_system ? g_system->getExactTime() : 0.0; }
} // namespace

ClientConnection::ClientConnection(ConnectionDemoMode mode, int demoQuality) : m_demoMode(mode) {
    m_creationTime = static_cast<float>(exactTime());
    // A live connection's stream holds the largest payload the transport sends.
    m_stream = new io::BitStream(mode == CDMRecording ? RecordingStreamSize : MaxPayloadSize);
    m_playerActionManager = new PlayerActionManager();
    m_gameEventManager = new GameEventManager(mode == CDMPlayback);
    m_dataBlockManager = new DataBlockManager(m_gameEventManager, mode == CDMRecording);
    if (mode == CDMRecording) {
        // The recording's size follows the demo quality q (1 to 10).
        const long double f = (static_cast<long double>(demoQuality) - 1.0L) / 9.0L;
        m_ghostManager = new GhostManager(GMMRecording, static_cast<int>(std::floor(f * 215.0L)) + 40);
        m_updateRate = static_cast<int>(f * 16.0L) + 4;
        m_packetSize = static_cast<int>(f * 3836.0L) + 260;
    } else {
        m_ghostManager = new GhostManager(mode == CDMPlayback ? GMMPlayback : GMMLive, 40);
    }
    m_stringManager = new StringManager(m_gameEventManager);
    addStreamManager(m_playerActionManager);
    addStreamManager(m_gameEventManager);
    addStreamManager(m_ghostManager);
    setConnectionType(CTConnecting);
}

ClientConnection::~ClientConnection() {
    delete m_stream;
    m_playerActionManager->release();
    delete m_dataBlockManager;
    delete m_stringManager;
    m_gameEventManager->release();
    m_ghostManager->release();
}

void ClientConnection::addStreamManager(IStreamManager* manager) {
    if (!manager) return;
    if (m_streamManagers.size() >= MaxStreamManagers) {
        KZR_ERROR << "Too many streamManagers";
        return;
    }
    manager->setStreamManagerId(static_cast<int>(m_streamManagers.size()));
    m_streamManagers.push_back(manager);
    m_stats.push_back(StreamManagerStats());
}

IStreamManager* ClientConnection::getStreamManager(int index) {
    if (index < 0 || index >= static_cast<int>(m_streamManagers.size())) return nullptr;
    return m_streamManagers[static_cast<std::size_t>(index)];
}

IDataBlockManager* ClientConnection::getDataBlockManager() { return m_dataBlockManager; }
IStringManager* ClientConnection::getStringManager() { return m_stringManager; }

void ClientConnection::setPlayer(world::IPlayer* player) {
    m_player = player;
    m_playerActionManager->setPlayer(player);
    m_ghostManager->setPlayer(player);
}

int ClientConnection::debugGetNumActiveGhosts() { return m_ghostManager ? m_ghostManager->getNumActiveGhosts() : -1; }

void ClientConnection::debugShowActiveGhosts() {
    if (m_ghostManager) m_ghostManager->showActiveGhosts();
}

void ClientConnection::setConnectionId(int id) {
    m_connectionId = id;
    for (IStreamManager* m : m_streamManagers) m->setConnectionId(id);
}

void ClientConnection::setPacketSize(int bytes) {
    const int most = static_cast<int>(m_stream->getBufferSize());
    m_packetSize = bytes < 0 ? 0 : (bytes > most ? most : bytes);
}

void ClientConnection::newPacket(int size) {
    m_stream->clear();
    m_stream->setWriteLimit(static_cast<unsigned int>(size < 0 ? 0 : size) * 8u);
}

void ClientConnection::setConnectionType(ConnectionType type) {
    if (type < 0 || type >= CTNumTypes) return; // no row: the old type stays
    m_connectionType = type;
    std::memcpy(m_connectionTypeRow, g_connectionTypes[type], sizeof(m_connectionTypeRow));
}

const char* ClientConnection::initChallengeString(const char* source) {
    if (source) {
        std::memcpy(m_challenge, source, sizeof(m_challenge));
    } else {
        for (char& c : m_challenge) c = static_cast<char>('a' + std::rand() % 26);
        m_challenge[9] = 0;
    }
    return m_challenge;
}

void ClientConnection::resetStreamManagerStats() {
    for (StreamManagerStats& s : m_stats) s = StreamManagerStats();
}

bool ClientConnection::buildQuietPayload() {
    // Only the connection's own three managers, each with nothing to say and room for the
    // header it reserves before it knows (the ghost section's 42 bits after two 0 bits,
    // under a limit one bit short of the payload: 6 bytes).
    if (m_streamManagers.size() != 3 || m_packetSize < 6 || m_dataBlockManager->hasWork() ||
        m_stringManager->hasWork() || !m_playerActionManager->sectionIsIdle() || !m_gameEventManager->sectionIsIdle() ||
        !m_ghostManager->sectionIsIdle())
        return false;
    // The full build would write three 0 bits and then start the payload again: the same
    // empty stream, with the three bits cleared in the buffer's first byte.
    newPacket(m_packetSize);
    m_stream->getBuffer()[0] &= 0xF8u;
    m_playerActionManager->m_bitsWritten = 1;
    m_gameEventManager->m_bitsWritten = 1;
    m_ghostManager->noteIdleSection();
    for (StreamManagerStats& s : m_stats) s.lastPacketBytes = 0;
    return true;
}

bool ClientConnection::transmitMsgs() {
    if (m_packetPending) return true;
    // A local player's latency setting follows the network manager's interpolation time
    // and its own latency estimate; a server's players are all remote.
    if (m_player && !m_player->getIsRemote() && io::networkManager) {
        const float local = world::getLocalLatency ? world::getLocalLatency(m_player) : 0.0f;
        const double extra = std::isfinite(local) ? std::trunc(1000.0 * std::clamp(local, 0.0f, 60.0f)) : 0.0;
        m_playerActionManager->setInterpolationTime(io::networkManager->getInterpolationTime() +
                                                    static_cast<std::uint32_t>(extra));
    }
    if (m_quietShortcut && buildQuietPayload()) return true;
    PacketStatus status;
    status.packetNumber = m_packetCounter;
    status.packetNumber2 = m_packetCounter;
    newPacket(m_packetSize);
    if (m_dataBlockManager->hasWork()) m_dataBlockManager->update();
    if (m_stringManager->hasWork()) m_stringManager->update();
    const unsigned int limit = static_cast<unsigned int>(m_packetSize) * 8u;
    const unsigned int n = static_cast<unsigned int>(m_streamManagers.size());
    for (unsigned int i = 0; i < n; ++i) {
        // Every later manager keeps room for the single bit that says it has nothing.
        m_stream->setWriteLimit(limit - (n - i));
        IStreamManager* m = m_streamManagers[i];
        const unsigned int bits = m->transmit(m_stream, status, 0);
        if (m->getError() != 0) return false;
        m_stats[i].lastPacketBytes = bits / 8;
        m_stats[i].totalBytes += bits / 8;
    }
    if (m_stream->getError()) {
        m_stream->clearError();
        return false;
    }
    if (status.managerMask == 0) {
        newPacket(m_packetSize);
        return true;
    }
    status.sendTime = exactTime();
    m_packetStatus.push_back(status);
    ++m_packetCounter;
    return true;
}

bool ClientConnection::processReceivedPacket(io::BitStream* stream) {
    bool result = true;
    // Each manager's share of the payload, for the network statistics.
    auto readSection = [stream](IStreamManager* m) {
        const unsigned int start = stream->getReadPosition();
        const bool ok = m->processReceivedPacket(stream);
        const unsigned int end = stream->getReadPosition();
        m->m_bitsRead = end > start ? end - start : 0;
        return ok;
    };
    if (stream) {
        if (!readSection(m_playerActionManager)) result = false;
        if (!readSection(m_gameEventManager)) result = false;
    }
    bool ran = false;
    for (SmartPtr<GameEvent> e = m_gameEventManager->getNextRcvdEvent(); e; e = m_gameEventManager->getNextRcvdEvent()) {
        e->logInfo(false, m_connectionId);
        if (m_serverSide)
            e->executeServer(m_connectionId);
        else
            e->executeClient();
        ran = true;
    }
    if (stream) {
        if (!readSection(m_ghostManager)) result = false;
        ++m_payloadsReceived;
    } else if (ran) {
        ++m_payloadsReceived;
    }
    return result;
}

bool ClientConnection::handlePacketStatusNotification(bool& delivered) {
    if (m_packetStatus.empty()) {
        // A playback has nothing to answer: it shows the recorded states as they come.
        if (m_demoMode == CDMPlayback && io::networkManager) {
            io::networkManager->setInterpolationTime(0);
            io::networkManager->setExtrapolationTime(500);
        }
        return false;
    }
    PacketStatus status = m_packetStatus.front();
    for (std::size_t i = 0; i < m_streamManagers.size(); ++i)
        if (status.managerMask & (1u << i)) m_streamManagers[i]->handlePacketStatus(status, delivered);
    if (delivered) {
        m_pingSamples[m_pingSampleCount++] = static_cast<float>(m_ping) / 1000.0f;
        if (m_pingSampleCount == 32) {
            double sum = 0.0;
            int used = 0;
            for (float s : m_pingSamples)
                if (s < 1.5f) {
                    sum += s;
                    ++used;
                }
            if (used > 0) m_roundTripTime = (sum / used + m_roundTripTime) * 0.5;
            if (!std::isfinite(m_roundTripTime)) return false;
            ++m_averagesTaken;
            m_pingSampleCount = 0;
        }
        const bool local = m_player && !m_player->getIsRemote();
        if (local) {
            if (ActionBuffer* actions = m_player->getActionBuffer()) {
                m_actionBufferSum += static_cast<float>(actions->size());
                ++m_actionBufferSamples;
            }
        }
        if (m_averagesTaken >= 8) {
            if (local && m_useAutoPingAdjust) {
                // A client's own player: the time between received payloads plus the input
                // it keeps buffered become the interpolation and extrapolation times.
                const double now = exactTime();
                const double perPayload =
                    m_payloadsReceived > m_payloadsAtAdjust
                        ? (now - m_lastLatencyAdjustTime) / static_cast<double>(m_payloadsReceived - m_payloadsAtAdjust)
                        : 0.0;
                const double buffered =
                    m_actionBufferSamples > 0 ? m_actionBufferSum / static_cast<double>(m_actionBufferSamples) : 0.0;
                const double a = std::trunc(1000.0 * perPayload);
                const double b = std::trunc(1000.0 * buffered / 30.0);
                m_lastLatencyAdjustTime = now;
                m_payloadsAtAdjust = m_payloadsReceived;
                m_actionBufferSum = 0.0f;
                m_actionBufferSamples = 0;
                if (m_roundTripTime < 0.0) return false;
                const double ms = a + b;
                if (io::networkManager && std::isfinite(ms) && ms >= 0.0 && ms <= 4294967295.0) {
                    io::networkManager->setInterpolationTime(static_cast<std::uint32_t>(ms));
                    io::networkManager->setExtrapolationTime(static_cast<std::uint32_t>(ms));
                }
            } else if (m_roundTripTime < 0.0) {
                return false;
            }
            m_averagesTaken = 0;
        }
        if (m_player && m_player->getIsRemote())
            m_player->setPing(static_cast<unsigned int>(std::trunc(1000.0 * m_roundTripTime)));
    }
    m_packetStatus.pop_front();
    return true;
}

} // namespace kelo::ruv
