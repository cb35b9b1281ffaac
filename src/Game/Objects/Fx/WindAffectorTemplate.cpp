#include "Game/Objects/Fx/WindAffectorTemplate.h"

#include <sstream>

#include "Core/StringUtil.h"
#include "IO/Stream.h"

namespace kelo::ruv::world {

namespace {
const char* const windAffectorTypeNames[] = {"Directional", "Point", "RadialDir", "TurbulenceField"};
}

WindAffectorTemplate::WindAffectorTemplate() { setWindType("Directional"); }

IBase* WindAffectorTemplate::queryInterface(unsigned int iid) {
    if (iid == IID_IBase || iid == IID_IObjectTemplateComponent || iid == IID_IWindAffectorTemplate)
        return static_cast<IObjectTemplateComponent*>(this);
    if (iid == io::IID_IConsoleSaveable) return static_cast<io::IConsoleSaveable*>(this);
    return nullptr;
}

void WindAffectorTemplate::setWindType(const std::string& name) {
    for (int i = 0; i < 4; ++i) {
        if (!equalsIgnoreCase(name, windAffectorTypeNames[i])) continue;
        m_windType = i;
        m_windTypeName = name;
        return;
    }
}

bool WindAffectorTemplate::makeScript(io::IStream* stream) {
    if (!stream) return false;
    std::ostringstream s;
    const int type = m_windType >= 0 && m_windType < 4 ? m_windType : 0;
    s << "ObjectTemplate.windType " << windAffectorTypeNames[type] << "\n"
      << "ObjectTemplate.windIsDynamic " << (windIsDynamic ? 1 : 0) << "\n"
      << "ObjectTemplate.windDirection " << windDirection.x << "/" << windDirection.y << "/" << windDirection.z << "\n"
      << "ObjectTemplate.windSpeed " << windSpeed << "\n"
      << "ObjectTemplate.windBlowTime " << windBlowTime << "\n"
      << "ObjectTemplate.windFalloff " << windFalloff << "\n"
      << "ObjectTemplate.windRadialFalloff " << windRadialFalloff << "\n";
    const std::string text = s.str();
    return stream->write(text.data(), static_cast<unsigned int>(text.size())) == text.size();
}

} // namespace kelo::ruv::world
