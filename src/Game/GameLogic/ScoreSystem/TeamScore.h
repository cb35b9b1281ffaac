#pragma once
// The score record of one team: its tickets (0 to 9999), rounds won, the ticket state that
// only the game-mode scripts interpret, the ticket-bleed flag and sixteen replicated team
// counters (counter 13 is the team's score in the server browser).
#include <cstdint>

namespace kelo::ruv::world {

class TeamScore {
public:
    static constexpr int MaxTickets = 9999;

    void setTickets(int n) { tickets = n < 0 ? 0 : (n > MaxTickets ? MaxTickets : n); }
    // Callers pass a positive count.
    void subTicket(int n) {
        tickets -= n;
        if (tickets < 0) tickets = 0;
    }
    void setTicketBleed(bool on) { ticketBleed = on; }
    void setTicketState(int state) { ticketState = state; }

    std::int32_t team = 0;
    std::int32_t counters[16] = {};
    std::int32_t tickets = 0;
    std::int32_t roundsWon = 0;
    std::int32_t ticketState = 0;
    bool ticketBleed = false;
};

} // namespace kelo::ruv::world
