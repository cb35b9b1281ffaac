#include "Animation/BoneAnimation/BoneManager.h"

#include "Core/StringUtil.h"

namespace kelo::ruv::anim {

BoneManager& BoneManager::getInstance() {
    static BoneManager instance;
    return instance;
}

std::uint16_t BoneManager::addBoneName(const std::string& name) {
    for (std::size_t i = 0; i < m_names.size(); ++i)
        if (equalsIgnoreCase(m_names[i], name)) return static_cast<std::uint16_t>(i);
    if (m_names.size() >= 0xffff) return 0xffff;
    m_names.push_back(name);
    return static_cast<std::uint16_t>(m_names.size() - 1);
}

const std::string& BoneManager::getBoneName(std::uint16_t index) const {
    static const std::string none;
    return index < m_names.size() ? m_names[index] : none;
}

} // namespace kelo::ruv::anim
