#include "Game/GameLogic/SpawnSystem/SpawnGroup.h"

#include <algorithm>
#include <cstdlib>

#include "Core/ISettingsRepostitory.h"
#include "Core/WorldPref.h"
#include "Game/GameEvents/EventSupport.h"
#include "Game/GameLogic/SpawnSystem/ISpawnPoint.h"
#include "Game/GameLogic/SpawnSystem/SpawnGroupNetState.h"
#include "Scene/Object/IObject.h"

namespace kelo::ruv {

int (*SpawnGroup::random)() = &std::rand;

SpawnGroup::SpawnGroup() = default;

SpawnGroup::~SpawnGroup() = default;

IBase* SpawnGroup::queryInterface(unsigned int iid) {
    if (iid == IID_IBase || iid == IID_ISpawnGroup) return static_cast<ISpawnGroup*>(this);
    if (iid == io::IID_INetworkable) return static_cast<io::INetworkable*>(this);
    return nullptr;
}

bool SpawnGroup::getActive(bool isAI) {
    if (!m_active) return false;
    if (!eventsupport::isGameServer()) return true;
    if (isAI ? m_onlyForHuman : m_onlyForAI) return false;
    for (ISpawnPoint* p : m_points)
        if (p->getActive(isAI, m_team)) return true;
    return false;
}

ISpawnPoint* SpawnGroup::getSpawnPoint(bool isAI) {
    m_eligible.clear();
    for (ISpawnPoint* p : m_points)
        if (p->getActive(isAI, m_team)) m_eligible.push_back(p);
    if (m_eligible.empty()) return nullptr;
    const int r = random();
    return m_eligible[static_cast<std::size_t>(r < 0 ? -(r + 1) : r) % m_eligible.size()];
}

const Vec3* SpawnGroup::getPos() {
    if (eventsupport::isGameServer()) {
        const unsigned int tick = WorldPref::getTickCount();
        if (m_groupId >= FirstDynamicSpawnGroupId && tick != m_lastPositionTick) {
            m_lastPositionTick = tick;
            m_positionDirty = true;
        }
        if (m_positionDirty) calcNewPos();
    }
    return &m_position;
}

void SpawnGroup::addSpawnPoint(ISpawnPoint* point) {
    if (m_points.empty()) {
        if (point->getOnlyForAI()) m_onlyForAI = true;
    } else if (m_onlyForAI && !point->getOnlyForAI()) {
        m_onlyForAI = false;
    }
    m_points.push_back(point);
    m_positionDirty = true;
    m_hasSpawnPoints = true;
}

void SpawnGroup::removeSpawnPoint(ISpawnPoint* point) {
    auto it = std::find(m_points.begin(), m_points.end(), point);
    if (it == m_points.end()) return;
    m_points.erase(it);
    m_positionDirty = true;
    m_hasSpawnPoints = !m_points.empty();
}

void SpawnGroup::calcNewPos() {
    Vec3 sum;
    for (ISpawnPoint* p : m_points) {
        auto* object = static_cast<world::IObject*>(p->queryInterface(world::IID_IObject));
        if (object) sum = sum + object->getAbsolutePosition();
    }
    if (m_points.size() >= 2) sum = sum * (1.0f / static_cast<float>(m_points.size()));
    m_position = sum;
    m_positionDirty = false;
}

void SpawnGroup::getUnsignedWorldPosition(std::uint8_t* x, std::uint8_t* z) {
    const int sizeX = settings ? settings->intGet("GLSWorldSizeX", 1024) : 1024;
    const int sizeZ = settings ? settings->intGet("GLSWorldSizeZ", 1024) : 1024;
    const Vec3 p = *getPos();
    auto quantise = [](float c, int half) -> std::uint8_t {
        if (c > static_cast<float>(half)) return 255;
        if (c < static_cast<float>(-half) || half <= 0) return 0;
        return static_cast<std::uint8_t>((c + static_cast<float>(half)) / (2.0f * static_cast<float>(half)) * 255.0f);
    };
    if (x) *x = quantise(p.x, sizeX / 2);
    if (z) *z = quantise(p.z, sizeZ / 2);
}

} // namespace kelo::ruv
