#include "Game/GameLogic/GameLogicDamage.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "Core/IEventManager.h"
#include "Game/GameEvents/PostRemoteEvent.h"
#include "Game/GameEvents/RoundPlayerEvents.h"
#include "Game/GameLogic/IAIInstance.h"
#include "Game/GameLogic/RulesScriptEvents.h"
#include "Game/GameServer/ServerSettings.h"
#include "Game/IGame.h"
#include "Game/Objects/Game/GameTemplateIds.h"
#include "Game/Python/ScriptEvent.h"
#include "Scene/Object/IArmorGLComp.h"
#include "Scene/Object/IObject.h"
#include "Scene/Object/IObjectTemplate.h"
#include "Scene/Object/IPlayer.h"
#include "Scene/Object/IPlayerControlObject.h"
#include "Scene/Object/IPlayerManager.h"
#include "Scene/Object/IProjectileObject.h"
#include "Scene/Object/ObjectPredicators.h"
#include "Scene/Object/ObjectUtilities.h"
#include "Scene/Object/Vars.h"

namespace kelo::ruv {

int* GameLogicDamage::showDamageIndicatorForAll = Vars::getInt("show-damage-ndicator-for-all", 1);

namespace {

constexpr unsigned int KilledByEventId = 3;
constexpr unsigned int AssistKillEventId = 9;
constexpr unsigned int NewHitNoticeId = 52;
constexpr unsigned int AITeamKillEventId = 11;
constexpr int ServerLocalPlayerId = 255;

struct DamageCall {
    world::IObject* victim;
    world::IArmorGLComp* armour;
    world::IPlayer* attacker;
    AssistList* assistPlayers;
    world::IObject* projectile;
    world::IObject* weapon;
    world::IObject* vehicle;
    int hitMaterial;
    bool canTeamKill;
    bool hideWeaponInScript;
    AssistTable assists;
};

void sendToPlayer(int playerId, unsigned int eventId, const void* data, unsigned int size) {
    if (!game || playerId < 0) return;
    game->sendGameEventIfConnected(static_cast<unsigned int>(playerId),
                                   new PostRemoteEvent(EC_GameLogic, eventId, playerId, data, size, 0.0f));
}

void enterAssist(DamageCall& call, world::IPlayer* player, int type) {
    call.assists.emplace(player, type);
    const std::int32_t value = type;
    sendToPlayer(player->getId(), AssistKillEventId, &value, 4);
}

void sendKillNotice(DamageCall& call, world::IPlayer* occupant) {
    KilledByData data;
    GameLogicDamage::fillKilledByData(data, call.attacker, occupant, call.weapon, call.vehicle, call.armour,
                                      call.hitMaterial, call.hideWeaponInScript);
    if (game) game->sendGameEventToAllConnected(new KilledByEvent(data));
    if (eventManager) {
        unsigned char record[GameLogicDamage::KilledByRecordSize];
        GameLogicDamage::writeKilledByRecord(data, record);
        eventManager->postEvent(EC_GameLogic, KilledByEventId, record, 0.0f);
    }
}

// The damage leader among the players not of the killed occupant's team (and not the
// attacker); the armour's damage and team-damage records are cleared afterwards.
void damageAssists(DamageCall& call, world::IPlayer* occupant) {
    world::DamageFromPlayerList* records = call.armour->getDamageFromPlayers();
    world::IPlayer* leader = nullptr;
    float leaderSum = 0.0f;
    if (records && !records->empty()) {
        struct Sum {
            world::IPlayer* player;
            float sum;
        };
        std::vector<Sum> sums;
        sums.reserve(records->size());
        const int team = occupant->getTeam();
        for (const world::DamageFromPlayer& r : *records) {
            world::IPlayer* p = r.player.get();
            if (!p || p == call.attacker || p->getTeam() == team) continue;
            Sum* s = nullptr;
            for (Sum& candidate : sums)
                if (candidate.player->getId() == p->getId()) s = &candidate;
            if (!s) {
                sums.push_back({p, 0.0f});
                s = &sums.back();
            }
            s->sum += r.damage;
            // The lead changes only when a sum becomes strictly greater: of equal sums the
            // one reached first leads.
            if (!leader || s->sum > leaderSum) {
                leader = s->player;
                leaderSum = s->sum;
            } else if (s->player == leader) {
                leaderSum = s->sum;
            }
        }
    }
    if (world::PlayerRefList* teamDamage = call.armour->getTeamDamagePlayers()) teamDamage->clear();
    if (records) records->clear();
    const float maxHitPoints = call.armour->getMaxHitPoints();
    if (leader && maxHitPoints > 0.0f && leaderSum / maxHitPoints >= 0.5f) enterAssist(call, leader, 2);
}

void fullAssists(DamageCall& call, world::IPlayer* occupant) {
    if (call.assistPlayers) {
        bool first = true;
        for (const WeakPtr<world::IPlayer>& ref : *call.assistPlayers) {
            if (world::IPlayer* p = ref.get()) enterAssist(call, p, first ? 3 : 2);
            first = false;
        }
    }
    auto* projectile = call.projectile
                           ? static_cast<world::IProjectileObject*>(
                                 call.projectile->queryInterface(world::IID_IProjectileObject))
                           : nullptr;
    if (world::IObject* target = projectile ? projectile->getTargetObject() : nullptr) {
        const Vec3 d = call.victim->getAbsolutePosition() - target->getAbsolutePosition();
        auto* designation = static_cast<ITargetDesignation*>(target->queryInterface(IID_ITargetDesignation));
        if (designation && d.length() < 10.0f) {
            const int id = designation->getDesignatorPlayerId();
            world::IPlayer* p = id >= 0 && playerManager ? playerManager->getPlayerFromId(id) : nullptr;
            if (p && p != call.attacker) enterAssist(call, p, 1);
        }
    }
    damageAssists(call, occupant);
}

void killHandling(DamageCall& call, world::IPlayer* occupant) {
    world::IPlayer* attacker = call.attacker;
    if (!attacker) {
        if (!occupant->getIsManDown()) sendKillNotice(call, occupant);
        return;
    }
    if (occupant->getIsManDown()) return;
    if (attacker->getTeam() != occupant->getTeam()) {
        sendKillNotice(call, occupant);
        fullAssists(call, occupant);
        return;
    }
    if (call.canTeamKill) {
        sendKillNotice(call, occupant);
        if (attacker != occupant && ai::aiInstance && ai::aiInstance->isInitialized() && eventManager) {
            static std::int32_t ids[2];
            ids[0] = attacker->getId();
            ids[1] = occupant->getId();
            eventManager->postEvent(EC_AI, AITeamKillEventId, ids, 0.0f);
        }
    }
    damageAssists(call, occupant);
}

int serverSetting(int ServerSettings::*field) {
    const ServerSettings* s = ServerSettings::instance();
    return s ? s->*field : 100;
}

void putU32(unsigned char* at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<unsigned char>(v >> (8 * i));
}

} // namespace

world::IArmorGLComp* armourOf(world::IObject* object) {
    for (world::IObject* o = object; o; o = o->getParent())
        if (o->armorComp)
            if (auto* a = static_cast<world::IArmorGLComp*>(o->armorComp->queryInterface(world::IID_IArmorGLComp)))
                return a;
    return nullptr;
}

world::IPlayerControlObject* playerControlOf(world::IObject* object) {
    for (world::IObject* o = object; o; o = o->getParent())
        if (auto* p = static_cast<world::IPlayerControlObject*>(o->queryInterface(world::IID_IPlayerControlObject)))
            return p;
    return nullptr;
}

bool templateClassIs(const world::IObject* object, unsigned int classId) {
    return object && object->getTemplate() && object->getTemplate()->getClassID() == classId;
}

float GameLogicDamage::calcDamage(world::IObject* object, float damage, int attackerTeam, bool splash,
                                  bool skipTeamRule) {
    float factor = 1.0f;
    if (world::IPlayerControlObject* pco = playerControlOf(object)) {
        const bool mod4 = pco->getVehicleMod(4) != 0;
        const bool mod5 = pco->getVehicleMod(5) != 0;
        if (mod4 && !mod5) factor = 0.9f;
        else if (mod5 && !mod4) factor = 1.1f;
    }
    if (attackerTeam > 0 && !skipTeamRule && object) {
        world::IObject* root = world::getRootParent(object);
        world::IPlayerControlObject* owner = playerControlOf(root);
        if (owner && owner->getTeam() == attackerTeam) {
            const bool soldierLike = templateClassIs(root, world::CID_SoldierTemplate) ||
                                     templateClassIs(root, world::zqcid::LadderContainer);
            const int percent =
                soldierLike ? serverSetting(splash ? &ServerSettings::soldierSplashFriendlyFire
                                                   : &ServerSettings::soldierFriendlyFire)
                            : serverSetting(splash ? &ServerSettings::vehicleSplashFriendlyFire
                                                   : &ServerSettings::vehicleFriendlyFire);
            damage *= static_cast<float>(percent) / 100.0f;
        }
    }
    return damage * factor;
}

void GameLogicDamage::serverGiveDamage(world::IObject* victim, float damage, world::IPlayer* attacker,
                                       AssistList* assistPlayers, world::IObject* projectile, int attackerTeam,
                                       world::IObject* weapon, world::IObject* vehicle, Vec3 hitPosition,
                                       Vec3 hitDirection, int hitMaterial, bool canTeamKill,
                                       bool hideWeaponInScript) {
    world::IArmorGLComp* armour = armourOf(victim);
    if (!victim || !armour || armour->isInvunerable() || armour->getStatus() == 2) return;
    if (attackerTeam >= 1 && attacker && attacker->getTeam() != attackerTeam) attacker = nullptr;
    if (attacker) {
        armour->setLastHitPlayer(attacker);
        armour->setLastHitWeapon(weapon);
        armour->setLastHitVehicle(vehicle);
        armour->setLastHitCanTK(canTeamKill);
    }
    world::IObject* root = world::getRootParent(victim);
    const Vec3 place = hitPosition - root->getAbsolutePosition();
    armour->setLastHitPlace(place);
    armour->setLastHitDirection(hitDirection, false);

    world::IObjectTemplate* tmpl = victim->getTemplate();
    if (!tmpl || !tmpl->queryImplementation(world::CID_SimpleObjectTemplate)) return;
    bool soldier = tmpl->getClassID() == world::CID_SoldierTemplate;
    bool destroyFully = false;

    DamageCall call{victim, armour, attacker, assistPlayers, projectile, weapon, vehicle,
                    hitMaterial, canTeamKill, hideWeaponInScript, {}};

    world::IPlayerControlObject* pco = playerControlOf(victim);
    world::IPlayer* driver = pco ? pco->getOccupingPlayer() : nullptr;
    if (driver && (*showDamageIndicatorForAll != 0 || soldier)) {
        const float maxHitPoints = armour->getMaxHitPoints();
        if (maxHitPoints > 0.0f) armour->accumulateDamageNorm(damage / maxHitPoints);
        if (attacker && attacker != driver && attacker->getTeam() == driver->getTeam() && !canTeamKill) {
            armour->resetAccumulatedDamageNorm();
        } else if (gameLogic && armour->getAccumulatedDamageNorm() > gameLogic->getHitIndicationThreshold()) {
            armour->resetAccumulatedDamageNorm();
            driver->updateHitFromDirection(place);
            if (driver->getId() == ServerLocalPlayerId && eventManager)
                eventManager->postEvent(EC_Engine, NewHitNoticeId, nullptr, 0.0f);
        }
        if (soldier && driver->getVehicle() != driver->getDefaultVehicle()) {
            destroyFully = true;
            soldier = false;
        }
    }

    const float hitPoints = armour->getHitPoints();
    const float left = hitPoints - damage;
    bool lethal, wrecked = false;
    if (soldier) {
        lethal = armour->getStatus() != 1 && left <= 0.0f;
        wrecked = left <= -armour->getMaxWreckHitPoints();
    } else {
        lethal = left <= 0.001f;
        if (!lethal) destroyFully = false;
    }

    // Seats in ascending id; an object without a seat table is its own only seat.
    world::IPlayer* killList[16];
    std::size_t killCount = 0;
    std::vector<world::IPlayer*> moreKills;
    auto addKill = [&](world::IPlayer* p) {
        if (killCount < 16) killList[killCount++] = p;
        else moreKills.push_back(p);
    };
    world::IPlayer* lastOccupant = nullptr;
    auto visitSeat = [&](world::IPlayerControlObject* seat) {
        world::IPlayer* occupant = seat ? seat->getOccupingPlayer() : nullptr;
        lastOccupant = occupant;
        if (!occupant) return;
        if (lethal && !occupant->getIsAlive()) {
            if (game) game->exitVehicle(occupant, true, true);
        } else if (lethal) {
            killHandling(call, occupant);
            addKill(occupant);
        } else if (wrecked) {
            addKill(occupant);
        }
    };
    if (pco) {
        const std::map<int, world::IPlayerControlObject*>& seats = pco->getPcos();
        if (seats.empty()) visitSeat(pco);
        else
            for (const auto& [id, seat] : seats) visitSeat(seat);
    }
    (void)lastOccupant; // the AI's projectile-damage handler reads it once the AI exists

    auto finish = [&](world::IPlayer* p) {
        if (!p->getIsManDown()) {
            RulesScriptEvent e;
            e.event = python::SEPlayerKilled;
            e.player = p;
            e.other = attacker;
            e.object = vehicle && hideWeaponInScript ? nullptr : weapon;
            e.vehicle = vehicle;
            e.assists = &call.assists;
            raiseRulesScriptEvent(e);
        }
        if (!(soldier && !wrecked) && gameLogic) gameLogic->killPlayer(p, true, attacker == nullptr);
    };
    for (std::size_t i = 0; i < killCount; ++i) finish(killList[i]);
    for (world::IPlayer* p : moreKills) finish(p);

    world::IArmorGLComp* attackerArmour = attacker ? armourOf(attacker->getVehicle()) : nullptr;
    armour->damage(damage, attacker && attackerArmour != armour ? attacker : nullptr);
    if (destroyFully) armour->fullDestroy();
}

void GameLogicDamage::fillKilledByData(KilledByData& data, world::IPlayer* attacker, world::IPlayer* victim,
                                       world::IObject* weapon, world::IObject* vehicle, world::IArmorGLComp* armour,
                                       int hitMaterial, bool omitWeapon) {
    data = KilledByData();
    if (victim) data.victim = static_cast<std::uint8_t>(victim->getId());
    data.value = static_cast<std::uint16_t>(hitMaterial);
    if (attacker) {
        data.attacker = static_cast<std::uint8_t>(attacker->getId());
        data.hasAttacker = true;
    }
    if (!omitWeapon && weapon && weapon->getTemplate()) data.objectTemplateId = weapon->getTemplate()->getId();
    if (vehicle) {
        world::IPlayerControlObject* current = attacker ? playerControlOf(attacker->getVehicle()) : nullptr;
        world::IObject* shown = current && current->isChildSoldierActive() ? attacker->getDefaultVehicle()
                                                                           : world::getRootParent(vehicle);
        if (shown && shown->getTemplate()) data.sourceTemplateId = shown->getTemplate()->getId();
    }
    if (armour) {
        data.hitBone = static_cast<std::uint8_t>(armour->getLastHitBoneIndex());
        data.hitDirection = armour->getLastHitDirection();
    }
}

void GameLogicDamage::writeKilledByRecord(const KilledByData& data, unsigned char (&out)[KilledByRecordSize]) {
    out[0] = data.attacker;
    out[1] = data.victim;
    out[2] = data.hasAttacker ? 1 : 0;
    out[3] = static_cast<unsigned char>(data.value);
    out[4] = static_cast<unsigned char>(data.value >> 8);
    putU32(out + 5, data.sourceTemplateId);
    putU32(out + 9, data.objectTemplateId);
    const float dir[3] = {data.hitDirection.x, data.hitDirection.y, data.hitDirection.z};
    for (int i = 0; i < 3; ++i) {
        std::uint32_t bits;
        std::memcpy(&bits, &dir[i], 4);
        putU32(out + 13 + 4 * i, bits);
    }
    out[25] = data.hitBone;
}

} // namespace kelo::ruv
