#pragma once
// One scripted client of the soak: it connects through the proxy, answers the challenge,
// walks through loading into the game and then, every tick, sends its input actions and
// acknowledgements; every second a ping and a numbered remote-console line (a reliable
// event each way: the soak's admin script answers it with a feedback data block), every
// few seconds a chat line. Once in the game it chooses a team (by its index), a kit and its
// team's spawn group, and waits to hear from the soak's admin script that its player spawned.
// Its own event blocks are
// sent again when the transport reports them lost, as a game client does; the server's
// blocks are parked and released in index order. It reconnects when the server closes it
// or goes silent, and now and then vanishes without a word and comes back.
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "support/GameSections.h"
#include "support/NetTestClient.h"

namespace kzrsoak {

// What the checks found; the first fault ends the soak.
struct SoakFault {
    bool set = false;
    std::string text;
    void raise(const std::string& t) {
        if (!set) {
            set = true;
            text = t;
        }
    }
};

struct ClientCounters {
    std::uint64_t commandsSent = 0, commandsAnswered = 0, blocksWhole = 0, reconnects = 0, vanished = 0,
                  joins = 0, actionsSent = 0, chatSent = 0, acceptsAgain = 0, spawns = 0;
};

class SoakClient {
public:
    static constexpr std::uint32_t Version = 269061644;

    SoakClient(int index, unsigned short proxyPort, std::uint32_t seed, SoakFault& fault, bool spawn = true);
    // One step at the wall-clock time nowMs (milliseconds): reads what came, then sends what
    // is due.
    void step(std::uint64_t nowMs);

    bool inGame() const { return m_state == InGame; }
    // Whether the player of this session has spawned (told by the admin script).
    bool spawned() const { return m_spawned; }
    // Milliseconds in the game without a spawn (0 once spawned, out of the game, or when
    // this client does not spawn).
    std::uint64_t waitingForSpawnMs(std::uint64_t nowMs) const {
        return m_spawn && m_state == InGame && !m_spawned ? nowMs - m_inGameSince : 0;
    }
    // Milliseconds since the current attempt to get into the game began (0 while in it).
    std::uint64_t waitingMs(std::uint64_t nowMs) const { return m_state == InGame ? 0 : nowMs - m_attemptStart; }
    // Round-trip times measured since the last call.
    void takePings(std::vector<std::uint32_t>& out) {
        out.insert(out.end(), m_pings.begin(), m_pings.end());
        m_pings.clear();
    }
    const ClientCounters& counters() const { return m_counters; }

private:
    enum State { Connecting, Challenge, ServerInfo, MapInfo, WorldState, Started, InGame };
    struct OutBlock {
        std::vector<kzrtest::WireEvent> events;
        unsigned int index = 0;
    };

    void restart(std::uint64_t nowMs, bool vanished, const char* why);
    void handle(const kzrtest::NetTestClient::Reply& r, std::uint64_t nowMs);
    void applyAcknowledgement(unsigned int ack, std::uint32_t mask);
    void takePayload(const std::vector<std::uint8_t>& payload);
    void release(std::vector<kzrtest::ServerEvent>& events);
    void take(const kzrtest::ServerEvent& e);
    void takeFeedback(const std::string& text);
    void queueEvents(std::vector<kzrtest::WireEvent> events) { m_outQueue.push_back(std::move(events)); }
    void sendTick(std::uint64_t nowMs);
    void advance(std::uint64_t nowMs);

    int m_index;
    unsigned short m_proxyPort;
    std::mt19937 m_rng;
    SoakFault& m_fault;
    bool m_spawn;
    bool m_spawned = false;
    std::uint64_t m_inGameSince = 0;
    std::unique_ptr<kzrtest::NetTestClient> m_net;
    State m_state = Connecting;
    std::uint64_t m_attemptStart = 0, m_lastRequest = 0, m_lastHeard = 0, m_nextTick = 0, m_nextSecond = 0,
                  m_nextChat = 0;

    // Sending side of the event stream.
    std::deque<std::vector<kzrtest::WireEvent>> m_outQueue;
    std::map<unsigned int, OutBlock> m_unconfirmed;     // by block index
    std::deque<unsigned int> m_lost;                    // block indexes to send again
    std::map<unsigned int, unsigned int> m_seqToBlock;  // data sequence -> block index
    unsigned int m_nextBlock = 0;
    unsigned int m_lastAcked = 0;

    // Receiving side.
    unsigned int m_expectedBlock = 0;
    std::map<unsigned int, std::vector<kzrtest::ServerEvent>> m_parked;
    bool m_blockOpen = false;
    std::uint32_t m_openType = 0, m_openSize = 0;
    std::vector<std::uint8_t> m_blockBytes;
    std::vector<std::uint32_t> m_blockTypes;
    bool m_sawChallenge = false, m_sawRemote4 = false, m_sawRemote3 = false;
    std::uint64_t m_lastAnswered = 0; // the last remote-console line echoed back

    std::int32_t m_actionIndex = 0;
    std::uint64_t m_commandNumber = 0;
    unsigned int m_session = 0;
    std::vector<std::uint32_t> m_pings;
    ClientCounters m_counters;
};

} // namespace kzrsoak
