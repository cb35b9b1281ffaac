#pragma once
// The template of level triggers ("Trigger", class 40005): the events a trigger reacts to,
// its radius, the trigger id that links it to ambient effect areas, the chance and timing of
// its random draw. Writes itself back as script lines.
#include "Game/Objects/Base/BundleTemplate.h"
#include "Game/Objects/Game/GameRuleIds.h"

namespace kelo::ruv::world {

// Bits of a trigger's events mask.
constexpr unsigned int TriggerOnTime = 1;      // a live player inside the radius
constexpr unsigned int TriggerOnFire = 2;      // a weapon fired inside the radius
constexpr unsigned int TriggerOnMove = 4;      // a player moving faster than 0.1 units/s inside
constexpr unsigned int TriggerOnExplosion = 8; // a projectile exploded inside the radius

class TriggerTemplate : public BundleTemplate {
public:
    unsigned int getClassID() override { return CID_TriggerTemplate; }
    void* queryImplementation(unsigned int cid) override;
    IObject* createObject() override;
    bool makeScript(io::IStream* stream) override;

    // Stored clamped to 0..1 (a value that is not a number counts as 0).
    void setChance(float value);

    // Read and written directly by their console commands.
    float radius = 0.0f;
    int triggerId = -1;
    int events = 0; // sum of the Trigger* bits
    float chance = 0.0f;
    float averageTimeBetweenTests = 0.0f;
    float minimumTimeBetweenTriggering = 1.0f;
    bool triggerForEachActivatingPlayer = false;
};

} // namespace kelo::ruv::world
