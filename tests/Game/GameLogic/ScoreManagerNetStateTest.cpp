// The score manager's replicated state: a server manager's mask and writer against a
// client manager's reader, the wire encodings, the room check and unreadable updates.
#include <gtest/gtest.h>

#include "Game/GameLogic/ScoreSystem/ScoreManager.h"
#include "Game/GameLogic/ScoreSystem/ScoreManagerNetState.h"
#include "IO/BitStream.h"
#include "support/LogCapture.h"

namespace scorenettest {

using namespace kelo::ruv;
using namespace kelo::ruv::world;

class ScoreReplication : public ::testing::Test {
protected:
    ScoreReplication() {
        server.init(nullptr);
        client.init(nullptr);
        send(); // level: both sides begin alike
    }
    unsigned int send() {
        unsigned int mask = 0;
        server.updateStateMask(&mask);
        s.clear();
        EXPECT_TRUE(server.getNetUpdate(s, nullptr, mask, io::StatePrecisionGhost));
        bits = s.getWritePosition();
        s.startReading();
        EXPECT_TRUE(client.setNetUpdate(s, 0.0f, false, nullptr, 0));
        EXPECT_EQ(s.getReadPosition(), bits);
        s.setReadPosition(0);
        return mask;
    }
    std::uint32_t field(unsigned int n) {
        std::uint32_t v = 0;
        EXPECT_TRUE(s.readUInt(v, n));
        return v;
    }

