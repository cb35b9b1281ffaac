#pragma once
// The part of an object's render geometry that the cull-distance pass of the object
// manager drives: a fade value from 0 (not drawn) to 1 that the pass keeps, and the value
// the geometry is drawn with, the fade times the geometry's own base value. The object
// keeps it under IID_IGeometry. A renderer implements it; this program has none.
#include "Core/Base.h"

namespace kelo::ruv::world {

class IGeometry : public IBase {
public:
    virtual float getFadeValue() = 0;
    virtual void setFadeValue(float fade) = 0;
    virtual float getBaseFadeValue() = 0;
    // The value to draw with (fade x base value).
    virtual void applyFade(float value) = 0;
    // The geometry's template asks render queries to bound it by its sphere instead of its
    // collision box (and to skip the box test of the strictest query mode).
    virtual bool useSphereBounds() { return false; }
};

} // namespace kelo::ruv::world
