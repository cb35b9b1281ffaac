#pragma once
// Limits on what the query port sends to strangers: per source address, a bucket of
// unverified replies and a bucket of challenge or verified replies; one byte bucket for
// everything the port sends and a smaller one that replies to sources which have not echoed
// a challenge (challenges and unverified answers) also draw from, so that the port is a poor
// amplifier. At most `maxSources` addresses are tracked; the one seen least recently makes
// room for a new one. Times are seconds of a caller's clock.
#include <cstddef>
#include <cstdint>
#include <list>
#include <unordered_map>

namespace kelo::ruv {

struct QueryLimits {
    double unverifiedPerSecond = 1.0;
    double unverifiedBurst = 3.0;
    double verifiedPerSecond = 10.0;
    double verifiedBurst = 10.0;
    double bytesPerSecond = 256.0 * 1024.0;
    double unverifiedBytesPerSecond = 64.0 * 1024.0;
    int maxSources = 4096;
    int datagramsPerThink = 256;
    int maxReplyDatagram = 1400;

    // The defaults, overridden by the tunables "query-unverified-per-second",
    // "query-unverified-burst", "query-verified-per-second", "query-verified-burst",
    // "query-bytes-per-second", "query-max-sources" and "query-datagrams-per-frame".
    static QueryLimits fromTunables();
};

class QueryRateLimiter {
public:
    enum Kind { Unverified, Verified };

    explicit QueryRateLimiter(const QueryLimits& limits);

    // Takes one reply of the kind from the source's bucket; false when it is empty.
    bool allowReply(std::uint32_t address, Kind kind, double now);
    // Takes the bytes of a reply to a source of the kind from the port's byte bucket (and,
    // for an unverified source, from the unverified one too); false (and nothing taken)
    // when they are not all there.
    bool allowBytes(std::size_t bytes, Kind kind, double now);
    // Whether the buckets a reply of the kind draws from hold at least that much now
    // (nothing taken).
    bool bytesAvailable(std::size_t bytes, Kind kind, double now);
    std::size_t trackedSources() const { return m_sources.size(); }

private:
    struct Bucket {
        double tokens;
        double stamp;
        bool take(double amount, double rate, double burst, double now);
    };
    struct Source {
        Bucket unverified;
        Bucket verified;
        std::list<std::uint32_t>::iterator age;
    };

    QueryLimits m_limits;
    std::unordered_map<std::uint32_t, Source> m_sources;
    std::list<std::uint32_t> m_byAge; // most recently seen first
    // Full at the first reply, whatever the caller's clock reads then.
    Bucket& refilled(Bucket& b, double rate, double now);

    Bucket m_bytes;
    Bucket m_unverifiedBytes;
};

} // namespace kelo::ruv
