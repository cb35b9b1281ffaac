#pragma once
// The world's wind: one global wind (a direction, kept as given, and a speed) plus the
// local wind sources (affectors) that objects carry as components. Reached through the
// singleton "WindManager" (world::windManager).
#include <set>

#include "Core/Base.h"
#include "Math/Vector.h"

namespace kelo::ruv::world {

constexpr unsigned int IID_IWindManager = 50411;
constexpr unsigned int CID_WindManager = 50013;

// A local wind source, an object component. update counts its lifetime down and, when it
// runs out, removes it from the wind manager and makes it inactive.
class IWindAffector : public IBase {
public:
    virtual void update(float dt) = 0;
    virtual bool getIsActive() = 0;
    // The template's wind fall-off distance.
    virtual float getBoundingRadius() = 0;
    virtual Vec3 getAbsolutePosition() = 0;
    virtual void getAbsoluteWindDirectionAndSpeed(const Vec3& position, Vec3& direction, float& speed) = 0;
    // Direction x speed at the point; (0, 0, 0) while inactive.
    virtual Vec3 getAbsoluteWind(const Vec3& position) = 0;
};

using WindAffectorSet = std::set<IWindAffector*>;

class IWindManager : public IBase {
public:
    virtual void update(float dt) = 0;
    virtual const WindAffectorSet& getAllWindAffectors() = 0;
    // The active affectors whose sphere reaches the query sphere; valid until the next call.
    virtual const WindAffectorSet& getWindAffectors(const Vec3& position, float radius) = 0;
    virtual float getGlobalWindSpeed() = 0;
    virtual void setGlobalWindSpeed(float speed) = 0;
    virtual const Vec3& getGlobalWindDirection() = 0;
    virtual void setGlobalWindDirection(const Vec3& direction) = 0;
    virtual const Vec3& getGlobalWind() = 0;
    virtual float getWindSpeed(const Vec3& position) = 0;
    virtual Vec3 getWindDirection(const Vec3& position) = 0;
    virtual void getWindDirectionAndSpeed(const Vec3& position, Vec3& direction, float& speed) = 0;
    virtual Vec3 getWind(const Vec3& position) = 0;
    virtual void addWindAffector(IWindAffector* affector) = 0;
    virtual void removeWindAffector(IWindAffector* affector) = 0;
    ~IWindManager() override = default;
};

// The singleton, null until the class manager has made it.
extern IWindManager* windManager;

} // namespace kelo::ruv::world
