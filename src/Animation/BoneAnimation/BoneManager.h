#pragma once
// The process-wide registry of bone names: each name (compared without regard to case) gets
// a 16-bit index on first use.
#include <cstdint>
#include <string>
#include <vector>

namespace kelo::ruv::anim {

class BoneManager {
public:
    static BoneManager& getInstance();
    // The index of the name, added when new; 0xffff once the registry is full.
    std::uint16_t addBoneName(const std::string& name);
    // The name of an index; empty for an unknown one.
    const std::string& getBoneName(std::uint16_t index) const;

private:
    std::vector<std::string> m_names;
};

} // namespace kelo::ruv::anim
