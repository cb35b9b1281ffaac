#include "Game/Objects/Base/RotationalBundleTemplate.h"

#include <cmath>
#include <sstream>

#include "Core/Debug.h"
#include "Game/Objects/Base/ISoundObjectTemplate.h"
#include "Game/Objects/Base/ObjectTypeIds.h"
#include "Game/Objects/Base/RotationalBundle.h"
#include "Game/Objects/Base/ScriptText.h"

namespace kelo::ruv::world {

namespace {
constexpr float kWriteTolerance = 1.1920929e-07f;

std::string inputName(io::PlayerInputMap m) {
    std::ostringstream os;
    os << m;
    return os.str();
}
} // namespace

unsigned int RotationalBundleTemplate::getClassID() { return CID_RotationalBundleTemplate; }

void* RotationalBundleTemplate::queryImplementation(unsigned int cid) {
    if (cid == CID_RotationalBundleTemplate) return this;
    return BundleTemplate::queryImplementation(cid);
}

IObject* RotationalBundleTemplate::createObject() {
    if (!getSpecialMaterialsChecked()) CheckForSpecialMaterials();
    return new RotationalBundle(this);
}

void RotationalBundleTemplate::templateInitialize() {
    IObjectTemplate* sound = addSoundTemplate("RotationRpm");
    auto* face = sound ? static_cast<ISoundObjectTemplate*>(sound->queryInterface(IID_ISoundObjectTemplate)) : nullptr;
    if (ISoundTemplateImpl* impl = face ? face->impl() : nullptr) {
        impl->setIs3dSound(true);
        impl->setLoopCount(0);
        impl->setMinDistance(0.5f);
    }
}

bool RotationalBundleTemplate::setInput(io::PlayerInputMap& field, io::PlayerInputMap value, const char* what) {
    if (static_cast<int>(value) < 0 || static_cast<int>(value) > static_cast<int>(io::PINone)) {
        KZR_LOG << "RotationalBundle " << getName() << ": " << what << " " << static_cast<int>(value)
                << " is no player input; the mapping is kept";
        return false;
    }
    field = value;
    return true;
}

bool RotationalBundleTemplate::getPotentiallyMouseControlled() const {
    for (io::PlayerInputMap m : {m_inputToYaw, m_inputToPitch, m_inputToRoll})
        if (m == io::PIPitch || m == io::PIRoll || m == io::PIMouseLookX || m == io::PIMouseLookY) return true;
    return false;
}

bool RotationalBundleTemplate::makeScript(io::IStream* stream) {
    if (!BundleTemplate::makeScript(stream)) return false;
    std::string s;
    auto vecLine = [&s](const char* key, const Vec3& v) {
        if (script::anyAbove(v, kWriteTolerance)) s += std::string("ObjectTemplate.") + key + " " + script::vec(v) + "\n";
    };
    auto flagLine = [&s](const char* key, bool on) {
        if (on) s += std::string("ObjectTemplate.") + key + " 1\n";
    };
    auto inputLine = [&s](const char* key, io::PlayerInputMap m) {
        if (m != io::PINone) s += std::string("ObjectTemplate.") + key + " " + inputName(m) + "\n";
    };
    auto regulateLine = [&s](const char* key, const Vec2& v) {
        if (std::fabs(v.x) + std::fabs(v.y) > kWriteTolerance)
            s += std::string("ObjectTemplate.") + key + " " + script::pair(v.x, v.y) + "\n";
    };
    vecLine("setMinRotation", m_minRotation);
    vecLine("setMaxRotation", m_maxRotation);
    vecLine("setPivotPosition", m_pivotPosition);
    vecLine("setMaxSpeed", m_maxSpeed);
    vecLine("setMaxResetSpeed", m_maxResetSpeed);
    vecLine("setAcceleration", m_acceleration);
    vecLine("setDeAcceleration", m_deAcceleration);
    vecLine("setContinousRotationSpeed", m_continousRotationSpeed);
    inputLine("setInputToYaw", m_inputToYaw);
    inputLine("setInputToPitch", m_inputToPitch);
    inputLine("setInputToRoll", m_inputToRoll);
    flagLine("setAutomaticReset", m_automaticReset);
    flagLine("snapToZeroOnNoInput", m_snapToZeroOnNoInput);
    flagLine("setUseDeAcceleration", m_useDeAcceleration);
    flagLine("automaticYawStabilization", m_automaticYawStabilization);
    flagLine("automaticPitchStabilization", m_automaticPitchStabilization);
    if (std::fabs(m_lesserYawAtSpeed) > kWriteTolerance)
        s += "ObjectTemplate.setLesserYawAtSpeed " + script::num(m_lesserYawAtSpeed) + "\n";
    flagLine("rememberExcessInput", m_rememberExcessInput);
    flagLine("startAutoRotateOnEnter", m_startAutoRotateOnEnter);
    regulateLine("regulateYaw", m_regulate[0]);
    regulateLine("regulatePitch", m_regulate[1]);
    regulateLine("regulateRoll", m_regulate[2]);
    flagLine("restoreRotationOnExit", m_restoreRotationOnExit);
    return script::writeAll(stream, s);
}

} // namespace kelo::ruv::world
