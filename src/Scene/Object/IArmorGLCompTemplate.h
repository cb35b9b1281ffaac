#pragma once
// The armour component template as others read it: whether a wreck can still be repaired
// and how far its explosion reaches.
// An object template keeps it under CID_ArmorGLCompTemplate (getComponentFromClassID).
#include "Scene/Object/IObjectTemplate.h"

namespace kelo::ruv::world {

constexpr unsigned int CID_ArmorGLCompTemplate = 50346;

class IArmorGLCompTemplate : public IObjectTemplateComponent {
public:
    virtual bool getCanBeRepairedWhenWreck() = 0;
    // How far the wreck's explosion reaches (0: none).
    virtual float getExplosionRadius() { return 0.0f; }
};

} // namespace kelo::ruv::world
