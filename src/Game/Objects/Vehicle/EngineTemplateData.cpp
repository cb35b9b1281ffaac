#include "Game/Objects/Vehicle/EngineTemplateData.h"

#include <istream>
#include <ostream>
#include <string>

#include "Core/StringUtil.h"
#include "IO/Console/ConsoleStreamType.h"

namespace kelo::ruv::world {

bool EngineTemplateData::m_alwaysPlaySound = false;

extern const EngineTypeConstant engineTypeConstants[10] = {
    {"c_ETPlane", ETPlane},         {"c_ETCar", ETCar},           {"c_ETTank", ETTank},
    {"c_ETShip", ETShip},           {"c_ETRocket", ETRocket},     {"c_ETTorpedo", ETTorpedo},
    {"c_ETHelicopter", ETHelicopter}, {"c_ETNewCar", ETNewCar},   {"c_ETNewCar2", ETNewCar2},
    {"c_ETNewTank", ETNewTank},
};

std::ostream& operator<<(std::ostream& out, EngineType type) {
    for (const EngineTypeConstant& c : engineTypeConstants)
        if (c.value == static_cast<unsigned int>(type)) return out << c.name;
    return out;
}

std::istream& operator>>(std::istream& in, heatBarType& type) {
    std::string word;
    if (!(in >> word)) return in;
    if (equalsIgnoreCase(word, "R") || word == "0" || word == "4") type = HBT_R;
    else if (equalsIgnoreCase(word, "G") || word == "1" || word == "5") type = HBT_G;
    else if (equalsIgnoreCase(word, "B") || word == "2" || word == "6") type = HBT_B;
    else type = HBT_R;
    return in;
}

std::ostream& operator<<(std::ostream& out, heatBarType type) {
    switch (type) {
    case HBT_R: return out << "R";
    case HBT_G: return out << "G";
    case HBT_B: return out << "B";
    }
    return out;
}

KZR_DEFINE_CONSOLE_STREAM_TYPE(heatBarTypeConsole, heatBarType, "heatBarType")

EngineTemplateData::EngineTemplateData() {
    const float defaults[5] = {3.5f, 2.2f, 1.5f, 1.1f, 0.94f};
    for (int i = 0; i < 5; ++i) {
        gearRatios.setPoint(20 * (i + 1), defaults[i]);
        gearRatios.generateDistribution();
    }
}

void EngineTemplateData::setGearRatios(float r1, float r2, float r3, float r4, float r5) {
    const float r[5] = {r1, r2, r3, r4, r5};
    for (int i = 0; i < 5; ++i) {
        gearRatios.setPoint(20 * (i + 1), r[i]);
        gearRatios.generateDistribution();
    }
}

} // namespace kelo::ruv::world
