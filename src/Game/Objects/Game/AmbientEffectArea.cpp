#include "Game/Objects/Game/AmbientEffectArea.h"

#include <cmath>

#include "Core/Debug.h"
#include "Core/WorldPref.h"
#include "Game/GameEvents/ObjectEvents.h"
#include "Game/IGame.h"
#include "Game/Objects/Base/ObjectTypeIds.h"
#include "Game/Objects/Game/AmbientEffectAreaTemplate.h"
#include "Game/Objects/Game/GameRuleSupport.h"
#include "IO/Network/INetworkable.h"
#include "Physics/Heightmap/IHeightmapCluster.h"
#include "Scene/Object/IPlayer.h"

namespace kelo::ruv::world {

int ambientAreaId = 0;
AmbientEffectAreaManager* AmbientEffectAreaManager::m_instance = nullptr;

// The area ------------------------------------------------------------------------------------------

AmbientEffectArea::AmbientEffectArea(const AmbientEffectAreaTemplate* tmpl)
    : Bundle(tmpl), m_template(tmpl), m_id(ambientAreaId++) {}

AmbientEffectArea::~AmbientEffectArea() {
    if (AmbientEffectAreaManager::m_instance) AmbientEffectAreaManager::m_instance->removeAmbientEffectArea(this);
}

void AmbientEffectArea::init() {
    Bundle::init();
    if (AmbientEffectAreaManager::m_instance) AmbientEffectAreaManager::m_instance->addAmbientEffectArea(this);
}

void AmbientEffectArea::destroy(bool removeFromParent) {
    for (WeakPtr<IObject>& e : m_liveEffects)
        if (IObject* effect = e.get()) effect->destroy(true);
    m_liveEffects.clear();
    if (AmbientEffectAreaManager::m_instance) AmbientEffectAreaManager::m_instance->removeAmbientEffectArea(this);
    Bundle::destroy(removeFromParent);
}

int AmbientEffectArea::getTriggerId() const { return m_template->triggerId; }
bool AmbientEffectArea::isNetworked() const { return m_template->numNetworkedEffects > 0; }
float AmbientEffectArea::getRadius() const { return m_template->radius; }
bool AmbientEffectArea::getAllowsObjectTie() const { return m_template->attachToEventObject; }

void AmbientEffectArea::handleAmbientMessage(TemplateMessage message, IPlayer* player, const Vec3& position) {
    if (static_cast<int>(message) == 0) trigger(player, position);
}

void AmbientEffectArea::trigger(IPlayer* player, const Vec3& position) {
    const AmbientEffectAreaTemplate& t = *m_template;
    const bool server = rules::logicIsServer();
    if (t.numNetworkedEffects > 0 && !server) return; // clients never trigger networked areas
    const Vec3 p = getAbsolutePosition();

    int index = 0;
    const bool linkedIsEffect = m_linkedTemplate && m_linkedTemplate->getClassID() == CID_EffectBundleTemplate;
    if (!linkedIsEffect && m_linkedContainer && m_linkedTemplate &&
        m_linkedTemplate->queryImplementation(CID_BundleTemplate)) {
        m_random.setState(static_cast<std::int32_t>(WorldPref::getTickCount() % 1024u) + 92993);
        const float u = m_random.getUnit();
        index = static_cast<int>(u * static_cast<float>(t.numNetworkedEffects - 1)) + 1;
    }

    Vec3 offset;
    IObject* eventObject = nullptr;
    if (!player && t.playAtEventPosition) {
        offset = position - p;
    } else if (player && t.playAtEventPosition) {
        if (IObject* vehicle = player->getVehicle()) offset = vehicle->getAbsolutePosition() - p;
        if (t.attachToEventObject) {
            offset = Vec3();
            eventObject = player->getVehicle();
        }
    } else {
        const float r = t.radius;
        float f = 2.0f * m_random.getUnit() - 1.0f;
        f = f < -1.0f ? -1.0f : (f > 1.0f ? 1.0f : f);
        const float s = std::sin(std::acos(f));
        const float u2 = m_random.getUnit();
        offset = Vec3(f * r, 0.0f, r * (2.0f * s * u2 - s));
    }
    if (t.projectOnHeightmap && heightmapCluster)
        offset.y = heightmapCluster->getHeightInWorldCoords(p.x + offset.x, p.z + offset.z) - p.y;

    if (!isNetworked() || !server || !game) return;
    unsigned short networkId = 0;
    if (eventObject && eventObject->getNetworkable()) networkId = eventObject->getNetworkable()->netId;
    game->sendGameEventToAllConnected(new AmbientEffectAreaEvent(this, index, offset, networkId));
}

void AmbientEffectArea::playEffect(const Vec3& offset, int index, IObject* attachTo) {
    IObjectTemplate* effect = nullptr;
    if (m_linkedTemplate && m_linkedTemplate->getClassID() == CID_EffectBundleTemplate) {
        effect = m_linkedTemplate;
    } else if (m_linkedContainer && m_linkedTemplate && m_linkedTemplate->getClassID() == CID_BundleTemplate) {
        int i = 0;
        for (IObject* c = m_linkedContainer->getChild(); c; c = c->getNextSibling(), ++i)
            if (i == index) effect = c->getTemplate();
    }
    if (!effect) {
        const Vec3 p = getAbsolutePosition();
        KZR_LOG << "Error in AmbientEffectArea." << " Area:" << m_template->getName() << " Position:" << p.x << "/"
                << p.y << "/" << p.z << " Template:" << (m_linkedTemplate ? m_linkedTemplate->getName() : "")
                << " Container:"
                << (m_linkedContainer && m_linkedContainer->getTemplate() ? m_linkedContainer->getTemplate()->getName()
                                                                          : "")
                << " TriggerId:" << m_template->triggerId;
        return;
    }
    std::erase_if(m_liveEffects, [](WeakPtr<IObject>& e) { return e.get() == nullptr; });
    if (m_liveEffects.size() > MaxLiveEffects) return;
    IObject* created = effect->createObject();
    if (!created) return;
    m_liveEffects.insert(m_liveEffects.begin(), created->getWeakPtr());
    created->init();
    (attachTo ? attachTo : this)->addChild(created);
    created->setRelativePosition(offset);
    created->handleMessage(TemplateMessage(0), nullptr, false);
}

// The manager ------------------------------------------------------------------------------------------

AmbientEffectAreaManager::AmbientEffectAreaManager() {
    if (!m_instance) {
        m_instance = this;
        ambientEffectAreaManager = this;
    }
}

AmbientEffectAreaManager::~AmbientEffectAreaManager() {
    if (m_instance != this) return;
    m_instance = nullptr;
    if (ambientEffectAreaManager == this) ambientEffectAreaManager = nullptr;
}

void AmbientEffectAreaManager::addAmbientEffectArea(AmbientEffectArea* area) {
    m_areas.insert(area);
    m_areasById[area->getId()] = area;
}

void AmbientEffectAreaManager::removeAmbientEffectArea(AmbientEffectArea* area) {
    m_areas.erase(area);
    std::erase_if(m_areasById, [area](const auto& kv) { return kv.second == area; });
}

void AmbientEffectAreaManager::removeAll() {
    m_areas.clear();
    m_areasById.clear();
    ambientAreaId = 0;
}

bool AmbientEffectAreaManager::getAreasWithTriggerId(int triggerId, std::vector<IObject*>& out) const {
    for (AmbientEffectArea* a : m_areas)
        if (a->getTriggerId() == triggerId) out.push_back(a);
    return !out.empty();
}

IAmbientEffectArea* AmbientEffectAreaManager::getAreaFromId(int id) {
    auto it = m_areasById.find(id);
    return it == m_areasById.end() ? nullptr : it->second;
}

} // namespace kelo::ruv::world
