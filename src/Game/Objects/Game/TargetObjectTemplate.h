#pragma once
// The template of target objects ("TargetObject", class 38078): the kind of target that
// guided weapons look for, how long a target stays active after each activation, and
// whether a wreck or an empty vehicle switches it off. Writes itself back as script lines.
#include "Game/Objects/Base/BundleTemplate.h"
#include "Game/Objects/Game/GameRuleIds.h"

namespace kelo::ruv::world {

// The kinds of target: 0 none, 1 laser, 2 heat, 3 unique (the artillery's marker). The
// enumeration's names are defined with the template enumerations.
enum TargetType : int;
constexpr TargetType TargetTypeNone = TargetType(0);
constexpr TargetType TargetTypeLaser = TargetType(1);
constexpr TargetType TargetTypeHeat = TargetType(2);
constexpr TargetType TargetTypeUnique = TargetType(3);

class TargetObjectTemplate : public BundleTemplate {
public:
    TargetObjectTemplate();

    unsigned int getClassID() override { return CID_TargetObjectTemplate; }
    void* queryImplementation(unsigned int cid) override;
    IObject* createObject() override;
    bool makeScript(io::IStream* stream) override;

    // Seconds (-1: for ever); also sets the ticks, trunc(seconds x 30) + 1. A value that is
    // not a number, or too large for the tick count, is logged and changes nothing.
    void setTimeToLive(float seconds);
    float getTimeToLive() const { return m_timeToLive; }
    int getTimeToLiveTicks() const { return m_timeToLiveTicks; }

    // Read and written directly by their console commands.
    TargetType targetType = TargetTypeHeat;
    bool disableWhenWreck = false;
    bool disableWhenEmptyVehicle = false;
    float disableWhenEmptyVehicleDelay = 0.0f;

private:
    float m_timeToLive = 5.0f;
    int m_timeToLiveTicks = 151;
};

// The script name of a target type ("TTHeat"); "" for a value without a name.
const char* targetTypeName(TargetType type);

} // namespace kelo::ruv::world
