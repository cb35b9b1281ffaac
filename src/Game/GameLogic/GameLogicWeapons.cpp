// Weapon choice from a player's inputs, the sprint request, the fire messages, the search
// for the best lock-on target of a guided weapon.
#include "Game/GameLogic/GameLogicWeapons.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Core/Debug.h"
#include "Game/GameLogic/GameLogic.h"
#include "Game/GameLogic/GameLogicDamage.h"
#include "Game/Objects/Controllable/ControllableIds.h"
#include "Game/Objects/Game/TargetObject.h"
#include "Scene/Object/IItemObject.h"
#include "Scene/Object/IObject.h"
#include "Scene/Object/IObjectTemplate.h"
#include "Scene/Object/IPlayer.h"
#include "Scene/Object/IPlayerControlObject.h"
#include "Scene/Object/ISoldier.h"
#include "Scene/Object/IWeaponObject.h"
#include "Scene/Object/ObjectPredicators.h"
#include "Scene/Object/ObjectUtilities.h"

namespace kelo::ruv {

namespace {

constexpr int FireMessage = 6;
constexpr int FireRateMessage = 11;
constexpr int WeaponPositions = 3;

world::IWeaponObject* weaponOf(world::IObject* o) {
    return o ? static_cast<world::IWeaponObject*>(o->queryInterface(world::IID_IWeaponObject)) : nullptr;
}

int itemIndexOf(world::IObject* o) {
    world::IItemObject* item = o ? static_cast<world::IItemObject*>(o->queryInterface(world::IID_IItemObject)) : nullptr;
    return item ? item->getItemIndex() : -1;
}

// True when the weapon in the player's hands may not be put away now.
bool weaponChangeBlocked(world::IPlayer* player) {
    world::IObject* current = player->getVehicle();
    if (!current) return false;
    if (!templateClassIs(current, world::CID_SoldierTemplate))
        if (world::IPlayerControlObject* pco = playerControlOf(current); pco && pco->isChildSoldierActive())
            current = pco->getOccupingObject();
    world::IPlayerControlObject* pco = playerControlOf(current);
    world::IWeaponObject* active = pco ? weaponOf(pco->getActiveWeapon(0)) : nullptr;
    return active && !active->isUnselectable();
}

void fireRate(world::IObject* to, world::IPlayer* player, bool flag) {
    if (to) to->handleMessage(static_cast<world::TemplateMessage>(FireRateMessage), player, flag);
}

} // namespace

void sendFireMessages(unsigned int fireBits, world::IPlayer* player, world::IObject* object, bool flag) {
    static const io::PlayerInputMap buttons[3] = {io::PIFire, io::PIAltFire, io::PIFlareFire};
    for (int i = 0; i < 3; ++i) {
        if (!(fireBits & (1u << i))) continue;
        if (player) player->setCurrentFiringButton(buttons[i]);
        if (object) object->handleMessage(static_cast<world::TemplateMessage>(FireMessage), player, flag);
    }
}

bool itemIndexSort(world::IObject* a, world::IObject* b) { return itemIndexOf(a) < itemIndexOf(b); }

bool GameLogic::getIsSprintRequested(const io::PlayerInput& input) {
    return input.getInput(io::PIThrottle) > 0.0f &&
           (input.getInputIsSet(io::PISprint) || input.getInputIsSet(io::PIAltSprint));
}

void GameLogic::selectWeapon(world::IPlayer* player, world::IObject* vehicle, const io::PlayerInput& input, bool flag) {
    if (!player || !vehicle) return;
    int slot = -1;
    for (int n = 1; n <= 9 && slot < 0; ++n)
        if (input.getInputIsSet(static_cast<io::PlayerInputMap>(io::PIWeaponSelect1 + n - 1))) slot = n;

    bool special = false;
    if (templateClassIs(vehicle, world::CID_PlayerControlObjectTemplate))
        if (world::IPlayerControlObject* pco = playerControlOf(vehicle)) special = pco->checkSpecialToggle(input);

    world::IObject* soldier = player->getDefaultVehicle();
    bool handWeapon = false;
    if (vehicle != soldier && soldier && playerControlOf(soldier) &&
        templateClassIs(soldier, world::CID_SoldierTemplate))
        if (auto* s = static_cast<world::ISoldier*>(soldier->queryInterface(world::IID_ISoldier)))
            handWeapon = s->hasHandWeaponActive();
    world::IPlayerControlObject* owner = playerControlOf(handWeapon ? soldier : vehicle);

    const bool toggle = input.getInputIsSet(io::PIToggleWeapon) || special;
    if (slot == -1 && toggle) {
        if (!owner || weaponChangeBlocked(player)) return;
        for (int position = 0; position < WeaponPositions; ++position) {
            world::IObject* active = owner->getActiveWeapon(position);
            if (!active) continue;
            std::vector<world::IObject*> list = owner->getWeapons(position);
            std::stable_sort(list.begin(), list.end(), itemIndexSort);
            auto at = std::find(list.begin(), list.end(), active);
            if (at == list.end()) {
                KZR_LOG << "Current weapon not found in weapon vector.";
                continue;
            }
            // From the one after the active weapon round to it again.
            const std::size_t start = static_cast<std::size_t>(at - list.begin());
            for (std::size_t k = 1; k < list.size(); ++k) {
                world::IObject* candidate = list[(start + k) % list.size()];
                world::IWeaponObject* w = weaponOf(candidate);
                if (w && (special || w->isSelectable())) {
                    owner->setActiveWeapon(candidate, position);
                    break;
                }
            }
        }
        return;
    }
    if (slot != -1) {
        if (!owner) {
            fireRate(vehicle, player, flag);
            return;
        }
        if (weaponChangeBlocked(player)) return;
        for (int position = 0; position < WeaponPositions; ++position) {
            const std::vector<world::IObject*> list = owner->getWeapons(position);
            for (world::IObject* candidate : list) {
                world::IWeaponObject* w = weaponOf(candidate);
                if (itemIndexOf(candidate) != slot || !w || !w->isSelectable()) continue;
                if (owner->getActiveWeapon(position) == candidate) fireRate(vehicle, player, flag);
                else owner->setActiveWeapon(candidate, position);
            }
        }
        return;
    }
    if (input.getInputIsSet(io::PIToggleFireRate)) fireRate(handWeapon ? soldier : vehicle, player, flag);
}

world::IObject* GameLogic::findBestTargetObject(const Vec3& position, const Vec3& direction, TargetType type,
                                                float maxDistance, float maxAngle, world::IObject* shooter,
                                                world::IObject* weapon, float angleWeight, const world::IObject*,
                                                bool, bool, bool skipSameTeam) {
    world::IObject* best = nullptr;
    float bestScore = 9999.0f;
    for (const auto& [key, candidate] : m_targets) {
        auto* target = dynamic_cast<world::TargetObject*>(candidate);
        if (!target || static_cast<int>(target->getTargetType()) != static_cast<int>(type) ||
            !target->getTargetActive())
            continue;
        if (type == TTUnique) {
            world::IWeaponObject* w = weaponOf(weapon);
            if (!w || w->getTargetObject() != candidate) continue;
        }
        world::IObject* root = world::getRootParent(candidate);
        if (root == shooter) continue;
        if (skipSameTeam) {
            world::IPlayerControlObject* a = playerControlOf(root);
            world::IPlayerControlObject* b = playerControlOf(shooter);
            if (a && b && a->getTeam() == b->getTeam()) continue;
        }
        Vec3 offset = candidate->getAbsolutePosition() - position;
        const float distance = offset.length();
        if (!(distance <= maxDistance)) continue;
        offset.normalize();
        const float angle = std::acos(std::clamp(offset.dot(direction), -1.0f, 1.0f));
        if (!(angle <= maxAngle)) continue;
        const float score = angleWeight * (angle * 500.0f) + (1.0f - angleWeight) * distance;
        if (score < bestScore) {
            best = candidate;
            bestScore = score;
        }
    }
    return best;
}

} // namespace kelo::ruv
