#pragma once
// The face of the simple-object template (and every template kind built on it) that lower
// layers read: the physics node asks it for the floater modifier, the collision mesh for
// its material map. The template kinds themselves live with the game's object types.
#include <string>

#include "Core/Base.h"
#include "Math/Vector.h"
#include "Scene/Object/IObjectTemplate.h"
#include "Scene/Object/ObjectPredicators.h"

namespace kelo::ruv::world {

constexpr unsigned int IID_ISimpleObjectTemplate = 50024;

class ISimpleObjectTemplate : public IBase {
public:
    virtual void setGeometry(const std::string& name) = 0;
    virtual const std::string& getGeometry() const = 0;
    // False (and nothing changed) for an index beyond the 16-bit material numbers of a mesh.
    virtual bool mapMaterial(unsigned int index, const std::string& name, unsigned int id) = 0;
    virtual const MaterialVector* getMaterialVector() const = 0;
    virtual void setCollisionMesh(const std::string& name) = 0;
    virtual std::string getCollisionMesh() const = 0;
    virtual void setRelativePositionOffset(const Vec3& offset) = 0;
    virtual const Vec3& getRelativePositionOffset() const = 0;
    virtual void setHasMobilePhysics(bool on) = 0;
    virtual bool getHasMobilePhysics() const = 0;
    // What the physics and the bundles read of the template.
    virtual float getFloaterMod() const = 0;
    virtual void setFloaterMod(float mod) = 0;
    virtual int getGeometryPart() const = 0;
    virtual int getCollisionPart() const = 0;
    virtual bool getHasCollisionPhysics() const = 0;
};

} // namespace kelo::ruv::world
