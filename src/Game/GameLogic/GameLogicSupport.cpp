// The shared checks of healing, repairing and giving ammunition: whether it may happen and
// how much it is worth. The server's entries add the armour change and the points.
#include <algorithm>

#include "Core/Debug.h"
#include "Game/GameLogic/GameLogic.h"
#include "Game/GameLogic/GameLogicDamage.h"
#include "Scene/Object/IArmorGLComp.h"
#include "Scene/Object/IArmorGLCompTemplate.h"
#include "Scene/Object/IMaterialManager.h"
#include "Scene/Object/IObject.h"
#include "Scene/Object/IObjectTemplate.h"
#include "Scene/Object/IPlayer.h"
#include "Scene/Object/IPlayerControlObject.h"
#include "Scene/Object/IWeaponObject.h"
#include "Scene/Object/ObjectPredicators.h"
#include "Scene/Object/ObjectUtilities.h"

namespace kelo::ruv {

namespace {

float materialModifier(int materialA, int materialB) {
    return world::materialManager ? world::materialManager->getDamageMod(static_cast<unsigned int>(materialA),
                                                                         static_cast<unsigned int>(materialB))
                                  : 1.0f;
}

} // namespace

bool GameLogic::heal(world::IObject* target, float amount, world::IPlayer* healer, int materialA, int materialB,
                     float* points, bool checkOnly, bool allowOwnVehicle) {
    if (!isServer() && !checkOnly) {
        KZR_LOG << "Can't heal from client!";
        return false;
    }
    if (!target || getGameStatus() != GSPlaying) return false;
    world::IArmorGLComp* armour = armourOf(target);
    world::IObjectTemplate* tmpl = target->getTemplate();
    if (!armour || !tmpl || !tmpl->queryImplementation(world::CID_SimpleObjectTemplate)) return false;
    const float value = amount * materialModifier(materialA, materialB);
    if (!(value > 0.0f)) return false;
    const bool soldier = tmpl->getClassID() == world::CID_SoldierTemplate;
    if (!allowOwnVehicle && healer && healer->getVehicle() && world::getRootParent(healer->getVehicle()) == target &&
        !soldier)
        return false;
    if (!checkOnly) {
        if (points) *points = value;
        return true;
    }
    auto* armourTemplate =
        static_cast<world::IArmorGLCompTemplate*>(tmpl->getComponentFromClassID(world::CID_ArmorGLCompTemplate));
    if (!armourTemplate) return false;
    const float hitPoints = armour->getHitPoints();
    if (hitPoints > 0.0f || armourTemplate->getCanBeRepairedWhenWreck()) return armour->getMaxHitPoints() > hitPoints;
    return false;
}

bool GameLogic::replenishAmmo(world::IObject* target, float amount, world::IPlayer* giver, int materialA,
                              int materialB, float* points, bool checkOnly) {
    if (!isServer() && !checkOnly) {
        KZR_LOG << "Can't repl from client!";
        return false;
    }
    if (!target || getGameStatus() != GSPlaying) return false;
    const float value = std::min(100.0f, amount * materialModifier(materialA, materialB));
    if (!(value > 0.0f)) return false;
    world::IPlayerControlObject* owner = playerControlOf(target);
    if (checkOnly) return owner && owner->getAmmoStatus() <= 14;
    bool served = false, given = false;
    auto serve = [&](world::IPlayerControlObject* seat) {
        if (!seat) return;
        if (seat->getOccupingPlayer() != giver) served = true;
        for (world::IObject* w : seat->getWeapons()) {
            auto* weapon = w ? static_cast<world::IWeaponObject*>(w->queryInterface(world::IID_IWeaponObject)) : nullptr;
            if (weapon && value - weapon->reloadAmmoPercent(value, false) > 0.0f) given = true;
        }
    };
    if (owner) {
        const std::map<int, world::IPlayerControlObject*>& seats = owner->getPcos();
        if (seats.empty()) serve(owner);
        else
            for (const auto& [id, seat] : seats) serve(seat);
    }
    if (points)
        *points = giver && served && (!owner || giver->getTeam() == owner->getTeam()) ? value : 0.0f;
    return given;
}

} // namespace kelo::ruv
