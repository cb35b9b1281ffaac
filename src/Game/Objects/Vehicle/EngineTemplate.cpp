#include "Game/Objects/Vehicle/EngineTemplate.h"

#include <sstream>

#include "Game/Objects/Base/ScriptText.h"

namespace kelo::ruv::world {

bool EngineTemplate::makeScript(io::IStream* stream) {
    if (!RotationalBundleTemplate::makeScript(stream)) return false;
    // The engine type by its constant's name; a combination without a name by its number,
    // so that it reads back as it was.
    std::ostringstream type;
    type << EngineType(engineType);
    std::string typeText = type.str();
    if (typeText.empty()) typeText = script::num(engineType);
    std::string s = "ObjectTemplate.setEngineType " + typeText + "\n";
    s += "ObjectTemplate.setTorque " + script::num(torque) + "\n";
    s += "ObjectTemplate.setDifferential " + script::num(differential) + "\n";
    s += "ObjectTemplate.setNumberOfGears " + script::num(numberOfGears) + "\n";
    s += "ObjectTemplate.setGearRatios";
    // Appended in two steps: GCC 12 reports a false overflow for " " + a temporary string.
    for (int point = 20; point <= 100; point += 20) {
        s += ' ';
        s += script::num(gearRatios.getValue(point));
    }
    s += "\n";
    s += "ObjectTemplate.noPropellerEffectAtSpeed " + script::num(noPropellerEffectAtSpeed) + "\n";
    s += "ObjectTemplate.setGearChangeTime " + script::num(gearChangeTime) + "\n";
    s += "ObjectTemplate.setGearDown " + script::num(gearDown) + "\n";
    s += "ObjectTemplate.setGearUp " + script::num(gearUp) + "\n";
    if (heatIncrement != -1.0f) s += "ObjectTemplate.HeatIncrement " + script::num(heatIncrement) + "\n";
    if (coolingFactor != 0.0f) s += "ObjectTemplate.CoolingFactor " + script::num(coolingFactor) + "\n";
    if (heatBar == HBT_G) s += "ObjectTemplate.setHeatBarType G\n";
    else if (heatBar == HBT_B) s += "ObjectTemplate.setHeatBarType B\n";
    if (inverseHeatBar) s += "ObjectTemplate.InverseHeatBar 1\n";
    return script::writeAll(stream, s);
}

} // namespace kelo::ruv::world
