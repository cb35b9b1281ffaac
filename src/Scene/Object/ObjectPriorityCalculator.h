#pragma once
// Hands the render geometry of the objects around the render camera a resource priority
// (nearer objects higher). The class is registered with the class manager; this program
// creates none and has no render camera, so update does nothing here.
#include "Core/Base.h"
#include "Math/Vector.h"

namespace kelo::ruv::world {

constexpr unsigned int IID_IObjectPriorityCalculator = 50046;
constexpr unsigned int CID_ObjectPriorityCalculator = 50047;
inline constexpr const char* ObjectPriorityCalculatorClassName = "kelo.ruv.world.ObjectPriorityCalculator.Standard";

class IObjectPriorityCalculator : public IBase {
public:
    virtual void update() = 0;
};

// The camera a renderer draws with: its view distance and eye position.
class IRenderCamera {
public:
    virtual float getViewDistance() = 0;
    virtual Vec3 getPosition() = 0;

protected:
    ~IRenderCamera() = default;
};

class ObjectPriorityCalculator : public IObjectPriorityCalculator {
    KZR_IMPLEMENT_REFCOUNT
public:
    ObjectPriorityCalculator() = default;
    ~ObjectPriorityCalculator() override = default;
    ObjectPriorityCalculator(const ObjectPriorityCalculator&) = delete;
    ObjectPriorityCalculator& operator=(const ObjectPriorityCalculator&) = delete;

    IBase* queryInterface(unsigned int iid) override;
    // For every object within twice the view distance of the camera whose geometry answers
    // io::IID_IResourcePriority: priority 2V / distance (the largest float at distance 0).
    void update() override;

    // The render camera (not owned); null, as in this program, makes update do nothing.
    void setRenderCamera(IRenderCamera* camera) { m_camera = camera; }

private:
    IRenderCamera* m_camera = nullptr;
};

} // namespace kelo::ruv::world
