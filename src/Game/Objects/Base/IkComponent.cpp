#include "Game/Objects/Base/IkComponent.h"

#include "Game/Objects/Base/ObjectTypeIds.h"
#include "Game/Objects/Base/ScriptText.h"

namespace kelo::ruv::world {

IBase* IkTemplateComponent::queryInterface(unsigned int iid) {
    switch (iid) {
    case IID_IBase:
    case IID_IObjectTemplateComponent:
    case IID_IIkTemplateComponent: return static_cast<IIkTemplateComponent*>(this);
    case io::IID_IConsoleSaveable: return static_cast<io::IConsoleSaveable*>(this);
    default: return nullptr;
    }
}

unsigned int IkTemplateComponent::getClassID() { return CID_IkTemplateComponent; }
unsigned int IkTemplateComponent::getInterfaceID() { return IID_IIkTemplateComponent; }

void* IkTemplateComponent::queryImplementation(unsigned int id) {
    return id == getClassID() ? static_cast<IIkTemplateComponent*>(this) : nullptr;
}

void IkTemplateComponent::setAngles(Mat4& m, const Vec3& angles) { setRotationZXY(m, -angles.z, -angles.y, -angles.x); }

Vec3 IkTemplateComponent::anglesOf(const Mat4& m) {
    float a = 0.0f, b = 0.0f, c = 0.0f;
    getRotationZXY(m, a, b, c);
    return {-c, -b, -a};
}

bool IkTemplateComponent::makeScript(io::IStream* stream) {
    constexpr float tolerance = 1.1920929e-7f;
    std::string s;
    auto line = [&s](const char* key, const Vec3& v) {
        if (script::anyAbove(v, tolerance)) s += std::string("ObjectTemplate.ik.") + key + " " + script::vec(v) + "\n";
    };
    line("positionLeft", m_positionLeft);
    line("rotationLeft", getRotationLeft());
    line("poleVectorLeft", m_poleVectorLeft);
    line("positionRight", m_positionRight);
    line("rotationRight", getRotationRight());
    line("poleVectorRight", m_poleVectorRight);
    return script::writeAll(stream, s);
}

} // namespace kelo::ruv::world
