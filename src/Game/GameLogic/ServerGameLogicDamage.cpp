// The server's entries for everything that hurts, heals, resupplies or revives an object:
// who is credited for a hit, the team-damage penalties, the support points of healers,
// repairers and ammunition givers, and the revive of man-down soldiers.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "Core/IEventManager.h"
#include "Core/WorldPref.h"
#include "Game/Common/StringManager.h"
#include "Game/GameEvents/PostRemoteEvent.h"
#include "Game/GameLogic/GameLogicDamage.h"
#include "Game/GameLogic/IVoiceMessages.h"
#include "Game/GameLogic/PlayerScoreData.h"
#include "Game/GameLogic/RulesScriptEvents.h"
#include "Game/GameLogic/ScoreSystem/IScoreManager.h"
#include "Game/GameLogic/ServerGameLogic.h"
#include "Game/IGame.h"
#include "Game/Python/ScriptEvent.h"
#include "Scene/Object/IArmorGLComp.h"
#include "Scene/Object/IMaterialManager.h"
#include "Scene/Object/IObject.h"
#include "Scene/Object/IObjectTemplate.h"
#include "Scene/Object/IPlayer.h"
#include "Scene/Object/IPlayerControlObject.h"
#include "Scene/Object/IPlayerManager.h"
#include "Scene/Object/IProjectileObject.h"
#include "Scene/Object/ObjectPredicators.h"
#include "Scene/Object/ObjectUtilities.h"

namespace kelo::ruv {

namespace {

constexpr unsigned int ReplenishEventId = 10;
constexpr unsigned int TeamDamageEventId = 11;
constexpr unsigned int AIHealedEventId = 23;
constexpr unsigned int RadioRequestNoticeId = 51;
constexpr int NoPlayerId = -1;

void putLE32(unsigned char* at, std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) at[i] = static_cast<unsigned char>(u >> (8 * i));
}

void sendIfPlaying(int playerId, unsigned int eventId, const unsigned char* data, unsigned int size) {
    if (!game || playerId < 0) return;
    game->sendGameEventIfPlaying(static_cast<unsigned int>(playerId),
                                 new PostRemoteEvent(EC_GameLogic, eventId, playerId, data, size, 0.0f));
}

// {kind, victim player id, attacker id} as three little-endian int32, to the attacker first.
void sendTeamDamage(int kind, int victimId, int attackerId) {
    unsigned char record[12];
    putLE32(record, kind);
    putLE32(record + 4, victimId);
    putLE32(record + 8, attackerId);
    sendIfPlaying(attackerId, TeamDamageEventId, record, 12);
    sendIfPlaying(victimId, TeamDamageEventId, record, 12);
}

void sendReplenish(world::IPlayer* to, int kind) {
    unsigned char record[4];
    putLE32(record, kind);
    sendIfPlaying(to->getId(), ReplenishEventId, record, 4);
}

void raisePoint(int event, world::IPlayer* player, world::IObject* object) {
    RulesScriptEvent e;
    e.event = event;
    e.player = player;
    e.object = object;
    raiseRulesScriptEvent(e);
}

void removeEntriesOf(world::DamageFromPlayerList* list, world::IPlayer* player) {
    if (!list) return;
    list->remove_if([player](const world::DamageFromPlayer& d) { return d.player.get() == player; });
}

// The team-damage penalty of a hit by the attacker on the armour's object.
void teamDamagePenalty(world::IArmorGLComp* armour, world::IPlayer* attacker) {
    world::IObject* object = armour->getObject();
    if (!object || !attacker) return;
    if (templateClassIs(object, world::CID_SoldierTemplate)) {
        world::IPlayerControlObject* pco = playerControlOf(object);
        world::IPlayer* victim = pco ? pco->getOccupingPlayer() : nullptr;
        world::PlayerRefList* marked = armour->getTeamDamagePlayers();
        if (!victim || armour->isDestroyed() || !marked || victim->getTeam() != attacker->getTeam()) return;
        auto it = std::find_if(marked->begin(), marked->end(),
                               [attacker](const WeakPtr<world::IPlayer>& p) { return p.get() == attacker; });
        if (it == marked->end()) return;
        raisePoint(python::SEPlayerTeamDamagePoint, attacker, object);
        sendTeamDamage(0, victim->getId(), attacker->getId());
        marked->erase(it);
        removeEntriesOf(armour->getDamageFromPlayers(), attacker);
        return;
    }
    world::DamageFromPlayerList* records = armour->getVehicleDamageFromPlayers();
    if (!records || records->empty() || !playerControlOf(object)) return;
    world::IPlayerControlObject* root = playerControlOf(world::getRootParent(object));
    if (!root) return;
    world::IPlayer* occupant = nullptr;
    const std::map<int, world::IPlayerControlObject*>& seats = root->getPcos();
    if (seats.empty()) occupant = root->getOccupingPlayer();
    for (auto it = seats.begin(); it != seats.end() && !occupant; ++it)
        if (it->second) occupant = it->second->getOccupingPlayer();
    const int required = occupant ? occupant->getTeam() : root->getDefaultTeam();
    if (attacker->getTeam() != required) return;
    float sum = 0.0f;
    for (const world::DamageFromPlayer& d : *records)
        if (d.player.get() == attacker) sum += d.damage;
    const float limit = world::scoreManager ? world::scoreManager->getTeamVehicleDamageLimit() : 25.0f;
    if (!(sum >= limit * armour->getMaxHitPoints() / 100.0f)) return;
    raisePoint(python::SEPlayerTeamDamagePoint, attacker, object);
    sendTeamDamage(1, occupant ? occupant->getId() : NoPlayerId, attacker->getId());
    removeEntriesOf(records, attacker);
}

world::IObject* asObject(IBase* b) {
    return b ? static_cast<world::IObject*>(b->queryInterface(world::IID_IObject)) : nullptr;
}

} // namespace

