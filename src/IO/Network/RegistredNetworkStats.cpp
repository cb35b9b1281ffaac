#include "IO/Network/RegistredNetworkStats.h"

namespace kelo::ruv::io {

std::map<std::string, RegistredNetworkStats*>& RegistredNetworkStats::getNetworkStatsMap() {
    static std::map<std::string, RegistredNetworkStats*> entries;
    return entries;
}

RegistredNetworkStats::RegistredNetworkStats(const std::string& n, const Vec3& c) : name(n), colour(c) {
    getNetworkStatsMap().emplace(name, this);
}

RegistredNetworkStats::~RegistredNetworkStats() {
    auto& entries = getNetworkStatsMap();
    auto it = entries.find(name);
    if (it != entries.end() && it->second == this) entries.erase(it);
}

RegistredNetworkStats* RegistredNetworkStats::getNetWorkStats(const std::string& n) {
    auto& entries = getNetworkStatsMap();
    auto it = entries.find(n);
    return it == entries.end() ? nullptr : it->second;
}

} // namespace kelo::ruv::io
