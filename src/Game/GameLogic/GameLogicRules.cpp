// The game logic's part in the game-rule objects: it owns the trigger, ambient-area and
// artillery managers, links them when a level has loaded and empties them when it goes,
// drives the artillery and the supply drops each frame, and resets the control points,
// supply depots and object spawners at every new round.
#include "Game/GameLogic/GameLogic.h"
#include "Game/GameLogic/ICommanderTools.h"
#include "Game/Objects/Game/AmbientEffectArea.h"
#include "Game/Objects/Game/Artillery.h"
#include "Game/Objects/Game/IControlPoint.h"
#include "Game/Objects/Game/ObjectSpawner.h"
#include "Game/Objects/Game/SupplyDepot.h"
#include "Game/Objects/Game/SupplyDropManager.h"
#include "Game/Objects/Game/TargetObject.h"
#include "Game/Objects/Game/Trigger.h"

namespace kelo::ruv {

void GameLogic::createGameRuleManagers() {
    m_triggerManager = new world::TriggerManager();
    m_ambientEffectAreaManager = new world::AmbientEffectAreaManager();
}

void GameLogic::createArtilleryManager() {
    if (!m_artilleryManager) m_artilleryManager = new world::ArtilleryManager();
}

void GameLogic::deleteGameRuleManagers() {
    delete m_ambientEffectAreaManager;
    delete m_triggerManager;
    delete m_artilleryManager;
    m_ambientEffectAreaManager = nullptr;
    m_triggerManager = nullptr;
    m_artilleryManager = nullptr;
    // The crates of the level are gone with it; the manager itself lives for the program.
    world::SupplyDropManager::Instance()->reset();
}

void GameLogic::linkGameRuleManagers() {
    if (world::TriggerManager::m_instance) world::TriggerManager::m_instance->setupTriggerLinks();
    if (world::ArtilleryManager::m_instance) world::ArtilleryManager::m_instance->init();
}

void GameLogic::removeAllGameRuleManagers() {
    if (world::AmbientEffectAreaManager::m_instance) world::AmbientEffectAreaManager::m_instance->removeAll();
    if (world::TriggerManager::m_instance) world::TriggerManager::m_instance->removeAll();
    if (world::ArtilleryManager::m_instance) world::ArtilleryManager::m_instance->removeAll();
}

void GameLogic::updateGameRuleManagers(float dt) {
    if (world::ArtilleryManager::m_instance) world::ArtilleryManager::m_instance->update(dt);
    world::SupplyDropManager::Instance()->update();
}

void GameLogic::resetArtillery() {
    if (world::ArtilleryManager::m_instance) world::ArtilleryManager::m_instance->reset();
}

void GameLogic::resetGameRuleObjects() {
    for (const auto& [id, cp] : m_controlPoints)
        if (auto* c = static_cast<world::IControlPoint*>(cp->queryInterface(world::IID_IControlPoint))) c->reset();
    for (const auto& [id, depot] : m_supplyDepots)
        if (auto* d = dynamic_cast<world::SupplyDepot*>(depot)) d->reset();
    for (const auto& [id, spawner] : m_objectSpawners)
        if (auto* s = dynamic_cast<world::ObjectSpawner*>(spawner)) s->reset();
}

void GameLogic::refreshArtillery(world::IRemoteControlledObject* o) {
    if (o->getRemoteControlledType() == world::RCArtillery && world::ArtilleryManager::m_instance)
        world::ArtilleryManager::m_instance->refresh();
}

// Targets are filed by their target id (the network id, or a local id below 0).
static unsigned int ruleTargetKey(world::IObject* o) {
    if (auto* t = dynamic_cast<world::TargetObject*>(o)) return static_cast<unsigned int>(t->getTargetObjectId());
    return o->getId();
}

void GameLogic::addTargetObject(world::IObject* o) {
    if (o) m_targets.emplace(ruleTargetKey(o), o);
}

void GameLogic::removeTargetObject(world::IObject* o) {
    if (!o) return;
    auto it = m_targets.find(ruleTargetKey(o));
    if (it != m_targets.end() && it->second == o) m_targets.erase(it);
}

} // namespace kelo::ruv