bool ServerGameLogic::giveDamage(world::IObject* victim, float damage, world::IPlayer* attacker, AssistList* assists,
                                 world::IObject* projectile, int attackerTeam, world::IObject* weapon,
                                 world::IObject* vehicle, Vec3 hitPosition, Vec3 hitDirection, int hitMaterial,
                                 bool, bool canTeamKill, bool skipTeamRule) {
    if (!victim || m_gameStatus != GSPlaying) return false;
    world::IArmorGLComp* armour = armourOf(victim);
    // NaN and infinite damage are refused with the small values.
    if (!armour || !std::isfinite(damage) || damage < 0.1f) return false;
    auto* seatWeapon = projectile ? static_cast<world::IPlayerControlObject*>(
                                        projectile->queryInterface(world::IID_IPlayerControlObject))
                                  : nullptr;
    if (seatWeapon) attackerTeam = seatWeapon->getTeam();

    bool result = false;
    if (attacker && weapon && vehicle) {
        world::IPlayerControlObject* owner = playerControlOf(world::getRootParent(victim));
        result = owner && owner->getTeam() != 0;
    }
    bool hideWeaponInScript = false;
    if (!attacker || !weapon || !vehicle) {
        const bool weaponMissing = !weapon;
        if (!vehicle) {
            if (seatWeapon) {
                vehicle = projectile;
                if (!attacker) attacker = seatWeapon->getOccupingPlayer();
            } else {
                vehicle = armour->getLastHitVehicle();
            }
        }
        if (!attacker) attacker = armour->getLastHitPlayer();
        if (!weapon) weapon = armour->getLastHitWeapon();
        hideWeaponInScript = vehicle && weaponMissing;
    }
    const float dealt = GameLogicDamage::calcDamage(victim, damage, attackerTeam, false, skipTeamRule);
    GameLogicDamage::serverGiveDamage(victim, dealt, attacker, assists, projectile, attackerTeam, weapon, vehicle,
                                      hitPosition, hitDirection, hitMaterial, canTeamKill, hideWeaponInScript);
    teamDamagePenalty(armour, attacker);
    return result;
}

