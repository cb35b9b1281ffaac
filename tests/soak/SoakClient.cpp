#include "SoakClient.h"

#include <cstdio>

namespace kzrsoak {

using kzrtest::NetTestClient;
using kzrtest::ServerEvent;
using kzrtest::WireEvent;

namespace {

constexpr std::uint64_t TickMs = 100;          // ten payloads, so ten new actions, a second
constexpr std::uint64_t SilenceMs = 15000;     // a server silent this long is given up
constexpr unsigned int MaxUnconfirmed = 14;
constexpr unsigned int Window = 30;

// Each client claims a profile of its own: the server closes a newcomer that claims a
// profile held from another address (and each client sends from its own address).
std::vector<std::uint8_t> soakClientInfo(const std::string& name, int profile) {
    kzrtest::Bits b;
    b.put(name.size(), 16);
    b.putBytes(name.data(), name.size());
    b.put(0, 1);
    b.put(static_cast<std::uint32_t>(profile), 31);
    b.put(0, 1);
    return b.bytes;
}

std::vector<WireEvent> soakBlockEvents(std::uint32_t type, const std::vector<std::uint8_t>& bytes) {
    std::vector<WireEvent> events = {kzrtest::dataBlockHeader(static_cast<std::uint32_t>(bytes.size()), type)};
    for (std::size_t at = 0; at < bytes.size(); at += 63)
        events.push_back(kzrtest::dataBlockChunk(std::vector<std::uint8_t>(
            bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(std::min(bytes.size(), at + 63)))));
    return events;
}

// A player request's value: four bytes, little-endian.
std::vector<std::uint8_t> soakValue(std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    return {static_cast<std::uint8_t>(u), static_cast<std::uint8_t>(u >> 8), static_cast<std::uint8_t>(u >> 16),
            static_cast<std::uint8_t>(u >> 24)};
}

// "k<client>s<session>n<number>"; false for any other name.
bool parseSoakLine(const std::string& name, int& client, unsigned int& session, std::uint64_t& number) {
    unsigned long long n = 0;
    int used = 0;
    if (std::sscanf(name.c_str(), "k%ds%un%llu%n", &client, &session, &n, &used) != 3) return false;
    if (static_cast<std::size_t>(used) != name.size()) return false;
    number = n;
    return true;
}

} // namespace

SoakClient::SoakClient(int index, unsigned short proxyPort, std::uint32_t seed, SoakFault& fault, bool spawn)
    : m_index(index), m_proxyPort(proxyPort), m_rng(seed), m_fault(fault), m_spawn(spawn) {}

void SoakClient::restart(std::uint64_t nowMs, bool vanished, const char* why) {
    if (m_net) {
        ++m_counters.reconnects;
        if (vanished) ++m_counters.vanished;
        else std::printf("soak: client %d reconnects: %s\n", m_index, why);
    }
    // Sent from 127.0.1.<index + 1>: the proxy gives the client the same address towards
    // the server on every reconnect.
    const std::string local = "127.0.1." + std::to_string(m_index + 1);
    m_net = std::make_unique<NetTestClient>(m_proxyPort, "127.0.0.1", local.c_str());
    m_state = Connecting;
    m_attemptStart = nowMs;
    m_lastRequest = 0;
    m_lastHeard = nowMs;
    m_nextTick = nowMs;
    m_outQueue.clear();
    m_unconfirmed.clear();
    m_lost.clear();
    m_seqToBlock.clear();
    m_nextBlock = 0;
    m_lastAcked = 0;
    m_expectedBlock = 0;
    m_parked.clear();
    m_blockOpen = false;
    m_blockBytes.clear();
    m_blockTypes.clear();
    m_sawChallenge = m_sawRemote4 = m_sawRemote3 = false;
    m_lastAnswered = 0;
    m_spawned = false;
    ++m_session;
    m_commandNumber = 0;
}

void SoakClient::step(std::uint64_t nowMs) {
    if (!m_net) restart(nowMs, false, "");
    std::vector<std::uint8_t> d;
    for (int i = 0; i < 64 && m_net->receiveRaw(d, 0); ++i) {
        NetTestClient::Reply r;
        if (!NetTestClient::parse(d, r)) continue;
        handle(r, nowMs);
        if (!m_net) return;
    }
    advance(nowMs);
    if (m_state != Connecting && nowMs >= m_nextTick) {
        m_nextTick = nowMs + TickMs;
        sendTick(nowMs);
    }
}

void SoakClient::handle(const NetTestClient::Reply& r, std::uint64_t nowMs) {
    m_lastHeard = nowMs;
    const int id = m_net->connectionId();
    switch (r.type) {
    case NetTestClient::ConnectAccept:
        if (m_state == Connecting) {
            m_net->setConnectionId(static_cast<int>(r.acceptedId));
            m_state = Challenge;
        }
        else if (static_cast<int>(r.acceptedId) == m_net->connectionId())
            ++m_counters.acceptsAgain; // the acknowledgement was lost: the server sends the accept again
        if (static_cast<int>(r.acceptedId) == m_net->connectionId())
            m_net->sendRaw(NetTestClient::basic(r.acceptedId, NetTestClient::AcceptAck));
        break;
    case NetTestClient::Disconnect:
        if (m_state != Connecting && static_cast<int>(r.id) == 0) {
            const std::string why = "the server closed the connection with " + std::to_string(r.reason) + " " + r.text;
            restart(nowMs, false, why.c_str());
        }
        break;
    case NetTestClient::PingRequest:
        if (id < 0) break;
        m_net->sendRaw(NetTestClient::pingResponse(static_cast<unsigned int>(id), m_net->lastReceived(),
                                                   static_cast<unsigned int>(m_net->lastSent()) & 63,
                                                   m_net->receiveMask(), m_net->lastSent() >= 0, r.clock,
                                                   static_cast<std::uint32_t>(nowMs)));
        applyAcknowledgement(r.ack, r.mask);
        break;
    case NetTestClient::PingResponse: {
        const std::uint32_t rtt = static_cast<std::uint32_t>(nowMs) - r.echoed;
        if (rtt < 60000) m_pings.push_back(rtt);
        applyAcknowledgement(r.ack, r.mask);
        break;
    }
    case NetTestClient::Data: {
        if (id < 0) break;
        // Stale or repeated packets are dropped whole, as the server drops them.
        const unsigned int gap = (r.sequence - m_net->lastReceived()) & 63;
        if (gap == 0 || gap >= 32) break;
        m_net->bookData(r);
        applyAcknowledgement(r.ack, r.mask);
        takePayload(r.payload);
        break;
    }
    default: break;
    }
}

void SoakClient::applyAcknowledgement(unsigned int ack, std::uint32_t mask) {
    const unsigned int n = (ack - m_lastAcked) & 63;
    if (n == 0 || n >= 32) return;
    for (unsigned int k = n; k-- > 0;) {
        const unsigned int seq = (ack - k) & 63;
        auto it = m_seqToBlock.find(seq);
        if (it == m_seqToBlock.end()) continue;
        const unsigned int block = it->second;
        m_seqToBlock.erase(it);
        if ((mask >> k) & 1u) m_unconfirmed.erase(block);
        else if (m_unconfirmed.count(block)) m_lost.push_back(block);
    }
    m_lastAcked = ack & 63;
}

void SoakClient::takePayload(const std::vector<std::uint8_t>& payload) {
    kzrtest::ServerPayload p;
    if (!kzrtest::parseServerPayload(payload, p)) {
        m_fault.raise("client " + std::to_string(m_index) + " got a payload it cannot read (" +
                      std::to_string(payload.size()) + " bytes)");
        return;
    }
    if (!p.hasBlock) return;
    const unsigned int ahead = (p.blockIndex - m_expectedBlock) & 31;
    if (ahead >= 16 || m_parked.count(p.blockIndex)) return; // a block sent again that came before
    m_parked[p.blockIndex] = std::move(p.events);
    for (auto it = m_parked.find(m_expectedBlock); it != m_parked.end(); it = m_parked.find(m_expectedBlock)) {
        release(it->second);
        m_parked.erase(it);
        m_expectedBlock = (m_expectedBlock + 1) & 31;
    }
}

void SoakClient::release(std::vector<ServerEvent>& events) {
    for (const ServerEvent& e : events) take(e);
}

void SoakClient::take(const ServerEvent& e) {
    const std::string who = "client " + std::to_string(m_index);
    switch (e.type) {
    case 1: m_sawChallenge = true; break;
    case 4:
        if (e.header) {
            if (m_blockOpen)
                m_fault.raise(who + ": a data block of type " + std::to_string(m_openType) + " ended after " +
                              std::to_string(m_blockBytes.size()) + " of its " + std::to_string(m_openSize) + " bytes");
            m_blockOpen = true;
            m_openType = e.blockType;
            m_openSize = e.size;
            m_blockBytes.clear();
        } else if (!m_blockOpen) {
            m_fault.raise(who + ": a data block chunk came without its header");
            return;
        } else {
            m_blockBytes.insert(m_blockBytes.end(), e.bytes.begin(), e.bytes.end());
            if (m_blockBytes.size() > m_openSize)
                m_fault.raise(who + ": a data block of type " + std::to_string(m_openType) + " ran past its size");
        }
        if (m_blockOpen && m_blockBytes.size() >= m_openSize) {
            m_blockOpen = false;
            m_blockTypes.push_back(m_openType);
            ++m_counters.blocksWhole;
            if (m_openType == 7) takeFeedback(std::string(m_blockBytes.begin(), m_blockBytes.end()));
        }
        break;
    case 11:
        if (e.category == 6 && e.id == 4) m_sawRemote4 = true;
        if (e.category == 6 && e.id == 3) m_sawRemote3 = true;
        break;
    default: break;
    }
}

// The admin script answers "rcon: remote <connection> <line>": this client's lines must come
// back one after the other, none missing, none twice.
void SoakClient::takeFeedback(const std::string& text) {
    // "rcon: spawned <player>": this client's player has spawned (again, after a death).
    if (text.find("spawned ") != std::string::npos) {
        m_spawned = true;
        ++m_counters.spawns;
        return;
    }
    const std::size_t at = text.rfind(' ');
    int client = -1;
    unsigned int session = 0;
    std::uint64_t number = 0;
    if (at == std::string::npos || !parseSoakLine(text.substr(at + 1), client, session, number)) return;
    ++m_counters.commandsAnswered;
    const std::string who = "client " + std::to_string(m_index);
    if (client != m_index || session != m_session) {
        m_fault.raise(who + " got the answer to another client's line: " + text);
        return;
    }
    if (number != m_lastAnswered + 1)
        m_fault.raise(who + ": reliable line " + std::to_string(number) +
                      (number <= m_lastAnswered ? " came back again or out of order" : " came back after a lost one") +
                      " (the one before was " + std::to_string(m_lastAnswered) + ")");
    m_lastAnswered = number;
}

void SoakClient::advance(std::uint64_t nowMs) {
    auto hasBlock = [&](std::uint32_t type) {
        for (std::uint32_t t : m_blockTypes)
            if (t == type) return true;
        return false;
    };
    if (m_state != Connecting && nowMs - m_lastHeard > SilenceMs) {
        restart(nowMs, false, "the server has been silent for 15 s");
        return;
    }
    switch (m_state) {
    case Connecting:
        if (m_lastRequest == 0 || nowMs - m_lastRequest >= 1000) {
            m_lastRequest = nowMs;
            m_net->sendRaw(NetTestClient::connectRequest(NetTestClient::kProtocol, Version, ""));
        }
        break;
    case Challenge:
        if (m_sawChallenge) {
            queueEvents({kzrtest::challengeResponseEvent(Version), kzrtest::connectionTypeEvent(5)});
            m_state = ServerInfo;
        }
        break;
    case ServerInfo:
        if (hasBlock(0)) {
            queueEvents(soakBlockEvents(1, soakClientInfo("soak" + std::to_string(m_index), 1000 + m_index)));
            m_state = MapInfo;
        }
        break;
    case MapInfo:
        if (hasBlock(2)) {
            queueEvents({kzrtest::postRemoteEvent(6, 2, 0.0f, {})});
            m_state = WorldState;
        }
        break;
    case WorldState:
        if (m_sawRemote4) {
            queueEvents({kzrtest::postRemoteEvent(6, 4, 0.0f, {})});
            m_state = Started;
        }
        break;
    case Started:
        if (m_sawRemote3) {
            m_state = InGame;
            m_inGameSince = nowMs;
            ++m_counters.joins;
            if (m_spawn) {
                // Team 1 or 2 by the index, a kit, and the team's spawn group (its base's
                // control point); the server spawns the player once the round runs.
                const std::int32_t team = 1 + m_index % 2, kit = m_index % 3;
                queueEvents({kzrtest::postRemoteEvent(6, 7, 0.0f, soakValue(team)),
                             kzrtest::postRemoteEvent(6, 8, 0.0f, soakValue(kit)),
                             kzrtest::postRemoteEvent(6, 6, 0.0f, soakValue(team))});
            }
            m_nextSecond = nowMs;
            m_nextChat = nowMs + 2000 + static_cast<std::uint64_t>(m_rng() % 3000);
        }
        break;
    case InGame:
        if (nowMs >= m_nextSecond) {
            m_nextSecond += 1000;
            m_net->sendPing();
            // A remote-console line that the soak's admin script echoes back to this client.
            const std::string line = "k" + std::to_string(m_index) + "s" + std::to_string(m_session) + "n" +
                                     std::to_string(++m_commandNumber);
            queueEvents({kzrtest::postRemoteEvent(6, 18, 0.0f, std::vector<std::uint8_t>(line.begin(), line.end()))});
            ++m_counters.commandsSent;
            // Now and then a client vanishes without a word (about once in ten minutes).
            if (m_rng() % 600 == 0) {
                restart(nowMs, true, "vanished");
                return;
            }
        }
        if (nowMs >= m_nextChat) {
            m_nextChat = nowMs + 5000;
            const std::vector<std::uint8_t> line = kzrtest::stringBlock("soak line " + std::to_string(m_counters.chatSent),
                                                                        0, 0, 0, 0, 0);
            queueEvents({kzrtest::stringBlockHeader(static_cast<unsigned int>(line.size())), kzrtest::stringBlockChunk(line)});
            ++m_counters.chatSent;
        }
        break;
    }
}

void SoakClient::sendTick(std::uint64_t nowMs) {
    (void)nowMs;
    const unsigned int inFlight = ((m_net->nextSequence() - 1) - m_lastAcked) & 63;
    if (inFlight >= Window) {
        m_net->sendPing(); // its answer carries the acknowledgements
        return;
    }
    kzrtest::ClientPayload p;
    if (m_state == InGame) {
        p.interpolation = 100;
        p.firstIndex = m_actionIndex - 2;
        for (int i = 0; i < 3; ++i) {
            kzrtest::WireAction a;
            for (std::int16_t& axis : a.axes) axis = static_cast<std::int16_t>(static_cast<int>(m_rng() % 201) - 100);
            a.lowButtons = m_rng() & 0x0F;
            p.actions.push_back(a);
        }
        ++m_actionIndex;
        ++m_counters.actionsSent;
    }
    unsigned int block = 0;
    while (!m_lost.empty() && !p.hasBlock) {
        block = m_lost.front();
        m_lost.pop_front();
        auto it = m_unconfirmed.find(block);
        if (it == m_unconfirmed.end()) continue;
        p.hasBlock = true;
        p.resend = true;
        p.blockIndex = block;
        p.events = it->second.events;
    }
    if (!p.hasBlock && !m_outQueue.empty() && m_unconfirmed.size() < MaxUnconfirmed) {
        block = m_nextBlock;
        m_nextBlock = (m_nextBlock + 1) & 31;
        OutBlock& b = m_unconfirmed[block];
        b.index = block;
        b.events = std::move(m_outQueue.front());
        m_outQueue.pop_front();
        p.hasBlock = true;
        p.blockIndex = block;
        p.events = b.events;
    }
    if (p.hasBlock) m_seqToBlock[m_net->nextSequence() & 63] = block;
    m_net->sendData(p.build());
}

} // namespace kzrsoak
