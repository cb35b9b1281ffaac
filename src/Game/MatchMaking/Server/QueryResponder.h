#pragma once
// The protocol side of the query port, without the socket: reads one datagram of the
// standard server-browser query protocol, checks the sender against its rate limits and
// builds the reply datagrams from the reporting callbacks (docs/server-browser-query.md).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Game/MatchMaking/Server/QueryRateLimiter.h"
#include "Game/MatchMaking/Server/qr2.h"

namespace kelo::ruv {

// The value one callback answers for one key.
struct qr2_buffer_s {
    std::string value;
    std::string* target = nullptr; // where the value goes (`value` when null)
    bool set = false;
    std::string& destination() { return target ? *target : value; }
};
// The key ids one key-list callback answers.
struct qr2_keybuffer_s {
    std::vector<int>* keys;
};

struct QueryCallbacks {
    qr2_serverkeycallback_t server = nullptr;
    qr2_playerteamkeycallback_t player = nullptr;
    qr2_playerteamkeycallback_t team = nullptr;
    qr2_keylistcallback_t keyList = nullptr;
    qr2_countcallback_t count = nullptr;
    qr2_adderrorcallback_t addError = nullptr;
    void* userData = nullptr;
};

// The name of a key id (standard or registered), or null.
const char* queryKeyName(int keyId);
void registerQueryKeyName(int keyId, const char* name);

class QueryResponder {
public:
    static constexpr std::size_t SecretSize = 16;
    static constexpr int ChallengeWindowSeconds = 60;
    // Values longer than this are cut, so that one pair always fits a datagram.
    static constexpr std::size_t MaxValueLength = 255;

    QueryResponder(const QueryCallbacks& callbacks, const QueryLimits& limits, const std::uint8_t* secret);

    // Reads one datagram from address:port (host order) and appends the datagrams to send
    // back to `out` (none for a dropped query).
    void handle(const std::uint8_t* data, std::size_t len, std::uint32_t address, std::uint16_t port, double now,
                std::vector<std::string>& out);

    // The challenge that a source gets at `now`; the previous window's stays valid too.
    std::int32_t challengeFor(std::uint32_t address, std::uint16_t port, double now) const;
    bool challengeValid(std::int32_t challenge, std::uint32_t address, std::uint16_t port, double now) const;

    const QueryLimits& limits() const { return m_limits; }
    const QueryRateLimiter& rateLimiter() const { return m_rate; }

    struct KeyList {
        bool all = false;
        std::vector<std::uint8_t> ids; // empty and not all: nothing asked
        bool asked() const { return all || !ids.empty(); }
    };
    struct Query {
        std::uint8_t id[4] = {};
        bool verified = false;
        bool split = false;
        KeyList lists[3];
    };
    // Parses a query datagram (type 0); false when it is malformed.
    bool parseQuery(const std::uint8_t* data, std::size_t len, std::uint32_t address, std::uint16_t port, double now,
                    Query& query) const;

private:
    // One section of a reply: column names (empty for a values-only list) and cells.
    struct Section {
        bool asked = false;
        bool named = false;
        std::vector<const std::string*> names; // the key names' own texts
        std::vector<std::string> cells; // rows * columns (server: one row)
        std::size_t columns = 0;
        std::size_t rows = 0;
    };
    std::int32_t challengeForWindow(std::uint32_t address, std::uint16_t port, std::int64_t window) const;
    void collect(const Query& q);
    void collectSection(qr2_key_type type, const KeyList& list, Section& s);
    void writeSingle(const Query& q, std::vector<std::string>& out);
    void writeSplit(const Query& q, std::vector<std::string>& out);
    void writeSplitSingle(const Query& q, std::vector<std::string>& out);

    QueryCallbacks m_cb;
    QueryLimits m_limits;
    QueryRateLimiter m_rate;
    std::uint8_t m_secret[SecretSize];
    Section m_sections[3];
    std::vector<int> m_keyScratch;
};

} // namespace kelo::ruv
