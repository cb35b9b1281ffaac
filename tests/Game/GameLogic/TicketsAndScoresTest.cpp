// Tickets with their bleed, limits and start values; the score manager and the team and
// player score records.
#include <cmath>
#include <limits>

#include "Game/GameLogic/GameLogicFixture.h"
#include "Game/Python/ScriptEvent.h"

namespace gamelogictest {
namespace {

class Tickets : public GameLogicFixture {};

TEST_F(Tickets, BleedTakesOneTicketPerWholeDebtAndNeverGoesBelowZero) {
    logic->setNumberOfTickets(1, 10);
    logic->setTicketChangePerSecond(1, -0.5f);
    EXPECT_TRUE(scores->getTeamScore(1).ticketBleed);
    std::vector<int> lostAt;
    int previous = 10;
    for (int tick = 1; tick <= 600; ++tick) {
        logic->uPlayingTicketSystem(1.0f / 30.0f);
        const int now = scores->getTeamScore(1).tickets;
        if (now != previous) lostAt.push_back(tick);
        previous = now;
    }
    ASSERT_GE(lostAt.size(), 9u);
    for (std::size_t i = 1; i < lostAt.size(); ++i) {
        EXPECT_GE(lostAt[i] - lostAt[i - 1], 59);
        EXPECT_LE(lostAt[i] - lostAt[i - 1], 61);
    }
    logic->setNumberOfTickets(2, 3);
    logic->setTicketChangePerSecond(2, -100.0f);
    logic->uPlayingTicketSystem(1.0f / 30.0f);
    EXPECT_EQ(scores->getTeamScore(2).tickets, 0);
    logic->setTicketChangePerSecond(2, 2.0f);
    logic->setNumberOfTickets(2, 5);
    for (int i = 0; i < 100; ++i) logic->uPlayingTicketSystem(1.0f / 30.0f);
    EXPECT_EQ(scores->getTeamScore(2).tickets, 5);
}

TEST_F(Tickets, LimitsFireOnceWhenCrossedFromAbove) {
    logic->setTicketLimit(1, 1, 100);
    logic->setTicketLimit(1, 2, 50);
    logic->setTicketLimit(1, 2, 20); // an id keeps its first value
    EXPECT_EQ(logic->getTicketLimit(1, 2), 50);
    EXPECT_EQ(logic->getTicketLimit(1, 9), 0);
    EXPECT_EQ(logic->getTicketLimit(3, 1), -1);
    logic->setNumberOfTickets(1, 101);
    logic->uPlayingTicketSystem(0.0f);
    g_scriptCalls.clear();
    for (int tickets : {100, 99, 51, 50, 49}) {
        logic->setNumberOfTickets(1, static_cast<unsigned int>(tickets));
        logic->uPlayingTicketSystem(0.0f);
    }
    ASSERT_EQ(g_scriptCalls.size(), 2u);
    EXPECT_EQ(g_scriptCalls[0].event, python::SETicketLimitReached);
    EXPECT_EQ(g_scriptCalls[0].a, 1);
    EXPECT_EQ(g_scriptCalls[0].b, -1);
    EXPECT_EQ(g_scriptCalls[1].b, -2);
}

TEST_F(Tickets, StartTicketsByMapSize) {
    EXPECT_EQ(logic->getDefaultNumberOfTicketsEx(24, 1), 50u); // empty table: the default
    logic->setDefaultNumberOfTicketsEx(32, 1, 300);
    EXPECT_EQ(logic->getDefaultNumberOfTicketsEx(8, 1), 300u);
    logic->setDefaultNumberOfTicketsEx(16, 1, 150);
    logic->setDefaultNumberOfTicketsEx(64, 1, 400);
    const std::pair<unsigned int, unsigned int> cases[] = {{24, 300}, {64, 400}, {100, 400}, {10, 150}};
    for (auto [size, tickets] : cases) EXPECT_EQ(logic->getDefaultNumberOfTicketsEx(size, 1), tickets) << size;
    server.maxPlayers = 24;
    EXPECT_EQ(logic->getDefaultNumberOfTickets(1), 300u);
    EXPECT_EQ(logic->getDefaultNumberOfTicketsEx(24, 3), 0u);
}

TEST_F(Tickets, BadTeamsAndValuesFromScripts) {
    logic->setTicketChangePerSecond(3, -1.0f);
    EXPECT_FLOAT_EQ(logic->getTicketChangePerSecond(3), -1.0f);
    EXPECT_EQ(logic->getNumberOfTickets(0), 0);
    EXPECT_EQ(logic->getTicketState(7), -1);
    logic->setNumberOfTickets(1, 12000u);
    EXPECT_EQ(scores->getTeamScore(1).tickets, 9999);
    logic->setNumberOfTickets(2, 4000000000u); // negative as a signed count
    EXPECT_EQ(scores->getTeamScore(2).tickets, 0);
    logic->setTicketChangePerSecond(1, std::numeric_limits<float>::quiet_NaN());
    logic->uPlayingTicketSystem(std::numeric_limits<float>::infinity());
    EXPECT_EQ(scores->getTeamScore(1).tickets, 9999);
}

TEST(TeamScore, TicketsClampToTheirRange) {
    TeamScore t;
    const std::pair<int, int> cases[] = {{-5, 0}, {10000, 9999}, {9999, 9999}, {17, 17}};
    for (auto [set, got] : cases) {
        t.setTickets(set);
        EXPECT_EQ(t.tickets, got) << set;
    }
    t.setTickets(3);
    t.subTicket(5);
    EXPECT_EQ(t.tickets, 0);
}

TEST_F(Tickets, ScoreManagerDefaultsResetAndWinner) {
    ScoreManager fresh;
    EXPECT_EQ(fresh.getKill(), 2);
    EXPECT_EQ(fresh.getTK(), -4);
    EXPECT_EQ(fresh.getTeamDamage(), -2);
    EXPECT_EQ(fresh.getTeamVehicleDamage(), -1);
    EXPECT_FLOAT_EQ(fresh.getHealScoreLimit(), 100.0f);
    EXPECT_FLOAT_EQ(fresh.getRepairScoreLimit(), 100.0f);
    EXPECT_FLOAT_EQ(fresh.getAmmoScoreLimit(), 100.0f);
    EXPECT_FLOAT_EQ(fresh.getTeamDamageLimit(), 50.0f);
    EXPECT_FLOAT_EQ(fresh.getTeamVehicleDamageLimit(), 25.0f);
    EXPECT_EQ(fresh.getVictoryType(), 4);
    EXPECT_EQ(fresh.getTeamScore(2).team, 2);
    EXPECT_EQ(fresh.queryInterface(io::IID_INetworkable), static_cast<io::INetworkable*>(&fresh));

    fresh.setWinner(3); // stored, counts nothing
    EXPECT_EQ(fresh.getWinner(), 3);
    fresh.setWinner(1);
    fresh.getTeamScore(1).setTicketState(7);
    fresh.getTeamScore(1).setTickets(40);
    fresh.getTeamScore(1).counters[12] = 9;
    fresh.reset();
    EXPECT_EQ(fresh.getWinner(), 0);
    EXPECT_EQ(fresh.getTeamScore(1).tickets, 0);
    EXPECT_EQ(fresh.getTeamScore(1).counters[12], 0);
    EXPECT_EQ(fresh.getTeamScore(1).roundsWon, 1);
    EXPECT_EQ(fresh.getTeamScore(1).ticketState, 7);
    EXPECT_EQ(&fresh.getTeamScore(5), &fresh.getTeamScore(1)); // logged, never outside the records
}

TEST(PlayerScoreData, SupportPointsFractionsAndCounters) {
    PlayerScoreData d;
    d.addToHealScoreAmount(99.0f, nullptr);
    EXPECT_FALSE(d.receiveHealScore(100.0f));
    d.addToHealScoreAmount(250.0f, nullptr);
    int paid = 0;
    while (d.receiveHealScore(100.0f)) ++paid;
    EXPECT_EQ(paid, 3);
    EXPECT_FLOAT_EQ(d.healScoreAmount, 49.0f);

    const std::pair<float, int> fractions[] = {{0.999f, 0}, {1.0f, 1}, {-2.25f, -2}, {2.7f, 2}};
    for (auto [f, n] : fractions) {
        PlayerScoreData s;
        s.addFractionalScore(f);
        EXPECT_EQ(s.receiveFractionalScore(), n != 0) << f;
        EXPECT_EQ(s.score, n) << f;
    }
    d.addBulletsFired(7, 8);
    d.addBulletsFired(7, 8);
    EXPECT_EQ(d.bulletsFired[7], 16);
    d.bulletsGivingDamage[3] = 65535;
    d.addBulletsGivingDamage(3, 1, nullptr);
    EXPECT_EQ(d.bulletsGivingDamage[3], 0);
    d.rank = 5;
    d.firstPlace = 2;
    d.kills = 4;
    d.reset();
    EXPECT_EQ(d.kills, 0);
    EXPECT_EQ(d.rank, 5u);
    EXPECT_EQ(d.firstPlace, 2);
}

} // namespace
} // namespace gamelogictest