bool ServerGameLogic::heal(world::IObject* target, float amount, world::IPlayer* healer, int materialA, int materialB,
                           float*, bool checkOnly, bool allowOwnVehicle) {
    float value = 0.0f;
    const bool ok = GameLogic::heal(target, amount, healer, materialA, materialB, &value, checkOnly, allowOwnVehicle);
    if (checkOnly || !ok) return ok;
    world::IPlayerControlObject* pco = playerControlOf(target);
    world::IPlayer* occupant = pco ? pco->getOccupingPlayer() : nullptr;
    if (healer && occupant && occupant->getIsAIPlayer() && eventManager) {
        static std::int32_t healedId;
        healedId = occupant->getId();
        eventManager->postEvent(EC_AI, AIHealedEventId, &healedId, 0.0f);
    }
    world::IArmorGLComp* armour = armourOf(target);
    const float before = armour->getHitPoints();
    armour->heal(value);
    const float delta = armour->getHitPoints() - before;
    const float maxHitPoints = armour->getMaxHitPoints();
    const float percent = maxHitPoints > 0.0f ? delta * 100.0f / maxHitPoints : 0.0f;
    if (delta == 0.0f) return false;
    if (!healer) return true;
    const int team = pco ? pco->getTeam() : 0;
    if (occupant == healer || healer->getTeam() != team) return true;
    const bool soldier = templateClassIs(target, world::CID_SoldierTemplate);
    if (occupant) healer->setHealRepairedAtTick(WorldPref::getTickCount(), true, !soldier);
    world::PlayerScoreData* score = healer->getScoreData();
    if (!score) return true;
    if (soldier) {
        score->addToHealScoreAmount(percent, target);
        if (score->receiveHealScore(world::scoreManager ? world::scoreManager->getHealScoreLimit() : 100.0f)) {
            raisePoint(python::SEPlayerHealPoint, healer, target);
            sendReplenish(healer, 0);
        }
    } else {
        score->addToRepairScoreAmount(percent, target);
        if (score->receiveRepairScore(world::scoreManager ? world::scoreManager->getRepairScoreLimit() : 100.0f)) {
            raisePoint(python::SEPlayerRepairPoint, healer, target);
            sendReplenish(healer, 1);
        }
    }
    return true;
}

bool ServerGameLogic::replenishAmmo(world::IObject* target, float amount, world::IPlayer* giver, int materialA,
                                    int materialB, float*, bool checkOnly) {
    float points = 0.0f;
    if (!GameLogic::replenishAmmo(target, amount, giver, materialA, materialB, &points, checkOnly)) {
        if (giver) giver->setGaveAmmoAtTick(0, true);
        return false;
    }
    if (checkOnly || !giver) return true;
    const unsigned int now = WorldPref::getTickCount();
    world::IPlayerControlObject* owner = playerControlOf(target);
    world::IPlayer* occupant = owner ? owner->getOccupingPlayer() : nullptr;
    if (occupant && occupant != giver && occupant->getTeam() == giver->getTeam()) {
        giver->setGaveAmmoAtTick(now, true);
        if (world::PlayerScoreData* score = giver->getScoreData()) {
            score->addToAmmoScoreAmount(points, target);
            if (score->receiveAmmoScore(world::scoreManager ? world::scoreManager->getAmmoScoreLimit() : 100.0f)) {
                raisePoint(python::SEPlayerGiveAmmoPoint, giver, target);
                sendReplenish(giver, 2);
            }
        }
    }
    if (!owner) return true;
    if (occupant && templateClassIs(occupant->getVehicle(), world::CID_SoldierTemplate)) {
        occupant->setGaveAmmoAtTick(now, false);
        return true;
    }
    // Seats whose own vehicle display shows the supply.
    for (const auto& [id, seat] : owner->getPcos()) {
        world::IPlayer* p = seat ? seat->getOccupingPlayer() : nullptr;
        world::IObject* seatObject = asObject(seat);
        if (p && seatObject && seatObject->vehicleHudComp) p->setGaveAmmoAtTick(now, false);
    }
    return true;
}