    ScoreManager server, client;
    io::BitStream s{512};
    unsigned int bits = 0;
};

TEST_F(ScoreReplication, TicketsOfTeamOneAreOneGroupOf69Bits) {
    server.getTeamScore(1).setTickets(150);
    EXPECT_EQ(send(), ScoreMaskTeam1Tickets);
    EXPECT_EQ(bits, 69u);
    EXPECT_EQ(field(32), ScoreMaskTeam1Tickets);
    EXPECT_EQ(field(1), 0u);
    EXPECT_EQ(field(17), 150u);
    EXPECT_EQ(field(1), 0u); // bleed
    EXPECT_EQ(field(18), 0u); // ticket state
    EXPECT_EQ(client.getTeamScore(1).tickets, 150);
    EXPECT_EQ(client.getTeamScore(2).tickets, 0);
}

TEST_F(ScoreReplication, EveryGroupReachesTheClient) {
    for (int team = 1; team <= 2; ++team) {
        TeamScore& t = server.getTeamScore(team);
        for (int c = 0; c < 16; ++c) t.counters[c] = team * 100 + c - 50; // some negative
        t.setTickets(300 + team);
        t.roundsWon = team;
        t.setTicketState(-team);
        t.setTicketBleed(team == 2);
    }
    server.forceSetWinner(2);
    server.setVictoryType(3);
    EXPECT_EQ(send(), 0xFFFFFFFFu);
    for (int team = 1; team <= 2; ++team) {
        TeamScore& a = server.getTeamScore(team);
        TeamScore& b = client.getTeamScore(team);
        for (int c = 0; c < 16; ++c) EXPECT_EQ(b.counters[c], a.counters[c]) << team << " counter " << c + 1;
        EXPECT_EQ(b.tickets, a.tickets);
        EXPECT_EQ(b.roundsWon, a.roundsWon);
        EXPECT_EQ(b.ticketState, a.ticketState);
        EXPECT_EQ(b.ticketBleed, a.ticketBleed);
    }
    EXPECT_EQ(client.getWinner(), 2);
    EXPECT_EQ(client.getVictoryType(), 3);

    // Each change marks only its own group.
    const struct {
        void (*change)(ScoreManager&);
        unsigned int mask;
    } groups[] = {{[](ScoreManager& m) { m.getTeamScore(1).counters[14] = 1; }, 0x10},
                  {[](ScoreManager& m) { m.getTeamScore(2).counters[15] = 1; }, 0x2000000},
                  {[](ScoreManager& m) { m.getTeamScore(2).counters[3] = 1; }, 0x8000000},
                  {[](ScoreManager& m) { m.getTeamScore(1).counters[13] = 1; }, 0x80000000},
                  {[](ScoreManager& m) { m.getTeamScore(2).setTicketBleed(false); }, 0x400000},
                  {[](ScoreManager& m) { m.getTeamScore(1).roundsWon = 9; }, 0x800}};
    for (const auto& g : groups) {
        g.change(server);
        EXPECT_EQ(send(), g.mask);
    }
    EXPECT_EQ(client.getTeamScore(1).counters[13], 1);
    EXPECT_EQ(client.getTeamScore(1).roundsWon, 9);
}

TEST_F(ScoreReplication, SignedValuesAndSmallCodes) {
    server.getTeamScore(2).counters[0] = -4; // bit 12
    EXPECT_EQ(send(), 0x1000u);
    field(32);
    EXPECT_EQ(field(1), 1u);
    EXPECT_EQ(field(17), 4u);
    EXPECT_EQ(client.getTeamScore(2).counters[0], -4);

    server.forceSetWinner(2);
    EXPECT_EQ(send(), ScoreMaskWinner);
    field(32);
    EXPECT_EQ(field(1), 0u);
    EXPECT_EQ(field(1), 0u);
    EXPECT_EQ(field(1), 1u);

    // The victory type's reset value 4 does not fit its two bits.
    const struct {
        unsigned char sent, received;
    } types[] = {{3, 3}, {4, 0}};
    for (const auto& t : types) {
        server.setVictoryType(t.sent);
        send();
        EXPECT_EQ(client.getVictoryType(), t.received);
    }
}

TEST_F(ScoreReplication, AnEmptyMaskIs32BitsAndAStreamWithoutRoomIsLeftAlone) {
    EXPECT_EQ(send(), 0u);
    EXPECT_EQ(bits, 32u);

    io::BitStream small(64);
    small.setWriteLimit(100);
    EXPECT_FALSE(server.getNetUpdate(small, nullptr, 0x1F, 0)); // needs 32 + 5 x 16 = 112
    EXPECT_EQ(small.getWritePosition(), 0u);
    EXPECT_FALSE(small.getError());
}

TEST_F(ScoreReplication, TicketsBeyondTheLimitAreClampedByTheTeamRecord) {
    io::BitStream r(32);
    r.writeUInt(ScoreMaskTeam2Tickets, 32);
    r.writeUInt(0, 1);
    r.writeUInt(12000, 17);
    r.writeUInt(1, 1);
    r.writeUInt(0, 18);
    r.startReading();
    EXPECT_TRUE(client.setNetUpdate(r, 0.0f, false, nullptr, 0));
    EXPECT_EQ(client.getTeamScore(2).tickets, TeamScore::MaxTickets);
    EXPECT_TRUE(client.getTeamScore(2).ticketBleed);
}

TEST_F(ScoreReplication, AnUpdateThatDoesNotReadWholeChangesNothing) {
    server.getTeamScore(1).setTickets(80);
    server.getTeamScore(2).counters[12] = 7;
    unsigned int mask = 0;
    server.updateStateMask(&mask);
    s.clear();
    ASSERT_TRUE(server.getNetUpdate(s, nullptr, mask, 0));
    const unsigned int size = s.getWritePosition();
    const std::vector<std::uint8_t> bytes(s.getBuffer(), s.getBuffer() + s.getByteSize());
    kzrtest::LogCapture log;
    for (unsigned int cut = 0; cut < size; ++cut) {
        io::BitStream r(32);
        r.setData(bytes.data(), static_cast<unsigned int>(bytes.size()));
        r.setBitSize(cut);
        r.startReading();
        EXPECT_FALSE(client.setNetUpdate(r, 0.0f, false, nullptr, 0)) << cut;
        EXPECT_FALSE(r.getError());
        EXPECT_EQ(client.getTeamScore(1).tickets, 0);
        EXPECT_EQ(client.getTeamScore(2).counters[12], 0);
    }
    EXPECT_TRUE(log.contains(DT_Log, "Failed to read mask"));
    EXPECT_TRUE(log.contains(DT_Log, "read error"));
}

} // namespace scorenettest
