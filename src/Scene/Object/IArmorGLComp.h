#pragma once
// The armour component of an object as others read and change it: hit points and the
// wreck status. The object keeps it under IID_IArmorGLComp.
#include <list>

#include "Core/Base.h"
#include "Core/WeakPtr.h"
#include "Math/Vector.h"

namespace kelo::ruv::world {

class IObject;
class IPlayer;

// Damage a player dealt to an armour; an entry whose player is gone matches nobody.
struct DamageFromPlayer {
    WeakPtr<IPlayer> player;
    float damage = 0.0f;
};
using DamageFromPlayerList = std::list<DamageFromPlayer>;
using PlayerRefList = std::list<WeakPtr<IPlayer>>;

class IArmorGLComp : public IBase {
public:
    virtual float getHitPoints() = 0;
    // Sets the hit points with the consequences the armour draws from a new value.
    virtual void setHitPoints(float hitPoints) = 0;
    // 0 while the hit points are above 0, 1 (wreck) while above minus the template's
    // maximum wreck hit points, 2 beyond.
    virtual int getStatus() = 0;
    // True once the armour is down (a wreck or beyond).
    virtual bool isDestroyed() { return getStatus() != 0; }
    // The material the armour answers hits with.
    virtual unsigned int getDefaultMaterial() { return 0; }
    // The template's maximum hit points, and how far below 0 they may fall while the
    // object is a wreck.
    virtual float getMaxHitPoints() { return 0.0f; }
    virtual float getMaxWreckHitPoints() { return 0.0f; }
    // The kind of the last damage taken (the network state sends its lowest bit).
    virtual int getLastDamageType() { return 0; }
    virtual void setLastDamageType(int) {}
    // Whether a contact of the two materials with the other object (null: the terrain)
    // counts for the armour.
    virtual bool collision(int materialA, int materialB, IObject* other) {
        (void)materialA;
        (void)materialB;
        (void)other;
        return true;
    }
    // Records the height of the last collision.
    virtual void setLastCollisionHeight(float height) { (void)height; }
    // True while the armour broadcasts its destruction message.
    virtual bool isSendingMessage() { return false; }
    // Where and from where the last projectile struck (a bone of the collision skeleton).
    virtual void setLastHitBoneIndex(int, bool) {}
    virtual void setLastHitDirection(const Vec3&, bool) {}

    // What the game rules read and change when damage reaches the armour. The bodies are
    // the answers of an armour that keeps none of it.
    virtual bool isInvunerable() { return false; }
    virtual bool isCriticalDamaged() { return getStatus() == 1; }
    // The object that carries the armour.
    virtual IObject* getObject() { return nullptr; }
    // Takes the damage off the hit points (the attacker is credited, null for none).
    virtual void damage(float amount, IPlayer* attacker) {
        (void)attacker;
        setHitPoints(getHitPoints() - amount);
    }
    virtual void heal(float amount) { setHitPoints(getHitPoints() + amount); }
    // Only a man-down armour (status 1) takes it.
    virtual void revive(float amount) { (void)amount; }
    virtual void fullDestroy() {}
    // The last hit: who, with what, from which vehicle, whether it may kill a team member,
    // where (relative to the root) and from where.
    virtual void setLastHitPlayer(IPlayer*) {}
    virtual IPlayer* getLastHitPlayer() { return nullptr; }
    virtual void setLastHitWeapon(IObject*) {}
    virtual IObject* getLastHitWeapon() { return nullptr; }
    virtual void setLastHitVehicle(IObject*) {}
    virtual IObject* getLastHitVehicle() { return nullptr; }
    virtual void setLastHitCanTK(bool) {}
    virtual void setLastHitPlace(const Vec3&) {}
    virtual int getLastHitBoneIndex() { return 0; }
    virtual Vec3 getLastHitDirection() { return Vec3(); }
    // The damage fraction gathered toward the next hit indication.
    virtual void accumulateDamageNorm(float) {}
    virtual float getAccumulatedDamageNorm() { return 0.0f; }
    virtual void resetAccumulatedDamageNorm() {}
    // The damage records of players (soldiers and vehicles) and the players over the
    // team-damage limit; null for an armour that keeps none.
    virtual DamageFromPlayerList* getDamageFromPlayers() { return nullptr; }
    virtual DamageFromPlayerList* getVehicleDamageFromPlayers() { return nullptr; }
    virtual PlayerRefList* getTeamDamagePlayers() { return nullptr; }
};

} // namespace kelo::ruv::world
