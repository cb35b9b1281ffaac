#pragma once
// Named counters of the bits that one networkable type writes and reads; the network
// statistics sample and reset them. One static entry per type, kept in a process-wide map.
#include <cstdint>
#include <map>
#include <string>

#include "Math/Vector.h"

namespace kelo::ruv::io {

class RegistredNetworkStats {
public:
    // Enters itself under the name; an earlier entry of the same name stays in the map.
    RegistredNetworkStats(const std::string& name, const Vec3& colour);
    ~RegistredNetworkStats();
    RegistredNetworkStats(const RegistredNetworkStats&) = delete;
    RegistredNetworkStats& operator=(const RegistredNetworkStats&) = delete;

    static RegistredNetworkStats* getNetWorkStats(const std::string& name);
    static std::map<std::string, RegistredNetworkStats*>& getNetworkStatsMap();

    std::string name;
    std::uint32_t bitsWritten = 0;
    std::uint32_t bitsRead = 0;
    Vec3 colour;
};

} // namespace kelo::ruv::io
