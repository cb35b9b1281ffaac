// libFuzzer target: the player back end's replies (the key table reader and what the
// statistics, awards, unlock, leaderboard and player-search queries make of its rows) on
// arbitrary bytes, with the queries in script mode so their answers are reported. Seeds:
// fuzz/seeds/backend_reply_fuzz (a statistics, an awards and an unlocks reply).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Game/Persistence/BackendQueries.h"

namespace {

std::size_t g_reported = 0;

void installReporter() {
    using namespace kelo::ruv;
    BackendReplyReporter r;
    r.setCurrent = [](IBase* query) { g_reported += query != nullptr; };
    r.text = [](BackendReply, bool, int, const std::string& text) { g_reported += text.size(); };
    r.unlocks = [](int, const std::vector<int>& ids) {
        for (int id : ids) g_reported += static_cast<unsigned int>(id);
    };
    r.awards = [](int, const std::vector<std::vector<int>>& awards) {
        for (const auto& a : awards) g_reported += a.size() == 2 ? 1 : 1000;
    };
    setBackendReplyReporter(r);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kelo::ruv;
    static const bool installed = (installReporter(), true);
    (void)installed;
    const std::string reply(reinterpret_cast<const char*>(data), size);
    // No HTTP client: the starts are refused but leave the queries in script mode.
    PlayerStats stats;
    stats.getStats(1, "", true, true);
    stats.onGetComplete(reply);
    for (unsigned int row = 0; row < 4; ++row) stats.getKeyValue(row, "rank");
    PlayerAwards awards;
    awards.getAwards(1, true, true);
    awards.onGetComplete(reply);
    PlayerUnlocks unlocks;
    std::vector<int> ids;
    unlocks.getUnlocks(1, true, ids);
    unlocks.onGetComplete(reply);
    LeaderBoard board;
    board.onGetComplete(reply);
    SearchForPlayer search;
    search.onGetComplete(reply);
    std::vector<ISearchForPlayer::Player> players;
    search.getPlayers(players);
    return 0;
}
