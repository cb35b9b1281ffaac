#include "Game/GameLogic/SpawnSystem/SpawnPointTemplate.h"

#include "Game/GameLogic/SpawnSystem/SpawnPoint.h"

#include <cmath>

#include "Game/Objects/Game/ScriptLines.h"
#include "IO/IConsoleSaveable.h"

namespace kelo::ruv {

SpawnPointTemplate::SpawnPointTemplate() { updateFlags(0x50, 0); }

IBase* SpawnPointTemplate::queryInterface(unsigned int iid) {
    if (iid == IID_IBase || iid == world::IID_IObjectTemplate) return static_cast<world::IObjectTemplate*>(this);
    if (iid == IID_ISpawnPointTemplate) return static_cast<ISpawnPointTemplate*>(this);
    if (iid == io::IID_IConsoleSaveable) return static_cast<io::IConsoleSaveable*>(this);
    return nullptr;
}

void* SpawnPointTemplate::queryImplementation(unsigned int cid) {
    return cid == CID_SpawnPointTemplate || cid == world::CID_ObjectTemplate ? this : nullptr;
}

world::IObject* SpawnPointTemplate::createObject() { return new SpawnPoint(this); }

bool SpawnPointTemplate::makeScript(io::IStream* stream) {
    if (!world::ObjectTemplate::makeScript(stream)) return false;
    world::script::Lines lines;
    const float eps = 1.1920929e-7f;
    if (std::fabs(m_offset.x) > eps || std::fabs(m_offset.y - 1.02f) > eps || std::fabs(m_offset.z) > eps)
        lines.add("setSpawnPositionOffset", world::script::vec(m_offset));
    if (m_preventionDelay != 0.0f) lines.num("setSpawnPreventionDelay", m_preventionDelay);
    if (m_group != 0) lines.num("setGroup", m_group);
    if (m_controlPointId != 0xFFFFFFFFu) lines.num("setControlPointId", m_controlPointId);
    if (m_enterOnSpawn) lines.add("setEnterOnSpawn", "1");
    if (m_aiEnterOnSpawn) lines.add("setAIEnterOnSpawn", "1");
    if (m_paratrooper) lines.add("setSpawnAsParaTroper", "1");
    if (m_scatter) lines.add("setScatterSpawnPositions", "1");
    if (m_onlyForHuman) lines.add("setOnlyForHuman", "1");
    if (m_onlyForAI) lines.add("setOnlyForAI", "1");
    if (m_closeToVehicle) lines.add("setAllowSpawnCloseToVehicle", "1");
    return lines.text.empty() || lines.writeTo(stream);
}

} // namespace kelo::ruv
