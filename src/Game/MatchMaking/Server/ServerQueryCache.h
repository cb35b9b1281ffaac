#pragma once
#include <string>
#include <vector>

#include "Game/MatchMaking/Server/IServerQueryCache.h"
#include "Game/MatchMaking/Server/IServerQuerySource.h"

namespace kelo::ruv {

class ServerQueryCache : public IServerQueryCache {
public:
    static constexpr int MaxPlayers = 64;

    // Every text empty but the build number and the operating system.
    ServerQueryCache();

    const char* getServerKey(ServerQueryKey key) const override;
    int getNumPlayers() const override { return m_numPlayers; }
    const char* getPlayerKey(int index, PlayerQueryKey key) const override;
    // Rewrites the server entries and the first records from the query source. Records
    // at and above the new player count keep the texts an earlier refresh left there.
    void update() override;

private:
    std::string m_server[SQK_Count];
    int m_numPlayers = 0;
    std::string m_players[MaxPlayers][PQK_Count];
    // Reused on every refresh.
    ServerQueryValues m_values;
    std::vector<QueryPlayer> m_sorted;
};

} // namespace kelo::ruv
