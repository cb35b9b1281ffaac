#pragma once
// What the cull-distance pass of the object manager needs of the camera a renderer draws
// with; the eye position comes from the frustum of the query.
namespace kelo::ruv::world {

class ICullCamera {
public:
    virtual float getViewDistance() = 0;
    virtual float getLodScale() = 0;

protected:
    ~ICullCamera() = default;
};

} // namespace kelo::ruv::world
