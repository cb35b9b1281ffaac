// The score manager's replicated state (static networkable 513): the winner, the victory
// type and both team records, sent group by group as they change.
//
// Layout (least significant bit first; docs/rule-network-state.md): the 32-bit mask, then
// the groups of its set bits in the order 0, 1, 24, 26, 28, 2-11, 12, 13, 25, 27, 29,
// 14-23, 30, 31. A signed value is a sign bit (1 negative) and a 17-bit magnitude; a flag
// one bit; a small code (winner, victory type) a sign bit, always 0, and its low 2 bits.
#include <bit>

#include "Core/Debug.h"
#include "Game/GameLogic/ScoreSystem/ScoreManager.h"
#include "Game/GameLogic/ScoreSystem/ScoreManagerNetState.h"
#include "IO/BitStream.h"
#include "IO/Network/RegistredNetworkStats.h"

namespace kelo::ruv::world {

namespace scorenet {

io::RegistredNetworkStats& stats() {
    static io::RegistredNetworkStats s("ScoreManager", Vec3(240.0f, 255.0f, 100.0f));
    return s;
}

constexpr int WireOrder[32] = {0,  1,  24, 26, 28, 2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,
                               13, 25, 27, 29, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 30, 31};

enum class Field { Counter, Tickets, Bleed, State, Rounds, Code };

// The fields of one group, in wire order: f(kind, team record or null, int field, bool
// field, byte field), one of the last three pointers set.
template <class F>
void visitGroup(TeamScore* teams, std::uint8_t& winner, std::uint8_t& victory, int bit, F&& f) {
    auto counter = [&](int team, int n) { f(Field::Counter, &teams[team], &teams[team].counters[n - 1], nullptr, nullptr); };
    if (bit < 24) {
        static constexpr int Counters[10] = {1, 2, 6, 7, 8, 9, 10, 11, 12, 13};
        const int team = bit / 12;
        const int k = bit % 12;
        TeamScore& t = teams[team];
        if (k < 10) {
            counter(team, Counters[k]);
            if (k == 4) counter(team, 15);
        } else if (k == 10) {
            f(Field::Tickets, &t, &t.tickets, nullptr, nullptr);
            f(Field::Bleed, &t, nullptr, &t.ticketBleed, nullptr);
            f(Field::State, &t, &t.ticketState, nullptr, nullptr);
        } else {
            f(Field::Rounds, &t, &t.roundsWon, nullptr, nullptr);
        }
    } else if (bit < 30) {
        const int team = bit & 1;
        if (bit < 26) {
            counter(team, 3);
            counter(team, 16);
        } else {
            counter(team, bit < 28 ? 4 : 5);
        }
    } else if (bit == 30) {
        f(Field::Code, nullptr, nullptr, nullptr, &winner);
    } else {
        f(Field::Code, nullptr, nullptr, nullptr, &victory);
        counter(0, 14);
        counter(1, 14);
    }
}

template <class F>
void visitRecord(ScoreNetRecord& r, int bit, F&& f) {
    visitGroup(r.teams, r.winner, r.victoryType, bit, f);
}

// The values of one group, in order (at most three).
struct GroupValues {
    long long v[3] = {};
    int n = 0;
    bool operator==(const GroupValues& o) const {
        return n == o.n && v[0] == o.v[0] && v[1] == o.v[1] && v[2] == o.v[2];
    }
};

GroupValues valuesOf(ScoreNetRecord& r, int bit) {
    GroupValues g;
    visitRecord(r, bit, [&](Field, TeamScore*, std::int32_t* i, bool* b, std::uint8_t* c) {
        g.v[g.n++] = i ? *i : (b ? (*b ? 1 : 0) : *c);
    });
    return g;
}

void writeSigned17(io::BitStream& s, std::int32_t v) {
    const std::uint32_t magnitude = v < 0 ? 0u - static_cast<std::uint32_t>(v) : static_cast<std::uint32_t>(v);
    s.writeUInt(v < 0 ? 1u : 0u, 1);
    s.writeUInt(magnitude & 0x1FFFFu, 17);
}

} // namespace scorenet

using namespace scorenet;

void ScoreManager::init(void*) {
    if (!m_netRecords) m_netRecords = std::make_unique<ScoreNetRecord[]>(4);
}

void ScoreManager::updateStateMask(unsigned int* maskOut) {
    init(nullptr);
    const int previous = m_netIndex;
    m_netIndex = (m_netIndex + 1) % 4;
    ScoreNetRecord& cur = m_netRecords[m_netIndex];
    ScoreNetRecord& prev = m_netRecords[previous];
    cur.winner = m_winner;
    cur.victoryType = m_victoryType;
    cur.teams[0] = m_teams[0];
    cur.teams[1] = m_teams[1];
    unsigned int mask = maskOut ? *maskOut : 0;
    for (int bit = 0; bit < 32; ++bit)
        if (!(valuesOf(cur, bit) == valuesOf(prev, bit))) mask |= 1u << bit;
    if (maskOut) *maskOut = mask;
}

bool ScoreManager::getNetUpdate(io::BitStream& s, io::BaseLineData*, unsigned int mask, int) {
    init(nullptr);
    const unsigned int start = s.getWritePosition();
    if (mask != 0) {
        const unsigned int needed = 32 + 16 * static_cast<unsigned int>(std::popcount(mask));
        const unsigned int limit = s.getWriteLimit() ? s.getWriteLimit() : s.getBufferSize() * 8u;
        const unsigned int room = limit > start ? limit - start : 0;
        if (room < needed) return false;
    }
    ScoreNetRecord& cur = m_netRecords[m_netIndex];
    s.writeUInt(mask, 32);
    for (int bit : WireOrder) {
        if (!(mask & (1u << bit))) continue;
        visitRecord(cur, bit, [&](Field kind, TeamScore*, std::int32_t* i, bool* b, std::uint8_t* c) {
            if (kind == Field::Code) {
                s.writeUInt(0, 1);
                s.writeUInt(*c & 3u, 2);
            } else if (b) {
                s.writeBool(*b);
            } else {
                writeSigned17(s, *i);
            }
        });
    }
    if (s.getError()) {
        s.clearError();
        return false;
    }
    stats().bitsWritten += s.getWritePosition() - start;
    return true;
}

bool ScoreManager::setNetUpdate(io::BitStream& s, float, bool reset, io::BaseLineData*, int) {
    init(nullptr);
    const unsigned int start = s.getReadPosition();
    makeRoomForNextUpdate(reset);
    ScoreNetRecord& cur = m_netRecords[ringWrite & 3];
    const ScoreNetRecord& prev = m_netRecords[ringPrevious & 3];
    if (&cur != &prev) cur = prev;

    std::uint32_t mask = 0;
    if (!s.readUInt(mask, 32)) {
        s.clearError();
        KZR_LOG << "Failed to read mask";
        return false;
    }
    // Read into a copy: an update that does not read whole changes nothing.
    ScoreNetRecord next = cur;
    for (int bit : WireOrder) {
        if (!(mask & (1u << bit))) continue;
        visitRecord(next, bit, [&](Field kind, TeamScore*, std::int32_t* i, bool* b, std::uint8_t* c) {
            std::uint32_t sign = 0, value = 0;
            if (kind == Field::Code) {
                s.readUInt(sign, 1);
                s.readUInt(value, 2);
                *c = static_cast<std::uint8_t>(sign ? 0u - value : value);
            } else if (b) {
                s.readUInt(value, 1);
                *b = value == 1;
            } else {
                s.readUInt(sign, 1);
                s.readUInt(value, 17);
                *i = sign ? -static_cast<std::int32_t>(value) : static_cast<std::int32_t>(value);
            }
        });
    }
    if (s.getError()) {
        KZR_LOG << "read error";
        s.clearError();
        return false;
    }
    cur = next;
    stats().bitsRead += s.getReadPosition() - start;
    if (mask == 0) return true;

    for (int bit : WireOrder) {
        if (!(mask & (1u << bit))) continue;
        GroupValues g = valuesOf(cur, bit);
        int k = 0;
        visitGroup(m_teams, m_winner, m_victoryType, bit,
                   [&](Field kind, TeamScore* team, std::int32_t* i, bool*, std::uint8_t* c) {
            const long long v = g.v[k++];
            switch (kind) {
            case Field::Tickets: team->setTickets(static_cast<int>(v)); break;
            case Field::State: team->setTicketState(static_cast<int>(v)); break;
            case Field::Bleed: team->setTicketBleed(v != 0); break;
            case Field::Code: *c = static_cast<std::uint8_t>(v); break;
            default: *i = static_cast<std::int32_t>(v); break;
            }
        });
    }
    return true;
}

} // namespace kelo::ruv::world
