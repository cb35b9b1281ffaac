#pragma once
// The game logic's record of finished rounds, newest last. The end-of-round block carries
// its last entries to the clients.
#include <deque>
#include <string>

namespace kelo::ruv {

class TicketHistory {
public:
    struct Team {
        std::string teamName;
        int tickets = 0;
    };
    struct Ticket {
        std::string mapName;
        std::string gameMode;
        int maxPlayers = 0;
        int victoryType = 0;
        int winner = 0;
        Team teams[2]; // team 1, team 2
    };

    std::deque<Ticket> entries;
};

} // namespace kelo::ruv
