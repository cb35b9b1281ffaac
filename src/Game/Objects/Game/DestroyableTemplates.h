#pragma once
// Templates of destroyable things: destroyable objects (respawn and the box the AI walks
// around), bundles of destroyable windows (their number, respawn and breaking effects) and
// the single window. Plain values that the template commands set; the templates write the
// values that differ from their defaults back as script lines.
#include <string>

#include "Game/Objects/Base/BundleTemplate.h"
#include "Math/Vector.h"

namespace kelo::ruv::world {

class DestroyableObjectTemplate : public BundleTemplate {
public:
    unsigned int getClassID() override;
    void* queryImplementation(unsigned int cid) override;
    bool makeScript(io::IStream* stream) override;

    float respawnDelay = 0.0f;
    int nrOfRespawns = 1;
    bool usedByAi = false;          // the AI takes objects of this template into account
    bool initiallyWalkable = true;  // handed to the AI with the box below
    Vec3 minCorner{0.0f, 0.0f, 0.0f}; // the AI's box, in the object's own frame
    Vec3 maxCorner{0.0f, 0.0f, 0.0f};
};

// The window sizes that classify a broken window for its effect.
inline const Vec3 DWB_DEFAULT_EFFECT_SIZES{0.2f, 1.0f, 1.8f};

class DestroyableWindowsBundleTemplate : public BundleTemplate {
public:
    unsigned int getClassID() override;
    void* queryImplementation(unsigned int cid) override;
    bool makeScript(io::IStream* stream) override;

    float respawnDelay = -1.0f; // above 0: the delay after which whole windows are restored again
    Vec3 windowSizeVector = DWB_DEFAULT_EFFECT_SIZES;
    std::string effectTemplateBaseName = "e_destroyableWindow_";
    bool clientHitDetection = true;
    int numWindows = 0;         // what each bundle answers as its number of window states
    void setNumWindows(int n) { numWindows = n; }
};

class DestroyableWindowTemplate : public SimpleObjectTemplate {
public:
    unsigned int getClassID() override;
    void* queryImplementation(unsigned int cid) override;
};

} // namespace kelo::ruv::world
