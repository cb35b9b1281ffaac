#include "Game/MatchMaking/Server/QueryRateLimiter.h"

#include <algorithm>

#include "Scene/Object/Vars.h"

namespace kelo::ruv {

QueryLimits QueryLimits::fromTunables() {
    QueryLimits l;
    l.unverifiedPerSecond = *Vars::getFloat("query-unverified-per-second", static_cast<float>(l.unverifiedPerSecond));
    l.unverifiedBurst = *Vars::getFloat("query-unverified-burst", static_cast<float>(l.unverifiedBurst));
    l.verifiedPerSecond = *Vars::getFloat("query-verified-per-second", static_cast<float>(l.verifiedPerSecond));
    l.verifiedBurst = *Vars::getFloat("query-verified-burst", static_cast<float>(l.verifiedBurst));
    l.bytesPerSecond = *Vars::getFloat("query-bytes-per-second", static_cast<float>(l.bytesPerSecond));
    l.maxSources = std::max(1, *Vars::getInt("query-max-sources", l.maxSources));
    l.datagramsPerThink = std::max(1, *Vars::getInt("query-datagrams-per-frame", l.datagramsPerThink));
    return l;
}

bool QueryRateLimiter::Bucket::take(double amount, double rate, double burst, double now) {
    // A clock that steps back refills nothing.
    if (now > stamp) {
        tokens = std::min(burst, tokens + (now - stamp) * rate);
        stamp = now;
    }
    if (!(tokens >= amount)) return false;
    tokens -= amount;
    return true;
}

QueryRateLimiter::QueryRateLimiter(const QueryLimits& limits) : m_limits(limits) {
    m_limits.maxSources = std::max(1, m_limits.maxSources);
    m_bytes = Bucket{m_limits.bytesPerSecond, 0.0};
    m_bytes.stamp = -1e300; // full at the first reply, whatever the clock reads
}

bool QueryRateLimiter::allowReply(std::uint32_t address, Kind kind, double now) {
    auto it = m_sources.find(address);
    if (it == m_sources.end()) {
        if (m_sources.size() >= static_cast<std::size_t>(m_limits.maxSources)) {
            m_sources.erase(m_byAge.back());
            m_byAge.pop_back();
        }
        m_byAge.push_front(address);
        Source s{Bucket{m_limits.unverifiedBurst, now}, Bucket{m_limits.verifiedBurst, now}, m_byAge.begin()};
        it = m_sources.emplace(address, s).first;
    } else {
        m_byAge.splice(m_byAge.begin(), m_byAge, it->second.age);
    }
    Source& s = it->second;
    if (kind == Unverified)
        return s.unverified.take(1.0, m_limits.unverifiedPerSecond, m_limits.unverifiedBurst, now);
    return s.verified.take(1.0, m_limits.verifiedPerSecond, m_limits.verifiedBurst, now);
}

bool QueryRateLimiter::bytesAvailable(std::size_t bytes, double now) {
    if (m_bytes.stamp < -1e299) m_bytes.stamp = now;
    return m_bytes.take(0.0, m_limits.bytesPerSecond, m_limits.bytesPerSecond, now) &&
           m_bytes.tokens >= static_cast<double>(bytes);
}

bool QueryRateLimiter::allowBytes(std::size_t bytes, double now) {
    if (m_bytes.stamp < -1e299) m_bytes.stamp = now;
    return m_bytes.take(static_cast<double>(bytes), m_limits.bytesPerSecond, m_limits.bytesPerSecond, now);
}

} // namespace kelo::ruv
