#pragma once
// The armour component of an object as others read and change it: hit points and the
// wreck status. The object keeps it under IID_IArmorGLComp.
#include "Core/Base.h"
#include "Math/Vector.h"

namespace kelo::ruv::world {

class IObject;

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
};

} // namespace kelo::ruv::world
