#include "Game/Objects/Base/StandIn/SoundObjectTemplateStandIn.h"

#include "Game/Objects/Base/StandIn/SoundTemplateStandInClass.h"

namespace kelo::ruv::world {

IBase* SoundObjectTemplateStandIn::queryInterface(unsigned int iid) {
    switch (iid) {
    case IID_IBase:
    case IID_IObjectTemplate: return static_cast<IObjectTemplate*>(this);
    case IID_ISoundObjectTemplate: return static_cast<ISoundObjectTemplate*>(this);
    case io::IID_IConsoleSaveable: return static_cast<io::IConsoleSaveable*>(this);
    default: return nullptr;
    }
}

void* SoundObjectTemplateStandIn::queryImplementation(unsigned int cid) {
    if (cid == CID_SoundObjectTemplate) return this;
    return ObjectTemplate::queryImplementation(cid);
}

void getSoundTemplateStandInClass(std::vector<ClassRegInfo>& classes) {
    classes.push_back(
        {CID_SoundObjectTemplate, SoundObjectTemplateClassName, &createInstanceOf<SoundObjectTemplateStandIn>});
}

} // namespace kelo::ruv::world
