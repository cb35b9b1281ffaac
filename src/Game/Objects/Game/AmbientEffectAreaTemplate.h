#pragma once
// The template of ambient effect areas ("AmbientEffectArea", class 40004): the radius an
// effect is placed in, the trigger id that links the area to triggers, how many effects it
// chooses from over the network, the linked effect container and the placement switches.
// Writes itself back as script lines.
#include <string>

#include "Game/Objects/Base/BundleTemplate.h"
#include "Game/Objects/Game/GameRuleIds.h"

namespace kelo::ruv::world {

class AmbientEffectAreaTemplate : public BundleTemplate {
public:
    // The effect index of the area's event travels in 8 bits.
    static constexpr int MaxNetworkedEffects = 255;

    unsigned int getClassID() override { return CID_AmbientEffectAreaTemplate; }
    void* queryImplementation(unsigned int cid) override;
    IObject* createObject() override;
    bool makeScript(io::IStream* stream) override;

    // Read and written directly by their console commands (playAtPlayerPosition is a second
    // name of playAtEventPosition).
    float radius = 0.0f;
    int triggerId = -1;
    bool playAtEventPosition = false;
    int numNetworkedEffects = 0;
    std::string linkedEffectContainer;
    bool projectOnHeightmap = true;
    bool attachToEventObject = true;
};

} // namespace kelo::ruv::world