bool ServerGameLogic::resurrect(world::IProjectileObject* projectile, world::IObject* target, float amount,
                                float reviveFactor, float minimumHitPoints, world::IPlayer* reviver, int materialA,
                                int materialB) {
    if (!target || m_gameStatus != GSPlaying) return false;
    world::IArmorGLComp* armour = armourOf(target);
    if (!armour || armour->getStatus() == 2) return false;
    world::IObjectTemplate* tmpl = target->getTemplate();
    if (!tmpl || !tmpl->queryImplementation(world::CID_SimpleObjectTemplate)) return false;
    const float modifier = world::materialManager
                               ? world::materialManager->getDamageMod(static_cast<unsigned int>(materialA),
                                                                      static_cast<unsigned int>(materialB))
                               : 1.0f;
    if (!(modifier > 0.0f)) return false;
    world::IPlayerControlObject* pco = playerControlOf(target);
    world::IPlayer* revived = pco ? pco->getOccupingPlayer() : nullptr;

    if (armour->getStatus() == 0) {
        // The paddles used on a living target hurt it; without a reviver nothing happens.
        if (!reviver) return false;
        world::IPlayerControlObject* used = playerControlOf(reviver->getVehicle());
        world::IObject* weaponUsed = used ? used->getActiveWeapon(0) : nullptr;
        const float dealt = std::min(modifier * amount, armour->getHitPoints());
        AssistList none;
        giveDamage(target, dealt, reviver, &none, asObject(projectile), reviver->getTeam(), weaponUsed, nullptr,
                   Vec3(0.0f, 0.0f, 0.0f), Vec3(0.0f, 0.0f, 1.0f), materialA, true, true, false);
        return true;
    }
    armour->revive(modifier * reviveFactor);
    if (armour->getStatus() != 0) return false;
    if (armour->getHitPoints() < minimumHitPoints) armour->setHitPoints(minimumHitPoints);
    if (!reviver || tmpl->getClassID() != world::CID_SoldierTemplate) return true;

    // The reviver shouts "get_up" on the local channel.
    if (reviver->getIsAIPlayer()) {
        int message = -1;
        if (voiceMessages && voiceMessages->namesToIds(&message, nullptr, nullptr, "get_up", "", "") &&
            message >= 0 && eventManager) {
            auto* node = new RadioMessageReceivedEvent();
            node->source = static_cast<std::uint8_t>(reviver->getId());
            node->messageId = static_cast<std::uint8_t>(message);
            node->player = static_cast<std::uint8_t>(reviver->getId());
            node->team = static_cast<std::uint8_t>(reviver->getTeam());
            node->flags = 0;
            node->channel = TCLocal;
            node->messageType = 3;
            eventManager->postEvent(EC_Network, node, 0.0f);
        }
    } else if (playerManager && playerManager->getLocalHumanPlayer() == reviver) {
        if (game) game->radioMessage(TCLocal, "get_up", reviver, 0, true, false);
    } else if (game) {
        unsigned char record[36] = {};
        std::memcpy(record, "get_up", 6);
        putLE32(record + 32, TCLocal);
        game->sendGameEventIfPlaying(static_cast<unsigned int>(reviver->getId()),
                                     new PostRemoteEvent(EC_Engine, RadioRequestNoticeId, reviver->getId(), record,
                                                         36, 0.0f));
    }
    if (revived) {
        revived->setIsManDown(false);
        revived->setSpawnAtTick(0);
        RulesScriptEvent e;
        e.event = python::SEPlayerRevived;
        e.player = revived;
        e.other = reviver;
        raiseRulesScriptEvent(e);
    }
    return true;
}

} // namespace kelo::ruv
