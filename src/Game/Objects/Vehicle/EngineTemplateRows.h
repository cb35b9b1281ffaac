#pragma once
// The rows of the vehicle template module that act on engine templates: drive, gears and
// heat. Written once over the engine template class E (class id 38006, built on
// EngineTemplateData), so that the module registers them for the engine's class and tests
// for their own.
#include "Game/Objects/Base/TemplateCommandSupport.h"
#include "Game/Objects/Vehicle/EngineTemplateData.h"

namespace kelo::ruv::world {

namespace enginerows {

struct TorqueRange {
    static constexpr float lo = 0.1f, hi = 3.4e38f;
};
struct GearChangeTimeRange {
    static constexpr float lo = 0.1f, hi = 100.0f;
};

template <class E>
void setHeatBarType(ConsoleCall& c, E& e) {
    e.heatBar = c.arg<heatBarType>(0);
}
template <class E>
void getHeatBarType(ConsoleCall& c, E& e) {
    c.ret(static_cast<int>(e.heatBar));
}

} // namespace enginerows

template <class E>
struct EngineTemplateRows {
    using Engine = cmd::Target<&activeTemplateAs<E, CID_EngineTemplate>>;
    using D = EngineTemplateData;

    static constexpr ConsoleDecl rows[] = {
        cmd::group("ObjectTemplate", fullAccess, COCPhysics).dynamicNames().fillVectors(),
        Engine::template prop<&D::getEngineType, &D::setEngineType>("engineType"),
        Engine::template custom<&clampedFloat<&D::torque, enginerows::TorqueRange, E>, float, float>("torque", 0,
                                                                                                 COTSetGet),
        Engine::template prop<&D::differential>("differential"),
        Engine::template custom<&clampedInt<&D::numberOfGears, 1, 5, E>, int, int>("numberOfGears", 0, COTSetGet),
        Engine::template prop<&D::gearUp>("gearUp"),
        Engine::template prop<&D::gearDown>("gearDown"),
        Engine::template custom<&clampedFloat<&D::gearChangeTime, enginerows::GearChangeTimeRange, E>, float, float>(
            "gearChangeTime", 0, COTSetGet),
        Engine::template method<&D::setGearRatios>("setGearRatios"),
        Engine::template prop<&D::noPropellerEffectAtSpeed>("noPropellerEffectAtSpeed"),
        Engine::template prop<&D::heatIncrement>("heatIncrement"),
        Engine::template prop<&D::coolingFactor>("coolingFactor"),
        Engine::template prop<&D::inverseHeatBar>("inverseHeatBar"),
        Engine::template custom<&enginerows::setHeatBarType<E>, void, heatBarType>("setHeatBarType"),
        Engine::template custom<&enginerows::getHeatBarType<E>, int>("getHeatBarType").notDynamic(),
    };
};

} // namespace kelo::ruv::world
