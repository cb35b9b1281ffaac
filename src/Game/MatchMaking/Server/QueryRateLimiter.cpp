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
    l.unverifiedBytesPerSecond =
        *Vars::getFloat("query-unverified-bytes-per-second", static_cast<float>(l.unverifiedBytesPerSecond));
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
    m_bytes = Bucket{m_limits.bytesPerSecond, -1e300};
    m_unverifiedBytes = Bucket{m_limits.unverifiedBytesPerSecond, -1e300};
}

QueryRateLimiter::Bucket& QueryRateLimiter::refilled(Bucket& b, double rate, double now) {
    if (b.stamp < -1e299) b.stamp = now;
    b.take(0.0, rate, rate, now);
    return b;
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

bool QueryRateLimiter::bytesAvailable(std::size_t bytes, Kind kind, double now) {
    const double need = static_cast<double>(bytes);
    if (!(refilled(m_bytes, m_limits.bytesPerSecond, now).tokens >= need)) return false;
    return kind == Verified || refilled(m_unverifiedBytes, m_limits.unverifiedBytesPerSecond, now).tokens >= need;
}

bool QueryRateLimiter::allowBytes(std::size_t bytes, Kind kind, double now) {
    if (!bytesAvailable(bytes, kind, now)) return false;
    m_bytes.tokens -= static_cast<double>(bytes);
    if (kind == Unverified) m_unverifiedBytes.tokens -= static_cast<double>(bytes);
    return true;
}

} // namespace kelo::ruv
