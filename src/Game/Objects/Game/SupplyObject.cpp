#include "Game/Objects/Game/SupplyObject.h"

#include <cstdio>

#include "Core/Debug.h"
#include "Game/Objects/Game/GameRuleSupport.h"
#include "Game/Objects/Game/IControlPoint.h"
#include "Game/Objects/Game/IGameRuleLogic.h"
#include "Game/Objects/Game/SupplyDropManager.h"
#include "Game/Objects/Game/SupplyInterfaces.h"
#include "Game/Objects/Game/SupplyObjectTemplate.h"
#include "Scene/Object/IArmorGLComp.h"
#include "Scene/Object/IObjectManager.h"
#include "Scene/Object/IPlayer.h"
#include "Scene/Object/IPlayerControlObject.h"
#include "Scene/Object/IPlayerManager.h"
#include "Scene/Object/ObjectUtilities.h"
#include "Scene/Object/WorldServices.h"

namespace kelo::ruv::world {

namespace {

constexpr unsigned int SupplySoldierTemplateClass = 38035;
constexpr unsigned int SupplyObjectStateClassId = 39000;

template <class F>
void forEachSuppliedPart(IObject* object, F&& f) {
    if (auto* pco = static_cast<IPlayerControlObject*>(object->queryInterface(IID_IPlayerControlObject))) f(object, pco);
    for (IObject* c = object->getChild(); c; c = c->getNextSibling()) forEachSuppliedPart(c, f);
}

} // namespace

SupplyObject::SupplyObject(const SupplyObjectTemplate* tmpl) : Bundle(tmpl), m_template(tmpl), m_team(tmpl->team) {
    if (!rules::isServer()) return;
    m_healStorage = tmpl->healStorageSize;
    m_ammoStorage = tmpl->ammoStorageSize;
    m_sharedStorage = tmpl->sharedStorageSize;
    updateFlags(OFHasUpdate, 0);
}

SupplyObject::~SupplyObject() = default;

IBase* SupplyObject::queryInterface(unsigned int iid) {
    if (iid == IID_ISimpleObjectNetState) return static_cast<ISimpleObjectNetState*>(this);
    return Bundle::queryInterface(iid);
}

void SupplyObject::init() {
    Bundle::init();
    if (objectManager) objectManager->postMessage(this, TMGameRuleUpdate, FirstWorkDelay);
}

void SupplyObject::reset() {
    m_landed = false;
    m_team = m_template->team;
    m_healStorage = m_template->healStorageSize;
    m_ammoStorage = m_template->ammoStorageSize;
    m_sharedStorage = m_template->sharedStorageSize;
    updateFlags(OFHasUpdate, 0);
}

void SupplyObject::enableCachedObject() {
    reset();
    Bundle::enableCachedObject();
    if (objectManager) objectManager->postMessage(this, TMGameRuleUpdate, FirstWorkDelay);
}

void SupplyObject::destroy(bool removeFromParent) {
    if (objectManager) objectManager->removeAllMessagesTo(this);
    Bundle::destroy(removeFromParent);
}

void SupplyObject::initNetworkableComp() {
    if (!objectTemplate || objectTemplate->getNetworkableInfo().empty()) return;
    if (!setNetworkableComp(this, SupplyObjectStateClassId))
        KZR_LOG << "Failed to create SimpleObjectNetworkable for SupplyObject";
}

bool SupplyObject::handleCollision(IObject* other, Vec3 a, Vec3 b, Vec3 c, int materialA, int materialB,
                                   CollisionFaceInfo* infoA, CollisionFaceInfo* infoB) {
    if (rules::logicIsServer() && m_template->getHasMobilePhysics()) {
        m_landed = true;
        SupplyDropManager::Instance()->handleSuppliesLanding(this, other);
    }
    return Bundle::handleCollision(other, a, b, c, materialA, materialB, infoA, infoB);
}

void SupplyObject::handleMessage(TemplateMessage message, IPlayer* player, bool flag) {
    if (message != TMGameRuleUpdate) return;
    (void)player, (void)flag;
    update(WorkInterval);
    if (objectManager && !isObjectDestroyed()) objectManager->postMessage(this, TMGameRuleUpdate, WorkInterval);
}

std::string SupplyObject::getArmorInfo() const {
    char text[160];
    std::snprintf(text, sizeof text, "%.1f/%.1f/%.1f team:%d", static_cast<double>(m_healStorage),
                  static_cast<double>(m_ammoStorage), static_cast<double>(m_sharedStorage), m_team);
    return text;
}

bool SupplyObject::hasHealAbility() const { return m_template->healSpeed > 0.0f; }
bool SupplyObject::hasAmmoAbility() const { return m_template->refillAmmoSpeed > 0.0f; }

bool SupplyObject::hasEmptyHealStorage() const {
    if (m_template->healStorageSize == -1.0f) return false;
    const float portion = m_template->healSpeed / 5.0f;
    return m_healStorage <= portion && m_sharedStorage <= portion;
}

bool SupplyObject::hasEmptyAmmoStorage() const {
    if (m_template->ammoStorageSize == -1.0f) return false;
    const float portion = m_template->refillAmmoSpeed / 5.0f;
    return m_ammoStorage <= portion && m_sharedStorage <= portion;
}

void SupplyObject::SubtractHeal(float x) {
    if (m_healStorage > x)
        m_healStorage -= x;
    else
        m_sharedStorage -= x;
}

void SupplyObject::SubtractAmmo(float x) {
    if (m_ammoStorage > x)
        m_ammoStorage -= x;
    else
        m_sharedStorage -= x;
}

int SupplyObject::updateTeamFromClosestCP() {
    if (!gameRuleLogic) return 0;
    const Vec3 at = getAbsolutePosition();
    float best = 9999.0f;
    int team = 0;
    for (const auto& [id, object] : gameRuleLogic->getControlPointMap()) {
        auto* cp = object ? static_cast<IControlPoint*>(object->queryInterface(IID_IControlPoint)) : nullptr;
        if (!cp) continue;
        const float d = (object->getAbsolutePosition() - at).length();
        if (d < best) {
            best = d;
            team = cp->getTeam();
        }
    }
    return team;
}

void SupplyObject::update(float dt) {
    if (m_template->teamFromClosestCP) m_team = updateTeamFromClosestCP();
    if (IArmorGLComp* armor = findArmor(this); armor && armor->isDestroyed()) return;
    if (m_template->destroyWhenEmptyStorage && (hasHealAbility() || hasAmmoAbility())) {
        const bool empty =
            (!hasHealAbility() || hasEmptyHealStorage()) && (!hasAmmoAbility() || hasEmptyAmmoStorage());
        if (empty) {
            if (IObject* root = getRootParent(this)) rules::destroyOnAll(root);
            return;
        }
    }
    if (m_template->workOnSoldiers) workOnSoldiers();
    if (m_template->workOnVehicles) workOnVehicles();
    if (m_template->restoreSpeed > 0.0f) {
        const float share = m_template->restoreSpeed * dt / 20.0f;
        m_healStorage += share * m_template->healStorageSize;
        m_ammoStorage += share * m_template->ammoStorageSize;
    }
}

void SupplyObject::workOnSoldiers() {
    if (!playerManager) return;
    IObject* root = getRootParent(this);
    for (IPlayer* p : playerManager->getPlayers()) {
        if (!p || !p->getIsAlive()) continue;
        IObject* soldier = p->getDefaultVehicle();
        if (!soldier) continue;
        if (soldier->getParent() && getRootParent(soldier) != root) continue;
        if (!teamServed(p->getTeam())) continue;
        healAndReload(soldier);
    }
}

void SupplyObject::workOnVehicles() {
    if (!gameRuleLogic) return;
    for (const auto& [id, vehicle] : gameRuleLogic->getPcoMap()) {
        if (!vehicle || vehicle->getParent()) continue;
        if (!teamServed(rules::pcoTeam(vehicle))) continue;
        if (vehicle->getTemplate() && vehicle->getTemplate()->getClassID() == SupplySoldierTemplateClass) continue;
        if (!m_template->testVehicleType(vehicle)) continue;
        healAndReload(vehicle);
    }
}

void SupplyObject::healAndReload(IObject* target) {
    const float reach = target->getPhysicBoundingRadius() + m_template->radius;
    if ((getAbsolutePosition() - target->getAbsolutePosition()).length() > reach) return;
    reloadAmmo(target);
    heal(target);
}

void SupplyObject::reloadAmmo(IObject* target) {
    IObject* owner = target;
    while (owner && !owner->queryInterface(IID_IPlayerControlObject)) owner = owner->getParent();
    if (!owner) return;
    forEachSuppliedPart(owner, [this](IObject* partObject, IPlayerControlObject* part) {
        if (partObject->getParent() && part->isChildSoldierActive()) return;
        for (int group = 0; group < 2; ++group) {
            for (IObject* w : part->getWeapons(group)) {
                auto* weapon = w ? static_cast<ISuppliedWeapon*>(w->queryInterface(IID_ISuppliedWeapon)) : nullptr;
                if (!weapon || hasEmptyAmmoStorage()) continue;
                const float amount = m_template->refillAmmoSpeed / 5.0f;
                const float notTaken = weapon->reloadAmmoPercent(amount, false);
                SubtractAmmo(amount - notTaken);
            }
        }
    });
}

void SupplyObject::heal(IObject* target) {
    if (!target->armorComp) return;
    auto* armor = static_cast<IArmorGLComp*>(target->armorComp);
    if (m_template->damageSpeed > 0.0f && gameLogicState) {
        Vec3 direction = target->getAbsolutePosition() - getAbsolutePosition();
        direction.normalize();
        gameLogicState->giveDamage(target, m_template->damageSpeed / 5.0f, nullptr, nullptr, getAbsolutePosition(),
                                   direction, 12);
    }
    if (!hasHealAbility() || hasEmptyHealStorage()) return;
    auto* repairable = static_cast<IRepairableArmor*>(armor->queryInterface(IID_IRepairableArmor));
    if (!repairable) return;
    const float before = armor->getHitPoints();
    if (!(before < armor->getMaxHitPoints())) return;
    repairable->heal(m_template->healSpeed / 5.0f);
    if (armor->getHitPoints() > before) SubtractHeal(m_template->healSpeed / 5.0f);
}

} // namespace kelo::ruv::world
