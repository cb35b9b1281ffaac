#pragma once
// The projectile as other parts of the game see it (interface id 38081). The projectile
// types implement it; the defaults of the operations they must provide report an error.
#include "Core/Base.h"
#include "Core/WeakPtr.h"

namespace kelo::ruv::world {

class IObject;
class IPlayer;

constexpr unsigned int IID_IProjectileObject = 38081;

class IProjectileObject : public IBase {
public:
    WeakPtr<IProjectileObject> getWeakPtr() { return m_weak.get(this); }
    virtual void setLauncherWeapon(IObject* weapon);
    virtual IObject* getLauncherWeapon();
    virtual void setAssociatedTracer(IProjectileObject* tracer);
    virtual float getMaxTargetDistance();
    virtual float getMaxTargetAngle();
    virtual unsigned int getPlayedImpactEffectAtTick() { return 0; }
    virtual void setPlayedImpactEffectAtTick(unsigned int) {}
    // The player who fired the projectile, or null; whether it also hurts soldiers that are
    // down (collision responses ask both).
    virtual IPlayer* getPlayer() { return nullptr; }
    virtual bool getDamageMandownSoldiers() { return false; }
    // The target object a guided projectile flies to, or null.
    virtual IObject* getTargetObject() { return nullptr; }

protected:
    void detachWeakPtr() { m_weak.detach(); }

private:
    WeakPtrAnchor<IProjectileObject> m_weak;
};

} // namespace kelo::ruv::world
