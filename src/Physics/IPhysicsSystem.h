#pragma once
// Gravity, wind and the air-density height shared by all physics nodes.
#include <string>

#include "Core/Base.h"
#include "Math/Vector.h"

namespace kelo::ruv::world {

class IPhysicsSystem : public IBase {
public:
    virtual void update(float dt) = 0;
    virtual void setGravity(float gravity) = 0;
    virtual float getGravity() = 0;
    virtual void setWind(const Vec3& wind) = 0;
    virtual Vec3 getWind() = 0;
    virtual void setAirDensityZeroAtHeight(float height) = 0;
    virtual float getAirDensityZeroAtHeight() = 0;
    virtual std::string listProperties() = 0;
};

// Null while physics is not set up.
extern IPhysicsSystem* basicPhysicsSystem;

} // namespace kelo::ruv::world
