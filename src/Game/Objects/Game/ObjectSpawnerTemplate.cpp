#include "Game/Objects/Game/ObjectSpawnerTemplate.h"

#include "Core/Debug.h"
#include "Game/Objects/Game/IGameRuleLogic.h"
#include "Game/Objects/Game/ObjectSpawner.h"
#include "Game/Objects/Game/ScriptLines.h"
#include "Scene/Object/ObjectTypes/Base/IObjectTemplateManager.h"

namespace kelo::ruv::world {

ObjectSpawnerTemplate::ObjectSpawnerTemplate() { updateFlags(TFIsNotSaveable | TFPreCache, 0); }

IBase* ObjectSpawnerTemplate::queryInterface(unsigned int iid) {
    if (iid == IID_IObjectSpawnerTemplate) return static_cast<IObjectSpawnerTemplate*>(this);
    return SimpleObjectTemplate::queryInterface(iid);
}

void* ObjectSpawnerTemplate::queryImplementation(unsigned int cid) {
    if (cid == CID_ObjectSpawnerTemplate) return this;
    return SimpleObjectTemplate::queryImplementation(cid);
}

IObject* ObjectSpawnerTemplate::createObject() {
    if (!getSpecialMaterialsChecked()) CheckForSpecialMaterials();
    return new ObjectSpawner(this);
}

void ObjectSpawnerTemplate::setObjectTemplate(unsigned int team, std::string name) {
    if (team > 2) return;
    TeamEntry& e = m_teams[team];
    e.name = std::move(name);
    if (e.name.empty()) return;
    IObjectTemplate* found = objectTemplateManager ? objectTemplateManager->getTemplate(e.name) : nullptr;
    e.resolved = found ? found->getWeakPtr() : WeakPtr<IObjectTemplate>();
}

std::string ObjectSpawnerTemplate::getObjectTemplate() const {
    std::string names;
    for (const TeamEntry& e : m_teams)
        if (!e.name.empty()) names += e.name + "\n";
    return names;
}

std::string ObjectSpawnerTemplate::getObjectTemplate(unsigned int team) const {
    return team <= 2 ? m_teams[team].name : std::string();
}

IObjectTemplate* ObjectSpawnerTemplate::getResolvedTemplate(int team) const {
    return team >= 0 && team <= 2 ? m_teams[team].resolved.get() : nullptr;
}

void ObjectSpawnerTemplate::setMaxNrOfObjectSpawned(unsigned int n) {
    if (n > MaxSpawnSlots) {
        KZR_LOG << "Object spawner template " << getName() << ": maxNrOfObjectSpawned " << n << " capped at "
                << MaxSpawnSlots;
        n = MaxSpawnSlots;
    }
    m_maxNrOfObjectSpawned = n;
}

void ObjectSpawnerTemplate::preCache() {
    updateFlags(TFObjectCreated, 0);
    for (int team = 0; team < 3; ++team) {
        IObjectTemplate* t = getResolvedTemplate(team);
        if (!t) continue;
        // The object cache keeps one object of each team's template ready.
        if (gameRuleLogic) gameRuleLogic->addPreStoredTemplate(t->getId(), 1, 0);
        if (!(t->getFlags() & TFObjectCreated)) t->preCache();
    }
}

bool ObjectSpawnerTemplate::makeScript(io::IStream* stream) {
    if (!SimpleObjectTemplate::makeScript(stream)) return false;
    script::Lines l;
    for (int team = 0; team < 3; ++team)
        if (!m_teams[team].name.empty()) l.add("setObjectTemplate", script::num(team) + " " + m_teams[team].name);
    if (m_minSpawnDelay != 30.0f) l.num("minSpawnDelay", m_minSpawnDelay);
    if (m_maxSpawnDelay != 60.0f) l.num("maxSpawnDelay", m_maxSpawnDelay);
    if (m_spawnDelayAtStart) l.flag("spawnDelayAtStart", true);
    if (m_timeToLive != 60.0f) l.num("TimeToLive", m_timeToLive);
    if (m_distance != 50.0f) l.num("Distance", m_distance);
    if (m_nrOfObjectToSpawn != -1) l.num("nrOfObjectToSpawn", m_nrOfObjectToSpawn);
    if (m_maxNrOfObjectSpawned != 1) l.num("maxNrOfObjectSpawned", m_maxNrOfObjectSpawned);
    if (m_radius != 5.0f) l.num("radius", m_radius);
    if (m_useButtonRadius != 0.0f) l.num("useButtonRadius", m_useButtonRadius);
    if (m_spawnOffset != Vec3()) l.add("spawnOffset", script::vec(m_spawnOffset));
    if (m_team != 0) l.num("team", m_team);
    if (m_holdObject) l.flag("holdObject", true);
    if (m_teamOnVehicle) l.flag("teamOnVehicle", true);
    // After the lines above, so that a read-back template keeps these too.
    if (!m_effectOnSpawn.empty()) l.add("effectOnSpawn", m_effectOnSpawn);
    if (m_damageWhenLost != 50.0f) l.num("damageWhenLost", m_damageWhenLost);
    if (controlPointId != -1) l.num("controlPointId", controlPointId);
    return l.writeTo(stream);
}

} // namespace kelo::ruv::world
