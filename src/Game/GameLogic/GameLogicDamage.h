#pragma once
// The server's rules for damage that reaches an armoured object: how much of a raw value
// is dealt (vehicle modifiers, friendly fire), who is credited, which occupants die, who
// earns assists, the kill notices and script events, and finally the hit points taken off
// the armour. Static operations only; main thread.
#include <cstddef>
#include <cstdint>

#include "Game/GameLogic/IGameLogic.h"
#include "Math/Vector.h"

namespace kelo::ruv {

struct KilledByData;

namespace world {
class IArmorGLComp;
class IObject;
class IPlayer;
class IPlayerControlObject;
} // namespace world

// What a target object tells about the player whose targeting weapon switched it on
// (-1 when none). Target objects that know it answer this interface.
constexpr unsigned int IID_ITargetDesignation = 50434;
class ITargetDesignation : public IBase {
public:
    virtual int getDesignatorPlayerId() = 0;
};

class GameLogicDamage {
public:
    // The damage to deal of a raw value: vehicle modifiers 4 (x0.9) and 5 (x1.1) of the
    // victim, and the server's friendly-fire percentage when the victim's team is the
    // attacker's (unless skipTeamRule).
    static float calcDamage(world::IObject* object, float damage, int attackerTeam, bool splash, bool skipTeamRule);

    // Deals damage (as calcDamage returned it) to the victim's armour, reporting and killing
    // its occupants as the hit requires.
    static void serverGiveDamage(world::IObject* victim, float damage, world::IPlayer* attacker,
                                 AssistList* assistPlayers, world::IObject* projectile, int attackerTeam,
                                 world::IObject* weapon, world::IObject* vehicle, Vec3 hitPosition,
                                 Vec3 hitDirection, int hitMaterial, bool canTeamKill, bool hideWeaponInScript);

    static void fillKilledByData(KilledByData& data, world::IPlayer* attacker, world::IPlayer* victim,
                                 world::IObject* weapon, world::IObject* vehicle, world::IArmorGLComp* armour,
                                 int hitMaterial, bool omitWeapon);

    // The kill record as the engine event "ECGameLogicGLKilledBy" carries it, field by
    // field, little-endian: attacker, victim, has attacker (8 bits each), hit material (16),
    // vehicle and weapon template ids (32 each), hit direction (3 x 32-bit float), bone (8).
    static constexpr std::size_t KilledByRecordSize = 26;
    static void writeKilledByRecord(const KilledByData& data, unsigned char (&out)[KilledByRecordSize]);

    // The tunable "show-damage-ndicator-for-all" (default 1): 0 limits hit indication to
    // soldiers.
    static int* showDamageIndicatorForAll;
};

// The first armour component on the object's parent chain (the object's own first).
world::IArmorGLComp* armourOf(world::IObject* object);
// The first object on the parent chain that answers the player-control interface.
world::IPlayerControlObject* playerControlOf(world::IObject* object);
// Whether the object's template has that class id (false without an object or template).
bool templateClassIs(const world::IObject* object, unsigned int classId);

} // namespace kelo::ruv
